#pragma once
// The fixed records of the geodata files, as byte images of the files
// (little-endian, no header). Every field offset is checked so that a table
// can be read or written as one block.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/settings/GeoBounds.h"
#include "core/settings/VegetationCell.h"
#include "base/ShortString.h"

// One cell of the world height grid: the height code and a reserved value that
// is carried through but never read.
struct TTopoCell {
    int16_t Height;
    int16_t Reserved;
};


struct TLakeIndexRec {
    int32_t Id;        // -1 = empty record
    int32_t ParentId;  // 0 top level, > 0 nested in that lake, < 0 island of river area -ParentId
    double NestedSize;
    double Size;
    TGeoBoundsRec Box;
    uint8_t Drawn;     // working flag; the file's value is never used
    uint8_t HasNested;
    uint8_t Unused[6];
};

struct TRiverIndexRec {
    int32_t Id;  // -1 = empty record
    uint8_t Unused1[4];
    double Size;
    TGeoBoundsRec Box;
    uint8_t Drawn;
    uint8_t IsArea;     // 0 = river line, else river area
    uint8_t HalfWidth;  // half width as a member of a river system
    uint8_t Unused2[5];
};

constexpr int32_t kRiverSystemMembers = 50;

struct TRiverSystemRec {
    int32_t Members[kRiverSystemMembers];  // > 0 river id, < 0 minus a lake id, 0 unused; first -1 = empty
    double Size;
    double InflowSize;
    int32_t ParentSystem;  // 1..1000, 0 = its own
    uint8_t Unused[4];
    TGeoBoundsRec Box;
};

struct TBorderIndexRec {
    int32_t Id;  // -1 = empty record
    uint8_t Unused[4];
    TGeoBoundsRec Box;
};

struct TCityFileRec {
    ShortString<51> Name;
    int32_t Number;        // own 1-based place in the table, 0 = unused
    int32_t Population;
    int32_t Latitude100;   // latitude x 100, positive to the north
    int32_t Longitude100;  // longitude x 100, positive to the east
    int32_t NativeNameIndex;
    int32_t AgglomerationPopulation;
    int32_t CountryIndex;
    uint8_t IsCapital;
    uint8_t Padding[3];
};

struct TNativeNameRec {
    uint8_t Unused[51];
    ShortString<50> NativeName;  // the name in the town's own language
    ShortString<53> GermanName;
    int32_t Reserved;            // zeroed in memory before loading
};

struct TCountryRec {
    ShortString<50> EnglishName1;
    ShortString<50> EnglishName2;
    ShortString<50> GermanName1;
    ShortString<50> GermanName2;
    int32_t Reserved;  // zeroed in memory before loading
    uint8_t Unused[4];
};

#define ORMELIND_CHECK_FIELD(T, f, off) static_assert(offsetof(T, f) == (off), #T "." #f)

static_assert(sizeof(TTopoCell) == 4);
static_assert(sizeof(TVegCell) == 6);

static_assert(sizeof(TLakeIndexRec) == 64);
ORMELIND_CHECK_FIELD(TLakeIndexRec, Id, 0);
ORMELIND_CHECK_FIELD(TLakeIndexRec, ParentId, 4);
ORMELIND_CHECK_FIELD(TLakeIndexRec, NestedSize, 8);
ORMELIND_CHECK_FIELD(TLakeIndexRec, Size, 16);
ORMELIND_CHECK_FIELD(TLakeIndexRec, Box, 24);
ORMELIND_CHECK_FIELD(TLakeIndexRec, Drawn, 56);
ORMELIND_CHECK_FIELD(TLakeIndexRec, HasNested, 57);
ORMELIND_CHECK_FIELD(TLakeIndexRec, Unused, 58);

static_assert(sizeof(TRiverIndexRec) == 56);
ORMELIND_CHECK_FIELD(TRiverIndexRec, Id, 0);
ORMELIND_CHECK_FIELD(TRiverIndexRec, Size, 8);
ORMELIND_CHECK_FIELD(TRiverIndexRec, Box, 16);
ORMELIND_CHECK_FIELD(TRiverIndexRec, Drawn, 48);
ORMELIND_CHECK_FIELD(TRiverIndexRec, IsArea, 49);
ORMELIND_CHECK_FIELD(TRiverIndexRec, HalfWidth, 50);
ORMELIND_CHECK_FIELD(TRiverIndexRec, Unused2, 51);

static_assert(sizeof(TRiverSystemRec) == 256);
ORMELIND_CHECK_FIELD(TRiverSystemRec, Members, 0);
ORMELIND_CHECK_FIELD(TRiverSystemRec, Size, 200);
ORMELIND_CHECK_FIELD(TRiverSystemRec, InflowSize, 208);
ORMELIND_CHECK_FIELD(TRiverSystemRec, ParentSystem, 216);
ORMELIND_CHECK_FIELD(TRiverSystemRec, Unused, 220);
ORMELIND_CHECK_FIELD(TRiverSystemRec, Box, 224);

static_assert(sizeof(TBorderIndexRec) == 40);
ORMELIND_CHECK_FIELD(TBorderIndexRec, Id, 0);
ORMELIND_CHECK_FIELD(TBorderIndexRec, Box, 8);

static_assert(sizeof(TCityFileRec) == 84);
ORMELIND_CHECK_FIELD(TCityFileRec, Name, 0);
ORMELIND_CHECK_FIELD(TCityFileRec, Number, 52);
ORMELIND_CHECK_FIELD(TCityFileRec, Population, 56);
ORMELIND_CHECK_FIELD(TCityFileRec, Latitude100, 60);
ORMELIND_CHECK_FIELD(TCityFileRec, Longitude100, 64);
ORMELIND_CHECK_FIELD(TCityFileRec, NativeNameIndex, 68);
ORMELIND_CHECK_FIELD(TCityFileRec, AgglomerationPopulation, 72);
ORMELIND_CHECK_FIELD(TCityFileRec, CountryIndex, 76);
ORMELIND_CHECK_FIELD(TCityFileRec, IsCapital, 80);
ORMELIND_CHECK_FIELD(TCityFileRec, Padding, 81);

static_assert(sizeof(TNativeNameRec) == 160);
ORMELIND_CHECK_FIELD(TNativeNameRec, NativeName, 51);
ORMELIND_CHECK_FIELD(TNativeNameRec, GermanName, 102);
ORMELIND_CHECK_FIELD(TNativeNameRec, Reserved, 156);

static_assert(sizeof(TCountryRec) == 212);
ORMELIND_CHECK_FIELD(TCountryRec, EnglishName1, 0);
ORMELIND_CHECK_FIELD(TCountryRec, EnglishName2, 51);
ORMELIND_CHECK_FIELD(TCountryRec, GermanName1, 102);
ORMELIND_CHECK_FIELD(TCountryRec, GermanName2, 153);
ORMELIND_CHECK_FIELD(TCountryRec, Reserved, 204);
ORMELIND_CHECK_FIELD(TCountryRec, Unused, 208);

#undef ORMELIND_CHECK_FIELD

static_assert(std::is_trivially_copyable_v<TTopoCell> && std::is_trivially_copyable_v<TVegCell> &&
              std::is_trivially_copyable_v<TLakeIndexRec> && std::is_trivially_copyable_v<TRiverIndexRec> &&
              std::is_trivially_copyable_v<TRiverSystemRec> && std::is_trivially_copyable_v<TBorderIndexRec> &&
              std::is_trivially_copyable_v<TCityFileRec> && std::is_trivially_copyable_v<TNativeNameRec> &&
              std::is_trivially_copyable_v<TCountryRec>);
