#include "SettingsFields.h"

#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace {

enum class TFieldKind { Byte, Int32, Double, Colour, Bounds };

struct TFieldInfo {
    const char* Name;
    std::size_t Offset;
    TFieldKind Kind;
    double Min;
    double Max;
};

#define FIELD(name, kind, lo, hi) TFieldInfo{#name, offsetof(TMapSettingsRec, name), TFieldKind::kind, lo, hi}

const TFieldInfo kFields[] = {
    FIELD(SaveFilterIndex, Int32, 1, 8),
    FIELD(MapWidth, Int32, 1, 20000),
    FIELD(MapHeight, Int32, 1, 10000),
    FIELD(MarginX, Int32, 0, 20000),
    FIELD(MarginY, Int32, 0, 10000),
    FIELD(FixedSize, Byte, 0, 1),
    FIELD(FitToExtract, Byte, 0, 1),
    FIELD(PixelAspect, Double, 0.01, 100),
    FIELD(Extract, Bounds, -360, 360),
    FIELD(RotationLon, Double, -180, 180),
    FIELD(RotationLat, Double, -90, 90),
    FIELD(LandSource, Byte, 0, 3),
    FIELD(LandColor, Colour, 0, 255),
    FIELD(LandShading, Byte, 0, 5),
    FIELD(LandBrightness, Int32, 0, 50),
    FIELD(SeaSource, Byte, 0, 2),
    FIELD(SeaColor, Colour, 0, 255),
    FIELD(SeaShading, Byte, 0, 5),
    FIELD(SeaBrightness, Int32, 0, 50),
    FIELD(Projection, Byte, 0, 5),
    FIELD(GridVisible, Byte, 0, 1),
    FIELD(GridSmooth, Byte, 0, 1),
    FIELD(GridColor, Colour, 0, 255),
    FIELD(GridDensity, Byte, 0, 4),
    FIELD(GridLabelsVisible, Byte, 0, 1),
    FIELD(LakesVisible, Byte, 0, 1),
    FIELD(LakesSmooth, Byte, 0, 1),
    FIELD(LakesColor, Colour, 0, 255),
    FIELD(LakesDensity, Byte, 0, 4),
    FIELD(RiversVisible, Byte, 0, 1),
    FIELD(RiversSmooth, Byte, 0, 1),
    FIELD(RiversWidening, Byte, 0, 1),
    FIELD(RiversColor, Colour, 0, 255),
    FIELD(RiversDensity, Byte, 0, 4),
    FIELD(RiversWidth, Byte, 0, 4),
    FIELD(TownsVisible, Byte, 0, 1),
    FIELD(TownLimit, Int32, -1, 2147483647),
    FIELD(TownDensity, Int32, 0, 24),
    FIELD(TownNativeNames, Byte, 0, 1),
    FIELD(TownAgglomerations, Byte, 0, 1),
    FIELD(CapitalsUnderlined, Byte, 0, 1),
    FIELD(CapitalsAlwaysVisible, Byte, 0, 1),
    FIELD(StateBordersVisible, Byte, 0, 1),
    FIELD(StateBorderWidth, Int32, 1, 99),
    FIELD(StateBorderColor, Colour, 0, 255),
    FIELD(InternalBordersVisible, Byte, 0, 1),
    FIELD(InternalBorderWidth, Int32, 1, 99),
    FIELD(InternalBorderColor, Colour, 0, 255),
    FIELD(BordersSmooth, Byte, 0, 1),
    FIELD(BordersOnOcean, Byte, 0, 1),
    FIELD(BorderOpacity, Int32, 0, 100),
    FIELD(BackgroundTransparent, Byte, 0, 1),
    FIELD(BackgroundColor, Colour, 0, 255),
};

#undef FIELD

// Comma-separated numbers, each parsed whole; false on anything else.
bool ParseNumbers(const std::string& text, std::vector<double>& out)
{
    out.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item.empty())
            return false;
        std::istringstream in(item);
        in.imbue(std::locale::classic());
        double v;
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
        if (f.Kind == TFieldKind::Double)
            s << f.Name << "=number (" << f.Min << ".." << f.Max << ")";
        else
            s << f.Name << "=integer (" << int64_t(f.Min) << ".." << int64_t(f.Max) << ")";
    }
    return s.str();
}

bool WholeNumber(double v) { return std::floor(v) == v; }

