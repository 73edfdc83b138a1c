// The selection pane on a map document's objects: real clicks pick texts and
// symbols as items and paths by their edit display, Shift adds and removes, a
// right click clears, the later of two overlapping symbols wins, a click on a
// path over a symbol picks only the path, and each object is collected once.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/document/ObjectCommands.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/MapProjection.h"
#include "core/objects/PathObject.h"
#include "core/objects/SymbolObject.h"
#include "platform/widgets/MapViewWidget.h"
#include "studio/Animation.h"
#include "studio/ObjectSelection.h"
#include "studio/PaneMapView.h"
#include "studio/PaneToolBars.h"
#include "studio/WorkFlow.h"
#include "tests/core/document/DocumentFixture.h"

namespace {

std::unique_ptr<TSymbolObject> BigSymbol(int32_t x, int32_t y)
{
    TSymbolArt style;
    InitSymbolArt(style.Rec);
    return std::make_unique<TSymbolObject>(*samples::Raster(15, 15, 0x405060), samples::Init(x, y), style, style);
}

// A path between two pixels of the map, with its two point objects.
void AddStraightPath(TObjectList& list, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    TPath style;
    style.Width = 3;
    TPathObject made(*samples::Raster(5, 5, 0x0F0F0F),
                     MakeObjectInitRec(0, 0, GenKindUser, NoGeoPosition, 0, "noID", false, false), style);
    auto& path = static_cast<TPathObject&>(list.AddCopy(made));
    for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
        TObjectPositionRec p{x, y, 0, 0};
        EXPECT_TRUE(TerrainPixelToGeo(x, y, p.Lon, p.Lat));
        auto& point = list.AddPathPoint(path.GetId(), MakeObjectInitRec(x, y, GenKindUser, p.Lon, p.Lat, "noID", true, false));
        path.Points.Add(point.GetId(), p);
    }
}

class ObjectSelectionPaneTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // A plate carree map of 160 x 100 pixels with margins 20 x 10, as drawn.
        TMapSettingsHolder& s = CurrentMapSettings();
        s.Rec.Projection = PlateCarreeProjection;
        s.Rec.Extract = TGeoBoundsRec{0, 16, 40, 50};
        s.Rec.MapWidth = 160;
        s.Rec.MapHeight = 100;
        s.Rec.MarginX = 20;
        s.Rec.MarginY = 10;
        SetDrawingSettings();
        // Symbol A, symbol B overlapping its lower right, a text; a path across
        // the top of A and one far from them.
        auto a = BigSymbol(60, 30);
        const int32_t aTop = a->GetTop(), aLeft = a->GetLeft();
        MapObjects->AddCopy(*a);
        MapObjects->AddCopy(*BigSymbol(70, 40));
        MapObjects->AddCopy(*samples::Text("Bern"));
        AddStraightPath(*MapObjects, aLeft - 30, aTop + 3, aLeft + 60, aTop + 3);
        AddStraightPath(*MapObjects, 140, 5, 140, 95);
        const std::string file = Folder + "Picks.OLR";
        WriteFile(file, DocumentBytes());
        ClearObjectList();
        ASSERT_TRUE(NewAnimationFromMapDocument(doc, file, Folder, false)) << doc.LastError;
        SetDrawingSettings();
        ASSERT_EQ(doc.Map.Objects.Count(), 9);
        doc.Map.Raster.Allocate(160, 100, rgkRGB);
        flow.DocumentOpen = true;
        pane = std::make_unique<TSelectionFrame>(flow);
        pane->resize(500, 400);
        pane->show();
        pane->SetAnimation(&doc);
        QObject::connect(pane.get(), &TSelectionFrame::SelectionChanged, [this] { ++picks; });
    }
    void TearDown() override
    {
        pane.reset();
        DocumentFixture::TearDown();
    }
    static void SetDrawingSettings()
    {
        AssignMapSettings(DrawingSettings(), CurrentMapSettings());
        TMapSettingsRec& d = DrawingSettings().Rec;
        d.DrawCentreLon = 8;
        d.DrawCentreLat = 45;
        d.DrawLonSpan = 16;
        d.DrawLatSpan = 10;
        d.VisibleBounds = TGeoBoundsRec{-180, 180, -90, 90};
        TopoLayer().GetMainRaster().Allocate(160, 100, rgkRGB);
    }

    TVectorObject& Object(int i) { return doc.Map.Objects.GetObject(i); }
    TPathObject& Path(int i) { return static_cast<TPathObject&>(Object(i)); }
    // The view pixel of a map-document position (the object's box origin + offset).
    QPoint At(int32_t bitmapX, int32_t bitmapY)
    {
        return pane->MapView().Widget()->BitmapToViewport().map(QPointF(bitmapX + 0.5, bitmapY + 0.5)).toPoint();
    }
    QPoint InBox(int i, int dx, int dy)
    {
        const TViewObject& item = pane->MapImage().Object(Object(i).GetViewIndex());
        return At(item.Left + dx, item.Top + dy);
    }
    void Click(QPoint p, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(pane->MapView().Widget()->viewport(), button, modifiers, p);
    }
    // The IDs collected, in order.
    std::vector<int32_t> Picked()
    {
        TObjectList list;
        pane->CollectSelection(list);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < list.Count(); ++i)
            ids.push_back(list.GetObject(i).GetId());
        return ids;
    }
    int32_t Id(int i) { return Object(i).GetId(); }

    TAnimationMapVideo doc;
    TWorkFlowList history;
    TWorkFlowManager flow{history};
    std::unique_ptr<TSelectionFrame> pane;
    int picks = 0;
};

