// The editing commands on a map view: hits, arrow moves, delete with paths and
// their points, copy, cut and paste, the stacking order, each as undo steps.
#include <gtest/gtest.h>

#include <set>

#include "core/document/ObjectClipboard.h"
#include "core/document/ObjectCommands.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/TextObject.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/objects/WorkList.h"
#include "core/settings/MapSettings.h"
#include "platform/Clipboard.h"
#include "tests/core/objects/SampleObjects.h"
#include "tests/support/CoreFixture.h"

namespace {

class ObjectCommandsTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        StartMapDrawModule();
        ResetMapSettings(CurrentMapSettings());
        CurrentMapSettings().Rec.MapWidth = 200;
        CurrentMapSettings().Rec.MapHeight = 100;
        view.ShowRG(*samples::Raster(200, 100, 0x808080));
        SetMainMapImage(&view);
        SetClipboardService(&clipboard);
        EditedPathId = -1;
    }
    void TearDown() override
    {
        SetClipboardService(nullptr);
        SetMainMapImage(nullptr);
        DiscardPendingMoves();
        ResetMapSettings(CurrentMapSettings());
        StopMapDrawModule();
        CoreFixture::TearDown();
    }

    TVectorObject& Add(std::unique_ptr<TVectorObject> object)
    {
        TObjectList one;
        one.AddCopy(*object);
        MapObjects->ApplyChanges(view, one, ChangeInsert);
        return MapObjects->GetObject(MapObjects->Count() - 1);
    }
    TVectorObject& AddText(const char* text, int32_t x, int32_t y)
    {
        auto t = samples::Text(text);
        t->SetPosition(TObjectPositionRec{x, y, 8.0, 47.0});
        return Add(std::move(t));
    }
    // A path with `points` point markers whose IDs its point list holds.
    int32_t AddPath(int32_t points)
    {
        auto path = samples::Path(0);
        const int32_t pathId = path->GetId();
        std::vector<std::unique_ptr<TPathPointObject>> markers;
        for (int32_t i = 0; i < points; ++i) {
            auto m = samples::PathPoint(pathId);
            m->SetPosition(TObjectPositionRec{20 + 30 * i, 40, 8.0 + i, 47.0});
            path->Points.Add(m->GetId(), m->GetPosition());
            markers.push_back(std::move(m));
        }
        Add(std::move(path));
        for (auto& m : markers)
            Add(std::move(m));
        return pathId;
    }
    void Select(const TVectorObject& o) { view.SelectObject(o.GetViewIndex()); }
    int32_t CountKind(uint8_t kind) const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < MapObjects->Count(); ++i)
            n += MapObjects->GetObject(i).GetKind() == kind;
        return n;
    }
    bool UndoStep(bool undo = true)
    {
        TObjectList changes;
        TWorkListResultRec result;
        if (!(undo ? ProcessManager->Undo(CurrentMapSettings(), changes, result)
                   : ProcessManager->Redo(CurrentMapSettings(), changes, result)))
            return false;
        if (result.ObjectsChanged)
            MapObjects->ApplyChanges(view, changes, result.ObjectChangeKind);
        undo ? ProcessManager->StepBack() : ProcessManager->StepForward();
        if (result.Linked)
            return UndoStep(undo);
        return true;
    }

    TRGImage view;
    MemoryClipboard clipboard;
};

TEST_F(ObjectCommandsTest, HitsTheFrontmostVisibleObject)
{
    TVectorObject& back = AddText("back", 50, 50);
    TVectorObject& front = AddText("front", 52, 51);
    const TViewObject item = view.Object(front.GetViewIndex());
    TVectorObject* hit = nullptr;
    ASSERT_TRUE(FindObjectAt(view, item.Left + 1, item.Top + 1, hit, false));
    EXPECT_EQ(hit, &front);
    front.SetVisible(false);
    ASSERT_TRUE(FindObjectAt(view, item.Left + 1, item.Top + 1, hit, false));
    EXPECT_EQ(hit, &back);
    EXPECT_FALSE(FindObjectAt(view, 199, 99, hit, true));
}

TEST_F(ObjectCommandsTest, ArrowMovesStopAtTheEdgeAndMergeIntoOneStep)
{
    TVectorObject& t = AddText("edge", 190, 50);
    Select(t);
    const TObjectPositionRec start = t.GetPosition();
    MoveSelectedObjects(view, 5, 0, false);
    for (int i = 0; i < 10; ++i)
        MoveSelectedObjects(view, 5, 0, true);
    EXPECT_EQ(WorkList->Count(), 1);
    const TViewObject item = view.Object(t.GetViewIndex());
    EXPECT_EQ(item.Left, view.BitmapWidth() - 2);   // two pixels still inside
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(MapObjects->GetObject(0).GetPosition().X, start.X);
}

