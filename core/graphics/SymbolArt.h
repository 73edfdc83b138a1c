#pragma once
// The symbol style record: a shape, a shaded ball or a picture with its size,
// colours, frame, diagonal border, shadow and pixel aspect. The 128 bytes are the
// stored form in object streams, settings records and ".OSY" symbol style files.
//
// A picture symbol owns up to two pictures, a raster and a metafile. They live
// beside the record in a TSymbolPictures, never inside it: the record's two
// reference slots are placeholders written as 0, and its two presence flags say
// which pictures the style has (and which follow the record in a stream). A
// picture counts only when its flag is set and the companion holds it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "core/graphics/ColorHelpers.h"
#include "core/graphics/Metafile.h"
#include "base/ShortString.h"

class BinaryStream;
class TRG;

enum : uint8_t {
    SymbolKindCircle = 0,
    SymbolKindSquare = 1,
    SymbolKindTriangle = 2,
    SymbolKindRhomb = 3,
    SymbolKindStar = 4,
    SymbolKindBall = 5,
    SymbolKindPicture = 6,
};

struct TSymbolArtRec {
    uint8_t Kind;              // SymbolKind*
    uint8_t HasRaster;         // 0/1
    uint8_t Pad2[2];
    uint32_t RasterRef;        // placeholder, written 0, never trusted
    uint8_t HasMetafile;       // 0/1
    uint8_t Pad9[3];
    uint32_t MetafileRef;      // placeholder, written 0, never trusted
    ShortString<64> Name;      // a town symbol carries the town's label text
    uint8_t Pad81[3];
    int32_t Size;              // pixels, before aspect scaling
    TColor Color;              // fill
    int32_t FrameSize;
    TColor FrameColor;
    int32_t BorderSize;        // diagonal border below and right
    TColor BorderColor;
    int32_t ShadowDistance;
    int32_t ShadowOpacity;     // percent
    uint8_t Pad116[4];
    double PixelAspect;        // 0 counts as 1
};

static_assert(std::is_trivially_copyable_v<TSymbolArtRec>);
static_assert(sizeof(TSymbolArtRec) == 128);
static_assert(offsetof(TSymbolArtRec, Kind) == 0);
static_assert(offsetof(TSymbolArtRec, HasRaster) == 1);
static_assert(offsetof(TSymbolArtRec, Pad2) == 2);
static_assert(offsetof(TSymbolArtRec, RasterRef) == 4);
static_assert(offsetof(TSymbolArtRec, HasMetafile) == 8);
static_assert(offsetof(TSymbolArtRec, Pad9) == 9);
static_assert(offsetof(TSymbolArtRec, MetafileRef) == 12);
static_assert(offsetof(TSymbolArtRec, Name) == 16);
static_assert(offsetof(TSymbolArtRec, Pad81) == 81);
static_assert(offsetof(TSymbolArtRec, Size) == 84);
static_assert(offsetof(TSymbolArtRec, Color) == 88);
static_assert(offsetof(TSymbolArtRec, FrameSize) == 92);
static_assert(offsetof(TSymbolArtRec, FrameColor) == 96);
static_assert(offsetof(TSymbolArtRec, BorderSize) == 100);
static_assert(offsetof(TSymbolArtRec, BorderColor) == 104);
static_assert(offsetof(TSymbolArtRec, ShadowDistance) == 108);
static_assert(offsetof(TSymbolArtRec, ShadowOpacity) == 112);
static_assert(offsetof(TSymbolArtRec, Pad116) == 116);
static_assert(offsetof(TSymbolArtRec, PixelAspect) == 120);

// The pictures of one symbol style. Copies are deep: two styles never share a
// picture.
struct TSymbolPictures {
    std::unique_ptr<TRG> Raster;
    std::unique_ptr<TMetafile> Metafile;

    TSymbolPictures();
    TSymbolPictures(const TSymbolPictures& other);
    TSymbolPictures(TSymbolPictures&&) noexcept;
    TSymbolPictures& operator=(const TSymbolPictures& other);
    TSymbolPictures& operator=(TSymbolPictures&&) noexcept;
    ~TSymbolPictures();
};

// A symbol style with its own pictures (the style of a symbol object).
struct TSymbolArt {
    TSymbolArtRec Rec{};
    TSymbolPictures Pictures;
};

