// The property pane driven as a user does it, with real clicks and drags on
// its widgets: the curve type of a path and a symbol, the range slider's
// thumbs, the free curve's points, the film position and the zoom, each change
// one step of the undo history and undone again.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <initializer_list>

#include "AnimationFixtures.h"
#include "core/graphics/SymbolArt.h"
#include "core/objects/SymbolObject.h"
#include "core/settings/Localization.h"
#include "studio/Animation.h"
#include "studio/Captions.h"
#include "studio/Chrono.h"
#include "studio/PropertiesPane.h"
#include "studio/PropertiesPanel.h"
#include "studio/RangeSlider.h"
#include "studio/Timeline.h"
#include "studio/WorkFlow.h"

namespace {

// What the main window does for the pane when the manager notifies it.
struct TPaneViews : TWorkFlowViews {
    TPropertiesFrame* pane = nullptr;
    int previews = 0;
    void UpdateControls() override {}
    void SelectionChanged() override { pane->ShowObjects(pane->Objects); }
    void RefreshPreview() override { ++previews; }
    void TimelineZoomChanged() override { pane->TimelineZoomChanged(); }
    void PlaybackPositionChanged() override { pane->ShowPositionMarker(); }
};

TVectorObject& AddSymbol(TObjectList& list)
{
    TSymbolArt style;
    InitSymbolArt(style.Rec);
    return list.AddCopy(TSymbolObject(anim::Look(), anim::Init(), style, style));
}

struct PropertiesPaneTest : ::testing::Test {
    TWorkFlowList history;
    TWorkFlowManager manager{history};
    TPaneViews views;
    TAnimation document{AnimationKindMapVideo};
    TObjectList mapObjects;
    const TVectorObject* path = nullptr;
    const TVectorObject* symbol = nullptr;
    TPropertiesFrame pane;

    void SetUp() override
    {
        path = &anim::AddPath(mapObjects, {{0, 0}, {100, 0}});
        symbol = &AddSymbol(mapObjects);
        document.List.BuildFromObjects(mapObjects);
        document.Settings.Duration.Seconds = 4;  // 100 frames at 25 per second
        document.Settings.Duration.Frames = 0;
        document.Settings.Duration.FrameRate = 25;
        document.Position.FrameRate = 25;
        manager.DocumentOpen = true;
        manager.SetViews(&views);
        views.pane = &pane;
        pane.SetWorkFlow(manager);
        pane.SetAnimation(&document);
        pane.resize(1000, 320);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }

