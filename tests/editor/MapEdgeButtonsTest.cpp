// The map-edge buttons: each moves its edge by its pixels at constant degrees
// per pixel, is cut back at the world's edge, and hides at its limits.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "core/objects/ProcessManager.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "editor/MapEdgeButtons.h"
#include "tests/support/CoreFixture.h"

namespace {

TMapSettingsRec Map(int32_t width, int32_t height, double lonMin, double lonMax, double latMin, double latMax)
{
    TMapSettingsRec s{};
    s.MapWidth = width;
    s.MapHeight = height;
    s.Extract = {lonMin, lonMax, latMin, latMax};
    return s;
}

double LonPerPixel(const TMapSettingsRec& s) { return (s.Extract.LonMax - s.Extract.LonMin) / s.MapWidth; }
double LatPerPixel(const TMapSettingsRec& s) { return (s.Extract.LatMax - s.Extract.LatMin) / s.MapHeight; }

TEST(MapEdgeButtons, EveryButtonMovesItsEdgeByItsPixelsAtConstantScale)
{
    for (int32_t edge = 0; edge < 4; ++edge)
        for (int32_t direction = 0; direction < 2; ++direction)
            for (int32_t step = 0; step < 3; ++step) {
                SCOPED_TRACE(testing::Message() << "edge " << edge << " direction " << direction << " step " << step);
                const TMapSettingsRec before = Map(500, 400, -50, 50, -40, 40);
                TMapSettingsRec s = before;
                MoveMapEdge(edge, direction, step, s);
                const int32_t t = (direction == 0 ? 1 : -1) * EdgeStepPixels(step);
                const bool vertical = edge == EdgeTop || edge == EdgeBottom;
                EXPECT_EQ(s.MapWidth, before.MapWidth + (vertical ? 0 : t));
                EXPECT_EQ(s.MapHeight, before.MapHeight + (vertical ? t : 0));
                EXPECT_NEAR(LonPerPixel(s), LonPerPixel(before), 1e-12);
                EXPECT_NEAR(LatPerPixel(s), LatPerPixel(before), 1e-12);
                // Only the pressed edge moves, outward for direction 0.
                const TGeoBoundsRec& a = before.Extract;
                const TGeoBoundsRec& b = s.Extract;
                EXPECT_EQ(b.LatMin < a.LatMin, edge == EdgeTop && direction == 0);
                EXPECT_EQ(b.LatMin > a.LatMin, edge == EdgeTop && direction == 1);
                EXPECT_EQ(b.LatMax > a.LatMax, edge == EdgeBottom && direction == 0);
                EXPECT_EQ(b.LonMax > a.LonMax, edge == EdgeRight && direction == 0);
                EXPECT_EQ(b.LonMin < a.LonMin, edge == EdgeLeft && direction == 0);
                EXPECT_EQ(b.LonMin > a.LonMin, edge == EdgeLeft && direction == 1);
            }
}

TEST(MapEdgeButtons, StepsAndWorldEdgeCutBack)
{
    EXPECT_EQ(EdgeStepPixels(0), 1);
    EXPECT_EQ(EdgeStepPixels(1), 5);
    EXPECT_EQ(EdgeStepPixels(2), 20);
    EXPECT_EQ(EdgeStepPixels(7), 1);

    // 5 pixels outward on the right of a 500-pixel map of 100 degrees: one degree more.
    TMapSettingsRec s = Map(500, 300, -50, 50, -30, 30);
    MoveMapEdge(EdgeRight, EdgeOutward, 1, s);
    EXPECT_EQ(s.MapWidth, 505);
    EXPECT_DOUBLE_EQ(s.Extract.LonMax, 51);

    // 20 pixels outward on top of 200 pixels from -89.5 to -79.5: cut back at the pole.
    s = Map(300, 200, -10, 10, -89.5, -79.5);
    MoveMapEdge(EdgeTop, EdgeOutward, 2, s);
    EXPECT_DOUBLE_EQ(s.Extract.LatMin, -90);
    EXPECT_EQ(s.MapHeight, 210);
    EXPECT_NEAR(LatPerPixel(s), 0.05, 1e-12);

    // The same at the south pole and at both ends of the date line.
    s = Map(300, 200, -10, 10, 79.5, 89.5);
    MoveMapEdge(EdgeBottom, EdgeOutward, 2, s);
    EXPECT_DOUBLE_EQ(s.Extract.LatMax, 90);
    EXPECT_EQ(s.MapHeight, 210);
    s = Map(200, 100, 170, 179.5, 0, 10);   // 0.0475 degrees a pixel
    MoveMapEdge(EdgeRight, EdgeOutward, 2, s);
    EXPECT_DOUBLE_EQ(s.Extract.LonMax, 180);
    EXPECT_EQ(s.MapWidth, 211);  // 220 less round(0.45 / 0.0475)
    s = Map(200, 100, -179.5, -170, 0, 10);
    MoveMapEdge(EdgeLeft, EdgeOutward, 2, s);
    EXPECT_DOUBLE_EQ(s.Extract.LonMin, -180);
    EXPECT_EQ(s.MapWidth, 211);

    // 4.125 degrees past the pole at 0.25 degrees a pixel are 16.5 pixels: a tie,
    // rounded to even.
    s = Map(300, 40, -10, 10, -89.125, -79.125);
    MoveMapEdge(EdgeTop, EdgeOutward, 2, s);
    EXPECT_DOUBLE_EQ(s.Extract.LatMin, -90);
    EXPECT_EQ(s.MapHeight, 44);

    // A fixed size keeps the total size whatever is pressed.
    s = Map(400, 300, -50, 50, -30, 30);
    s.FixedSize = 1;
    MoveMapEdge(EdgeLeft, EdgeInward, 2, s);
    EXPECT_EQ(s.MapWidth, 400);
    EXPECT_EQ(s.MapHeight, 300);
    EXPECT_DOUBLE_EQ(s.Extract.LonMin, -45);
}

TEST(MapEdgeButtons, VisibilityLimits)
{
    TMapSettingsRec s = Map(400, 300, -50, 50, -30, 30);
    for (int32_t edge = 0; edge < 4; ++edge)
        for (int32_t direction = 0; direction < 2; ++direction) {
            EXPECT_TRUE(EdgeButtonVisible(edge, direction, s, true, ToolExtract));
            EXPECT_FALSE(EdgeButtonVisible(edge, direction, s, false, ToolExtract));
            EXPECT_FALSE(EdgeButtonVisible(edge, direction, s, true, ToolObject));
        }

    // Inward rows go at 50 pixels and below along their dimension.
    s.MapWidth = 50;
    EXPECT_FALSE(EdgeButtonVisible(EdgeLeft, EdgeInward, s, true, ToolExtract));
    EXPECT_FALSE(EdgeButtonVisible(EdgeRight, EdgeInward, s, true, ToolExtract));
    EXPECT_TRUE(EdgeButtonVisible(EdgeTop, EdgeInward, s, true, ToolExtract));
    s.MapWidth = 51;
    EXPECT_TRUE(EdgeButtonVisible(EdgeLeft, EdgeInward, s, true, ToolExtract));
    s.MapHeight = 50;
    EXPECT_FALSE(EdgeButtonVisible(EdgeBottom, EdgeInward, s, true, ToolExtract));

    // Outward rows stop at the poles and the date line.
    s = Map(400, 300, -180, 180, -90, 90);
    for (int32_t edge = 0; edge < 4; ++edge)
        EXPECT_FALSE(EdgeButtonVisible(edge, EdgeOutward, s, true, ToolExtract)) << edge;
    // Rotated so that the extract reaches a pole: hidden for the projections up to the conic only.
    s = Map(400, 300, -50, 50, -60, 60);
    s.RotationLat = 40;
    EXPECT_FALSE(EdgeButtonVisible(EdgeBottom, EdgeOutward, s, true, ToolExtract));
    EXPECT_TRUE(EdgeButtonVisible(EdgeTop, EdgeOutward, s, true, ToolExtract));
    s.Projection = AzimuthalEqualAreaProjection;
    EXPECT_TRUE(EdgeButtonVisible(EdgeBottom, EdgeOutward, s, true, ToolExtract));
    s.RotationLat = -40;
    s.Projection = EquidistantConicProjection;
    EXPECT_FALSE(EdgeButtonVisible(EdgeTop, EdgeOutward, s, true, ToolExtract));

    // The widest spans the projections draw.
    struct Case {
        uint8_t Projection;
        double Span;
        bool Visible;
    };
    for (const Case c : {Case{TimesProjection, 269, true}, Case{TimesProjection, 270, false},
                         Case{AzimuthalEqualAreaProjection, 179, true}, Case{AzimuthalEqualAreaProjection, 180, false},
                         Case{OrthographicProjection, 180, false}, Case{PlateCarreeProjection, 300, true},
                         Case{EquidistantConicProjection, 300, true}}) {
        s = Map(400, 300, -c.Span / 2, c.Span / 2, -30, 30);
        s.Projection = c.Projection;
        EXPECT_EQ(EdgeButtonVisible(EdgeLeft, EdgeOutward, s, true, ToolExtract), c.Visible)
            << int(c.Projection) << " " << c.Span;
        EXPECT_EQ(EdgeButtonVisible(EdgeRight, EdgeOutward, s, true, ToolExtract), c.Visible);
        EXPECT_TRUE(EdgeButtonVisible(EdgeTop, EdgeOutward, s, true, ToolExtract));
    }
}

class EdgeButtonWidgets : public CoreFixture {};

TEST_F(EdgeButtonWidgets, CreatedHiddenWithGlyphsPlacedAndShownFromTheSettings)
{
    QWidget view;
    view.resize(600, 400);
    int clicks = 0;
    int moves = 0;
    TEdgeButton* pressed = nullptr;
    CreateEdgeButtons(
        &view, [&](TEdgeButton& b) { ++clicks; pressed = &b; }, [&](TEdgeButton&, QPoint) { ++moves; });
    int count = 0;
    for (int32_t edge = 0; edge < 4; ++edge)
        for (int32_t direction = 0; direction < 2; ++direction)
            for (int32_t step = 0; step < 3; ++step) {
                TEdgeButton* b = EdgeButtons[edge][direction][step];
                ASSERT_NE(b, nullptr);
                ++count;
                EXPECT_EQ(b->parentWidget(), &view);
                EXPECT_FALSE(b->isVisibleTo(&view));
                EXPECT_EQ(b->size(), EdgeButtonSize(edge));
                EXPECT_EQ(b->toolTip().toStdString(),
                          "steMoveMapEdge1" + std::to_string(EdgeStepPixels(step)) + "steMoveMapEdge2");
                // The glyph: a black triangle pointing away from the map (outward) or to it.
                const QImage glyph = b->icon().pixmap(b->iconSize()).toImage();
                EXPECT_EQ(glyph.size(), EdgeButtonSize(edge) - QSize(4, 4));
                // Opaque pixels on the tip's side of the centre are fewer than on the base's side.
                const bool vertical = edge == EdgeTop || edge == EdgeBottom;
                const bool tipLow = (edge == EdgeTop || edge == EdgeLeft) == (direction == EdgeOutward);
                const int centre = vertical ? glyph.height() / 2 : glyph.width() / 2;
                int tipSide = 0, baseSide = 0;
                for (int y = 0; y < glyph.height(); ++y)
                    for (int x = 0; x < glyph.width(); ++x) {
                        if (qAlpha(glyph.pixel(x, y)) == 0)
                            continue;
                        const int along = vertical ? y : x;
                        if (along == centre)
                            continue;
                        ((along < centre) == tipLow ? tipSide : baseSide) += 1;
                    }
                EXPECT_GT(tipSide + baseSide, 0);
                EXPECT_LT(tipSide, baseSide);
            }
    EXPECT_EQ(count, 24);

    // Around the centres of the sides, the inward row one button further in.
    const int w = 600 - 4, h = 400 - 4;
    EXPECT_EQ(EdgeButtons[EdgeTop][0][1]->pos(), QPoint(w / 2 - 11, 10));
    EXPECT_EQ(EdgeButtons[EdgeTop][1][1]->pos(), QPoint(w / 2 - 11, 24));
    EXPECT_EQ(EdgeButtons[EdgeTop][0][0]->pos(), QPoint(w / 2 - 22 - 11, 10));
    EXPECT_EQ(EdgeButtons[EdgeBottom][0][2]->pos(), QPoint(w / 2 + 22 - 11, h - 10 - 14));
    EXPECT_EQ(EdgeButtons[EdgeBottom][1][2]->pos(), QPoint(w / 2 + 22 - 11, h - 10 - 28));
    EXPECT_EQ(EdgeButtons[EdgeRight][0][1]->pos(), QPoint(w - 10 - 14, h / 2 - 11));
    EXPECT_EQ(EdgeButtons[EdgeRight][1][1]->pos(), QPoint(w - 10 - 28, h / 2 - 11));
    EXPECT_EQ(EdgeButtons[EdgeLeft][1][0]->pos(), QPoint(24, h / 2 - 22 - 11));

    // Shown from the current settings; hidden in another tool mode or without fine adjustment.
    TMapSettingsRec& s = CurrentMapSettings().Rec;
    s = Map(400, 300, -180, 180, -50, 50);
    UpdateEdgeButtonVisibility(true);
    EXPECT_FALSE(EdgeButtons[EdgeLeft][EdgeOutward][0]->isVisibleTo(&view));
    EXPECT_TRUE(EdgeButtons[EdgeLeft][EdgeInward][0]->isVisibleTo(&view));
    EXPECT_TRUE(EdgeButtons[EdgeTop][EdgeOutward][2]->isVisibleTo(&view));
    ProcessManager->ToolMode = ToolZoom;
    UpdateEdgeButtonVisibility(true);
    EXPECT_FALSE(EdgeButtons[EdgeTop][EdgeOutward][2]->isVisibleTo(&view));
    ProcessManager->ToolMode = ToolExtract;
    UpdateEdgeButtonVisibility(false);
    EXPECT_FALSE(EdgeButtons[EdgeTop][EdgeOutward][2]->isVisibleTo(&view));

    // A click reaches the handler, and the table finds the button again.
    EdgeButtons[EdgeRight][EdgeOutward][1]->click();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(pressed, EdgeButtons[EdgeRight][EdgeOutward][1]);
    TMapSettingsRec m = Map(500, 300, -50, 50, -30, 30);
    MoveMapEdge(*pressed, m);
    EXPECT_EQ(m.MapWidth, 505);
    TEdgeButton stranger(EdgeRight, EdgeOutward, 1, nullptr);
    MoveMapEdge(stranger, m);
    EXPECT_EQ(m.MapWidth, 505);
}

} // namespace

