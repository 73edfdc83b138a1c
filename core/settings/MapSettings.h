#pragma once
// Life cycle, defaults, comparisons and copies of map settings.
//
// TMapSettingsRec is the raw 6864-byte image that documents store. What the
// record owns besides its bytes (the edit list of generated objects and the
// pictures of the six town symbols) is held beside it in TMapSettingsHolder, so
// the record stays writable byte for byte while copies never share pictures or
// lists. Operations that only read or write bytes take the record; those that
// touch what it owns take the holder.
#include <array>
#include <cstdint>

#include "core/graphics/ColorHelpers.h"
#include "core/graphics/SymbolArt.h"
#include "core/settings/ObjectListGenEdit.h"
#include "core/settings/MapSettingsRec.h"

class BinaryStream;

struct TMapSettingsHolder {
    TMapSettingsRec Rec{};
    TObjectListGenEdit GenEditList;
    std::array<TSymbolPictures, TownClassCount> TownSymbolPictures;

    // The symbol style of town class 1..6 together with its pictures.
    TSymbolArtRef TownSymbol(int townClass);
    TConstSymbolArtRef TownSymbol(int townClass) const;
};

void InitMapSettings(TMapSettingsHolder& settings);
void DoneMapSettings(TMapSettingsHolder& settings);
void FreeTownSymbols(TMapSettingsHolder& settings);
// A new map: extract, projection and map type return to their defaults; size,
// picture type and drawing cache stay.
void ResetMapSettings(TMapSettingsHolder& settings);
void ResetExtract(TMapSettingsRec& rec);
void SetDefaultMapType(TMapSettingsHolder& settings);

bool SameExtract(const TMapSettingsRec& a, const TMapSettingsRec& b);
bool SameGeometry(const TMapSettingsRec& a, const TMapSettingsRec& b);
bool SameTownSymbols(const TMapSettingsHolder& a, const TMapSettingsHolder& b);

void CopyExtract(TMapSettingsRec& dst, const TMapSettingsRec& src);
void CopyMapSize(TMapSettingsRec& dst, const TMapSettingsRec& src);
// Land, sea, graticule, waters, towns, borders and background; the town symbols
// (with deep copies of their pictures) only when withSymbols is set.
void CopyMapType(TMapSettingsHolder& dst, const TMapSettingsHolder& src, bool withSymbols);
void AssignMapSettings(TMapSettingsHolder& dst, const TMapSettingsHolder& src);
void AssignMapSettingsNoTownSymbols(TMapSettingsHolder& dst, const TMapSettingsHolder& src);

// Hands the map's pixel aspect to the town symbols and the town and graticule
// label styles.
void ApplyPixelAspectToStyles(TMapSettingsRec& rec);

// 6864 bytes, plus the town symbols with their pictures when asked. 64-bit,
// since large symbol rasters pass 2^31.
int64_t MapSettingsMemorySize(const TMapSettingsHolder& settings, bool withPictures);

// Colour of the sea surface at depth 0, as the sea source shows it.
TRGBRec SeaSurfaceColor(const TMapSettingsRec& rec);

// The record as documents store it: the town symbols' picture flags set exactly
// for the pictures the holder has, every reference slot 0.
TMapSettingsRec StoredMapSettingsRec(const TMapSettingsHolder& settings);
// The pictures of town classes 1..6 in order, as they follow the stored record.
void WriteTownSymbolPictures(BinaryStream& stream, const TMapSettingsHolder& settings);
// Reads the pictures that the record's flags announce (after the record was
// read raw); the holder's pictures are replaced only when all six were read.
void ReadTownSymbolPictures(BinaryStream& stream, TMapSettingsHolder& settings);

// The settings of the current map, made ready on first use and released when
// the program ends.
TMapSettingsHolder& CurrentMapSettings();
TObjectListGenEdit& CurrentGenEditList();
