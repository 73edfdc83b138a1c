/*
 * Builds a small made-up world directly in a TGeoDataSet, without source files. Heights come from
 * a formula evaluated at each cell centre, and the colours follow from the heights. Lakes, rivers,
 * borders and towns are written out by hand and refer to each other by 1-based position, so the
 * order of the calls decides the ids. The lists for lakes and rivers must be empty at the start,
 * because the helpers append to them.
 */
#include "FixtureData.h"

#include <cmath>

#include "base/RangeError.h"

namespace {

// Cell size in degrees: 360 / 2700, which is 8 arc minutes.
constexpr double kCell = 2.0 / 15.0;

struct Continent {
    double lonMin, lonMax, latMin, latMax;  // latitudes positive to the north
};
const Continent kNorth{0, 30, 40, 60};
const Continent kSouth{100, 120, -30, -10};

bool Inside(const Continent& c, double lon, double lat)
{
    return lon >= c.lonMin && lon <= c.lonMax && lat >= c.latMin && lat <= c.latMax;
}

// Height code at a point with north positive. Land below sea level is stored with an offset of
// -15000, which keeps it apart from the sea floor, whose lowest value here is -8000.
int16_t FixtureHeight(double lon, double lat)
{
    // A bell shape that is 1 at its centre and about 0.37 at one radius, with distance measured in
    // plain degrees.
    auto bump = [&](double lon0, double lat0, double radius) {
        const double d2 = (lon - lon0) * (lon - lon0) + (lat - lat0) * (lat - lat0);
        return std::exp(-d2 / (radius * radius));
    };
    if (Inside(kNorth, lon, lat)) {
        // Tested before the mountain formula, which would otherwise give this spot a height of
        // about 200.
        if (std::hypot(lon - 25, lat - 45) < 1.5)
            return -15050;  // 50 m below sea level
        // The peak at 15 east, 50 north reaches 200 + 2800 = 3000.
        return checked::Store<int16_t>(checked::Round(200 + 2800 * bump(15, 50, 3)));
    }
    if (Inside(kSouth, lon, lat))
        return 500;
    // The trench reaches -3000 - 5000 = -8000 at 30 west on the equator.
    return checked::Store<int16_t>(checked::Round(-3000 - 5000 * bump(-30, 0, 4)));
}

// Rings and lines are given with latitude positive to the north and stored the
// map core's way round.
std::vector<TAscPoint> Points(std::initializer_list<TAscPoint> northUp)
{
    std::vector<TAscPoint> pts;
    // The point {15, 50} is stored as {15, -50}.
    for (const TAscPoint& p : northUp)
        pts.push_back({p.X, -p.Y});
    return pts;
}

std::vector<TAscPoint> Rect(double lon0, double lat0, double lon1, double lat1)
{
    // The first corner is repeated at the end to close the ring.
    return Points({{lon0, lat0}, {lon1, lat0}, {lon1, lat1}, {lon0, lat1}, {lon0, lat0}});
}

// Width plus height in degrees, not an area: the first lake spans 5 by 3 and gets 8.
double BoxSize(const TGeoBoundsRec& b) { return (b.LonMax - b.LonMin) + (b.LatMax - b.LatMin); }

double LineLength(const std::vector<TAscPoint>& pts)
{
    double len = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        len += std::hypot(pts[i].X - pts[i - 1].X, pts[i].Y - pts[i - 1].Y);
    return len;
}

// Appends a ring whose id is its place in the list. A parent of 0 means none; any other parent
// must have been added before, since its record is marked here.
void AddLake(TGeoDataSet& data, int32_t parent, std::vector<TAscPoint> ring)
{
    TBuiltLake lake;
    lake.Points = std::move(ring);
    lake.Rec.ParentId = parent;
    lake.Rec.Box = BoundsOf(lake.Points);
    lake.Rec.Size = BoxSize(lake.Rec.Box);
    lake.Rec.NestedSize = lake.Rec.Size;
    data.Lakes.push_back(lake);
    if (parent > 0)
        data.Lakes[static_cast<size_t>(parent - 1)].Rec.HasNested = 1;
}

void AddRiver(TGeoDataSet& data, std::vector<TAscPoint> line)
{
    TBuiltRiver river;
    river.Points = std::move(line);
    river.Rec.Box = BoundsOf(river.Points);
    river.Rec.Size = LineLength(river.Points);
    data.Rivers.push_back(river);
}

TCityFileRec City(const char* name, int32_t population, double lat, double lon, int32_t country, bool capital,
                  int32_t native = 0, int32_t agglomeration = 0)
{
    TCityFileRec c{};
    c.Name.set(name);
    c.Population = population;
    // Towns keep north positive, unlike the points of rings and lines: 52.34 is stored as 5234.
    c.Latitude100 = checked::Round(lat * 100);
    c.Longitude100 = checked::Round(lon * 100);
    c.CountryIndex = country;
    c.IsCapital = capital ? 1 : 0;
    c.NativeNameIndex = native;
    c.AgglomerationPopulation = agglomeration;
    return c;
}

TCountryRec Country(const char* en1, const char* en2, const char* de1, const char* de2)
{
    TCountryRec c{};
    c.EnglishName1.set(en1);
    c.EnglishName2.set(en2);
    c.GermanName1.set(de1);
    c.GermanName2.set(de2);
    return c;
}

TNativeNameRec Native(const char* native, const char* german)
{
    TNativeNameRec n{};
    n.NativeName.set(native);
    n.GermanName.set(german);
    return n;
}

} // namespace

