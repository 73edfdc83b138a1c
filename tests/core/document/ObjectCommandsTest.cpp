// The editing commands on a map view: hits, arrow moves, delete with paths and
// their points, copy, cut and paste, the stacking order, each as undo steps.
#include <gtest/gtest.h>

#include <set>

#include "core/document/ObjectClipboard.h"
#include "core/document/ObjectCommands.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/TextObject.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/objects/WorkList.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"
#include "platform/BinaryStream.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/MapSettings.h"
#include "platform/Clipboard.h"
#include "tests/core/objects/SampleObjects.h"
#include "tests/support/CoreFixture.h"

namespace {

// Runs the editing commands against a view, the object list and the undo list together, and checks
// positions, counts and recorded steps. The fixture connects its own view and in-memory clipboard
// to the global modules for the length of a test. Its Add helpers put objects in without recording
// a step, so the step counts in the tests come from the commands alone. UndoStep then replays
// steps in either direction through the same list and view. A second fixture repeats the moves
// with margins around the map, where view pixels and map pixels differ.
class ObjectCommandsTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        StartMapDrawModule();
        ResetMapSettings(CurrentMapSettings());
        CurrentMapSettings().Rec.MapWidth = 200;
        CurrentMapSettings().Rec.MapHeight = 100;
        // The image is as large as the map set above, so without margins a view pixel and a map
        // pixel are the same.
        view.ShowRG(*samples::Raster(200, 100, 0x808080));
        SetMainMapImage(&view);
        SetClipboardService(&clipboard);
        // This is a global, so it is reset to keep the path edited in one test out of the next.
        EditedPathId = -1;
    }
    void TearDown() override
    {
        // The clipboard and the view are members of the fixture. Both global pointers are cleared
        // before the fixture goes away, or they would point at destroyed objects.
        SetClipboardService(nullptr);
        SetMainMapImage(nullptr);
        DiscardPendingMoves();
        ResetMapSettings(CurrentMapSettings());
        StopMapDrawModule();
        CoreFixture::TearDown();
    }

    TVectorObject& Add(std::unique_ptr<TVectorObject> object)
    {
        // The object goes in through a list of one, as an insert change on both map and view. The
        // list takes a copy, so the returned reference is to the map's own last object and not to
        // the argument, which ends with this call. The ID survives the copy; AddPath relies on
        // that when it returns an ID taken beforehand.
        TObjectList one;
        one.AddCopy(*object);
        MapObjects->ApplyChanges(view, one, ChangeInsert);
        return MapObjects->GetObject(MapObjects->Count() - 1);
    }
    TVectorObject& AddText(const char* text, int32_t x, int32_t y)
    {
        auto t = samples::Text(text);
        // The geographic position is the same for every text, whatever its pixel. A test that
        // checks longitude and latitude after a move therefore sees whether the move worked them
        // out anew.
        t->SetPosition(TObjectPositionRec{x, y, 8.0, 47.0});
        return Add(std::move(t));
    }
    // A path with `points` point markers whose IDs its point list holds.
    int32_t AddPath(int32_t points)
    {
        // Path and markers refer to each other: a marker is made with the path's ID, and the
        // path's point list holds the marker's ID. That is why all of them are built before the
        // first is added. The path goes in first, so on an empty map it has index 0 and the
        // markers follow from 1, at x = 20, 50, 80 and y = 40.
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
        // Undo and Redo fill in what has to change, and the caller carries it out: first the
        // objects in list and view, then the position in the work list. False means there was no
        // step to take.
        TObjectList changes;
        TWorkListResultRec result;
        if (!(undo ? ProcessManager->Undo(CurrentMapSettings(), changes, result)
                   : ProcessManager->Redo(CurrentMapSettings(), changes, result)))
            return false;
        if (result.ObjectsChanged)
            MapObjects->ApplyChanges(view, changes, result.ObjectChangeKind);
        // The position has to move before the recursion, or the linked call would fetch the same
        // action again. Two linked steps undone from position 1 thus end at -1 with one call.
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
    // The front text is shifted by (2, 1) from the back one, so a pixel just inside its corner
    // lies on both. Hiding the front text must let the same pixel hit the back one.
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
    // The false starts a new step and the true calls join it. Eleven moves of 5 would take the
    // text 55 pixels on from 190, far past the width of 200, so it stops with its left edge at
    // 198. One undo then has to return to the position before the first move, not just before the
    // last.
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
    // Index 1 is the path's single marker. Without it the path has no points left, so both go, and
    // in one step; a longer path takes two linked steps in the next test.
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
    // The ID is kept because the reference cannot be used once the object is deleted. After each
    // step below the objects are looked up again by ID.
    const int32_t middleId = middle.GetId();
    Select(middle);
    DeleteSelectedObjects(view);
    ASSERT_EQ(WorkList->Count(), 2);
    // Links are kept for both directions: the first action pulls the second along on redo, and the
    // second pulls the first along on undo.
    EXPECT_TRUE(WorkList->GetAction(0).RedoLinked);
    EXPECT_TRUE(WorkList->GetAction(1).UndoLinked);
    TVectorObject* path = MapObjects->FindObject(pathId);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(static_cast<TPathObject*>(path)->Points.Count(), 2);
    ASSERT_TRUE(UndoStep());   // both halves at once
    // Position -1 means that no step is applied, and 1 that both are.
    EXPECT_EQ(WorkList->Position(), -1);
    EXPECT_NE(MapObjects->FindObject(middleId), nullptr);
    EXPECT_EQ(static_cast<TPathObject*>(MapObjects->FindObject(pathId))->Points.Count(), 3);
    ASSERT_TRUE(UndoStep(false));
    EXPECT_EQ(MapObjects->FindObject(middleId), nullptr);
    EXPECT_EQ(WorkList->Position(), 1);
}