TEST_F(ObjectSelectionPaneTest, ClicksPickItemsAndPathsWithShiftAndRightClick)
{
    ASSERT_TRUE(pane->MapView().Widget()->isEnabled());
    // The map with its margins, the objects at their places.
    EXPECT_EQ(pane->MapImage().BitmapWidth(), 180);
    EXPECT_EQ(pane->MapImage().BitmapHeight(), 110);
    EXPECT_EQ(pane->MapImage().Object(Object(0).GetViewIndex()).Left, Object(0).GetLeft() + 10);

    // A symbol by its item; another plain click replaces it.
    Click(InBox(0, 2, 12));
    EXPECT_EQ(Picked(), std::vector<int32_t>{Id(0)});
    EXPECT_EQ(picks, 1);
    Click(InBox(2, 1, 1));
    EXPECT_EQ(Picked(), std::vector<int32_t>{Id(2)});
    // Shift adds, Shift on a picked one removes.
    Click(InBox(0, 2, 12), Qt::ShiftModifier);
    EXPECT_EQ(Picked(), (std::vector<int32_t>{Id(2), Id(0)}));
    Click(InBox(2, 1, 1), Qt::ShiftModifier);
    EXPECT_EQ(Picked(), std::vector<int32_t>{Id(0)});

    // A path across symbol A: only the path is picked, A is unpicked with the rest.
    const TViewObject& a = pane->MapImage().Object(Object(0).GetViewIndex());
    Click(At(a.Left + 7, a.Top + 3));
    EXPECT_TRUE(Path(3).IsEditing());
    EXPECT_FALSE(Object(0).IsSelectedInView(pane->MapImage()));
    EXPECT_EQ(Picked(), std::vector<int32_t>{Id(3)});
    // A plain click on the second path unpicks the first; Shift adds it back,
    // and a Shift click on a picked path unpicks it.
    Click(At(150, 60));
    EXPECT_FALSE(Path(3).IsEditing());
    EXPECT_EQ(Picked(), std::vector<int32_t>{Id(6)});
    Click(At(a.Left - 10, a.Top + 3), Qt::ShiftModifier);
    EXPECT_EQ(Picked(), (std::vector<int32_t>{Id(3), Id(6)}));
    Click(At(150, 60), Qt::ShiftModifier);
    EXPECT_EQ(Picked(), std::vector<int32_t>{Id(3)});
    // Shift on a path over a picked symbol keeps the symbol picked.
    Click(InBox(0, 2, 12), Qt::ShiftModifier);
    Click(At(a.Left + 7, a.Top + 3), Qt::ShiftModifier);
    EXPECT_FALSE(Path(3).IsEditing());
    EXPECT_EQ(Picked(), std::vector<int32_t>{Id(0)});

    // A right click clears every pick.
    Click(At(150, 60), Qt::ShiftModifier);
    Click(InBox(2, 1, 1), Qt::ShiftModifier);
    ASSERT_EQ(Picked().size(), 3u);
    Click(At(5, 5), {}, Qt::RightButton);
    EXPECT_TRUE(Picked().empty());
    EXPECT_FALSE(Path(6).IsEditing());
    // An empty spot unpicks too.
    Click(InBox(2, 1, 1));
    Click(At(100, 90));
    EXPECT_TRUE(Picked().empty());
}

