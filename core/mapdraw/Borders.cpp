/*
 * Draws the state borders in two steps: it first picks the records of the border table whose box
 * is in view, then has DrawSectionItems read, project and stroke each of them. DrawBorders decides
 * whether anything is drawn and whether the land mask applies. A preview reports the section but
 * draws no line.
 */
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
    // Gathered beforehand because DrawSectionItems needs the number of items; it holds 1-based
    // table indices, and records without a positive Id are passed over.
    std::vector<int32_t> visible;
    for (int32_t i = 1; i <= kBorderRecords; ++i)
        if (BorderTable[i].Id > 0 && BoxInView(c, BorderTable[i].Box))
            visible.push_back(i);
    TShapeStyle style;
    style.Smoothing = s.BordersSmooth != 0;
    // A width of 0 becomes 1, and 5000 becomes 100.
    style.FixedWidth = std::clamp(s.StateBorderWidth, 1, kMaxBorderWidth);
    style.Preview = c.Preview;
    const TShapeBlendMode mode = landOnly ? TShapeBlendMode::LandOnly : TShapeBlendMode::Plain;
    DrawSectionItems(c, "steStateBorders", static_cast<int32_t>(visible.size()),
                     [&](const TVectorDrawContext& own, int32_t k) {
                         // The item works through its own context, not c, and k is a 0-based
                         // position in visible.
                         const TBorderIndexRec& b = BorderTable[visible[static_cast<size_t>(k)]];
                         std::vector<TAscPoint> points;
                         // A border whose shape cannot be read is left out; the others are still
                         // drawn.
                         if (!ReadRelativeShape(own, BorderFileName(b.Id), points))
                             return;
                         TShapeStyle line = style;
                         line.Identifier = b.Id;
                         for (double shift : ShapeCopies(own, points, b.Box)) {
                             // Must come before the stroke, which is given no points itself.
                             ProjectShape(own, points, shift);
                             own.Rasterizer.DrawPolylineSmooth(own.Layer, own.Mask, mode, s.StateBorderColor,
                                                               TRGBRec{0, 0, 0}, s.Projection, line);
                         }
                     });
}

} // namespace

void DrawBorders(const TVectorDrawContext& c)
{
    const bool landOnly = c.Settings.BordersOnOcean == 0;
    // Internal borders: the option is kept, but no geodata holds them.
    if (c.Settings.StateBordersVisible)
        DrawStateBorders(c, landOnly);
}