TEST_F(ObjectCommandsTest, APathIsTooShortBelowTwoPointsAndDeletingOneOfTwoKeepsIt)
{
    for (const auto& [points, tooShort] : {std::pair{1, true}, std::pair{2, false}, std::pair{3, false}}) {
        // List and view are emptied together, since each object refers to its view item by index.
        MapObjects->Clear();
        view.RemoveAllObjects();
        const int32_t pathId = AddPath(points);
        EXPECT_EQ(MapObjects->PathTooShort(pathId), tooShort) << points << " points";
        // Points of another path do not count.
        AddPath(2);
        EXPECT_EQ(MapObjects->PathTooShort(pathId), tooShort) << points << " points beside another path";
    }
    MapObjects->Clear();
    view.RemoveAllObjects();
    WorkList->Clear();
    const int32_t pathId = AddPath(2);
    const int32_t firstId = MapObjects->GetObject(1).GetId();
    // The list holds the path at 0 and its markers at 1 and 2, so this removes the second marker.
    // The path had two points before the delete and was not too short, so it stays with one; it
    // goes only when its last point is deleted.
    Select(MapObjects->GetObject(2));
    DeleteSelectedObjects(view);
    auto* path = static_cast<TPathObject*>(MapObjects->FindObject(pathId));
    ASSERT_NE(path, nullptr) << "the path lost one of two points and stays";
    ASSERT_EQ(path->Points.Count(), 1);
    int32_t id;
    TObjectPositionRec pos;
    path->Points.GetItem(0, id, pos);
    EXPECT_EQ(id, firstId);
    EXPECT_EQ(CountKind(KindPathPoint), 1);
    EXPECT_EQ(WorkList->Count(), 2);
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(static_cast<TPathObject*>(MapObjects->FindObject(pathId))->Points.Count(), 2);
    EXPECT_EQ(CountKind(KindPathPoint), 2);
}

