/*
 * Draws up ready-made map templates and saves each one as a document in an English and a German
 * folder tree. Borders, towns and country names are read first; national boxes derived from them
 * are added to a fixed list of places, and the finished list is then written out. For each place
 * the box in degrees is turned into map settings, in one holder that is reset every time. Boxes
 * count north as positive, and a west value above the east one means the box crosses the date
 * line. The settings count latitude downwards, so the sign flips on the way.
 */
#include "TemplateStep.h"

#include <QDir>
#include <QString>

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <tuple>

#include "SourceFile.h"
#include "core/document/MapDocument.h"
#include "core/objects/ObjectList.h"
#include "platform/BinaryStream.h"
#include "core/settings/MapExtract.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"

namespace {

// The folder sets and category names as the templates window looks them up.
constexpr const char* EnglishRoot = "Templates/Map Extract";
constexpr const char* GermanRoot = "Vorlagen/Kartenausschnitt";
// Indexed by the category number less one: 1 world, 2 continental, 3 national, 4 pole, 5 marine.
// The German list has to keep the same order.
constexpr std::array<const char*, 5> EnglishCategories = {"World maps", "Continental maps", "National maps",
                                                          "Pole maps", "Marine charts"};
constexpr std::array<const char*, 5> GermanCategories = {"Weltkarten", "Kontinentalkarten",
                                                         "L\xC3\xA4nderkarten", "Polkarten", "Seekarten"};

// A map a user would start from: this wide, or this high when it is higher than wide.
constexpr int32_t TemplateMapSize = 1000;
// Keeps a long, narrow extract from becoming a strip: 10 by 60 degrees would give a width of 167,
// which is raised to 250.
constexpr int32_t SmallestTemplateSide = 250;

// Makes a template from a box in degrees. The projection follows from the size of the box, so a
// caller that wants another must set it afterwards, as World does.
TExtractTemplate Box(int32_t category, const char* english, const char* german, double west, double east,
                     double south, double north, bool marine = false)
{
    TExtractTemplate t;
    t.Category = category;
    t.English = english;
    t.German = german;
    t.West = west;
    t.East = east;
    t.South = south;
    t.North = north;
    // Australia and Oceania runs from 110 to -175, so its span is -175 + 360 - 110 = 75 degrees.
    // With 52 degrees of latitude that makes 127, small enough for the azimuthal projection.
    const double lonSpan = east > west ? east - west : east + 360 - west;
    t.Projection = AutomaticProjection(lonSpan, north - south);
    t.Marine = marine;
    return t;
}

// Makes a cap around a pole, bounded by one latitude: pole is 1 for the north and -1 for the
// south. A non-zero Pole later makes TemplateSettings centre the map on the pole itself.
TExtractTemplate Polar(int32_t category, const char* english, const char* german, int32_t pole, double toLatitude,
                       bool marine = false)
{
    TExtractTemplate t;
    t.Category = category;
    t.English = english;
    t.German = german;
    t.Pole = pole;
    t.West = -180;
    t.East = 180;
    t.South = pole > 0 ? toLatitude : -90;
    t.North = pole > 0 ? 90 : toLatitude;
    t.Projection = AzimuthalEqualAreaProjection;
    t.Marine = marine;
    return t;
}

// Starts from a box of the whole globe and replaces the projection Box picked, since world maps
// differ only by projection.
TExtractTemplate World(const char* english, const char* german, uint8_t projection)
{
    TExtractTemplate t = Box(1, english, german, -180, 180, -90, 90);
    t.Projection = projection;
    if (projection == TimesProjection) {
        // The projection dialog keeps this projection within 270 degrees of longitude.
        t.West = -135;
        t.East = 135;
    }
    return t;
}

// The places and seas whose extracts are fixed.
std::vector<TExtractTemplate> FixedTemplates()
{
    // Accented letters are spelled as UTF-8 bytes. A literal is split where the next letter is
    // itself a hex digit, such as the d after the u umlaut, because the escape would otherwise
    // swallow it.
    return {
        World("World (plate carr\xC3\xA9" "e)", "Welt (Plattkarte)", PlateCarreeProjection),
        World("World (Winkel tripel)", "Welt (Winkel-Tripel)", WinkelTripelProjection),
        World("World (The Times)", "Welt (The Times)", TimesProjection),

        Box(2, "Europe", "Europa", -25, 45, 34, 72),
        Box(2, "Asia", "Asien", 25, 180, -11, 82),
        Box(2, "Africa", "Afrika", -20, 55, -36, 38),
        Box(2, "North America", "Nordamerika", -170, -50, 7, 84),
        Box(2, "South America", "S\xC3\xBC" "damerika", -83, -33, -56, 13),
        Box(2, "Australia and Oceania", "Australien und Ozeanien", 110, -175, -50, 2),
        Polar(2, "Antarctica", "Antarktika", -1, -60),

        Polar(4, "North Pole", "Nordpol", 1, 60),
        Polar(4, "South Pole", "S\xC3\xBC" "dpol", -1, -60),

        Box(5, "Atlantic Ocean", "Atlantischer Ozean", -82, 22, -60, 68, true),
        Box(5, "Pacific Ocean", "Pazifischer Ozean", 115, -68, -60, 62, true),
        Box(5, "Indian Ocean", "Indischer Ozean", 20, 120, -60, 30, true),
        Polar(5, "Arctic Ocean", "Arktischer Ozean", 1, 65, true),
        Polar(5, "Southern Ocean", "S\xC3\xBC" "dlicher Ozean", -1, -50, true),
        Box(5, "Mediterranean Sea", "Mittelmeer", -7, 37, 29, 47, true),
        Box(5, "North Sea", "Nordsee", -5, 13, 50, 62, true),
        Box(5, "Baltic Sea", "Ostsee", 9, 31, 53, 66.5, true),
        Box(5, "Black Sea", "Schwarzes Meer", 27, 42, 40, 47.5, true),
        Box(5, "Caribbean Sea", "Karibisches Meer", -90, -59, 8, 23, true),
        Box(5, "Gulf of Mexico", "Golf von Mexiko", -98, -80, 18, 31, true),
        Box(5, "Red Sea", "Rotes Meer", 32, 44, 12, 30, true),
        Box(5, "Arabian Sea", "Arabisches Meer", 50, 78, 5, 27, true),
        Box(5, "Bay of Bengal", "Golf von Bengalen", 78, 100, 5, 23, true),
        Box(5, "South China Sea", "S\xC3\xBC" "dchinesisches Meer", 99, 122, 0, 24, true),
        Box(5, "Sea of Japan", "Japanisches Meer", 127, 142, 33, 52, true),
        Box(5, "Bering Sea", "Beringmeer", 160, -155, 51, 67, true),
        Box(5, "Hudson Bay", "Hudson Bay", -96, -76, 50, 65, true),
        Box(5, "Norwegian Sea", "Europ\xC3\xA4isches Nordmeer", -12, 20, 60, 76, true),
        Box(5, "Persian Gulf", "Persischer Golf", 47, 58, 23, 31, true),
        Box(5, "Gulf of Guinea", "Golf von Guinea", -10, 12, -6, 7, true),
        Box(5, "Coral Sea", "Korallenmeer", 142, 170, -30, -8, true),
        Box(5, "Tasman Sea", "Tasmansee", 145, 175, -48, -28, true),
        Box(5, "Caspian Sea", "Kaspisches Meer", 45, 56, 36, 48, true),
    };
}

// Points of one country on a grid of cells; cells near each other belong to
// one part of the country.
constexpr double ClusterCell = 2.0;     // degrees
constexpr int32_t ClusterReach = 4;     // cells: parts closer than 8 degrees are one
constexpr int32_t ClusterCols = int32_t(360 / ClusterCell);
constexpr int32_t ClusterRows = int32_t(180 / ClusterCell);

// Numbers the cells row by row from the north-west corner, 180 to a row. Longitude 13.4, latitude
// 52.5 falls in column 96 of row 18, which is cell 3336.
int32_t CellOf(double lon, double lat)
{
    // Longitude 180 would give column 180, one past the end; the clamp puts it in column 179. The
    // same holds for latitude -90 and the rows.
    const int32_t col = std::clamp(int32_t(std::floor((lon + 180) / ClusterCell)), 0, ClusterCols - 1);
    const int32_t row = std::clamp(int32_t(std::floor((90 - lat) / ClusterCell)), 0, ClusterRows - 1);
    return row * ClusterCols + col;
}

// Capitals repeats points that are in Points as well, so a capital's cell is always among the
// occupied ones when MainPart looks it up.
struct TCountryPoints {
    std::vector<std::pair<double, double>> Points;   // lon, lat
    std::vector<std::pair<double, double>> Capitals;
};

// The points of the part of the country that holds its capital (else the part
// with the most points).
std::vector<std::pair<double, double>> MainPart(const TCountryPoints& country)
{
    // Maps each occupied cell to the indices of its points. Empty cells have no entry, which is
    // what keeps separate parts apart.
    std::map<int32_t, std::vector<size_t>> cells;
    for (size_t i = 0; i < country.Points.size(); ++i)
        cells[CellOf(country.Points[i].first, country.Points[i].second)].push_back(i);
    std::map<int32_t, int32_t> partOf;
    std::vector<std::vector<int32_t>> parts;
    // Each cell not yet in a part starts a new one, which then spreads to every occupied cell
    // within reach, and from there onwards. Two far ends thus belong together if a chain of cells
    // links them.
    for (const auto& [start, unused] : cells) {
        if (partOf.count(start))
            continue;
        const int32_t part = int32_t(parts.size());
        parts.emplace_back();
        std::vector<int32_t> open{start};
        partOf[start] = part;
        while (!open.empty()) {
            const int32_t cell = open.back();
            open.pop_back();
            parts.back().push_back(cell);
            const int32_t row = cell / ClusterCols, col = cell % ClusterCols;
            for (int32_t dr = -ClusterReach; dr <= ClusterReach; ++dr)
                for (int32_t dc = -ClusterReach; dc <= ClusterReach; ++dc) {
                    const int32_t r = row + dr;
                    if (r < 0 || r >= ClusterRows)
                        continue;
                    // The inner remainder can be negative, hence the second one: column 2 with dc
                    // -4 gives -2 and then 178.
                    const int32_t c = ((col + dc) % ClusterCols + ClusterCols) % ClusterCols;   // across the date line
                    const int32_t next = r * ClusterCols + c;
                    // A cell is marked when it is put on the stack, not when it is taken off, so
                    // it cannot be stacked twice.
                    if (cells.count(next) && !partOf.count(next)) {
                        partOf[next] = part;
                        open.push_back(next);
                    }
                }
        }
    }
    int32_t chosen = -1;
    // The first capital that lies in a known cell decides, even if another part has more points.
    for (const auto& [lon, lat] : country.Capitals)
        if (const auto it = partOf.find(CellOf(lon, lat)); it != partOf.end()) {
            chosen = it->second;
            break;
        }
    if (chosen < 0) {
        size_t most = 0;
        for (size_t p = 0; p < parts.size(); ++p) {
            size_t n = 0;
            for (int32_t cell : parts[p])
                n += cells[cell].size();
            // The strict comparison leaves a tie with the part found first, so the choice does not
            // vary between runs.
            if (n > most) {
                most = n;
                chosen = int32_t(p);
            }
        }
    }
    std::vector<std::pair<double, double>> points;
    if (chosen >= 0)
        for (int32_t cell : parts[size_t(chosen)])
            for (size_t i : cells[cell])
                points.push_back(country.Points[i]);
    return points;
}

// The smallest longitude range that holds every point (west above east when it
// runs across the date line) and the latitude range, widened by a twentieth of
// each span, at least half a degree.
void BoxAround(const std::vector<std::pair<double, double>>& points, TExtractTemplate& t)
{
    // The list must not be empty, because its first and last values are read below;
    // BuildExtractTemplates skips a country without points.
    std::vector<double> lons;
    double south = 90, north = -90;
    for (const auto& [lon, lat] : points) {
        lons.push_back(lon);
        south = std::min(south, lat);
        north = std::max(north, lat);
    }
    std::sort(lons.begin(), lons.end());
    // The widest gap between neighbours (the one across the date line included) stays outside.
    double gap = lons.front() + 360 - lons.back();
    double west = lons.front(), east = lons.back();
    for (size_t i = 1; i < lons.size(); ++i)
        if (lons[i] - lons[i - 1] > gap) {
            // For longitudes -175 and 170 the gap across the date line is 15 and the one between
            // them 345. The larger is left out, so the box runs from 170 east to -175, a span of
            // 15 degrees.
            gap = lons[i] - lons[i - 1];
            west = lons[i];
            east = lons[i - 1];
        }
    double lonSpan = east >= west ? east - west : east + 360 - west;
    // In that example the padding is 15 / 20 = 0.75, giving 169.25 to -174.25. A single point has
    // no span and gets half a degree on each side.
    const double lonPad = std::max(0.5, lonSpan / 20), latPad = std::max(0.5, (north - south) / 20);
    west -= lonPad;
    east += lonPad;
    // Padding can push an edge over the date line; the shift brings it back within -180 to 180,
    // and west may then exceed east.
    if (west < -180)
        west += 360;
    if (east > 180)
        east -= 360;
    t.West = west;
    t.East = east;
    t.South = std::max(-89.0, south - latPad);
    t.North = std::min(89.0, north + latPad);
    // Measured again, as the padding and the limits on latitude have changed the box on which the
    // choice of projection depends.
    lonSpan = t.East > t.West ? t.East - t.West : t.East + 360 - t.West;
    t.Projection = AutomaticProjection(lonSpan, t.North - t.South);
}

// A name as a file name: no folder separators.
std::string FileNameOf(std::string name)
{
    // Going byte by byte does no harm to UTF-8 names, as the bytes of a multi-byte letter are
    // never equal to one of these characters.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            c = '-';
    return name;
}

// Reads the land borders with the country code on either side. A missing code column does not
// raise here: it gives empty codes, which BuildExtractTemplates passes over.
std::vector<TTemplateBorder> ReadTemplateBorders(const std::string& basePath)
{
    std::vector<TTemplateBorder> borders;
    for (TShapeLine& line : ReadShapeLines(basePath, {"adm0_a3_l", "adm0_a3_r"}, {})) {
        TTemplateBorder b;
        b.Left = line.Attributes["adm0_a3_l"];
        b.Right = line.Attributes["adm0_a3_r"];
        // The parts are strung together without a mark between them. That suffices because the
        // points are only sorted into cells and measured, never drawn as a line.
        for (const auto& part : line.Parts)
            b.Points.insert(b.Points.end(), part.begin(), part.end());
        borders.push_back(std::move(b));
    }
    return borders;
}

// Reads the towns from the attribute table alone; their positions come from its longitude and
// latitude columns, so no shape file is needed.
std::vector<TTemplatePlace> ReadTemplatePlaces(const std::string& basePath)
{
    RequireFile(basePath + ".dbf");
    DBFHandle dbf = DBFOpen(basePath.c_str(), "rb");
    if (!dbf)
        throw std::runtime_error(basePath + ": cannot open shapefile attributes");
    const int country = DBFGetFieldIndex(dbf, "adm0_a3"), iso = DBFGetFieldIndex(dbf, "iso_a2"),
              lon = DBFGetFieldIndex(dbf, "longitude"), lat = DBFGetFieldIndex(dbf, "latitude"),
              capital = DBFGetFieldIndex(dbf, "adm0cap");
    // All five columns are required, since a default of zero would quietly place towns at 0, 0 or
    // lose the capitals.
    if (country < 0 || iso < 0 || lon < 0 || lat < 0 || capital < 0) {
        DBFClose(dbf);
        throw std::runtime_error(basePath + ".dbf: lacks adm0_a3, iso_a2, longitude, latitude or adm0cap");
    }
    std::vector<TTemplatePlace> places;
    for (int i = 0; i < DBFGetRecordCount(dbf); ++i) {
        TTemplatePlace p;
        p.Country = DBFReadStringAttribute(dbf, i, country);
        p.Iso2 = DBFReadStringAttribute(dbf, i, iso);
        p.Lon = DBFReadDoubleAttribute(dbf, i, lon);
        p.Lat = DBFReadDoubleAttribute(dbf, i, lat);
        p.Capital = DBFReadDoubleAttribute(dbf, i, capital) != 0;
        // CellOf would clamp a position off the globe into an edge cell and so create a false part
        // of the country; such towns are dropped here.
        if (std::isfinite(p.Lon) && std::isfinite(p.Lat) && std::abs(p.Lon) <= 180 && std::abs(p.Lat) <= 90)
            places.push_back(std::move(p));
    }
    DBFClose(dbf);
    return places;
}

} // namespace