    void Pick(std::initializer_list<const TVectorObject*> objects)
    {
        TObjectList picked;
        for (const TVectorObject* o : objects)
            picked.AddCopy(*o);
        pane.ShowObjects(picked);
        QApplication::processEvents();
    }
    TAnimationProperty& Property(const TVectorObject* o, int32_t i) { return document.List.FindById(o->GetId())->Property(i); }
    TTimelineGraph* Graph() const { return pane.TimelineFrame->TimelineGraph; }
    TRangeSlider* Slider() const { return pane.TimelineFrame->RangeSlider; }
    QComboBox* ChronoBox() const { return pane.PanelFrame->ChronoBox; }
    QPoint At(double seconds, double percent) const
    {
        return QPoint(int(std::lrint(Graph()->SecondsToX(seconds))), int(std::lrint(Graph()->PercentToY(percent))));
    }
    // Picks the curve type from the curve box's list, as a user clicks it.
    void ChooseCurve(int type)
    {
        QComboBox* box = ChronoBox();
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QRect item = list->visualRect(list->model()->index(type, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QApplication::processEvents();
        ASSERT_EQ(box->currentIndex(), type);
    }
    void Drag(QWidget* w, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(w, button, {}, from);
        QTest::mouseMove(w, (from + to) / 2);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, button, {}, to);
    }
    // The Undo command: the document takes the state before, the panes show it.
    void Undo()
    {
        ASSERT_TRUE(manager.Undo(document.List, document.Settings));
        manager.Undone();
        QApplication::processEvents();
    }
    // The pixel row through the middle of the slider.
    int SliderY() const { return Slider()->height() / 2; }
};

std::string Caption(const char* key) { return Translate("ste___ObjectAnimation") + " - " + Translate(key); }

TEST_F(PropertiesPaneTest, CaptionAndBoxesFollowThePickedObjects)
{
    Pick({});
    EXPECT_EQ(pane.CaptionFrame->GradientLabel->text().toStdString(), Caption("steNoObjectSelected"));
    EXPECT_TRUE(pane.PanelFrame->isHidden());
    EXPECT_TRUE(pane.TimelineFrame->isHidden());

    Pick({path});
    EXPECT_EQ(pane.CaptionFrame->GradientLabel->text().toStdString(), Caption("stePath"));
    QComboBox* properties = pane.PanelFrame->PropertyBox;
    ASSERT_EQ(properties->count(), 2);  // opacity and progress
    EXPECT_EQ(properties->currentIndex(), 1);  // a path shows its progress first
    EXPECT_EQ(ChronoBox()->count(), 7);
    EXPECT_EQ(ChronoBox()->currentIndex(), ChronoLinearUp);
    EXPECT_FALSE(pane.TimelineFrame->isHidden());
    EXPECT_EQ(pane.TimelineFrame->PropertyLabel->text(), properties->currentText() + " [%]");
    EXPECT_TRUE(Slider()->isVisible());
    EXPECT_EQ(Slider()->Maximum(), 100);
    ASSERT_EQ(Graph()->PropVector.size(), 101u);  // one value a frame, both ends included
    EXPECT_DOUBLE_EQ(Graph()->PropVector[50], 50);

    Pick({path, symbol});
    EXPECT_EQ(pane.CaptionFrame->GradientLabel->text().toStdString(), Caption("steDifferentObjects"));
    ASSERT_EQ(properties->count(), 1);  // only the opacity all kinds share
    EXPECT_EQ(ChronoBox()->currentIndex(), ChronoAlways100);  // the path's opacity, not its progress
    EXPECT_DOUBLE_EQ(Graph()->PropVector[50], 100);
    EXPECT_EQ(history.Count(), 0);
}

TEST_F(PropertiesPaneTest, CurveTypesOfAPathAndASymbolChangeByClickAndUndoOneStepEach)
{
    Pick({path});
    ChooseCurve(ChronoEaseDown);
    EXPECT_EQ(Property(path, 1).ChronoType, ChronoEaseDown);
    EXPECT_EQ(history.Count(), 1);
    EXPECT_TRUE(manager.Modified);
    EXPECT_GT(views.previews, 0);  // the preview renders the change
    EXPECT_DOUBLE_EQ(Graph()->PropVector.front(), 100);

    Pick({symbol});
    ChooseCurve(ChronoLinearUp);
    EXPECT_EQ(Property(symbol, 0).ChronoType, ChronoLinearUp);
    EXPECT_EQ(history.Count(), 2);

    // Two objects of different kinds: their opacities change together, in one step.
    Pick({path, symbol});
    ChooseCurve(ChronoAlways0);
    EXPECT_EQ(Property(path, 0).ChronoType, ChronoAlways0);
    EXPECT_EQ(Property(symbol, 0).ChronoType, ChronoAlways0);
    EXPECT_EQ(Property(path, 1).ChronoType, ChronoEaseDown);  // the path's progress stays
    EXPECT_EQ(history.Count(), 3);

    Undo();
    EXPECT_EQ(Property(path, 0).ChronoType, ChronoAlways100);
    EXPECT_EQ(Property(symbol, 0).ChronoType, ChronoLinearUp);
    EXPECT_EQ(ChronoBox()->currentIndex(), ChronoAlways100);  // the pane shows the state undone to
    Undo();
    EXPECT_EQ(Property(symbol, 0).ChronoType, ChronoAlways100);
    Undo();
    EXPECT_EQ(Property(path, 1).ChronoType, ChronoLinearUp);
    EXPECT_EQ(history.Index, -1);

    // Choosing the type already shown is no change.
    Pick({path});
    ChooseCurve(ChronoLinearUp);
    EXPECT_EQ(history.Index, -1);
}

TEST_F(PropertiesPaneTest, ViewingAnObjectNeverRewritesItsStoredPoints)
{
    TTimelineList stored;
    stored.Add(0, 10);
    stored.Add(0.3, 70);
    stored.Add(1, 20);
    Property(path, 1).Curve = stored;
    auto same = [](const TTimelineList& a, const TTimelineList& b) {
        if (a.Count() != b.Count())
            return false;
        for (int32_t i = 0; i < a.Count(); ++i)
            if (a[i].X != b[i].X || a[i].Y != b[i].Y)
                return false;
        return true;
    };
    Pick({path});
    // Showing the other property and coming back is a view choice.
    pane.PanelFramePropertyBoxSelect(0);
    pane.PanelFramePropertyBoxSelect(1);
    pane.resize(900, 300);
    QApplication::processEvents();
    EXPECT_TRUE(same(Property(path, 1).Curve, stored));
    EXPECT_EQ(history.Count(), 0);
    EXPECT_FALSE(manager.Modified);
    EXPECT_DOUBLE_EQ(Graph()->PropVector.back(), 100);  // the chart shows the linear curve

    // A film of another frame count: the slider's new maximum moves its thumbs, not the range.
    document.Settings.Duration.Seconds = 2;
    Property(path, 1).End = 0.8;
    Pick({path});
    EXPECT_EQ(Slider()->Maximum(), 50);
    EXPECT_EQ(Slider()->MaxPosition(), 40);
    EXPECT_EQ(Property(path, 1).End, 0.8);
    EXPECT_FALSE(pane.SnapshotTaken);
    Property(path, 1).End = 1;
    document.Settings.Duration.Seconds = 4;
    Pick({path});

    // A free curve starts from the curve shown; one undo brings the stored points back.
    ChooseCurve(ChronoFree);
    const TTimelineList& free = Property(path, 1).Curve;
    ASSERT_EQ(free.Count(), 2);
    EXPECT_EQ(free[0].X, 0);
    EXPECT_EQ(free[0].Y, 0);
    EXPECT_EQ(free[1].X, 1);
    EXPECT_EQ(free[1].Y, 100);
    Undo();
    EXPECT_TRUE(same(Property(path, 1).Curve, stored));
    EXPECT_EQ(Property(path, 1).ChronoType, ChronoLinearUp);
}

TEST_F(PropertiesPaneTest, DraggingTheRangeThumbsIsOneUndoStepPerDrag)
{
    Pick({path});
    TRangeSlider* s = Slider();
    ASSERT_TRUE(s->isVisible());
    const int y = SliderY();
    // The maximum thumb is the bracket right of its step, the minimum the one left of it.
    Drag(s, {s->StepToPixel(100) + 5, y}, {s->StepToPixel(50) + 5, y});
    EXPECT_EQ(Property(path, 1).End, 0.5);
    EXPECT_EQ(Property(path, 1).Start, 0);
    EXPECT_EQ(history.Count(), 1);
    EXPECT_DOUBLE_EQ(Graph()->PropVector[25], 50);  // the chart follows the drag
    EXPECT_DOUBLE_EQ(Graph()->PropVector[60], 100);

    Drag(s, {s->StepToPixel(0) - 5, y}, {s->StepToPixel(25) - 5, y});
    EXPECT_EQ(Property(path, 1).Start, 0.25);
    // The minimum thumb stops at the maximum thumb.
    Drag(s, {s->StepToPixel(25) - 5, y}, {s->StepToPixel(80) - 5, y});
    EXPECT_EQ(Property(path, 1).Start, 0.5);
    EXPECT_EQ(Property(path, 1).End, 0.5);
    EXPECT_EQ(history.Count(), 3);

    Undo();
    EXPECT_EQ(Property(path, 1).Start, 0.25);
    EXPECT_EQ(s->MinPosition(), 25);  // the thumbs show the state undone to
    Undo();
    Undo();
    EXPECT_EQ(Property(path, 1).Start, 0);
    EXPECT_EQ(Property(path, 1).End, 1);
    EXPECT_EQ(s->MaxPosition(), 100);
    EXPECT_EQ(history.Index, -1);

    // Several picked objects take the range together, in one step.
    Property(path, 0).ChronoType = ChronoLinearUp;
    Property(symbol, 0).ChronoType = ChronoLinearUp;
    Pick({path, symbol});
    Drag(s, {s->StepToPixel(100) + 5, y}, {s->StepToPixel(40) + 5, y});
    EXPECT_EQ(Property(path, 0).End, 0.4);
    EXPECT_EQ(Property(symbol, 0).End, 0.4);
    EXPECT_EQ(Property(path, 1).End, 1);
    EXPECT_EQ(history.Index, 0);
}

TEST_F(PropertiesPaneTest, FreeCurvePointsAreAddedDraggedAndDeletedWithinTheirNeighbours)
{
    Pick({symbol});
    ChooseCurve(ChronoFree);
    EXPECT_TRUE(Graph()->EditSeriesVisible);
    EXPECT_FALSE(Graph()->SeriesVisible);
    EXPECT_FALSE(Slider()->isVisible());
    const TTimelineList& curve = Property(symbol, 0).Curve;
    ASSERT_EQ(curve.Count(), 2);  // from the constant 100 % shown before
    EXPECT_EQ(history.Count(), 1);

    TTimelineGraph* g = Graph();
    QTest::mouseClick(g, Qt::LeftButton, {}, At(2.0, 100));  // on the line at frame 50
    ASSERT_EQ(curve.Count(), 3);
    EXPECT_EQ(curve[1].X, 0.5);
    EXPECT_EQ(curve[1].Y, 100);
    EXPECT_EQ(history.Count(), 2);

    // Past the right neighbour it stops one frame before it.
    Drag(g, At(2.0, 100), At(3.99, 0));
    EXPECT_NEAR(curve[1].X, 0.99, 1e-12);
    EXPECT_EQ(curve[1].Y, 0);
    // Past the left neighbour likewise, one frame after it.
    const QPoint half = At(0.01, 50);
    Drag(g, At(3.96, 0), half);
    EXPECT_NEAR(curve[1].X, 0.01, 1e-12);
    EXPECT_DOUBLE_EQ(curve[1].Y, g->YToPercent(half.y()));
    EXPECT_NEAR(curve[1].Y, 50, 1);
    // The last point keeps the film's end.
    Drag(g, At(4.0, 100), At(2.0, 40));
    EXPECT_EQ(curve[2].X, 1);
    EXPECT_NEAR(curve[2].Y, 40, 1);
    EXPECT_EQ(history.Count(), 5);
    EXPECT_NEAR(g->PropVector[100], curve[2].Y, 1e-9);  // the value line follows

    // A right click deletes; the curve gets a first point at 0 with the new first point's value.
    QTest::mouseClick(g, Qt::RightButton, {}, At(0, 100));
    ASSERT_EQ(curve.Count(), 3);
    EXPECT_EQ(curve[0].X, 0);
    EXPECT_EQ(curve[0].Y, curve[1].Y);
    EXPECT_NEAR(curve[1].X, 0.01, 1e-12);
    EXPECT_EQ(history.Count(), 6);

    // A click on a point without moving it changes nothing.
    QTest::mouseClick(g, Qt::LeftButton, {}, At(4.0, curve[2].Y));
    EXPECT_EQ(history.Count(), 6);

    Undo();
    ASSERT_EQ(Property(symbol, 0).Curve.Count(), 3);
    EXPECT_EQ(Property(symbol, 0).Curve[0].Y, 100);
    Undo();
    EXPECT_EQ(Property(symbol, 0).Curve[2].Y, 100);
    Undo();
    EXPECT_NEAR(Property(symbol, 0).Curve[1].X, 0.99, 1e-12);
}

TEST_F(PropertiesPaneTest, APointCanBeAddedToAnEmptyFreeCurve)
{
    Property(symbol, 0).ChronoType = ChronoFree;
    Property(symbol, 0).Curve.Clear();
    Pick({symbol});
    EXPECT_DOUBLE_EQ(Graph()->PropVector[25], 0);
    QTest::mouseClick(Graph(), Qt::LeftButton, {}, At(1.0, 0));
    const TTimelineList& curve = Property(symbol, 0).Curve;
    ASSERT_EQ(curve.Count(), 3);
    EXPECT_EQ(curve[0].X, 0);
    EXPECT_EQ(curve[1].X, 0.25);
    EXPECT_EQ(curve[2].X, 1);
    EXPECT_EQ(history.Count(), 1);
    Undo();
    EXPECT_EQ(Property(symbol, 0).Curve.Count(), 0);
}

TEST_F(PropertiesPaneTest, TheTimeAxisAndTheMarkerMoveTheFilmPosition)
{
    Pick({path});
    TTimelineGraph* g = Graph();
    const int previews = views.previews;
    QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(At(2.4, 0).x(), g->height() - 10));
    EXPECT_EQ(document.Position.Seconds, 2);
    EXPECT_EQ(document.Position.Frames, 10);
    EXPECT_DOUBLE_EQ(g->MarkerSeconds, document.Position.GetSeconds());
    EXPECT_GT(views.previews, previews);

