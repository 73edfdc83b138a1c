#pragma once
// The text style record: the text, its kind (plain, outlined, framed, 3D), its
// font and the parameters of each kind. Its byte image is the stored form in
// object streams, settings records and ".OTX" text style files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "core/graphics/ColorHelpers.h"
#include "base/ShortString.h"

class BinaryStream;
class TCanvas;

// Bits of TTextArtFontRec::Style.
enum : uint8_t {
    TextStyleBold = 1,
    TextStyleItalic = 2,
    TextStyleUnderline = 4,
    TextStyleStrikeOut = 8,
};

enum : uint8_t {
    TextKindPlain = 0,
    TextKindOutlined = 1,
    TextKindFramed = 2,
    TextKind3D = 3,
};

struct TTextArtFontRec {
    ShortString<255> Name;    // font face name
    int32_t Size;             // points
    uint8_t Style;            // TextStyle* bits
    uint8_t Pad261[3];
    TColor Color;
    uint8_t Antialias;        // 1: supersampled edges
    uint8_t Alignment;        // 0 left, 1 right, 2 centred
    uint8_t Pad270[2];
    double PixelAspect;       // carried and compared; rendering ignores it
};

struct TTextArtRec {
    ShortString<255> Text;    // lines end with CR LF (CR or LF alone also end one)
    uint8_t Kind;             // TextKind*
    uint8_t Pad257[7];
    TTextArtFontRec Font;
    int32_t OutlineSize;
    TColor OutlineColor;
    TColor FrameColor;
    int32_t FrameShape;       // 0 angled, 1 rounded, 2 round
    int32_t FrameSize;
    int32_t FrameDistance;
    TColor FillColor;
    int32_t FillOpacity;      // percent
    int32_t FrameBorderSize;
    TColor FrameBorderColor;
    int32_t Altitude3D;
    int32_t BorderSize3D;
    TColor BorderColor3D;
    int32_t ShadowType3D;     // 0 none, 1 sharp, 2 diffuse
    int32_t ShadowOpacity3D;  // percent
    uint8_t Pad604[4];
};

static_assert(std::is_trivially_copyable_v<TTextArtFontRec>);
static_assert(sizeof(TTextArtFontRec) == 280);
static_assert(offsetof(TTextArtFontRec, Name) == 0);
static_assert(offsetof(TTextArtFontRec, Size) == 256);
static_assert(offsetof(TTextArtFontRec, Style) == 260);
static_assert(offsetof(TTextArtFontRec, Pad261) == 261);
static_assert(offsetof(TTextArtFontRec, Color) == 264);
static_assert(offsetof(TTextArtFontRec, Antialias) == 268);
static_assert(offsetof(TTextArtFontRec, Alignment) == 269);
static_assert(offsetof(TTextArtFontRec, Pad270) == 270);
static_assert(offsetof(TTextArtFontRec, PixelAspect) == 272);

static_assert(std::is_trivially_copyable_v<TTextArtRec>);
static_assert(sizeof(TTextArtRec) == 608);
static_assert(offsetof(TTextArtRec, Text) == 0);
static_assert(offsetof(TTextArtRec, Kind) == 256);
static_assert(offsetof(TTextArtRec, Pad257) == 257);
static_assert(offsetof(TTextArtRec, Font) == 264);
static_assert(offsetof(TTextArtRec, OutlineSize) == 544);
static_assert(offsetof(TTextArtRec, OutlineColor) == 548);
static_assert(offsetof(TTextArtRec, FrameColor) == 552);
static_assert(offsetof(TTextArtRec, FrameShape) == 556);
static_assert(offsetof(TTextArtRec, FrameSize) == 560);
static_assert(offsetof(TTextArtRec, FrameDistance) == 564);
static_assert(offsetof(TTextArtRec, FillColor) == 568);
static_assert(offsetof(TTextArtRec, FillOpacity) == 572);
static_assert(offsetof(TTextArtRec, FrameBorderSize) == 576);
static_assert(offsetof(TTextArtRec, FrameBorderColor) == 580);
static_assert(offsetof(TTextArtRec, Altitude3D) == 584);
static_assert(offsetof(TTextArtRec, BorderSize3D) == 588);
static_assert(offsetof(TTextArtRec, BorderColor3D) == 592);
static_assert(offsetof(TTextArtRec, ShadowType3D) == 596);
static_assert(offsetof(TTextArtRec, ShadowOpacity3D) == 600);
static_assert(offsetof(TTextArtRec, Pad604) == 604);

// Writes the defaults into every field except the text and the padding.
void InitTextArt(TTextArtRec& rec);

// A dialog list index as a kind: 1..3 as they are, anything else plain.
uint8_t ToTextKind(int32_t index);

// Sets the canvas font's face (its stand-in here), colour, size and style from
// the font part and clears the brush, so text is drawn without background. The
// point size becomes a pixel height at 96 dots per inch, rounded as the
// platform's MulDiv does (half away from zero), at least 1.
void ApplyTextArtFont(TCanvas& canvas, const TTextArtFontRec& font);

// Same look: font, pixel aspect, kind and the fields of that kind. The text
// does not take part.
bool SameTextArt(const TTextArtRec& a, const TTextArtRec& b);

// Three-way update of a text style when its generated object is drawn again
// (see StyleMerge.h): each field takes the offered value unless the user changed
// it since the last one was applied; the pixel aspect always follows the offered
// one. True when any offered field differed from the current one.
bool MergeTextArt(TTextArtRec& last, TTextArtRec& current, const TTextArtRec& next);
// Copies into target every field that the dialog changed (edited differs from
// initial); true when any did.
bool ApplyTextArtChanges(const TTextArtRec& initial, const TTextArtRec& edited, TTextArtRec& target);

// Stores a new pixel aspect in the font part and switches between "Arial" and
// "Arial Narrow" when the aspect crosses 1.19, so that labels on stretched maps
// keep their proportions.
void AdaptFontToScale(TTextArtFontRec& font, double pixelAspect);

// The 608-byte image. Reading takes what the stream holds, up to 608 bytes; a
// shorter stream fills only the beginning of the record.
void WriteTextArt(BinaryStream& stream, const TTextArtRec& rec);
void ReadTextArt(BinaryStream& stream, TTextArtRec& rec);

// Text style file (".OTX"): the record image and nothing else. Saving replaces
// the file only when the whole record was written, and throws StreamError
// naming the file on failure.
void SaveTextArtFile(const std::string& fileName, const TTextArtRec& rec);
// False when the file cannot be opened or read; the record is then unchanged.
bool LoadTextArtFile(const std::string& fileName, TTextArtRec& rec);