// North America, 120 by 77 degrees, adds up to 197 and is drawn azimuthal; Asia, 155 by 93, adds
// up to 248 and gets the plate carrée. A sum of exactly 200 counts as large.
uint8_t AutomaticProjection(double lonSpan, double latSpan)
{
    return lonSpan + latSpan < 200 ? AzimuthalEqualAreaProjection : PlateCarreeProjection;
}

// Starts with the fixed places and adds one national template for each country that has a border
// line, an ISO code and a name in both languages. Towns add points to countries the borders have
// introduced but introduce none, so a state without a land border in the data gets no template.
std::vector<TExtractTemplate> BuildExtractTemplates(const std::vector<TTemplateBorder>& borders,
                                                    const std::vector<TTemplatePlace>& places,
                                                    const TCountryNames& english, const TCountryNames& german)
{
    std::vector<TExtractTemplate> templates = FixedTemplates();
    std::map<std::string, TCountryPoints> countries;
    // A border belongs to both neighbours, so its points are added to each side. An empty code or
    // -99 is not taken as a country.
    for (const TTemplateBorder& b : borders)
        for (const std::string& side : {b.Left, b.Right})
            if (!side.empty() && side != "-99")
                countries[side].Points.insert(countries[side].Points.end(), b.Points.begin(), b.Points.end());
    // A country's ISO code is the one most of its towns give (a few carry another).
    std::map<std::string, std::map<std::string, int32_t>> isoVotes;
    for (const TTemplatePlace& p : places) {
        const auto it = countries.find(p.Country);
        if (it == countries.end())
            continue;
        it->second.Points.emplace_back(p.Lon, p.Lat);
        if (p.Capital)
            it->second.Capitals.emplace_back(p.Lon, p.Lat);
        // The length test alone would let -9 through, as it has two characters.
        if (p.Iso2.size() == 2 && p.Iso2 != "-9")
            ++isoVotes[p.Country][p.Iso2];
    }
    std::map<std::string, std::string> iso2;
    for (const auto& [country, votes] : isoVotes)
        iso2[country] = std::max_element(votes.begin(), votes.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                        })->first;
    // States whose towns do not tell their ISO code (their code in the borders is
    // not the ISO one), or tell a wrong one (Senegal's towns say San Marino).
    static const std::map<std::string, std::string> ownCodes = {
        {"KOS", "XK"}, {"MAF", "MF"}, {"PSX", "PS"}, {"SDS", "SS"}, {"SEN", "SN"}, {"SXM", "SX"}};
    // Done after the vote so that these codes replace whatever the towns gave. Only countries
    // present in the borders are touched.
    for (const auto& [code, two] : ownCodes)
        if (countries.count(code))
            iso2[code] = two;
    std::set<std::string> englishNames, germanNames;
    for (const auto& [code, points] : countries) {
        const auto two = iso2.find(code);
        if (two == iso2.end())
            continue;
        const auto en = english.find(two->second), de = german.find(two->second);
        if (en == english.end() || de == german.end())
            continue;
        TExtractTemplate t;
        t.Category = 3;
        // The cleaned names are both the file names and the keys of the test for duplicates, so
        // two names that become equal by cleaning count as one.
        t.English = FileNameOf(en->second.first);
        t.German = FileNameOf(de->second.first);
        // Two codes of one state (its parts apart) give one template.
        if (englishNames.count(t.English) || germanNames.count(t.German))
            continue;
        // The box is drawn around the main part only; far-off territories would otherwise stretch
        // it across oceans.
        const std::vector<std::pair<double, double>> main = MainPart(points);
        if (main.empty())
            continue;
        BoxAround(main, t);
        // The names are recorded only once a box exists, so a code without points does not block
        // another code of the same state.
        englishNames.insert(t.English);
        germanNames.insert(t.German);
        templates.push_back(std::move(t));
    }
    return templates;
}

