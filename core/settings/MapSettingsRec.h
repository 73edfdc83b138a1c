/*
 * Lays out one map's settings as a single flat block and pins that layout at compile time.
 * TMapSettingsRec groups picture size and extract, land, sea, projection, graticule, waters,
 * towns, borders, background and a drawing cache, with TColorStopRec and TTownClassRec nested in
 * it as fixed arrays. The assertions after a type tie its size and field offsets to fixed numbers,
 * so a change to a nested type stops the build instead of silently shifting the fields behind it.
 * A raw read checks no values, so code using the record may meet numbers outside the ranges noted
 * beside the fields.
 */
#pragma once
// The settings of one map as the 6864-byte record that map documents, map-type
// files and extract templates store raw as their first block. Every field sits
// at its stored offset; padding is explicit so the byte image is the file form.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/graphics/ColorHelpers.h"
#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"
#include "core/settings/GeoBounds.h"
#include "base/ShortString.h"

// One stop of the land or water colour gradient: a band of heights (or depths,
// as negative numbers) with its colour.
struct TColorStopRec {
    uint8_t Enabled;
    // Brings ValueFrom to offset 8. As a named member it is zeroed by value initialisation and
    // copied with the record, which the language does not promise for hidden padding.
    uint8_t Pad1[7];
    double ValueFrom;   // metres
    double ValueTo;
    TRGBRec Color;
    // Rounds the stop up to a multiple of 8, so that the doubles of the next array element are
    // aligned.
    uint8_t Pad36[4];
};

// Copying a record as plain bytes is defined only for trivially copyable types; a member such as
// std::string would end that and fail here.
static_assert(std::is_trivially_copyable_v<TColorStopRec>);
// 8 for the flag and its padding, 16 for the two heights, 12 for the colour and 4 for the tail
// make 40.
static_assert(sizeof(TColorStopRec) == 40);
// The size alone would not notice two fields of equal size changing places, such as ValueFrom and
// ValueTo; the offsets do.
static_assert(offsetof(TColorStopRec, Enabled) == 0);
static_assert(offsetof(TColorStopRec, Pad1) == 1);
static_assert(offsetof(TColorStopRec, ValueFrom) == 8);
static_assert(offsetof(TColorStopRec, ValueTo) == 16);
static_assert(offsetof(TColorStopRec, Color) == 24);
static_assert(offsetof(TColorStopRec, Pad36) == 36);

// The count is part of the stored layout: 10 stops of 40 bytes take 400, so LandStops covers 120
// to 520 and SeaStops 1144 to 1544.
constexpr int ColorStopCount = 10;
using TColorStops = TColorStopRec[ColorStopCount];

// One of the six town classes: from which population a town belongs to it, its
// symbol and its label style.
struct TTownClassRec {
    int32_t PopulationClass;   // index into the population thresholds of the towns layer
    uint8_t Pad4[4];
    // Only the plain symbol data is stored here, 128 bytes from offset 8 to 136.
    TSymbolArtRec Symbol;      // pictures live in the settings' companion
    TTextArtRec LabelStyle;    // its text is the sample the dialogs show
};

static_assert(std::is_trivially_copyable_v<TTownClassRec>);
// 8 bytes of class and padding, 128 of symbol and 608 of label style make 744.
static_assert(sizeof(TTownClassRec) == 744);
static_assert(offsetof(TTownClassRec, PopulationClass) == 0);
static_assert(offsetof(TTownClassRec, Pad4) == 4);
static_assert(offsetof(TTownClassRec, Symbol) == 8);
static_assert(offsetof(TTownClassRec, LabelStyle) == 136);

// Six classes of 744 bytes take 4464, which puts the border block at 2248 + 4464 = 6712; another
// count would move every field after the towns. Array indexes run 0..5, while the classes are
// numbered 1..6.
constexpr int TownClassCount = 6;