TEST_F(ObjectCommandsTest, DeletingAPathTakesItsPointsAlong)
{
    const int32_t pathId = AddPath(3);
    // BeginEdit takes the place of Select here: the path being edited is what the delete acts on.
    // One undo has to bring back the path and all three markers.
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
    // A marker is not copied without its path, so the clipboard list stays empty, yet the cut
    // still deletes the marker and two remain.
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
    // The first copied object lands on the given pixel and the others keep their distance from it.
    // Text a moves from (30, 30) to (100, 60), so b moves from (40, 35) to (110, 65).
    PasteObjects(view, 100, 60);
    PasteObjects(view, 150, 20);
    ASSERT_EQ(MapObjects->Count(), 6);
    std::set<int32_t> ids;
    for (int32_t i = 0; i < 6; ++i)
        ids.insert(MapObjects->GetObject(i).GetId());
    EXPECT_EQ(ids.size(), 6u);
    // Six different IDs, with both originals among them, mean that neither paste reused an ID from
    // the copy or from the other paste.
    EXPECT_TRUE(ids.count(idA) && ids.count(idB));
    EXPECT_EQ(MapObjects->GetObject(2).GetPosition().X, 100);
    EXPECT_EQ(MapObjects->GetObject(3).GetPosition().X, 110);
    EXPECT_EQ(MapObjects->GetObject(3).GetPosition().Y, 65);
    EXPECT_EQ(MapObjects->GetObject(4).GetPosition().X, 150);
    EXPECT_EQ(WorkList->Count(), 2);
    // Each paste is a step of its own, so one undo takes away the second pair and leaves four
    // objects.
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
    // The shift is 160, which would put the second text at 240. It is held at 199, the last column
    // of the 200 pixels, so the distance of 50 shrinks to 9.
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
    // The generated label with key T5 is still on the map, and a key may stand for one object. The
    // copy therefore gets the key noID and counts as a user object.
    EXPECT_EQ(MapObjects->GetObject(1).GetGenKey(), "noID");
    EXPECT_FALSE(MapObjects->GetObject(1).IsGenerated());
    // Once the generated label is deleted, pasting brings it back as generated.
    view.DeselectAll();
    // Only the original is selected now, so the delete leaves the pasted copy alone. Deleting a
    // generated label also enters its key in the edit list as deleted.
    Select(MapObjects->GetObject(0));
    DeleteSelectedObjects(view);
    EXPECT_TRUE(CurrentGenEditList().DeleteObjectExists("T5"));
    // The clipboard still holds the first copy with its key. As no object has T5 any more, the
    // paste may keep it, and it must also take the deletion out of the edit list.
    PasteObjects(view, 70, 70);
    const TVectorObject& back = MapObjects->GetObject(MapObjects->Count() - 1);
    EXPECT_EQ(back.GetGenKey(), "T5");
    EXPECT_TRUE(back.IsGenerated());
    EXPECT_FALSE(CurrentGenEditList().DeleteObjectExists("T5"));
}

TEST_F(ObjectCommandsTest, OtherProgramsTextAndPicturesPasteAsNewObjects)
{
    auto text = std::make_unique<QMimeData>();
    // 300 characters are more than the text field holds; the pasted object keeps the first 255.
    text->setText(QString(300, QChar('x')));
    clipboard.SetMimeData(std::move(text));
    // The test reports the clipboard change itself, which brings PasteAvailable up to date.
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
    // The clipboard offers two formats of one content, and the paste must make a single picture
    // from them, not one object for each.
    PasteObjects(view, 20, 20);
    ASSERT_EQ(MapObjects->Count(), 2);
    EXPECT_EQ(MapObjects->GetObject(1).GetKind(), KindPicture);
    clipboard.Clear();
    ObjectClipboard().ClipboardChanged();
    EXPECT_EQ(ProcessManager->PasteAvailable, 0);
    PasteObjects(view, 30, 30);
    EXPECT_EQ(MapObjects->Count(), 2);
}

