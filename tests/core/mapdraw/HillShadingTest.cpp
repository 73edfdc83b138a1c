#include "core/mapdraw/ElevationBuffer.h"
#include "core/mapdraw/HillShading.h"

#include <gtest/gtest.h>

namespace {

// A neighbourhood from three rows written north to south, west to east.
TShadeNeighbourhood Rows(std::initializer_list<std::initializer_list<int>> rows)
{
    TShadeNeighbourhood m{};
    int dy = -1;
    for (auto row : rows) {
        int dx = -1;
        for (int v : row)
            m.Cells[dx++ + 1][dy + 1] = static_cast<int16_t>(v);
        ++dy;
    }
    return m;
}

constexpr double OneCell = 1 / 7.5;  // one 2/15-degree grid cell per pixel

TColor Rgb(int r, int g, int b) { return RGBRecToColor(MakeRGBRec(r, g, b)); }

} // namespace

TEST(HillShading, FlatGroundGivesNoShadeAndLeavesColours)
{
    EXPECT_EQ(SlopeShade(Rows({{500, 500, 500}, {500, 500, 500}, {500, 500, 500}}), OneCell, OneCell), 0);
    EXPECT_EQ(SlopeShade(Rows({{-300, -300, -300}, {-300, -300, -300}, {-300, -300, -300}}), 0.3, 0.2), 0);
    EXPECT_EQ(ApplyShade(Rgb(12, 200, 99), 0), Rgb(12, 200, 99));
}

TEST(HillShading, SlopesRisingEastOrSouthAreLitWithDifferentRoots)
{
    // One cell per pixel: both roots are 1. East column 300 higher: 900 / 3 x 7.5 / 200.
    EXPECT_EQ(SlopeShade(Rows({{0, 0, 300}, {0, 0, 300}, {0, 0, 300}}), OneCell, OneCell), 11);
    EXPECT_EQ(SlopeShade(Rows({{300, 0, 0}, {300, 0, 0}, {300, 0, 0}}), OneCell, OneCell), -11);
    EXPECT_EQ(SlopeShade(Rows({{0, 0, 0}, {0, 0, 0}, {300, 300, 300}}), OneCell, OneCell), 11);
    // 16 cells per pixel: east-west divides by the fourth root (2), north-south by
    // the square root (4): 1125 / 200 and 562.5 / 200.
    const double sixteen = 16 / 7.5;
    EXPECT_EQ(SlopeShade(Rows({{0, 0, 300}, {0, 0, 300}, {0, 0, 300}}), sixteen, sixteen), 6);
    EXPECT_EQ(SlopeShade(Rows({{0, 0, 0}, {0, 0, 0}, {300, 300, 300}}), sixteen, sixteen), 3);
    // The middle row and column do not take part in their own difference.
    EXPECT_EQ(SlopeShade(Rows({{0, 9000, 0}, {9000, 0, 9000}, {0, 9000, 0}}), OneCell, OneCell), 0);
}

TEST(HillShading, DecodesBelowSeaLevelIgnoresCoastCellsAndCapsCliffs)
{
    // -15100 is land 100 m below sea level: east side -100.
    EXPECT_EQ(SlopeShade(Rows({{0, 0, -15100}, {0, 0, -15100}, {0, 0, -15100}}), OneCell, OneCell), -4);
    // Mixed coast cells carry no height.
    EXPECT_EQ(SlopeShade(Rows({{0, 0, 15000}, {0, 0, 15000}, {0, 0, 20000}}), OneCell, OneCell), 0);
    // Sea floor shades as it is: a depth falling to the east is a slope facing east.
    EXPECT_EQ(SlopeShade(Rows({{-100, 0, -400}, {-100, 0, -400}, {-100, 0, -400}}), OneCell, OneCell), -11);
    EXPECT_EQ(SlopeShade(Rows({{0, 0, 9999}, {0, 0, 9999}, {0, 0, 9999}}), OneCell, OneCell), 128);
    EXPECT_EQ(SlopeShade(Rows({{9999, 0, 0}, {9999, 0, 0}, {9999, 0, 0}}), OneCell, OneCell), -128);
    // A degenerate pixel size saturates instead of raising a range error.
    EXPECT_EQ(SlopeShade(Rows({{0, 0, 10}, {0, 0, 10}, {0, 0, 10}}), 0, 0), 128);
    EXPECT_EQ(SlopeShade(Rows({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}), 0, 0), 0);
}