struct TMapSettingsRec {
    // Takes nine bytes, so three bytes of padding bring the next integer to offset 12.
    ShortString<8> PictureExt;        // ".TIF"
    uint8_t Pad9[3];
    int32_t SaveFilterIndex;          // 1-based filter of the picture save dialog
    int32_t DocVersion;
    int32_t Reserved20;               // carried by full copies only
    // The whole picture is MapWidth + MarginX by MapHeight + MarginY: a map 600 wide with a margin
    // of 200 fills 800 pixels.
    int32_t MapWidth;                 // pixels, margins excluded
    int32_t MapHeight;
    int32_t MarginX;                  // both sides together
    int32_t MarginY;
    // Flags are bytes, not bool: a raw read can bring in any value, and a bool holding something
    // other than 0 or 1 is undefined behaviour. Test them for non-zero.
    uint8_t FixedSize;
    uint8_t FitToExtract;
    uint8_t Pad42[6];
    // Scales height against width: an extract of 360 by 180 degrees with aspect 1.2 gets a height
    // of 0.6 times its width. The size calculations also divide by it, so a zeroed record needs it
    // set first.
    double PixelAspect;
    // In degrees. Both spans serve as divisors in the size calculations, so each Max must differ
    // from its Min. Computing the margins widens these bounds in place.
    TGeoBoundsRec Extract;            // relative to the rotation centre
    double RotationLon;
    double RotationLat;               // positive to the south

    uint8_t LandSource;               // 0 uni, 1 heights, 2 vegetation, 3 satellite
    uint8_t Pad105[3];
    TRGBRec LandColor;
    TColorStops LandStops;
    // Holds its place in the layout: 520 + 600 = 1120, where LandShading follows. Removing it
    // would shift the rest of the record.
    uint8_t LandReserved[600];        // copied with the land block, read by nothing
    uint8_t LandShading;              // 0..5
    uint8_t Pad1121[3];
    int32_t LandBrightness;           // 0..50, 25 neutral

    uint8_t SeaSource;                // 0 uni, 1 depths, 2 satellite
    uint8_t Pad1129[3];
    TRGBRec SeaColor;
    TColorStops SeaStops;
    uint8_t SeaShading;
    uint8_t Pad1545[3];
    int32_t SeaBrightness;

    // The value also affects the map size: with 5 the margin calculation lets the world span 180
    // degrees of longitude, otherwise 360.
    uint8_t Projection;               // 0..5
    uint8_t Pad1553[3];

    uint8_t GridVisible;
    uint8_t GridSmooth;
    uint8_t Pad1558[2];
    TRGBRec GridColor;
    uint8_t GridDensity;              // 0..4
    uint8_t Pad1573[3];
    uint8_t GridLabelsVisible;
    uint8_t Pad1577[7];
    // The same 608-byte type as the town labels, so a change to TTextArtRec would move the layout
    // here and once more in each town class.
    TTextArtRec GridLabelStyle;

    uint8_t LakesVisible;
    uint8_t LakesSmooth;
    uint8_t Pad2194[2];
    TRGBRec LakesColor;
    uint8_t LakesDensity;
    uint8_t Pad2209[3];

    uint8_t RiversVisible;
    uint8_t RiversSmooth;
    uint8_t RiversWidening;
    uint8_t Pad2215[1];
    TRGBRec RiversColor;
    uint8_t RiversDensity;
    uint8_t RiversWidth;              // width level 0..4
    uint8_t Pad2230[2];

    uint8_t TownsVisible;
    uint8_t Pad2233[3];
    int32_t TownLimit;                // lowest population drawn; -1 automatic
    int32_t TownDensity;              // slider 0..24
    uint8_t TownNativeNames;
    uint8_t TownAgglomerations;
    uint8_t CapitalsUnderlined;
    uint8_t CapitalsAlwaysVisible;
    TTownClassRec TownClasses[TownClassCount];

    uint8_t StateBordersVisible;
    uint8_t Pad6713[3];
    int32_t StateBorderWidth;
    TRGBRec StateBorderColor;
    uint8_t InternalBordersVisible;
    uint8_t Pad6733[3];
    int32_t InternalBorderWidth;
    TRGBRec InternalBorderColor;
    uint8_t BordersSmooth;
    uint8_t BordersOnOcean;
    uint8_t Pad6754[2];
    int32_t BorderOpacity;            // percent

    uint8_t BackgroundTransparent;
    uint8_t Pad6761[3];
    TRGBRec BackgroundColor;

    // Drawing cache, filled in the drawing record just before the vector layers
    // are drawn; nothing reads it back from a file.
    double DrawCentreLon;
    double DrawCentreLat;
    double DrawLonSpan;
    double DrawLatSpan;
    double DrawSpanSum;
    int32_t DrawRasterSize;           // width + height of the map raster
    uint8_t Pad6820[4];
    TGeoBoundsRec VisibleBounds;

