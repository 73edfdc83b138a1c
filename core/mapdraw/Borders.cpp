#include "core/mapdraw/Borders.h"

#include <algorithm>
#include <vector>

#include "core/geodata/GeoData.h"
#include "core/geodata/GeoDataFileNames.h"
#include "core/mapdraw/ShapeRasterizer.h"
#include "core/mapdraw/VectorShapeReader.h"
#include "core/settings/MapSettingsRec.h"

namespace {

// The widest border line drawn: a width read from a damaged document must not ask
// for a work raster of the whole map per border.
constexpr int32_t kMaxBorderWidth = 100;

void DrawStateBorders(const TVectorDrawContext& c, bool landOnly)
{
    const TMapSettingsRec& s = c.Settings;
    ReportSection("steStateBorders", 0);
    if (c.Preview)
        return;
    const auto visible = [&](const TBorderIndexRec& b) { return b.Id > 0 && BoxInView(c, b.Box); };
    int32_t n = 0;
    for (int32_t i = 1; i <= kBorderRecords; ++i)
        n += visible(BorderTable[i]) ? 1 : 0;
    TShapeStyle style;
    style.Smoothing = s.BordersSmooth != 0;
    style.FixedWidth = std::clamp(s.StateBorderWidth, 1, kMaxBorderWidth);
    style.Preview = c.Preview;
    const TRGBRec black{0, 0, 0};
    std::vector<TAscPoint> points;
    int32_t k = 0;
    for (int32_t i = 1; i <= kBorderRecords; ++i) {
        const TBorderIndexRec& b = BorderTable[i];
        if (!visible(b))
            continue;
        ReportSection("steStateBorders", k * 100.0 / n);
        if (DrawingCancelled())
            return;
        if (ReadRelativeShape(c, BorderFileName(b.Id), points)) {
            style.Identifier = b.Id;
            for (double shift : ShapeCopies(c, points, b.Box)) {
                ProjectShape(c, points, shift);
                c.Rasterizer.DrawPolylineSmooth(c.Layer, c.Mask,
                                                landOnly ? TShapeBlendMode::LandOnly : TShapeBlendMode::Plain,
                                                s.StateBorderColor, black, s.Projection, style);
            }
        }
        ++k;
    }
}

} // namespace

void DrawBorders(const TVectorDrawContext& c)
{
    const bool landOnly = c.Settings.BordersOnOcean == 0;
    // Internal borders: the option is kept, but no geodata holds them.
    if (c.Settings.StateBordersVisible)
        DrawStateBorders(c, landOnly);
}