TEST(HillShading, BufferReadMatchesTheNeighbourhood)
{
    TElevationBuffer buf;
    buf.AllocElevationBuffer(4, 3);
    int v = 0;
    for (int y = -1; y <= 3; ++y)
        for (int x = -1; x <= 4; ++x)
            buf.WriteElevation(x, y, static_cast<int16_t>((v++ * 37) % 900 - 100));
    const TSlopeShader shader(0.3, 0.25);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            TShadeNeighbourhood m{};
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    m.Cells[dx + 1][dy + 1] = buf.ReadElevation(x + dx, y + dy);
            EXPECT_EQ(shader.ShadeAt(buf.CellPtr(x, y), buf.Stride()), SlopeShade(m, 0.3, 0.25)) << x << "," << y;
        }
    // The frame is addressable on all sides.
    buf.WriteElevation(-1, -1, 7);
    buf.WriteElevation(4, 3, 9);
    EXPECT_EQ(buf.ReadElevation(-1, -1), 7);
    EXPECT_EQ(buf.ReadElevation(4, 3), 9);
    EXPECT_EQ(buf.CellPtr(4, 3) - buf.CellPtr(-1, -1), 6 * 5 - 1);
}

TEST(HillShading, ApplyShadeKeepsHueAndSpillsOverflowIntoAllChannels)
{
    EXPECT_EQ(ApplyShade(Rgb(0, 0, 0), 40), Rgb(40, 40, 40));
    EXPECT_EQ(ApplyShade(Rgb(0, 0, 0), -40), Rgb(0, 0, 0));
    EXPECT_EQ(ApplyShade(Rgb(200, 100, 0), 30), Rgb(230, 115, 0));
    EXPECT_EQ(ApplyShade(Rgb(240, 120, 0), 30), Rgb(255, 150, 15));
    EXPECT_EQ(ApplyShade(Rgb(200, 100, 50), -100), Rgb(100, 50, 25));
    EXPECT_EQ(ApplyShade(Rgb(255, 255, 255), 128), Rgb(255, 255, 255));
}

TEST(HillShading, LevelScaling)
{
    struct Case { int shade, level, land, sea; };
    for (const Case c : {Case{30, 3, 30, 30}, Case{30, 5, 83, 50}, Case{30, 1, 3, 10}, Case{-128, 5, -356, -213},
                         Case{77, 0, 0, 0}})
    {
        EXPECT_EQ(ScaleLandShade(c.shade, c.level), c.land) << c.shade << " level " << c.level;
        EXPECT_EQ(ScaleSeaShade(c.shade, c.level), c.sea) << c.shade << " level " << c.level;
    }
}

TEST(HillShading, GlobeLighting)
{
    const double whole = GlobeLightingExponent(360, 180);
    EXPECT_EQ(whole, 1.0);
    EXPECT_EQ(GlobeLightingExponent(180, 180), 1.0);
    // The light point of a whole globe is brightened by 1.4.
    EXPECT_EQ(GlobeLighting(800, 400, 200, 100, Rgb(100, 50, 10), 1.0, whole), Rgb(140, 70, 14));
    // Outside the globe nothing changes, even far off the light point.
    EXPECT_EQ(GlobeLighting(800, 400, 799, 399, Rgb(100, 50, 10), 0.0, whole), Rgb(100, 50, 10));
    // 1.0 at d = 0.4 / 1.5 x (w + h) = 320 from the light point.
    EXPECT_EQ(GlobeLighting(800, 400, 520, 100, Rgb(100, 50, 10), 0.5, whole), Rgb(100, 50, 10));
    // The far corner is darkened.
    EXPECT_LT(GlobeLighting(800, 400, 799, 399, Rgb(200, 200, 200), 1.0, whole) & 0xFF, 200);
    // Small extracts fade the lighting out.
    const double small = GlobeLightingExponent(0.02, 0.01);
    EXPECT_GT(small, 0.0);
    EXPECT_LT(small, 0.001);
    EXPECT_EQ(GlobeLighting(800, 400, 200, 100, Rgb(100, 50, 10), 1.0, small), Rgb(100, 50, 10));
    EXPECT_EQ(GlobeLighting(800, 400, 200, 100, Rgb(100, 50, 10), 1.0, 0.0), Rgb(100, 50, 10));
}