// Fills the holder from scratch for one place. A plate carrée or other world map takes its box
// directly as the extract, while an azimuthal one needs the box projected first, and the extract
// is then in projected coordinates.
void TemplateSettings(const TExtractTemplate& place, TMapSettingsHolder& settings)
{
    ResetMapSettings(settings);
    TMapSettingsRec& rec = settings.Rec;
    if (place.Marine) {
        rec.LandSource = 0;   // uni-coloured land, the depths of the sea
        rec.SeaSource = 1;
        rec.GridVisible = 1;
    }
    rec.Projection = place.Projection;
    rec.FixedSize = 0;
    rec.FitToExtract = 1;
    // Moves the east edge beyond 180 if the box crosses the date line, so that differences and
    // midpoints come out right: 160 to -155 becomes 160 to 205, with its middle at 182.5.
    const double east = place.East > place.West ? place.East : place.East + 360;
    if (place.Projection == AzimuthalEqualAreaProjection || place.Projection == OrthographicProjection) {
        // Centred on the place (in the steps the drawing moves the centre by),
        // the extract is the projected box around it.
        double rotLon = 0, rotLat = 0;
        if (place.Pole != 0) {
            // With latitude negated, the north pole lies at -90; taking away a rotation of -90
            // brings it to 0, the centre of the drawing.
            rotLat = place.Pole > 0 ? -90 : 90;
        } else {
            // Longitude is rounded to tens and latitude to fives. Europe has its centre at 10
            // east, 53 north, so the rotation is 10 and -55, and the 2 degrees left over go into
            // the first LatC.
            rotLon = std::remainder(std::nearbyint((place.West + east) / 2 / 10) * 10, 360.0);
            rotLat = std::nearbyint(-(place.South + place.North) / 2 / 5) * 5;
        }
        // The projection's scale and centre follow the extract it draws: a few
        // rounds settle the extract and the projection on each other.
        TProjectionArgs args;
        // Around a pole the map's centre is the pole itself.
        args.LonC = place.Pole != 0 ? 0 : std::remainder((place.West + east) / 2 - rotLon, 360.0);
        args.LatC = place.Pole != 0 ? 0 : -(place.South + place.North) / 2 - rotLat;
        // A first guess of the projected spans: degrees along the centre's parallel.
        const double colatitude = 90 - std::min(std::abs(place.South), std::abs(place.North));
        args.LonSpan = place.Pole != 0 ? 2 * colatitude
                                       : std::min(180.0, (east - place.West) *
                                                             std::cos((place.South + place.North) / 2 * std::numbers::pi / 180));
        args.LatSpan = place.Pole != 0 ? 2 * colatitude : place.North - place.South;
        args.RotLat = rotLat;
        TGeoBoundsRec e{};
        // Each round measures the box with the arguments of the round before and then derives new
        // ones. The count is fixed and there is no test for convergence.
        for (int32_t round = 0; round < 6; ++round) {
            // Starts inside out, so that the first projected point sets all four limits.
            e = {1e9, -1e9, 1e9, -1e9};
            constexpr int32_t Steps = 64;
            const auto add = [&](double lon, double lat) {
                // Rotates the point and negates its latitude before projecting; x and y are then
                // read back as the projected position.
                double x = std::remainder(lon - rotLon, 360.0), y = -lat - rotLat;
                ProjectGeoPoint(x, y, place.Projection, args);
                e.LonMin = std::min(e.LonMin, x);
                e.LonMax = std::max(e.LonMax, x);
                e.LatMin = std::min(e.LatMin, y);
                e.LatMax = std::max(e.LatMax, y);
            };
            // All four edges are sampled at 65 points each, because straight edges of the box can
            // bulge when projected and the corners alone would miss the extremes.
            for (int32_t i = 0; i <= Steps; ++i) {
                const double f = double(i) / Steps;
                const double lon = place.West + f * (east - place.West);
                const double lat = place.South + f * (place.North - place.South);
                add(lon, place.South);
                add(lon, place.North);
                add(place.West, lat);
                add(east, lat);
            }
            if (place.Pole != 0) {
                // Round the pole: the disc the outer latitude draws.
                const double r = std::max({std::abs(e.LonMin - args.LonC), std::abs(e.LonMax - args.LonC),
                                           std::abs(e.LatMin - args.LatC), std::abs(e.LatMax - args.LatC)});
                // Makes the extract a square about the old centre, so the centre computed next
                // stays at 0, 0 and the pole does not drift from round to round.
                e = {args.LonC - r, args.LonC + r, args.LatC - r, args.LatC + r};
            }
            args.LonC = (e.LonMin + e.LonMax) / 2;
            args.LatC = (e.LatMin + e.LatMax) / 2;
            args.LonSpan = e.LonMax - e.LonMin;
            args.LatSpan = e.LatMax - e.LatMin;
        }
        // A fortieth on each side leaves a narrow margin, making the extract 5 percent larger each
        // way.
        const double padX = (e.LonMax - e.LonMin) / 40, padY = (e.LatMax - e.LatMin) / 40;
        rec.Extract = {e.LonMin - padX, e.LonMax + padX, e.LatMin - padY, e.LatMax + padY};
        rec.RotationLon = rotLon;
        rec.RotationLat = rotLat;
    } else {
        // Negating latitude also swaps the two limits: the north edge becomes the smaller value.
        // East may exceed 180 here.
        rec.Extract = {place.West, east, -place.North, -place.South};
        rec.RotationLon = 0;
        rec.RotationLat = 0;
    }
    // The spans that shape the map are read from the record after this call, so they follow
    // whatever it leaves there.
    NormalizeExtractRotation(rec);
    const double lonSpan = rec.Extract.LonMax - rec.Extract.LonMin, latSpan = rec.Extract.LatMax - rec.Extract.LatMin;
    const auto side = [](double v) { return std::clamp<int32_t>(int32_t(std::lround(v)), SmallestTemplateSide, TemplateMapSize); };
    // The longer side gets 1000 and the other follows in proportion: spans of 360 by 180 give 1000
    // by 500.
    if (latSpan > lonSpan) {
        rec.MapHeight = TemplateMapSize;
        rec.MapWidth = side(TemplateMapSize * lonSpan / latSpan);
    } else {
        rec.MapWidth = TemplateMapSize;
        rec.MapHeight = side(TemplateMapSize * latSpan / lonSpan);
    }
}

