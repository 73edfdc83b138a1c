// The builder's source readers on bytes made here: the layouts their formats
// define, and damaged files refused with the file's name.
#include "SourceReaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// Copies the value's bytes in the host's own order, so the little-endian layouts built on it need
// a little-endian host.
void PutI32(std::string& b, int32_t v)
{
    char c[4];
    std::memcpy(c, &v, 4);
    b.append(c, 4);
}

// A rim ring: id, n, level, west, east, south, north, area (x 0.1 km^2), then a pad to 36 bytes.
std::string Ring(int32_t level, const std::vector<std::pair<double, double>>& pts, int32_t claimed = -1)
{
    // With claimed left at -1 the header states the true number of points. A claim of zero or more
    // goes into the header while the points written stay the same, so the count can be made to
    // lie; a negative count has to be patched in afterwards.
    std::string b;
    PutI32(b, 1);
    PutI32(b, claimed >= 0 ? claimed : int32_t(pts.size()));
    PutI32(b, level);
    // West 359, east 361, south -1 and north 1 degree in millionths, then an area of 125 tenths,
    // which reads back as 12.5.
    for (int32_t v : {359000000, 361000000, -1000000, 1000000, 125})
        PutI32(b, v);
    // Eight values of 4 bytes make 32; the pad brings the header to the 36 bytes after which the
    // points begin.
    b.append(4, '\0');
    for (const auto& [lon, lat] : pts) {
        // Rounded, not cut, because a decimal degree times 1e6 can land just below the whole
        // number meant.
        PutI32(b, int32_t(std::lround(lon * 1e6)));
        PutI32(b, int32_t(std::lround(lat * 1e6)));
    }
    return b;
}

// Writes seven bits at a time, lowest first, with the high bit set on each byte that has a
// successor: 300 becomes AC 02. Zero still gives one byte, from the push after the loop.
void Varint(std::string& b, uint64_t v)
{
    while (v >= 0x80) {
        b.push_back(char((v & 0x7F) | 0x80));
        v >>= 7;
    }
    b.push_back(char(v));
}
// Moves the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3.
uint64_t Zigzag(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
// A length-delimited field: the key holds the tag above three bits of wire type 2, so tag 2 gives
// 18, followed by the byte count and the bytes.
void Field(std::string& b, int tag, const std::string& s)
{
    Varint(b, uint64_t(tag) << 3 | 2);
    Varint(b, s.size());
    b += s;
}
// Wire type 0, a plain varint. Signed values must go through Zigzag before they come here.
void Field(std::string& b, int tag, uint64_t v)
{
    Varint(b, uint64_t(tag) << 3);
    Varint(b, v);
}
// The length in front lets records stand end to end, as the city test joins two of them.
std::string Record(const std::string& body)
{
    std::string b;
    Varint(b, body.size());
    return b + body;
}

// A little-endian gettext catalogue of the pairs, strings laid out after the tables.
std::string Catalogue(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    const uint32_t n = uint32_t(pairs.size());
    // The header is seven 32-bit words, 28 bytes, and a table entry is a length and an offset, 8
    // bytes. Two pairs put the translations' table at 44 and the first string at 60.
    const uint32_t orig = 28, trans = orig + 8 * n;
    std::string tables, strings;
    uint32_t at = trans + 8 * n;
    std::string o, t;
    // The length leaves out the closing zero byte but the offset steps over it: "Berlin" is
    // entered as 6 and moves the next string on by 7.
    auto put = [&](std::string& table, const std::string& s) {
        PutI32(table, int32_t(s.size()));
        PutI32(table, int32_t(at));
        strings += s;
        strings.push_back('\0');
        at += uint32_t(s.size() + 1);
    };
    // Both loops share one running offset, so the strings must be appended in this same order,
    // originals first, for the tables to point at them.
    for (const auto& p : pairs)
        put(o, p.first);
    for (const auto& p : pairs)
        put(t, p.second);
    std::string b;
    // Magic number, revision, number of pairs, offsets of the two tables, then size and offset of
    // a hash table, which is left out here.
    for (uint32_t v : {0x950412deu, 0u, n, orig, trans, 0u, 0u})
        PutI32(b, int32_t(v));
    return b + o + t + strings;
}

} // namespace

