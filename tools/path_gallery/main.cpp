// path_gallery OUT.png: one row per group of path styles, each path drawn twice,
// rendered into its own raster and blended onto the sheet (as the map view shows
// it, left) and drawn directly onto the sheet (right).
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

#include "core/graphics/PathRendering.h"
#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterImage.h"

namespace {

// Six points spanning 150 x 40 pixels from (x, y), with sharp turns where joins and smoothing
// show. The last segment rises or falls only 20 pixels instead of 40.
TPolyLinePoints Zigzag(int x, int y)
{
    return {{x, y + 40}, {x + 30, y}, {x + 60, y + 40}, {x + 90, y}, {x + 120, y + 40}, {x + 150, y + 20}};
}

// One sample: Set changes a few fields of a default TPath, so a cell shows those settings with the
// defaults for the rest.
struct TCell {
    const char* Name;
    std::function<void(TPath&)> Set;
};

} // namespace

int main(int argc, char** argv)
{
    // A sheet needs no display: the offscreen platform unless another is chosen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable has to be set by now, since the constructor loads the platform plugin.
    // It also takes Qt's own options, such as -platform, out of argc and argv, so the arguments
    // are checked only afterwards.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: path_gallery OUT.png\n");
        return 2;
    }
    const std::vector<std::vector<TCell>> rows = {
        {{"solid", [](TPath& s) { s.DashKind = 0; }},
         {"dash", [](TPath& s) { s.DashKind = 1; }},
         {"dot", [](TPath& s) { s.DashKind = 2; }},
         {"dash-dot", [](TPath& s) { s.DashKind = 3; }},
         {"dash-dot-dot", [](TPath& s) { s.DashKind = 9; }}},
        {{"caps square", [](TPath& s) { s.StartCap = s.EndCap = 0; s.DashKind = 1; }},
         {"caps round", [](TPath& s) { s.StartCap = s.EndCap = 1; s.DashKind = 1; }},
         {"caps triangle", [](TPath& s) { s.StartCap = s.EndCap = 2; }},
         {"caps round anchor", [](TPath& s) { s.StartCap = s.EndCap = 3; }},
         {"caps arrow", [](TPath& s) { s.StartCap = s.EndCap = 9; }}},
        {{"width 1", [](TPath& s) { s.Width = 1; }},
         {"width 3", [](TPath& s) { s.Width = 3; }},
         {"width 8", [](TPath& s) { s.Width = 8; }},
         {"width 14", [](TPath& s) { s.Width = 14; s.EndCap = 9; }},
         {"aspect 2", [](TPath& s) { s.Width = 10; s.PixelAspect = 2.0; }}},
        {{"border 1", [](TPath& s) { s.BorderSize = 1; s.BorderColor = 0x00FFFF; }},
         {"border 3", [](TPath& s) { s.BorderSize = 3; }},
         {"shadow 4", [](TPath& s) { s.ShadowDistance = 4; }},
         {"shadow 8 + border 2", [](TPath& s) { s.ShadowDistance = 8; s.BorderSize = 2; s.ShadowOpacity = 80; }},
         {"border dashes", [](TPath& s) { s.BorderSize = 2; s.DashKind = 1; s.StartCap = 0; }}},
        {{"smoothing 0", [](TPath& s) { s.Smoothing = 0; }},
         {"smoothing 2", [](TPath& s) { s.Smoothing = 2; }},
         {"smoothing 4", [](TPath& s) { s.Smoothing = 4; }},
         {"progress 0", [](TPath& s) { s.Progress = 0; s.RestOpacity = 60; }},
         {"progress 1", [](TPath& s) { s.Progress = 1; s.RestOpacity = 60; }}},
        {{"progress 30 rest", [](TPath& s) { s.Progress = 30; s.RestOpacity = 100; s.RestColor = 0x808080; }},
         {"progress 60 rest+border", [](TPath& s) { s.Progress = 60; s.RestOpacity = 70; s.BorderSize = 2; }},
         {"progress 80 rest+shadow", [](TPath& s) { s.Progress = 80; s.RestOpacity = 50; s.ShadowDistance = 5; }},
         {"100 shadow rest", [](TPath& s) { s.RestOpacity = 100; s.ShadowDistance = 5; s.RestColor = 0xFF0000; }},
         {"50 all", [](TPath& s) { s.Progress = 50; s.RestOpacity = 80; s.ShadowDistance = 4; s.BorderSize = 2;
                                     s.DashKind = 3; s.EndCap = 9; }}},
    };
    const int cellW = 200, cellH = 80;
    TRG sheet;
    // Ten columns and a margin of 10 on each side: 2020 x 500 for the six rows. The height follows
    // the table, but the five cells per row are fixed here: a sixth would start at x = 1010, on
    // top of the first directly drawn path.
    sheet.Allocate(cellW * 5 * 2 + 20, cellH * static_cast<int>(rows.size()) + 20, rgkRGB);
    sheet.Fill(0xE0F0F0);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            // Made anew for each cell, so that no setting carries over from the one before.
            TPath style;
            rows[r][c].Set(style);
            // Row 2, column 3 gives x = 610 and y = 170; its points then lie between (630, 180)
            // and (780, 220).
            const int x = 10 + static_cast<int>(c) * cellW, y = 10 + static_cast<int>(r) * cellH;
            const TPolyLinePoints pts = Zigzag(x + 20, y + 10);
            TRG raster;
            TPixelBufferArray samples;
            QPainterPath path;
            RenderPath(raster, style, pts, samples, path);
            // The raster is blended at the corner of these bounds, so they must come from the same
            // points and style as the rendering; otherwise the left path would be shifted against
            // the right one.
            const TPathRect b = PathBounds(pts, style);
            DrawRGOnCanvas(raster, sheet.Canvas(), b.X, b.Y);
            // The same points moved right by five columns: the cell at x = 610 is repeated at x =
            // 1610.
            DrawPathOnRG(sheet, style, pts, cellW * 5, 0, 100);
        }
    QImage image = sheet.Image();
    // The format is named, so the file is a PNG whatever its ending. A failed write exits with 1,
    // a missing argument with 2.
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