    Drag(g, At(2.4, 30), At(1.0, 60));
    EXPECT_EQ(document.Position.Seconds, 1);
    EXPECT_EQ(document.Position.Frames, 0);
    EXPECT_EQ(history.Count(), 0);  // moving the position is no change of the animation
    EXPECT_EQ(Property(path, 1).ChronoType, ChronoLinearUp);

    // A click past the film's end stops at the end.
    QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(g->width() - 2, g->height() - 10));
    EXPECT_EQ(document.Position.Seconds, 4);
    EXPECT_EQ(document.Position.Frames, 0);
}

TEST_F(PropertiesPaneTest, ZoomChangesTheChartWidthAndKeepsThePositionInView)
{
    Pick({path});
    TPropertiesPanelFrame* panel = pane.PanelFrame;
    QScrollBar* bar = pane.TimelineFrame->HorzScrollBar();
    const int frameWidth = pane.TimelineFrame->FrameWidth();
    EXPECT_EQ(Graph()->width(), frameWidth);
    EXPECT_FALSE(panel->FitInButton->isEnabled());

    QTest::mouseClick(panel->ZoomInButton, Qt::LeftButton);
    EXPECT_EQ(panel->ZoomBar->value(), 40);
    EXPECT_EQ(Graph()->width(), std::lrint(frameWidth * 1.5));
    EXPECT_TRUE(panel->FitInButton->isEnabled());

    panel->ZoomBar->setValue(0);
    EXPECT_NEAR(panel->ZoomFactor(), 0.296, 0.001);
    EXPECT_LT(Graph()->width(), frameWidth);
    EXPECT_FALSE(panel->ZoomOutButton->isEnabled());
    QTest::mouseClick(panel->FitInButton, Qt::LeftButton);
    EXPECT_EQ(Graph()->width(), frameWidth);

    // Zoomed in with the position at the end: the end stays in view.
    document.Position.SetSeconds(4);
    panel->ZoomBar->setValue(100);
    EXPECT_NEAR(panel->ZoomFactor(), 17.09, 0.01);
    EXPECT_EQ(Graph()->width(), std::lrint(frameWidth * panel->ZoomFactor()));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(panel->ZoomInButton->isEnabled());
    // The position out of the window: the window's middle stays where it was.
    bar->setValue(bar->maximum() / 2);
    document.Position.SetSeconds(0.2);
    const double middle = (bar->value() + frameWidth / 2.0) / Graph()->width();
    panel->ZoomBar->setValue(90);
    EXPECT_NEAR((bar->value() + frameWidth / 2.0) / Graph()->width(), middle, 1.0 / Graph()->width());

    // A wider pane re-lays the chart at the new width.
    QTest::mouseClick(panel->FitInButton, Qt::LeftButton);
    pane.resize(1200, 320);
    QApplication::processEvents();
    EXPECT_GT(pane.TimelineFrame->FrameWidth(), frameWidth);
    EXPECT_EQ(Graph()->width(), pane.TimelineFrame->FrameWidth());
}

} // namespace
namespace {

TEST_F(PropertiesPaneTest, AnAlwaysCurveIsDrawnInsideThePlotsFrame)
{
    // The curve of "Always 100 %" and of "Always 0 %" lies clear of the axis
    // lines at the top and bottom of the plot and shows in its own colour
    // along the whole film.
    Pick({symbol});
    const struct { int type; double percent; } cases[] = {{ChronoAlways100, 100}, {ChronoAlways0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ChooseCurve(c.type);
        const QImage shot = Graph()->grab().toImage();
        const int y = int(std::lrint(Graph()->PercentToY(c.percent)));
        EXPECT_GE(y, Graph()->PlotTop() + 3);
        EXPECT_LE(y, Graph()->PlotBottom() - 3);
        int blue = 0, columns = 0;
        for (int x = Graph()->PlotLeft() + 10; x < Graph()->PlotRight() - 10; ++x, ++columns) {
            const QColor pixel = shot.pixelColor(x * shot.width() / Graph()->width(), y * shot.height() / Graph()->height());
            if (pixel.blue() > 180 && pixel.red() < 120 && pixel.green() < 120)
                ++blue;
        }
        EXPECT_GT(blue, columns * 9 / 10) << blue << " of " << columns;
        EXPECT_NEAR(Graph()->YToPercent(Graph()->PercentToY(c.percent)), c.percent, 1e-9);
    }
}

} // namespace