// A record and the pictures that belong to it, wherever the two are kept (a
// town class keeps its record inside the settings record and its pictures in
// the settings' companion).
struct TSymbolArtRef {
    TSymbolArtRec& Rec;
    TSymbolPictures& Pictures;
    TSymbolArtRef(TSymbolArtRec& rec, TSymbolPictures& pictures) : Rec(rec), Pictures(pictures) {}
    TSymbolArtRef(TSymbolArt& art) : Rec(art.Rec), Pictures(art.Pictures) {}
    bool HasRaster() const { return Rec.HasRaster != 0 && Pictures.Raster != nullptr; }
    bool HasMetafile() const { return Rec.HasMetafile != 0 && Pictures.Metafile != nullptr; }
};

struct TConstSymbolArtRef {
    const TSymbolArtRec& Rec;
    const TSymbolPictures& Pictures;
    TConstSymbolArtRef(const TSymbolArtRec& rec, const TSymbolPictures& pictures)
        : Rec(rec), Pictures(pictures) {}
    TConstSymbolArtRef(const TSymbolArt& art) : Rec(art.Rec), Pictures(art.Pictures) {}
    TConstSymbolArtRef(const TSymbolArtRef& ref) : Rec(ref.Rec), Pictures(ref.Pictures) {}
    bool HasRaster() const { return Rec.HasRaster != 0 && Pictures.Raster != nullptr; }
    bool HasMetafile() const { return Rec.HasMetafile != 0 && Pictures.Metafile != nullptr; }
};

// Writes the defaults; the picture flags and slots are left alone.
void InitSymbolArt(TSymbolArtRec& rec);
// Clears both picture flags; nothing is freed.
void DetachSymbolArtPictures(TSymbolArtRec& rec);
void ResetSymbolArt(TSymbolArtRec& rec);
// Frees both pictures and clears their flags.
void FreeSymbolArt(TSymbolArtRef art);
// Frees the pictures of a style that is not a picture symbol.
void DropUnusedSymbolPictures(TSymbolArtRef art);
// Kind and bytes 16..127 are copied; the destination gets its own copies of the
// source's pictures and loses those the source does not have.
void AssignSymbolArt(TSymbolArtRef dst, TConstSymbolArtRef src);
// A dialog list index as a kind: 1..6 as they are, anything else a circle.
uint8_t ToSymbolKind(int32_t index);

// Field-wise updates, fields in the order kind, name, size, colour, frame
// size and colour, border size and colour, shadow distance and opacity, raster,
// metafile, pixel aspect (rules in StyleMerge.h). Both return whether any field
// differed.
// Three-way merge of a regenerated town symbol into the user's symbol object.
bool MergeSymbolArt(TSymbolArtRef last, TSymbolArtRef current, TConstSymbolArtRef next);
// Copy-if-changed of a multi-object edit.
bool ApplySymbolArtChanges(TConstSymbolArtRef initial, TConstSymbolArtRef edited, TSymbolArtRef target);

// value / aspect rounded (ties to even); an aspect of 0 or 1 leaves the value.
int32_t ScaleByAspect(int32_t value, double aspect);
// Width of the symbol's box: size, shadow and border (not for a ball), scaled.
int32_t SymbolArtWidth(const TSymbolArtRec& rec);
bool SameSymbolArt(TConstSymbolArtRef a, TConstSymbolArtRef b);
// Bytes the style takes with its pictures. 64-bit: a large raster passes 2^31.
int64_t SymbolArtMemorySize(TConstSymbolArtRef art);

// The record as it is stored: picture flags set exactly for the pictures the
// style has, reference slots 0.
TSymbolArtRec StoredSymbolArtRec(TConstSymbolArtRef art);

// The pictures behind a stored record: the raster in the raster stream form,
// then the metafile as int32 length and bytes, each only when the style has it.
void WriteSymbolArtPictures(BinaryStream& stream, TConstSymbolArtRef art);
// Reads the pictures that the record's flags announce into new objects and
// then replaces the style's pictures by them (those without a flag are
// dropped). On an error nothing is replaced.
void ReadSymbolArtPictures(BinaryStream& stream, TSymbolArtRef art);

// The stored record and its pictures (the stored form in object streams and
// symbol style files). Reading takes up to 128 bytes over a copy of the record
// (a shorter stream fills only the beginning), then the pictures; the style
// changes only when everything was read.
void WriteSymbolArt(BinaryStream& stream, TConstSymbolArtRef art);
void ReadSymbolArt(BinaryStream& stream, TSymbolArtRef art);

// Symbol style file (".OSY"). Saving replaces the file only when all was
// written and throws StreamError naming the file on failure; loading gives
// false on any failure and then leaves the style unchanged.
void SaveSymbolArtFile(const std::string& fileName, TConstSymbolArtRef art);
bool LoadSymbolArtFile(const std::string& fileName, TSymbolArtRef art);