TEST_F(ObjectCommandsTest, DeletingTheLastPointOfAPathDeletesThePathInOneStep)
{
    AddPath(1);
    Select(MapObjects->GetObject(1));
    DeleteSelectedObjects(view);
    EXPECT_EQ(MapObjects->Count(), 0);
    EXPECT_EQ(WorkList->Count(), 1);
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(CountKind(KindPath), 1);
    EXPECT_EQ(CountKind(KindPathPoint), 1);
}

TEST_F(ObjectCommandsTest, DeletingOnePointOfALongerPathIsTwoLinkedSteps)
{
    const int32_t pathId = AddPath(3);
    TVectorObject& middle = MapObjects->GetObject(2);
    const int32_t middleId = middle.GetId();
    Select(middle);
    DeleteSelectedObjects(view);
    ASSERT_EQ(WorkList->Count(), 2);
    EXPECT_TRUE(WorkList->GetAction(0).RedoLinked);
    EXPECT_TRUE(WorkList->GetAction(1).UndoLinked);
    TVectorObject* path = MapObjects->FindObject(pathId);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(static_cast<TPathObject*>(path)->Points.Count(), 2);
    ASSERT_TRUE(UndoStep());   // both halves at once
    EXPECT_EQ(WorkList->Position(), -1);
    EXPECT_NE(MapObjects->FindObject(middleId), nullptr);
    EXPECT_EQ(static_cast<TPathObject*>(MapObjects->FindObject(pathId))->Points.Count(), 3);
    ASSERT_TRUE(UndoStep(false));
    EXPECT_EQ(MapObjects->FindObject(middleId), nullptr);
    EXPECT_EQ(WorkList->Position(), 1);
}

TEST_F(ObjectCommandsTest, DeletingAPathTakesItsPointsAlong)
{
    const int32_t pathId = AddPath(3);
    static_cast<TPathObject*>(MapObjects->FindObject(pathId))->BeginEdit(&view);
    DeleteSelectedObjects(view);
    EXPECT_EQ(MapObjects->Count(), 0);
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(CountKind(KindPath), 1);
    EXPECT_EQ(CountKind(KindPathPoint), 3);
}

TEST_F(ObjectCommandsTest, CutOfPointsOnlyCopiesNothingButDeletes)
{
    AddPath(3);
    Select(MapObjects->GetObject(3));
    CutSelectedObjects(view);
    EXPECT_EQ(ObjectClipboard().CopiedObjects().Count(), 0);
    EXPECT_EQ(CountKind(KindPathPoint), 2);
}

TEST_F(ObjectCommandsTest, PastingTwiceMakesTwoIndependentGroups)
{
    TVectorObject& a = AddText("a", 30, 30);
    TVectorObject& b = AddText("b", 40, 35);
    const int32_t idA = a.GetId(), idB = b.GetId();
    Select(a);
    Select(b);
    CopySelectedObjects(view);
    EXPECT_EQ(ProcessManager->PasteAvailable, 1);
    PasteObjects(view, 100, 60);
    PasteObjects(view, 150, 20);
    ASSERT_EQ(MapObjects->Count(), 6);
    std::set<int32_t> ids;
    for (int32_t i = 0; i < 6; ++i)
        ids.insert(MapObjects->GetObject(i).GetId());
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_TRUE(ids.count(idA) && ids.count(idB));
    EXPECT_EQ(MapObjects->GetObject(2).GetPosition().X, 100);
    EXPECT_EQ(MapObjects->GetObject(3).GetPosition().X, 110);
    EXPECT_EQ(MapObjects->GetObject(3).GetPosition().Y, 65);
    EXPECT_EQ(MapObjects->GetObject(4).GetPosition().X, 150);
    EXPECT_EQ(WorkList->Count(), 2);
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(MapObjects->Count(), 4);
}

TEST_F(ObjectCommandsTest, PasteNearTheEdgeClampsEachObject)
{
    AddText("a", 30, 30);
    AddText("b", 80, 30);
    Select(MapObjects->GetObject(0));
    Select(MapObjects->GetObject(1));
    CopySelectedObjects(view);
    PasteObjects(view, 190, 95);
    EXPECT_EQ(MapObjects->GetObject(2).GetPosition().X, 190);
    EXPECT_EQ(MapObjects->GetObject(3).GetPosition().X, 199);   // compressed against the edge
}