void BuildFixtureData(TGeoDataSet& data)
{
    for (int32_t r = 1; r <= TTopoGrid::RowCount; ++r) {
        // Cells count from 1 and are sampled at their centres, so row 1 lies at about 89.93 north.
        const double lat = 90 - (r - 0.5) * kCell;
        for (int32_t c = 1; c <= TTopoGrid::ColCount; ++c) {
            const double lon = -180 + (c - 0.5) * kCell;
            const int16_t h = FixtureHeight(lon, lat);
            (*data.Topo)(r, c) = {h, 0};
            // The second test takes in the depression, whose code -15050 is negative although it
            // is land.
            const bool land = h >= 0 || h < -15000;
            (*data.Veg)(r, c) = land ? TVegCell{60, 130, 50, 95, 110, 70} : TVegCell{30, 60, 140, 10, 25, 70};
        }
    }

    // Each parent number is the id of an earlier call, so inserting a lake in between would shift
    // the nesting.
    AddLake(data, 0, Rect(5, 55, 10, 52));          // 1: a lake with an island
    AddLake(data, 1, Rect(7, 54, 8, 53));           // 2: the island
    AddLake(data, 2, Rect(7.3, 53.7, 7.6, 53.4));   // 3: a pond on the island
    AddLake(data, 0, Rect(20, 58, 21, 57));         // 4: a small lake
    AddLake(data, 0, Rect(105, -15, 110, -20));     // 5: a lake on the southern continent

    // The first two rivers share the point {10, 48}, which makes them one continuous course.
    AddRiver(data, Points({{15, 50}, {13, 49.5}, {10, 48}}));   // 1: upper main river
    AddRiver(data, Points({{10, 48}, {5, 46.5}, {0, 45}}));     // 2: lower main river
    AddRiver(data, Points({{20, 55}, {15, 52}, {11, 48.5}}));   // 3: tributary
    AddRiver(data, Points({{115, -25}, {112, -28}, {110, -30}}));  // 4: southern river

    // One system made of rivers 1 and 2: its size is the sum of their lengths and its box encloses
    // both. The tributary is not a member.
    TRiverSystemRec system{};
    system.Members[0] = 1;
    system.Members[1] = 2;
    system.Size = data.Rivers[0].Rec.Size + data.Rivers[1].Rec.Size;
    system.InflowSize = 0;
    TGeoBoundsRec box = data.Rivers[0].Rec.Box;
    const TGeoBoundsRec& b2 = data.Rivers[1].Rec.Box;
    box = {std::min(box.LonMin, b2.LonMin), std::max(box.LonMax, b2.LonMax), std::min(box.LatMin, b2.LatMin),
           std::max(box.LatMax, b2.LatMax)};
    system.Box = box;
    data.RiverSystems.push_back(system);

    for (auto line : {Points({{15, 40}, {15, 50}, {16, 60}}), Points({{110, -10}, {110, -30}})}) {
        TBuiltBorder border;
        border.Points = line;
        border.Rec.Box = BoundsOf(line);
        data.Borders.push_back(border);
    }

    // Some literals are split after an escape because a following "d" would be read as another
    // hexadecimal digit.
    data.Countries = {Country("Northland", "Kingdom of Northland", "Nordland", "K\xC3\xB6nigreich Nordland"),
                      Country("Southland", "Southland", "S\xC3\xBC" "dland", "S\xC3\xBC" "dland"),
                      Country("Eastmark", "Eastmark", "Ostmark", "Ostmark")};
    data.NativeNames = {Native("Ormst\xC3\xA4" "d", "Ormburg"), Native("Velde", "")};
    // Largest first, as the real table.
    data.Cities = {City("Ormstad", 2500000, 52.34, 12.5, 1, true, 1, 3200000),
                   City("Southport", 900000, -28.0, 111.0, 2, true),
                   City("Velden", 800000, 45.5, 20.25, 3, true, 2),
                   City("Highfield", 120000, 50.1, 15.2, 1, false),
                   City("Lowmoor", 45000, 45.1, 24.8, 3, false),
                   City("Westhaven", 30000, 44.9, 0.5, 1, false),
                   City("Lakeside", 9000, 55.5, 7.5, 1, false),
                   City("Farpoint", 1200, -12.5, -1.25 + 101.25, 2, false)};
    // Numbers follow the final order of the list, so they are given only once it is complete.
    for (size_t i = 0; i < data.Cities.size(); ++i)
        data.Cities[i].Number = static_cast<int32_t>(i + 1);
}