TEST_F(ObjectSelectionPaneTest, LaterOverlappingObjectWinsAndInvisibleOnesAreNeverFound)
{
    // Where A and B overlap, B (later in the view's order) is found.
    Click(InBox(1, 2, 2));
    EXPECT_EQ(Picked(), std::vector<int32_t>{Id(1)});
    TVectorObject* found = nullptr;
    const TViewObject& b = pane->MapImage().Object(Object(1).GetViewIndex());
    ASSERT_TRUE(FindObjectAt(doc.Map.Objects, pane->MapImage(), b.Left + 2, b.Top + 2, found, true));
    EXPECT_EQ(found, &Object(1));
    // Hidden, B gives way to A.
    Object(1).SetVisible(false);
    ASSERT_TRUE(FindObjectAt(doc.Map.Objects, pane->MapImage(), b.Left + 2, b.Top + 2, found, true));
    EXPECT_EQ(found, &Object(0));
    // Without paths a click on the line finds what lies under it.
    const TViewObject& a = pane->MapImage().Object(Object(0).GetViewIndex());
    ASSERT_TRUE(FindObjectAt(doc.Map.Objects, pane->MapImage(), a.Left + 7, a.Top + 3, found, true));
    EXPECT_EQ(found, &Object(3));
    ASSERT_TRUE(FindObjectAt(doc.Map.Objects, pane->MapImage(), a.Left + 7, a.Top + 3, found, false));
    EXPECT_EQ(found, &Object(0));
    // The bottom-right pixel of a box counts, the one past it does not.
    EXPECT_TRUE(FindObjectAt(doc.Map.Objects, pane->MapImage(), a.Left, a.Top + a.Height - 1, found, false));
    EXPECT_FALSE(FindObjectAt(doc.Map.Objects, pane->MapImage(), a.Left - 1, a.Top + a.Height, found, false));
}

TEST_F(ObjectSelectionPaneTest, EachPickedObjectIsCollectedOnceAndPathsWithoutTheirLook)
{
    TRGImage& view = pane->MapImage();
    Path(3).BeginEdit(&view);
    // A path in edit display that is also a selected item comes once, with the paths.
    Path(3).SetEditSelected(view, true);
    Object(2).SelectInView(view);
    Object(0).SelectInView(view);
    TObjectList list;
    CollectSelectedObjects(view, doc.Map.Objects, list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetObject(0).GetId(), Id(2));
    EXPECT_EQ(list.GetObject(1).GetId(), Id(0));
    EXPECT_EQ(list.GetObject(2).GetId(), Id(3));
    EXPECT_EQ(list.GetObject(2).GetBitmap().Width(), 0);
    // The original keeps its look.
    EXPECT_GT(Path(3).GetBitmap().Width(), 0);
}

TEST_F(ObjectSelectionPaneTest, ZoomBarAndNoDocument)
{
    TMapZoomFrame& zoom = *pane->ToolBarFrame->ZoomFrame;
    EXPECT_TRUE(zoom.ZoomInButton->isEnabled());
    EXPECT_FALSE(zoom.OneToOneButton->isEnabled());
    QTest::mouseClick(zoom.ZoomInButton, Qt::LeftButton);
    EXPECT_NEAR(pane->MapView().Zoom(), 141.42, 0.01);
    // Clicks still land on the objects' places.
    Click(InBox(2, 1, 1));
    EXPECT_EQ(Picked(), std::vector<int32_t>{Id(2)});
    pane->ResetZoom();
    EXPECT_DOUBLE_EQ(pane->MapView().Zoom(), 100.0);

    pane->SetAnimation(nullptr);
    EXPECT_FALSE(pane->MapView().Widget()->isEnabled());
    Click(At(5, 5));
    EXPECT_TRUE(Picked().empty());
}

} // namespace