TEST(ShorelineReader, RingsStayContinuousAcrossTheSeamAndDamageIsRefused)
{
    // The first ring steps from 359.5 to 0.5 across the seam; the reader must add 360 there, as a
    // jump back would draw a line round the globe.
    const std::string bytes = Ring(2, {{359.5, 0}, {0.5, 0.5}, {0.5, -0.5}}) + Ring(1, {{10, 10}, {11, 10}, {10, 11}});
    const auto rings = ParseShoreRings(bytes, "rim");
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0].Level, 2);
    EXPECT_DOUBLE_EQ(rings[0].Area, 12.5);
    EXPECT_DOUBLE_EQ(rings[0].West, 359);
    EXPECT_DOUBLE_EQ(rings[0].Points[1].first, 360.5);  // not 0.5: the ring goes on eastwards
    EXPECT_DOUBLE_EQ(rings[1].Points[2].second, 11);

    std::string negative = Ring(1, {{1, 1}});
    const int32_t minusTwo = -2;
    // The count is the second value of the header, so it sits at byte 4.
    std::memcpy(&negative[4], &minusTwo, 4);
    // A count one above the points present, a count whose size in bytes goes beyond 32 bits at 8
    // bytes a point, and a count below zero.
    for (const std::string& bad : {Ring(1, {{1, 1}, {2, 2}}, 3), Ring(1, {{1, 1}}, 0x7FFFFFFF), negative}) {
        // Caught by hand instead of with EXPECT_THROW, because the message must also name the
        // file.
        try {
            ParseShoreRings(bad, "gshhs_2.rim");
            ADD_FAILURE() << "a damaged ring was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("gshhs_2.rim"), std::string::npos) << e.what();
        }
    }
}

TEST(CityReader, DeltaCoordinatesAcrossRecordsAndLengthsBeyondTheRecord)
{
    std::string a, b;
    Field(a, 1, Zigzag(2950159));
    Field(a, 2, std::string("Berlin"));
    Field(a, 3, std::string("DE"));
    Field(a, 7, std::string("PPLC"));
    Field(a, 9, uint64_t(3426354));
    Field(a, 10, Zigzag(1340495));
    Field(a, 11, Zigzag(5252437));
    Field(a, 4, std::string("skipped"));  // a field the builder does not use
    Field(b, 1, Zigzag(2867714));
    Field(b, 2, std::string("München"));
    // Coordinates are stored as the difference from the record before, in units of 0.00001 degree:
    // 1340495 - 182955 = 1157540 reads as 11.5754.
    Field(b, 10, Zigzag(1157540 - 1340495));
    Field(b, 11, Zigzag(4813743 - 5252437));
    const auto cities = ParseCities(Record(a) + Record(b), "cities.pbf");
    ASSERT_EQ(cities.size(), 2u);
    EXPECT_EQ(cities[0].Id, 2950159);
    EXPECT_EQ(cities[0].FeatureCode, "PPLC");
    EXPECT_EQ(cities[0].Population, 3426354);
    EXPECT_DOUBLE_EQ(cities[0].Lat, 52.52437);
    EXPECT_EQ(cities[1].Name, "München");
    EXPECT_DOUBLE_EQ(cities[1].Lon, 11.5754);
    EXPECT_DOUBLE_EQ(cities[1].Lat, 48.13743);

    std::string longName;
    // The record's own length is right and the lie is inside: field 2 claims 1000 bytes where five
    // follow.
    Varint(longName, 2 << 3 | 2);
    Varint(longName, 1000);
    longName += "short";
    // A record cut off before its stated end, the inner length too large, and a varint whose last
    // byte still announces another.
    for (const std::string& bad : {Record(a).substr(0, 10), Record(longName), std::string("\xff\xff\xff", 3)})
        EXPECT_THROW(ParseCities(bad, "cities.pbf"), std::runtime_error);
}

TEST(MoCatalogueReader, PairsByIdAndOffsetsBeyondTheFileRefused)
{
    const std::string mo = Catalogue({{"2950159", "Berlin"}, {"524901", "Moskau"}});
    const TMoCatalogue cat = ParseMoCatalogue(mo, "de.mo");
    ASSERT_EQ(cat.size(), 2u);
    EXPECT_EQ(cat.at("524901"), "Moskau");

    std::string farOffset = mo;
    const int32_t beyond = int32_t(mo.size());
    // Behind the 28 bytes of header and two 8-byte entries of the originals, past the length: byte
    // 48. The new offset equals the file size, the first position that is no longer inside.
    std::memcpy(&farOffset[28 + 8 * 2 + 4], &beyond, 4);  // the first translation's offset
    EXPECT_THROW(ParseMoCatalogue(farOffset, "de.mo"), std::runtime_error);
    // Twelve bytes end within the header; the forty bytes of x are long enough for one but do not
    // start with the magic number.
    EXPECT_THROW(ParseMoCatalogue(mo.substr(0, 12), "de.mo"), std::runtime_error);
    EXPECT_THROW(ParseMoCatalogue(std::string(40, 'x'), "de.mo"), std::runtime_error);
}

TEST(CountryNameReader, OneNameOrTwoAndNoTableRefused)
{
    // A plain string fills both halves of the pair with the same name; a list of two gives them
    // one name each.
    const TCountryNames names =
        ParseCountryNames(R"({"locale":"en","countries":{"DE":"Germany","GB":["United Kingdom","UK"]}})", "en.json");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.at("DE"), std::make_pair(std::string("Germany"), std::string("Germany")));
    EXPECT_EQ(names.at("GB").second, "UK");
    // First text that breaks off and is no JSON, then sound JSON that lacks the countries table.
    EXPECT_THROW(ParseCountryNames("{\"countries\": [", "en.json"), std::runtime_error);
    EXPECT_THROW(ParseCountryNames("{\"locale\":\"en\"}", "en.json"), std::runtime_error);
}