std::string ApplyStop(const std::string& name, const std::string& value, TMapSettingsRec& rec)
{
    // LandStops.N / SeaStops.N = enabled,from,to,R,G,B
    const bool land = name.rfind("LandStops.", 0) == 0;
    const std::string index = name.substr(land ? 10 : 9);
    std::vector<double> n;
    if (!ParseNumbers(index, n) || n.size() != 1 || !WholeNumber(n[0]) || n[0] < 1 || n[0] > ColorStopCount)
        return "the stop number of " + name + " must be 1.." + std::to_string(ColorStopCount);
    TColorStopRec& stop = (land ? rec.LandStops : rec.SeaStops)[int(n[0]) - 1];
    std::vector<double> v;
    if (!ParseNumbers(value, v) || v.size() != 6 || (v[0] != 0 && v[0] != 1))
        return name + " takes enabled (0/1),from,to,R,G,B";
    for (int i = 3; i < 6; ++i)
        if (!WholeNumber(v[i]) || v[i] < 0 || v[i] > 255)
            return "the colour channels of " + name + " must be whole numbers 0..255";
    stop.Enabled = uint8_t(v[0]);
    stop.ValueFrom = v[1];
    stop.ValueTo = v[2];
    stop.Color = MakeRGBRec(int32_t(v[3]), int32_t(v[4]), int32_t(v[5]));
    return {};
}

} // namespace

std::vector<std::string> SettingFieldNames()
{
    std::vector<std::string> names;
    for (const TFieldInfo& f : kFields)
        names.push_back(Describe(f));
    names.push_back("LandStops.N=enabled,from,to,R,G,B and SeaStops.N=... (N = 1..10)");
    names.push_back("Area=W,E,S,N (true degrees, north positive)");
    return names;
}

void SetAreaExtract(const TDrawMapArea& area, TMapSettingsRec& rec)
{
    rec.RotationLon = 0;
    rec.RotationLat = 0;
    rec.Extract.LonMin = area.West;
    rec.Extract.LonMax = area.East;
    rec.Extract.LatMin = -area.North;
    rec.Extract.LatMax = -area.South;
}

std::string CheckExtractForProjection(const TMapSettingsRec& rec)
{
    if (rec.Projection != 4 && rec.Projection != 5)
        return {};
    const double lonSpan = rec.Extract.LonMax - rec.Extract.LonMin;
    const double latSpan = rec.Extract.LatMax - rec.Extract.LatMin;
    if (lonSpan <= 180 && latSpan <= 180)
        return {};
    char text[200];
    std::snprintf(text, sizeof text,
                  "projection %d shows at most 180 x 180 degrees, the extract spans %g x %g "
                  "(give an Area, e.g. Area=-80,100,-90,90)",
                  int(rec.Projection), lonSpan, latSpan);
    return text;
}

std::string ApplySettingArgument(const std::string& argument, TMapSettingsRec& rec, TDrawMapArea& area)
{
    const std::size_t eq = argument.find('=');
    if (eq == std::string::npos || eq == 0)
        return "\"" + argument + "\" is not Field=value";
    const std::string name = argument.substr(0, eq);
    const std::string value = argument.substr(eq + 1);
    std::vector<double> v;

    if (name == "Area") {
        if (!ParseNumbers(value, v) || v.size() != 4)
            return "Area takes W,E,S,N in degrees";
        if (!(v[0] >= -180 && v[1] <= 180 && v[0] < v[1]))
            return "Area: west must be below east, both within -180..180";
        if (!(v[2] >= -90 && v[3] <= 90 && v[2] < v[3]))
            return "Area: south must be below north, both within -90..90";
        area = {true, v[0], v[1], v[2], v[3]};
        return {};
    }
    if (name.rfind("LandStops.", 0) == 0 || name.rfind("SeaStops.", 0) == 0)
        return ApplyStop(name, value, rec);

    for (const TFieldInfo& f : kFields) {
        if (name != f.Name)
            continue;
        auto* base = reinterpret_cast<unsigned char*>(&rec) + f.Offset;
        const std::size_t expected = f.Kind == TFieldKind::Colour ? 3 : f.Kind == TFieldKind::Bounds ? 4 : 1;
        if (!ParseNumbers(value, v) || v.size() != expected)
            return "bad value \"" + value + "\": " + Describe(f);
        for (double x : v) {
            if (x < f.Min || x > f.Max)
                return "value out of range: " + Describe(f);
            if (f.Kind != TFieldKind::Double && f.Kind != TFieldKind::Bounds && !WholeNumber(x))
                return "not a whole number: " + Describe(f);
        }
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
            if (!(v[0] < v[1] && v[2] < v[3]))
                return "Extract needs LonMin < LonMax and LatMin < LatMax";
            const TGeoBoundsRec b{v[0], v[1], v[2], v[3]};
            std::memcpy(base, &b, sizeof b);
            break;
        }
        }
        return {};
    }
    return "unknown settings field \"" + name + "\"";
}