// Writes each template twice, under its English and its German name, and returns how many there
// are in each category. If one fails the exception goes on to the caller, and files saved before
// it stay in place.
std::array<int32_t, 5> WriteExtractTemplates(const std::vector<TExtractTemplate>& templates,
                                             const std::string& programFolder)
{
    std::array<int32_t, 5> counts{};
    TMapSettingsHolder settings;
    InitMapSettings(settings);
    const TObjectList none;
    try {
        for (const TExtractTemplate& t : templates) {
            // Checked before use, as the category less one indexes both the name lists and the
            // counts.
            if (t.Category < 1 || t.Category > 5)
                throw std::runtime_error("template " + t.English + " has no category");
            TemplateSettings(t, settings);
            BinaryStream stream;
            // The document is built once in memory and the same stream is saved to both places, so
            // the two files differ only in folder and name.
            WriteMapDocument(settings, stream, false, none);
            for (const auto& [root, category, name] :
                 {std::tuple{EnglishRoot, EnglishCategories[size_t(t.Category - 1)], t.English},
                  std::tuple{GermanRoot, GermanCategories[size_t(t.Category - 1)], t.German}}) {
                const QString folder = QString::fromStdString(programFolder + "/" + root + "/" + category);
                if (!QDir().mkpath(folder))
                    throw std::runtime_error("cannot create " + folder.toStdString());
                stream.SaveToFile(folder + "/" + QString::fromStdString(name) + MapDocumentExt);
            }
            // Counts templates, not files, so a template with its two files adds one.
            ++counts[size_t(t.Category - 1)];
        }
    } catch (...) {
        // The holder is released by an explicit call, so the error path needs its own before the
        // exception goes on.
        DoneMapSettings(settings);
        throw;
    }
    DoneMapSettings(settings);
    return counts;
}

// Runs the whole step: reads the sources, builds the list, writes the documents and prints the
// counts, which it also returns.
std::array<int32_t, 5> BuildTemplatesFromSources(const std::string& sources, const std::string& programFolder)
{
    const std::string magics = sources + "/deb/libmagics++-data/usr/share/magics/10m/";
    const std::string names = sources + "/npm/i18n-iso-countries/package/langs/";
    // The list is complete before the first document is written, so a missing border or town file
    // stops the step without leaving half a set of templates.
    const std::vector<TExtractTemplate> templates =
        BuildExtractTemplates(ReadTemplateBorders(magics + "ne_10m_admin_0_boundary_lines_land"),
                              ReadTemplatePlaces(magics + "ne_10m_populated_places_simple"),
                              ReadCountryNames(names + "en.json"), ReadCountryNames(names + "de.json"));
    const std::array<int32_t, 5> counts = WriteExtractTemplates(templates, programFolder);
    std::printf("  %d world maps, %d continental maps, %d national maps, %d pole maps, %d marine charts\n",
                counts[0], counts[1], counts[2], counts[3], counts[4]);
    return counts;
}