TEST_F(ObjectCommandsTest, PastedTownLabelBecomesAUserObjectWhileItsTwinLives)
{
    Add(samples::Text("Bern", GenKindTown, "T5"));
    Select(MapObjects->GetObject(0));
    CopySelectedObjects(view);
    PasteObjects(view, 60, 60);
    EXPECT_EQ(MapObjects->GetObject(1).GetGenKey(), "noID");
    EXPECT_FALSE(MapObjects->GetObject(1).IsGenerated());
    // Once the generated label is deleted, pasting brings it back as generated.
    view.DeselectAll();
    Select(MapObjects->GetObject(0));
    DeleteSelectedObjects(view);
    EXPECT_TRUE(CurrentGenEditList().DeleteObjectExists("T5"));
    PasteObjects(view, 70, 70);
    const TVectorObject& back = MapObjects->GetObject(MapObjects->Count() - 1);
    EXPECT_EQ(back.GetGenKey(), "T5");
    EXPECT_TRUE(back.IsGenerated());
    EXPECT_FALSE(CurrentGenEditList().DeleteObjectExists("T5"));
}

TEST_F(ObjectCommandsTest, OtherProgramsTextAndPicturesPasteAsNewObjects)
{
    auto text = std::make_unique<QMimeData>();
    text->setText(QString(300, QChar('x')));
    clipboard.SetMimeData(std::move(text));
    ObjectClipboard().ClipboardChanged();
    EXPECT_EQ(ProcessManager->PasteAvailable, 1);
    PasteObjects(view, 10, 10);
    ASSERT_EQ(MapObjects->Count(), 1);
    EXPECT_EQ(MapObjects->GetObject(0).GetKind(), KindText);
    EXPECT_EQ(static_cast<const TTextObject&>(MapObjects->GetObject(0)).CurrentStyle.Text.str().size(), 255u);
    // A picture and an SVG document: the smaller one in bytes.
    auto both = std::make_unique<QMimeData>();
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    both->setImageData(image);
    both->setData(SvgMimeType, "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='300'>"
                               "<rect width='400' height='300' fill='blue'/></svg>");
    clipboard.SetMimeData(std::move(both));
    PasteObjects(view, 20, 20);
    ASSERT_EQ(MapObjects->Count(), 2);
    EXPECT_EQ(MapObjects->GetObject(1).GetKind(), KindPicture);
    clipboard.Clear();
    ObjectClipboard().ClipboardChanged();
    EXPECT_EQ(ProcessManager->PasteAvailable, 0);
    PasteObjects(view, 30, 30);
    EXPECT_EQ(MapObjects->Count(), 2);
}

TEST_F(ObjectCommandsTest, ArrangeIsOneStepThatUndoRestores)
{
    TVectorObject& back = AddText("back", 50, 50);
    AddText("front", 52, 51);
    const int32_t backId = back.GetId();
    Select(back);
    ArrangeToFront(view);
    EXPECT_EQ(MapObjects->GetObject(1).GetId(), backId);
    EXPECT_EQ(WorkList->Count(), 1);
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(MapObjects->GetObject(0).GetId(), backId);
}

TEST_F(ObjectCommandsTest, MouseMovesAreRecordedTogetherUnlessAMapRunPlacesThem)
{
    TVectorObject& a = AddText("a", 30, 30);
    TVectorObject& b = AddText("b", 60, 30);
    view.MoveObject(a.GetViewIndex(), 5, 0);
    view.MoveObject(b.GetViewIndex(), 0, 5);
    NoteMovedObject(a.GetViewIndex());
    NoteMovedObject(b.GetViewIndex());
    NoteMovedObject(a.GetViewIndex());
    RecordPendingMoves(view);
    EXPECT_EQ(WorkList->Count(), 1);
    EXPECT_EQ(static_cast<TWorkListOLChanged&>(WorkList->GetAction(0)).ObjectsAfter.Count(), 2);
    EXPECT_FALSE(HasPendingMoves());
    ProcessManager->Batch = 1;
    view.MoveObject(a.GetViewIndex(), 5, 0);
    NoteMovedObject(a.GetViewIndex());
    RecordPendingMoves(view);
    EXPECT_EQ(WorkList->Count(), 1);
    ProcessManager->Batch = 0;
}

} // namespace