TEST_F(ObjectCommandsTest, APastedPathKeepsItsPointsThroughARedrawAndASaveAndComesAlongToThePastePixel)
{
    const int32_t pathId = AddPath(3);   // points at (20, 40), (50, 40), (80, 40)
    auto* path = static_cast<TPathObject*>(MapObjects->FindObject(pathId));
    // The position is read before the paste so that the target is exactly (30, 20) away from the
    // path. The whole group should move by that amount, which takes the points to x = 50, 80, 110
    // and y = 60.
    const int32_t pathX = path->GetPosition().X, pathY = path->GetPosition().Y;
    path->BeginEdit(&view);
    CopySelectedObjects(view);
    const int32_t before = MapObjects->Count();
    PasteObjects(view, pathX + 30, pathY + 20);
    // The path and a point object for each of its points, one step.
    ASSERT_EQ(MapObjects->Count(), before + 4);
    ASSERT_EQ(WorkList->Count(), 1);
    const TPathObject* pasted = nullptr;
    // The search begins at the old count, so it can find the pasted path but not the original.
    for (int32_t i = before; i < MapObjects->Count(); ++i)
        if (MapObjects->GetObject(i).GetKind() == KindPath)
            pasted = static_cast<const TPathObject*>(&MapObjects->GetObject(i));
    ASSERT_NE(pasted, nullptr);
    const int32_t pastedId = pasted->GetId();
    EXPECT_NE(pastedId, pathId);
    const auto expectPoints = [&](const char* when) {
        SCOPED_TRACE(when);
        // The path is looked up anew on each call, because the list is replaced between the calls.
        auto* p = static_cast<TPathObject*>(MapObjects->FindObject(pastedId));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->Points.Count(), 3);
        for (int32_t k = 0; k < 3; ++k) {
            int32_t id;
            TObjectPositionRec pos;
            p->Points.GetItem(k, id, pos);
            // The cast gives null both when no object has the ID and when it belongs to something
            // other than a marker. The marker must also name the pasted path as its own; a copy
            // that kept the old IDs would still be tied to the original.
            const auto* point = dynamic_cast<const TPathPointObject*>(MapObjects->FindObject(id));
            ASSERT_NE(point, nullptr) << k;
            EXPECT_EQ(point->GetPathId(), pastedId);
            // The group kept its shape: every point moved by the paste offset.
            EXPECT_EQ(pos.X, 20 + 30 * k + 30) << k;
            EXPECT_EQ(pos.Y, 40 + 20) << k;
            EXPECT_EQ(point->GetPosition().X, pos.X);
            EXPECT_EQ(point->GetPosition().Y, pos.Y);
        }
    };
    expectPoints("after the paste");
    // A redraw rebuilds every path from its point objects.
    MapObjects->SyncPathPoints(*static_cast<TPathObject*>(MapObjects->FindObject(pastedId)));
    expectPoints("after a redraw");
    // Saved and read back.
    BinaryStream stream;
    MapObjects->SaveToStream(stream);
    // Saving leaves the stream at its end, so it is rewound before reading.
    stream.Seek(0);
    TObjectList reread;
    reread.LoadFromStream(stream);
    MapObjects->CopyFrom(reread);
    MapObjects->SyncPathPoints(*static_cast<TPathObject*>(MapObjects->FindObject(pastedId)));
    expectPoints("after a save and reopen");
    // The original path kept its own points.
    EXPECT_EQ(static_cast<TPathObject*>(MapObjects->FindObject(pathId))->Points.Count(), 3);
}

TEST_F(ObjectCommandsTest, APastedGeneratedObjectNeverTakesAnIdTheMapUses)
{
    // Copied in another editor: a town label whose ID this map gives a text of its own.
    TVectorObject& mine = AddText("mine", 50, 50);
    const int32_t mineId = mine.GetId();
    TObjectList other;
    other.AddCopy(*samples::Text("Bern", GenKindTown, "T5"));
    other.AddCopy(*samples::Text("10° E", GenKindGraticule, "G10E"));
    // The first label is forced onto an ID that is taken here and the second onto a free one. The
    // first must get a new ID and still keep its key T5, since no object on this map has that key.
    other.GetObject(0).Header.Id = mineId;
    other.GetObject(1).Header.Id = mineId + 1000;   // free here: it stays
    ObjectClipboard().Copy(other);
    PasteObjects(view, 100, 60);
    ASSERT_EQ(MapObjects->Count(), 3);
    const TVectorObject& label = MapObjects->GetObject(1);
    EXPECT_EQ(label.GetGenKey(), "T5");
    EXPECT_TRUE(label.IsGenerated());
    EXPECT_NE(label.GetId(), mineId);
    EXPECT_EQ(MapObjects->GetObject(2).GetId(), mineId + 1000);
    // Looking up the ID must still lead to the map's own text, not to the pasted label.
    EXPECT_EQ(MapObjects->FindObject(mineId), &MapObjects->GetObject(0));
    // Undoing the paste takes the pasted objects only.
    ASSERT_TRUE(UndoStep());
    ASSERT_EQ(MapObjects->Count(), 1);
    EXPECT_EQ(MapObjects->GetObject(0).GetId(), mineId);
    EXPECT_EQ(static_cast<const TTextObject&>(MapObjects->GetObject(0)).CurrentStyle.Text.str(), "mine");
}