    uint32_t GenEditListRef;          // placeholder, written 0, never trusted
    // Ends the record at 6864, a multiple of 8, so no hidden tail padding is left for the compiler
    // to add.
    uint8_t Pad6860[4];
};

static_assert(std::is_trivially_copyable_v<TMapSettingsRec>);
// offsetof is guaranteed only for standard-layout types, so the checks below rest on this one.
static_assert(std::is_standard_layout_v<TMapSettingsRec>);
// The record is the first block of the files, so whatever follows it there starts at byte 6864;
// another size would misplace all of it.
static_assert(sizeof(TMapSettingsRec) == 6864);
// A new field can only take bytes from existing padding. One more flag after FitToExtract, for
// example, would use offset 42 and shrink that padding to five bytes, leaving PixelAspect at 48.
static_assert(offsetof(TMapSettingsRec, PictureExt) == 0);
static_assert(offsetof(TMapSettingsRec, Pad9) == 9);
static_assert(offsetof(TMapSettingsRec, SaveFilterIndex) == 12);
static_assert(offsetof(TMapSettingsRec, DocVersion) == 16);
static_assert(offsetof(TMapSettingsRec, Reserved20) == 20);
static_assert(offsetof(TMapSettingsRec, MapWidth) == 24);
static_assert(offsetof(TMapSettingsRec, MapHeight) == 28);
static_assert(offsetof(TMapSettingsRec, MarginX) == 32);
static_assert(offsetof(TMapSettingsRec, MarginY) == 36);
static_assert(offsetof(TMapSettingsRec, FixedSize) == 40);
static_assert(offsetof(TMapSettingsRec, FitToExtract) == 41);
static_assert(offsetof(TMapSettingsRec, Pad42) == 42);
static_assert(offsetof(TMapSettingsRec, PixelAspect) == 48);
static_assert(offsetof(TMapSettingsRec, Extract) == 56);
static_assert(offsetof(TMapSettingsRec, RotationLon) == 88);
static_assert(offsetof(TMapSettingsRec, RotationLat) == 96);
static_assert(offsetof(TMapSettingsRec, LandSource) == 104);
static_assert(offsetof(TMapSettingsRec, Pad105) == 105);
static_assert(offsetof(TMapSettingsRec, LandColor) == 108);
static_assert(offsetof(TMapSettingsRec, LandStops) == 120);
static_assert(offsetof(TMapSettingsRec, LandReserved) == 520);
static_assert(offsetof(TMapSettingsRec, LandShading) == 1120);
static_assert(offsetof(TMapSettingsRec, Pad1121) == 1121);
static_assert(offsetof(TMapSettingsRec, LandBrightness) == 1124);
static_assert(offsetof(TMapSettingsRec, SeaSource) == 1128);
static_assert(offsetof(TMapSettingsRec, Pad1129) == 1129);
static_assert(offsetof(TMapSettingsRec, SeaColor) == 1132);
static_assert(offsetof(TMapSettingsRec, SeaStops) == 1144);
static_assert(offsetof(TMapSettingsRec, SeaShading) == 1544);
static_assert(offsetof(TMapSettingsRec, Pad1545) == 1545);
static_assert(offsetof(TMapSettingsRec, SeaBrightness) == 1548);
static_assert(offsetof(TMapSettingsRec, Projection) == 1552);
static_assert(offsetof(TMapSettingsRec, Pad1553) == 1553);
static_assert(offsetof(TMapSettingsRec, GridVisible) == 1556);
static_assert(offsetof(TMapSettingsRec, GridSmooth) == 1557);
static_assert(offsetof(TMapSettingsRec, Pad1558) == 1558);
static_assert(offsetof(TMapSettingsRec, GridColor) == 1560);
static_assert(offsetof(TMapSettingsRec, GridDensity) == 1572);
static_assert(offsetof(TMapSettingsRec, Pad1573) == 1573);
static_assert(offsetof(TMapSettingsRec, GridLabelsVisible) == 1576);
static_assert(offsetof(TMapSettingsRec, Pad1577) == 1577);
// 1577 + 7 bytes of padding = 1584, and 608 bytes of label style then lead to LakesVisible at
// 2192.
static_assert(offsetof(TMapSettingsRec, GridLabelStyle) == 1584);
static_assert(offsetof(TMapSettingsRec, LakesVisible) == 2192);
static_assert(offsetof(TMapSettingsRec, LakesSmooth) == 2193);
static_assert(offsetof(TMapSettingsRec, Pad2194) == 2194);
static_assert(offsetof(TMapSettingsRec, LakesColor) == 2196);
static_assert(offsetof(TMapSettingsRec, LakesDensity) == 2208);
static_assert(offsetof(TMapSettingsRec, Pad2209) == 2209);
static_assert(offsetof(TMapSettingsRec, RiversVisible) == 2212);
static_assert(offsetof(TMapSettingsRec, RiversSmooth) == 2213);
static_assert(offsetof(TMapSettingsRec, RiversWidening) == 2214);
static_assert(offsetof(TMapSettingsRec, Pad2215) == 2215);
static_assert(offsetof(TMapSettingsRec, RiversColor) == 2216);
static_assert(offsetof(TMapSettingsRec, RiversDensity) == 2228);
static_assert(offsetof(TMapSettingsRec, RiversWidth) == 2229);
static_assert(offsetof(TMapSettingsRec, Pad2230) == 2230);
static_assert(offsetof(TMapSettingsRec, TownsVisible) == 2232);
static_assert(offsetof(TMapSettingsRec, Pad2233) == 2233);
static_assert(offsetof(TMapSettingsRec, TownLimit) == 2236);
static_assert(offsetof(TMapSettingsRec, TownDensity) == 2240);
static_assert(offsetof(TMapSettingsRec, TownNativeNames) == 2244);
static_assert(offsetof(TMapSettingsRec, TownAgglomerations) == 2245);
static_assert(offsetof(TMapSettingsRec, CapitalsUnderlined) == 2246);
static_assert(offsetof(TMapSettingsRec, CapitalsAlwaysVisible) == 2247);
static_assert(offsetof(TMapSettingsRec, TownClasses) == 2248);
static_assert(offsetof(TMapSettingsRec, StateBordersVisible) == 6712);
static_assert(offsetof(TMapSettingsRec, Pad6713) == 6713);
static_assert(offsetof(TMapSettingsRec, StateBorderWidth) == 6716);
static_assert(offsetof(TMapSettingsRec, StateBorderColor) == 6720);
static_assert(offsetof(TMapSettingsRec, InternalBordersVisible) == 6732);
static_assert(offsetof(TMapSettingsRec, Pad6733) == 6733);
static_assert(offsetof(TMapSettingsRec, InternalBorderWidth) == 6736);
static_assert(offsetof(TMapSettingsRec, InternalBorderColor) == 6740);
static_assert(offsetof(TMapSettingsRec, BordersSmooth) == 6752);
static_assert(offsetof(TMapSettingsRec, BordersOnOcean) == 6753);
static_assert(offsetof(TMapSettingsRec, Pad6754) == 6754);
static_assert(offsetof(TMapSettingsRec, BorderOpacity) == 6756);
static_assert(offsetof(TMapSettingsRec, BackgroundTransparent) == 6760);
static_assert(offsetof(TMapSettingsRec, Pad6761) == 6761);
static_assert(offsetof(TMapSettingsRec, BackgroundColor) == 6764);
// 6764 + 12 bytes of background colour = 6776, already a multiple of 8, so the doubles need no
// padding before them.
static_assert(offsetof(TMapSettingsRec, DrawCentreLon) == 6776);
static_assert(offsetof(TMapSettingsRec, DrawCentreLat) == 6784);
static_assert(offsetof(TMapSettingsRec, DrawLonSpan) == 6792);
static_assert(offsetof(TMapSettingsRec, DrawLatSpan) == 6800);
static_assert(offsetof(TMapSettingsRec, DrawSpanSum) == 6808);
static_assert(offsetof(TMapSettingsRec, DrawRasterSize) == 6816);
static_assert(offsetof(TMapSettingsRec, Pad6820) == 6820);
static_assert(offsetof(TMapSettingsRec, VisibleBounds) == 6824);
static_assert(offsetof(TMapSettingsRec, GenEditListRef) == 6856);
static_assert(offsetof(TMapSettingsRec, Pad6860) == 6860);
