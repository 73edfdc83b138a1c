/*
 * Turns "Field=value" arguments into a map settings record, and describes the fields for the help
 * text. The table kFields ties a name to its place in the record, its kind and its range; parsing,
 * help and notes all read it. ApplySettingArgument takes one argument at a time, but an Area goes
 * into a record of its own that SetAreaExtract converts to the extract. SizeMapLikeTheEditor has
 * to come after that, since it works out the size from the final extract. Functions that can fail
 * return the message, and an empty string means success.
 */
#include "SettingsFields.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "core/settings/MapExtract.h"
#include "core/settings/MapSize.h"
#include "base/RangeError.h"

namespace {

// Decides how many numbers a value takes and how the bytes at the offset are read and written. It
// has to match the real type of the member, because access through the offset is not checked by
// the compiler.
enum class TFieldKind { Byte, Int32, Double, Colour, Bounds };

// For colours and bounds the limits apply to each number of the value. They are doubles for all
// kinds, which hold the whole 32-bit integer range exactly.
struct TFieldInfo {
    const char* Name;
    std::size_t Offset;
    TFieldKind Kind;
    double Min;
    double Max;
    const char* Meaning;
    // Why a field given on the command line changes nothing, or null when it does.
    const char* Unused;
};

constexpr const char* kNotDrawnYet = "not drawn yet: the value is kept in the settings but changes nothing";
constexpr const char* kWorkedOut = "worked out by drawmap from the picture size: a value given is replaced";
constexpr const char* kByExtension = "drawmap saves in the format of the output's extension";

// The text and the offset come from the same word, so the name on the command line is the member's
// name, and a row for a member that does not exist fails to compile.
#define FIELD(name, kind, lo, hi, meaning) \
    TFieldInfo{#name, offsetof(TMapSettingsRec, name), TFieldKind::kind, lo, hi, meaning, nullptr}
#define NOT_DRAWN(name, kind, lo, hi, meaning) \
    TFieldInfo{#name, offsetof(TMapSettingsRec, name), TFieldKind::kind, lo, hi, meaning, kNotDrawnYet}
#define REPLACED(name, kind, lo, hi, meaning, why) \
    TFieldInfo{#name, offsetof(TMapSettingsRec, name), TFieldKind::kind, lo, hi, meaning, why}

// The order here is the order of the help text, and it settles ties between equally close names in
// a suggestion. The colour stops are missing because they carry a number in their name; ApplyStop
// handles them.
const TFieldInfo kFields[] = {
    REPLACED(SaveFilterIndex, Int32, 1, 8, "picture type of the editor's save dialog", kByExtension),
    FIELD(MapWidth, Int32, 1, 20000,
          "map width in pixels; given alone, the height follows the extract and projection"),
    FIELD(MapHeight, Int32, 1, 10000,
          "map height in pixels; given with MapWidth, the picture is exactly that size"),
    REPLACED(MarginX, Int32, 0, 20000, "margin beside the map", kWorkedOut),
    REPLACED(MarginY, Int32, 0, 10000, "margin above and below the map", kWorkedOut),
    FIELD(FixedSize, Byte, 0, 1,
          "1: MapWidth x MapHeight is the whole picture, the extract widened to it and the rest a margin (the default when both sizes are given)"),
    FIELD(FitToExtract, Byte, 0, 1,
          "1: the largest map with the extract's proportions inside MapWidth x MapHeight"),
    FIELD(PixelAspect, Double, 0.01, 100,
          "height of a pixel over its width, in degrees"),
    FIELD(Extract, Bounds, -360, 360,
          "the extract"),
    FIELD(RotationLon, Double, -180, 180,
          "longitude of the rotation centre the extract is measured from"),
    FIELD(RotationLat, Double, -90, 90,
          "latitude of the rotation centre, positive south"),
    FIELD(LandSource, Byte, 0, 3,
          "land: 0 one colour, 1 height colours, 2 vegetation, 3 satellite"),
    FIELD(LandColor, Colour, 0, 255,
          "colour of one-coloured land"),
    FIELD(LandShading, Byte, 0, 5,
          "hill shading of the land: 0 off .. 5 strongest"),
    FIELD(LandBrightness, Int32, 0, 50,
          "brightness of vegetation and satellite land"),
    FIELD(SeaSource, Byte, 0, 2,
          "sea: 0 one colour, 1 depth colours, 2 satellite"),
    FIELD(SeaColor, Colour, 0, 255,
          "colour of one-coloured sea"),
    FIELD(SeaShading, Byte, 0, 5,
          "shading of the sea floor: 0 off .. 5 strongest"),
    FIELD(SeaBrightness, Int32, 0, 50,
          "brightness of satellite sea"),
    FIELD(Projection, Byte, 0, 5,
          "0 plate carree, 1 Winkel tripel, 2 The Times, 3 equidistant conic, 4 azimuthal equal-area, 5 orthographic"),
    FIELD(GridVisible, Byte, 0, 1,
          "graticule"),
    FIELD(GridSmooth, Byte, 0, 1,
          "graticule smoothed (anti-aliased)"),
    FIELD(GridColor, Colour, 0, 255,
          "graticule colour"),
    FIELD(GridDensity, Byte, 0, 4,
          "graticule density, 0 coarse .. 4 fine"),
    FIELD(GridLabelsVisible, Byte, 0, 1,
          "graticule labels (degrees, minutes, seconds)"),
    FIELD(LakesVisible, Byte, 0, 1,
          "lakes"),
    FIELD(LakesSmooth, Byte, 0, 1,
          "lakes smoothed (supersampled)"),
    FIELD(LakesColor, Colour, 0, 255,
          "lake colour"),
    FIELD(LakesDensity, Byte, 0, 4,
          "lakes: 0 only the largest .. 4 the smallest too"),
    FIELD(RiversVisible, Byte, 0, 1,
          "rivers and river systems"),
    FIELD(RiversSmooth, Byte, 0, 1,
          "rivers smoothed (supersampled)"),
    FIELD(RiversWidening, Byte, 0, 1,
          "1: rivers widen downstream, scaled with the map size"),
    FIELD(RiversColor, Colour, 0, 255,
          "river colour, fading into the sea colour at the coast"),
    FIELD(RiversDensity, Byte, 0, 4,
          "rivers: 0 only the largest .. 4 the smallest too"),
    FIELD(RiversWidth, Byte, 0, 4,
          "river width class, 0 thinnest .. 4 widest"),
    FIELD(TownsVisible, Byte, 0, 1,
          "towns"),
    FIELD(TownLimit, Int32, -1, 2147483647,
          "smallest population shown, -1 automatic (by TownDensity and the extract)"),
    FIELD(TownDensity, Int32, 0, 24,
          "town density slider of the automatic limit, 0 fewest .. 24 most"),
    FIELD(TownNativeNames, Byte, 0, 1,
          "towns under their native names"),
    FIELD(TownAgglomerations, Byte, 0, 1,
          "populations of the agglomerations"),
    FIELD(CapitalsUnderlined, Byte, 0, 1,
          "capitals underlined"),
    FIELD(CapitalsAlwaysVisible, Byte, 0, 1,
          "capitals whatever the density"),
    FIELD(StateBordersVisible, Byte, 0, 1,
          "state borders"),
    FIELD(StateBorderWidth, Int32, 1, 99,
          "state border width in pixels"),
    FIELD(StateBorderColor, Colour, 0, 255,
          "state border colour"),
    NOT_DRAWN(InternalBordersVisible, Byte, 0, 1,
          "internal borders (the geodata holds none)"),
    NOT_DRAWN(InternalBorderWidth, Int32, 1, 99,
          "internal border width"),
    NOT_DRAWN(InternalBorderColor, Colour, 0, 255,
          "internal border colour"),
    FIELD(BordersSmooth, Byte, 0, 1,
          "borders smoothed (supersampled)"),
    FIELD(BordersOnOcean, Byte, 0, 1,
          "1: borders also run over the sea"),
    FIELD(BorderOpacity, Int32, 0, 100,
          "border opacity in percent"),
    FIELD(BackgroundTransparent, Byte, 0, 1,
          "1: beside the projected world the picture is transparent"),
    FIELD(BackgroundColor, Colour, 0, 255,
          "colour beside the projected world and of the margins"),
};

#undef FIELD
#undef NOT_DRAWN
#undef REPLACED

// Comma-separated numbers, each parsed whole; false on anything else.
bool ParseNumbers(const std::string& text, std::vector<double>& out)
{
    out.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Catches an empty text, "1,,2" and a comma at the end.
        if (item.empty())
            return false;
        std::istringstream in(item);
        // The decimal sign is a point whatever locale the program runs in, since the comma
        // separates the items.
        in.imbue(std::locale::classic());
        double v;
        // Reading must have used up the whole item: "12x" stops at the x, short of the end, and is
        // refused. On failure out keeps the numbers read so far, so callers must go by the result.
        if (!(in >> v) || !in.eof() || !std::isfinite(v))
            return false;
        out.push_back(v);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

std::string Describe(const TFieldInfo& f)
{
    std::ostringstream s;
    switch (f.Kind) {
    case TFieldKind::Colour:
        s << f.Name << "=R,G,B (0..255 each)";
        break;
    case TFieldKind::Bounds:
        s << f.Name << "=LonMin,LonMax,LatMin,LatMax (relative to the rotation, latitude positive south)";
        break;
    default:
        // Whole limits are printed as integers because a stream would show the double 2147483647
        // as 2.14748e+09.
        if (f.Kind == TFieldKind::Double)
            s << f.Name << "=number (" << f.Min << ".." << f.Max << ")";
        else
            s << f.Name << "=integer (" << int64_t(f.Min) << ".." << int64_t(f.Max) << ")";
    }
    return s.str();
}

// The field's value in a record, as it is written on the command line.
std::string ValueOf(const TFieldInfo& f, const TMapSettingsRec& rec)
{
    // Finds the member by its offset. The kind then says how many bytes to copy out, and copying
    // avoids reading the record through a pointer of the wrong type.
    const auto* base = reinterpret_cast<const unsigned char*>(&rec) + f.Offset;
    std::ostringstream s;
    s.imbue(std::locale::classic());
    switch (f.Kind) {
    // Converted to int so that a digit is printed and not the character with that code.
    case TFieldKind::Byte: s << int(*base); break;
    case TFieldKind::Int32: {
        int32_t i;
        std::memcpy(&i, base, sizeof i);
        s << i;
        break;
    }
    case TFieldKind::Double: {
        double d;
        std::memcpy(&d, base, sizeof d);
        // Printed with the stream's six significant digits, so a longer value appears rounded.
        s << d;
        break;
    }
    case TFieldKind::Colour: {
        TRGBRec c;
        std::memcpy(&c, base, sizeof c);
        s << c.R << "," << c.G << "," << c.B;
        break;
    }
    case TFieldKind::Bounds: {
        TGeoBoundsRec b;
        std::memcpy(&b, base, sizeof b);
        s << b.LonMin << "," << b.LonMax << "," << b.LatMin << "," << b.LatMax;
        break;
    }
    }
    return s.str();
}

// Edits (insertions, deletions, substitutions) that turn a into b, letter case ignored.
std::size_t EditDistance(const std::string& a, const std::string& b)
{
    // One row of the usual distance table is enough. After step i, row[j] is the distance from the
    // first i letters of a to the first j letters of b, and it starts as the cost of inserting j
    // letters.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is the diagonal value for the next column, so it is saved before
            // being overwritten.
            const std::size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            // The three choices are dropping a letter of a, adding one of b, and replacing or
            // keeping one. For "ab" and "b" the row goes from 0,1 to 1,1 and then 2,1, so the
            // distance is 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The field name nearest to a misspelt one, empty when none is close.
std::string NearestFieldName(const std::string& name)
{
    std::string best;
    // One more than the largest distance accepted, as the test below is strict. Names of up to 11
    // letters may be 3 edits off, one of 12 letters 4. An "x" is 4 edits from "Area" and gets no
    // suggestion from it.
    std::size_t bestDistance = std::max<std::size_t>(3, name.size() / 3) + 1;
    // These are accepted as arguments but have no row in the table, so they are added by hand.
    std::vector<std::string> names{"Area", "LandStops.1", "SeaStops.1"};
    for (const TFieldInfo& f : kFields)
        names.push_back(f.Name);
    for (const std::string& n : names) {
        const std::size_t d = EditDistance(name, n);
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best;
}

// Letter case counts here. "mapwidth" is not found, but the suggestion ignores case and names
// MapWidth.
const TFieldInfo* FindField(const std::string& name)
{
    for (const TFieldInfo& f : kFields)
        if (name == f.Name)
            return &f;
    return nullptr;
}

bool WholeNumber(double v) { return std::floor(v) == v; }

// Sets one stop of the height or depth colours. The caller has already checked that the name
// begins with one of the two prefixes.
std::string ApplyStop(const std::string& name, const std::string& value, TMapSettingsRec& rec)
{
    // LandStops.N / SeaStops.N = enabled,from,to,R,G,B
    const bool land = name.rfind("LandStops.", 0) == 0;
    // The prefixes are 10 and 9 characters long with their point, so what is left is the stop's
    // number.
    const std::string index = name.substr(land ? 10 : 9);
    std::vector<double> n;
    if (!ParseNumbers(index, n) || n.size() != 1 || !WholeNumber(n[0]) || n[0] < 1 || n[0] > ColorStopCount)
        return "the stop number of " + name + " must be 1.." + std::to_string(ColorStopCount);
    // Stops count from 1 on the command line and from 0 in the record: LandStops.3 is element 2.
    TColorStopRec& stop = (land ? rec.LandStops : rec.SeaStops)[int(n[0]) - 1];
    std::vector<double> v;
    if (!ParseNumbers(value, v) || v.size() != 6 || (v[0] != 0 && v[0] != 1))
        return name + " takes enabled (0/1),from,to,R,G,B";
    // Items 3 to 5 are the colour. They must be whole and in range before they are converted to
    // integers below.
    for (int i = 3; i < 6; ++i)
        if (!WholeNumber(v[i]) || v[i] < 0 || v[i] > 255)
            return "the colour channels of " + name + " must be whole numbers 0..255";
    // Writing starts only after the last check, so a refused argument leaves the stop as it was.
    stop.Enabled = uint8_t(v[0]);
    stop.ValueFrom = v[1];
    stop.ValueTo = v[2];
    stop.Color = MakeRGBRec(int32_t(v[3]), int32_t(v[4]), int32_t(v[5]));
    return {};
}

} // namespace

// Gives two lines for each field: the form with its default, then the indented meaning. The
// defaults come from the record passed in, not from the table.
std::vector<std::string> SettingFieldNames(const TMapSettingsRec& defaults)
{
    std::vector<std::string> lines;
    for (const TFieldInfo& f : kFields) {
        lines.push_back(Describe(f) + ", default " + ValueOf(f, defaults));
        lines.push_back(std::string("    ") + f.Meaning + (f.Unused ? std::string(" (") + f.Unused + ")" : ""));
    }
    // The 10 is written out here, while ApplyStop checks against ColorStopCount, so the two must
    // be changed together.
    lines.push_back("LandStops.N=enabled,from,to,R,G,B and SeaStops.N=... (N = 1..10)");
    lines.push_back("    a stop of the height or depth colours: on (1) or off (0), heights in metres, its colour");
    lines.push_back("Area=W,E,S,N (true degrees, north positive)");
    lines.push_back("    the extract as the editor sets it; W above E runs across the date line");
    return lines;
}

std::string UnusedFieldNote(const std::string& argument)
{
    // Without an equals sign the whole argument is taken as the name. Names that are not in the
    // table give an empty note.
    const std::string name = argument.substr(0, argument.find('='));
    const TFieldInfo* f = FindField(name);
    return f && f->Unused ? name + ": " + f->Unused : std::string();
}

void SetAreaExtract(const TDrawMapArea& area, TMapSettingsRec& rec)
{
    // The extract is measured from the rotation centre but an area is in true degrees, so the two
    // agree only with the rotation at zero.
    rec.RotationLon = 0;
    rec.RotationLat = 0;
    rec.Extract.LonMin = area.West;
    // West above east: the extract runs east across the date line.
    rec.Extract.LonMax = area.East > area.West ? area.East : area.East + 360;
    // Latitude in the record is positive to the south, so the edges change sign and places: 40 to
    // 60 north becomes -60 to -40.
    rec.Extract.LatMin = -area.North;
    rec.Extract.LatMax = -area.South;
}

std::string CheckExtractForProjection(const TMapSettingsRec& rec)
{
    if (rec.Projection != 4 && rec.Projection != 5)
        return {};
    const double lonSpan = rec.Extract.LonMax - rec.Extract.LonMin;
    const double latSpan = rec.Extract.LatMax - rec.Extract.LatMin;
    // Exactly 180 is still allowed, as in the example the message gives.
    if (lonSpan <= 180 && latSpan <= 180)
        return {};
    char text[200];
    std::snprintf(text, sizeof text,
                  "projection %d (%s) shows at most 180 x 180 degrees, the extract spans %g x %g "
                  "(give an Area, e.g. Area=-80,100,-90,90)",
                  int(rec.Projection), rec.Projection == 4 ? "azimuthal equal-area" : "orthographic", lonSpan,
                  latSpan);
    return text;
}

std::string ApplySettingArgument(const std::string& argument, TMapSettingsRec& rec, TDrawMapArea& area)
{
    const std::size_t eq = argument.find('=');
    // An equals sign in first place would leave the name empty.
    if (eq == std::string::npos || eq == 0)
        return "\"" + argument + "\" is not Field=value";
    const std::string name = argument.substr(0, eq);
    const std::string value = argument.substr(eq + 1);
    std::vector<double> v;

    // The area is kept apart from rec and changes no setting here; SetAreaExtract does that.
    if (name == "Area") {
        if (!ParseNumbers(value, v) || v.size() != 4)
            return "Area takes W,E,S,N in degrees";
        // Equal edges must be refused, since SetAreaExtract would add 360 to the eastern one and
        // turn an empty strip into the whole globe.
        if (!(v[0] >= -180 && v[0] <= 180 && v[1] >= -180 && v[1] <= 180 && v[0] != v[1]))
            return "Area: west and east must differ, both within -180..180 (west above east crosses the date line)";
        if (!(v[2] >= -90 && v[3] <= 90 && v[2] < v[3]))
            return "Area: south must be below north, both within -90..90";
        area = {true, v[0], v[1], v[2], v[3]};
        return {};
    }
    // Tested before the table lookup, which compares whole names and could not match a numbered
    // stop.
    if (name.rfind("LandStops.", 0) == 0 || name.rfind("SeaStops.", 0) == 0)
        return ApplyStop(name, value, rec);

    if (const TFieldInfo* field = FindField(name)) {
        const TFieldInfo& f = *field;
        auto* base = reinterpret_cast<unsigned char*>(&rec) + f.Offset;
        const std::size_t expected = f.Kind == TFieldKind::Colour ? 3 : f.Kind == TFieldKind::Bounds ? 4 : 1;
        if (!ParseNumbers(value, v) || v.size() != expected)
            return "bad value \"" + value + "\": " + Describe(f);
        // The range is checked before the conversions below, so they cannot overflow the byte or
        // the integer. The test for whole numbers keeps 2.5 from being cut to 2 in silence.
        for (double x : v) {
            if (x < f.Min || x > f.Max)
                return "value out of range: " + Describe(f);
            if (f.Kind != TFieldKind::Double && f.Kind != TFieldKind::Bounds && !WholeNumber(x))
                return "not a whole number: " + Describe(f);
        }
        // Reached with the count, range and wholeness checked. Together with the order test for
        // bounds, which also comes before its copy, this means a refused argument changes nothing
        // in rec.
        switch (f.Kind) {
        case TFieldKind::Byte:
            *base = uint8_t(v[0]);
            break;
        case TFieldKind::Int32: {
            const int32_t i = int32_t(v[0]);
            std::memcpy(base, &i, sizeof i);
            break;
        }
        case TFieldKind::Double:
            std::memcpy(base, &v[0], sizeof(double));
            break;
        case TFieldKind::Colour: {
            const TRGBRec c = MakeRGBRec(int32_t(v[0]), int32_t(v[1]), int32_t(v[2]));
            std::memcpy(base, &c, sizeof c);
            break;
        }
        case TFieldKind::Bounds: {
            // The edges must be in order and apart, as the map size is later worked out by
            // dividing by the width of the extract.
            if (!(v[0] < v[1] && v[2] < v[3]))
                return "Extract needs LonMin < LonMax and LatMin < LatMax";
            const TGeoBoundsRec b{v[0], v[1], v[2], v[3]};
            std::memcpy(base, &b, sizeof b);
            break;
        }
        }
        return {};
    }
    const std::string nearest = NearestFieldName(name);
    return "unknown settings field \"" + name + "\"" +
           (nearest.empty() ? std::string() : " (did you mean " + nearest + "?)");
}

// Brings the extract within what the projection shows, then fills in whichever size was not given.
// With neither given, the width already in rec decides the height. The record may be partly
// changed when a message is returned.
std::string SizeMapLikeTheEditor(TMapSettingsRec& rec, bool widthGiven, bool heightGiven)
{
    // What the projection dialog does on OK: the extract within the poles and within
    // the longitude the projection shows.
    TGeoBoundsRec& e = rec.Extract;
    // The edges are relative to the rotation, so adding RotationLat gives the true latitude: a
    // rotation of 30 and an edge of 70 would lie at 100, beyond the pole.
    if (rec.Projection != 4 && rec.Projection != 5 &&
        (rec.RotationLat + e.LatMin < -90 || rec.RotationLat + e.LatMax > 90))
        FitExtractLatitude(rec);
    const double maxLon = MaxLonSpanOf(rec.Projection);
    // Cuts the same amount from both sides so that the centre stays. With a limit of 360, a span
    // of 400 loses 20 on each side.
    if (e.LonMax - e.LonMin > maxLon) {
        const double d = (e.LonMax - e.LonMin - maxLon) / 2;
        e.LonMin += d;
        e.LonMax -= d;
    }
    // Keeps the span just under 180 degrees for this projection.
    if (rec.Projection == 3 && e.LatMax - e.LatMin >= 180)
        e.LatMax -= 0.000001;

    // Margins given on the command line are dropped here; ComputeMapMargins below is called only
    // for a picture of fixed size.
    rec.MarginX = 0;
    rec.MarginY = 0;
    // Height over width of the map that shows the extract undistorted.
    const double ratio = (e.LatMax - e.LatMin) * rec.PixelAspect / (e.LonMax - e.LonMin);
    // Rounds to whole pixels and never goes below the smallest map size, however flat or narrow
    // the extract is.
    const auto fitted = [](double v) { return std::max<int32_t>(MinMapSize, checked::Round(v)); };
    if (widthGiven && heightGiven) {
        // The two sizes are the picture: the map fills it as far as the world reaches.
        TMapViewGeometry box;
        box.ControlWidth = rec.MapWidth + 4;
        box.ControlHeight = rec.MapHeight + 4;
        if (rec.FitToExtract) {
            // The width waits in a local so that FittedMapHeight still sees the MapWidth that was
            // asked for.
            const int32_t w = FittedMapWidth(box, rec);
            rec.MapHeight = FittedMapHeight(box, rec);
            rec.MapWidth = w;
            rec.FixedSize = 0;
        } else {
            rec.FixedSize = 1;
            ComputeMapMargins(box, rec);
        }
    } else if (heightGiven) {
        // Tested before rounding, so a quotient too large for the 32-bit size ends in a message.
        // At a ratio of 0.5 a height of 1000 gives a width of 2000.
        if (!(rec.MapHeight / ratio <= 20000))
            return "the map would be " + std::to_string(int64_t(rec.MapHeight / ratio)) +
                   " pixels wide (at most 20000): give MapWidth too";
        rec.MapWidth = fitted(rec.MapHeight / ratio);
    } else {
        // An extract of 360 by 180 degrees with a pixel aspect of 1 has the ratio 180 * 1 / 360 =
        // 0.5, so a width of 2000 gives a height of 1000.
        if (!(rec.MapWidth * ratio <= 10000))
            return "the map would be " + std::to_string(int64_t(rec.MapWidth * ratio)) +
                   " pixels high (at most 10000): give MapHeight too";
        rec.MapHeight = fitted(rec.MapWidth * ratio);
    }
    return {};
}