TEST_F(ObjectCommandsTest, ArrangeIsOneStepThatUndoRestores)
{
    TVectorObject& back = AddText("back", 50, 50);
    AddText("front", 52, 51);
    const int32_t backId = back.GetId();
    Select(back);
    // The back text starts at index 0, the rear of the stack, and moves to index 1. Undo has to
    // restore the order and not just the object.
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
    // Moving the item changes the view alone. The object is noted afterwards, and
    // RecordPendingMoves turns all noted ones into one step and empties the list.
    view.MoveObject(a.GetViewIndex(), 5, 0);
    view.MoveObject(b.GetViewIndex(), 0, 5);
    NoteMovedObject(a.GetViewIndex());
    NoteMovedObject(b.GetViewIndex());
    // Object a is noted a second time, yet the step holds two objects and not three.
    NoteMovedObject(a.GetViewIndex());
    RecordPendingMoves(view);
    EXPECT_EQ(WorkList->Count(), 1);
    EXPECT_EQ(static_cast<TWorkListOLChanged&>(WorkList->GetAction(0)).ObjectsAfter.Count(), 2);
    EXPECT_FALSE(HasPendingMoves());
    // While Batch is set, moves come from a map run and not from the user, so the same calls must
    // leave the work list at one step.
    ProcessManager->Batch = 1;
    view.MoveObject(a.GetViewIndex(), 5, 0);
    NoteMovedObject(a.GetViewIndex());
    RecordPendingMoves(view);
    EXPECT_EQ(WorkList->Count(), 1);
    ProcessManager->Batch = 0;
}

// A fixed-size map wider than its extract: the view shows the 200 x 100 map
// inside 40 x 20 pixels of margin, so every item stands 20 right and 10 down
// of its object's map position.
class ObjectCommandsMarginTest : public ObjectCommandsTest {
protected:
    void SetUp() override
    {
        // The base goes first because it resets the settings, which would wipe out the margins set
        // here, and shows the view without any.
        ObjectCommandsTest::SetUp();
        CurrentMapSettings().Rec.MarginX = 40;
        CurrentMapSettings().Rec.MarginY = 20;
        CurrentMapSettings().Rec.FixedSize = 1;
        view.ShowRGWithMargin(*samples::Raster(200, 100, 0x808080), 40, 20, clWhite, false);
        // Markers move only where the map's own raster gives a geographic position.
        AssignRG(TopoLayer().RasterOf(MainSlot), *samples::Raster(200, 100, 0x808080));
        SetMainLayerSlot(MainSlot);
    }
    // The object's map position against the map position its view item shows.
    static void ExpectItemMatches(const TRGImage& view, const TVectorObject& o)
    {
        const TViewObject& item = view.Object(o.GetViewIndex());
        // MarginX and MarginY are totals for both sides, so half of each lies before the map: 40 /
        // 2 = 20 pixels on the left and 20 / 2 = 10 at the top.
        EXPECT_EQ(item.Left - view.MarginX() / 2, o.GetLeft()) << "object " << o.GetId();
        EXPECT_EQ(item.Top - view.MarginY() / 2, o.GetTop()) << "object " << o.GetId();
    }
    // The position of the object with that ID in the current list.
    TObjectPositionRec PositionOf(int32_t id) const
    {
        const TVectorObject* o = MapObjects->FindObject(id);
        EXPECT_NE(o, nullptr);
        // EXPECT does not end the function, so a missing object gives a zero position here and not
        // a null access.
        return o ? o->GetPosition() : TObjectPositionRec{};
    }
    TObjectPositionRec PathPointPosition(int32_t pathId, int32_t index) const
    {
        // This reads the path's own point list and not the marker, so that a test can tell when
        // the two disagree.
        const auto* path = static_cast<const TPathObject*>(MapObjects->FindObject(pathId));
        int32_t id = 0;
        TObjectPositionRec pos{};
        path->Points.GetItem(index, id, pos);
        return pos;
    }
};