#include <QAction>
#include <QApplication>

#include "core/graphics/MapView.h"
#include "core/graphics/RasterImage.h"
#include "editor/MainForm.h"
#include "platform/widgets/MapViewWidget.h"

namespace {

class MainWindowEdgeButtons : public CoreFixture {};

TEST_F(MainWindowEdgeButtons, TheMainWindowShowsTheButtonsOnItsMapViewWhileFineAdjustmentIsOn)
{
    CurrentMapSettings().Rec = Map(400, 300, -60, 60, -40, 40);
    TOrmelindMainForm form;
    form.resize(800, 600);
    form.show();
    QApplication::processEvents();
    ASSERT_NE(form.MapImageWidget(), nullptr);
    ASSERT_NE(form.ProjectionAction, nullptr);
    ASSERT_TRUE(form.FineAdjustmentVisible());
    UpdateEdgeButtonVisibility(form.FineAdjustmentVisible());
    for (auto& edge : EdgeButtons)
        for (auto& direction : edge)
            for (auto& button : direction) {
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->parentWidget(), form.MapImageWidget());
                EXPECT_TRUE(button->isVisible());
            }
    // Laid out on the view's own size: the right edge's outer row sits near its right side.
    const int w = form.MapImageWidget()->width() - 4;
    EXPECT_EQ(EdgeButtons[EdgeRight][EdgeOutward][0]->x(), w - 10 - 14);

    // A map wider than the view: the buttons keep clear of the horizontal scroll bar.
    TRG wide;
    wide.Allocate(3000, 100, 3);
    form.MapImage().ShowRG(wide);
    LayoutEdgeButtons();
    const int h = form.MapImageWidget()->height() - 24 - 4;
    EXPECT_EQ(EdgeButtons[EdgeBottom][EdgeOutward][1]->y(), h - 10 - 14);
    EXPECT_EQ(EdgeButtons[EdgeRight][EdgeOutward][0]->x(), w - 10 - 14);

    form.FineAdjustmentAction->setChecked(false);
    EXPECT_FALSE(EdgeButtons[EdgeTop][EdgeOutward][0]->isVisible());
    form.FineAdjustmentAction->setChecked(true);
    EXPECT_TRUE(EdgeButtons[EdgeTop][EdgeOutward][0]->isVisible());
}

} // namespace