TEST_F(ObjectCommandsMarginTest, ArrowMovesShiftByTheKeyedPixelsAndUndoPutsBack)
{
    // Each row: the keyed move; the text starts at map (100, 50).
    const struct {
        int32_t dx, dy;
    } moves[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {7, -3}};
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << "move " << m.dx << ", " << m.dy);
        // Each row ends after a redo with the text still moved, so the next one starts from an
        // empty map and work list.
        MapObjects->Clear();
        view.RemoveAllObjects();
        WorkList->Clear();
        TVectorObject& t = AddText("moved", 100, 50);
        const int32_t id = t.GetId();
        ExpectItemMatches(view, t);
        Select(t);
        MoveSelectedObjects(view, m.dx, m.dy, false);
        EXPECT_EQ(PositionOf(id).X, 100 + m.dx);
        EXPECT_EQ(PositionOf(id).Y, 50 + m.dy);
        ExpectItemMatches(view, *MapObjects->FindObject(id));
        // The geographic position follows the map pixel, not the view pixel.
        double lon = 0, lat = 0;
        // The expected values come from the map pixel. With the margin the same spot is at 120 +
        // dx, 60 + dy in the view, and using that would give another longitude and latitude. The
        // text was added with a fixed 8.0 and 47.0, so the move has to set both.
        ASSERT_TRUE(MainViewPixelToGeo(100 + m.dx, 50 + m.dy, lon, lat));
        EXPECT_DOUBLE_EQ(PositionOf(id).Lon, lon);
        EXPECT_DOUBLE_EQ(PositionOf(id).Lat, lat);
        // The step records the position before and after.
        ASSERT_EQ(WorkList->Count(), 1);
        const auto& step = static_cast<TWorkListOLChanged&>(WorkList->GetAction(0));
        EXPECT_EQ(step.ObjectsBefore.GetObject(0).GetPosition().X, 100);
        EXPECT_EQ(step.ObjectsAfter.GetObject(0).GetPosition().X, 100 + m.dx);
        EXPECT_EQ(step.ObjectsAfter.GetObject(0).GetPosition().Y, 50 + m.dy);
        ASSERT_TRUE(UndoStep());
        EXPECT_EQ(PositionOf(id).X, 100);
        EXPECT_EQ(PositionOf(id).Y, 50);
        ExpectItemMatches(view, *MapObjects->FindObject(id));
        ASSERT_TRUE(UndoStep(false));
        EXPECT_EQ(PositionOf(id).X, 100 + m.dx);
        EXPECT_EQ(PositionOf(id).Y, 50 + m.dy);
    }
}

TEST_F(ObjectCommandsMarginTest, MergedArrowRunUndoesToTheStart)
{
    TVectorObject& t = AddText("run", 100, 50);
    const int32_t id = t.GetId();
    Select(t);
    // The first move opens the step and the next two join it although the direction changes. They
    // add up to (2, 1), which gives (102, 51).
    MoveSelectedObjects(view, 1, 0, false);
    MoveSelectedObjects(view, 1, 0, true);
    MoveSelectedObjects(view, 0, 1, true);
    EXPECT_EQ(WorkList->Count(), 1);
    EXPECT_EQ(PositionOf(id).X, 102);
    EXPECT_EQ(PositionOf(id).Y, 51);
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(PositionOf(id).X, 100);
    EXPECT_EQ(PositionOf(id).Y, 50);
}

TEST_F(ObjectCommandsMarginTest, MouseDragAndResizeKeepTheMapPosition)
{
    // The same drag and resize on the map without and with margins must leave
    // the objects at the same map positions.
    struct Result {
        TObjectPositionRec dragged, resized;
        int32_t resizedWidth;
    };
    const auto run = [&](int32_t marginX, int32_t marginY) {
        MapObjects->Clear();
        view.RemoveAllObjects();
        WorkList->Clear();
        CurrentMapSettings().Rec.MarginX = marginX;
        CurrentMapSettings().Rec.MarginY = marginY;
        // The view is shown again with this run's margins, replacing those from SetUp, and must
        // agree with the settings just written.
        view.ShowRGWithMargin(*samples::Raster(200, 100, 0x808080), marginX, marginY, clWhite, false);
        TVectorObject& dragged = AddText("dragged", 60, 40);
        TVectorObject& resized = AddText("resized", 140, 60);
        const int32_t dragId = dragged.GetId(), resizeId = resized.GetId();
        // A drag of (13, -4) and a resize by (10, 6) that keeps the top-left corner.
        view.MoveObject(dragged.GetViewIndex(), 13, -4);
        // The resize is written straight into the view item, and ObjectChanged tells the view
        // about it. Left and Top are not touched, so the top-left corner stays where it is.
        TViewObject& item = view.Object(resized.GetViewIndex());
        item.Width += 10;
        item.Height += 6;
        view.ObjectChanged(resized.GetViewIndex());
        NoteMovedObject(dragged.GetViewIndex());
        NoteMovedObject(resized.GetViewIndex());
        RecordPendingMoves(view);
        EXPECT_EQ(WorkList->Count(), 1);
        // The results are taken before the undo below puts both objects back. The lambda then
        // checks that one undo restores the drag and the resize together.
        const Result r{PositionOf(dragId), PositionOf(resizeId), MapObjects->FindObject(resizeId)->GetBitmap().Width()};
        ExpectItemMatches(view, *MapObjects->FindObject(dragId));
        // Undo puts both back where they were.
        EXPECT_TRUE(UndoStep());
        EXPECT_EQ(PositionOf(dragId).X, 60);
        EXPECT_EQ(PositionOf(dragId).Y, 40);
        EXPECT_EQ(PositionOf(resizeId).X, 140);
        EXPECT_EQ(PositionOf(resizeId).Y, 60);
        const TViewObject& back = view.Object(MapObjects->FindObject(dragId)->GetViewIndex());
        EXPECT_EQ(back.Left - marginX / 2, MapObjects->FindObject(dragId)->GetLeft());
        EXPECT_EQ(back.Top - marginY / 2, MapObjects->FindObject(dragId)->GetTop());
        return r;
    };
    // The run without margins is the reference. A drag by (13, -4) takes (60, 40) to (73, 36), and
    // the framed run must give the same map position and not one shifted by its 20 and 10 pixels.
    const Result plain = run(0, 0);
    const Result framed = run(40, 20);
    EXPECT_EQ(plain.dragged.X, 73);
    EXPECT_EQ(plain.dragged.Y, 36);
    EXPECT_EQ(framed.dragged.X, 73);
    EXPECT_EQ(framed.dragged.Y, 36);
    EXPECT_DOUBLE_EQ(framed.dragged.Lon, plain.dragged.Lon);
    // Rules out that the two widths below agree merely because both are zero.
    EXPECT_GT(plain.resizedWidth, 0);
    EXPECT_EQ(framed.resizedWidth, plain.resizedWidth);
    EXPECT_EQ(framed.resized.X, plain.resized.X);
    EXPECT_EQ(framed.resized.Y, plain.resized.Y);
}

TEST_F(ObjectCommandsMarginTest, PathPointMovesByKeyAndByDragReachThePath)
{
    const int32_t pathId = AddPath(3);   // points at map (20, 40), (50, 40), (80, 40)
    TVectorObject& middle = MapObjects->GetObject(2);
    const int32_t middleId = middle.GetId();
    ExpectItemMatches(view, middle);
    // The marker, its view item and the path's point all at one map position.
    const auto expectAt = [&](int32_t x, int32_t y) {
        // A move has to reach three places: the marker, the matching entry in the path's point
        // list, and the view item with its margin. Index 1 is the middle one of the three points.
        EXPECT_EQ(PositionOf(middleId).X, x);
        EXPECT_EQ(PositionOf(middleId).Y, y);
        EXPECT_EQ(PathPointPosition(pathId, 1).X, x);
        EXPECT_EQ(PathPointPosition(pathId, 1).Y, y);
        ExpectItemMatches(view, *MapObjects->FindObject(middleId));
    };
    // An arrow move of the marker.
    Select(middle);
    MoveSelectedObjects(view, 1, 2, false);
    expectAt(51, 42);
    ASSERT_TRUE(UndoStep());
    expectAt(50, 40);
    // A drag of the marker, committed when the mouse is let go.
    view.DeselectAll();
    // The undo above put objects back into the list, so the marker is fetched again by its ID and
    // the earlier reference is no longer used.
    auto* point = static_cast<TPathPointObject*>(MapObjects->FindObject(middleId));
    // The drags add up to (7, -3), which takes the marker from (50, 40) to (57, 37). The step is
    // recorded at the commit, so one undo takes back both drags.
    DragPathPoint(view, *point, 5, -3);
    DragPathPoint(view, *point, 2, 0);
    CommitPathPointMove(view, *point);
    expectAt(57, 37);
    ASSERT_TRUE(UndoStep());
    expectAt(50, 40);
}

} // namespace
