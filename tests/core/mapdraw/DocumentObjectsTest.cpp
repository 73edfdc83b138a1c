#include "MapRunFixture.h"

#include "core/graphics/MapViewObjects.h"
#include "core/objects/WorkListResult.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/Folders.h"

namespace {
// The document's own hand-over on the plain drawers of the map-run fixture, and
// objects placed by hand on a 30 x 20 map of the extract 90 W .. 90 E, 45 S .. 45 N.
class DocumentObjectsTest : public MapRunTest {
protected:
    void SetUp() override
    {
        MapRunTest::SetUp();
        SetObjectsHandOver(&document);
        CurrentMapSettings().Rec.Extract = TGeoBoundsRec{-90, 90, -45, 45};
    }

    static TVectorObject& Add(TObjectList& list, uint8_t kind, const char* key, int32_t x, int32_t y,
                              double lon = NoGeoPosition, double lat = 0)
    {
        return list.AddCopy(TTestObject(MakeObjectInitRec(x, y, kind, lon, lat, key, true, false)));
    }
    static TVectorObject* Find(const TObjectList& list, const char* key)
    {
        for (int32_t i = 0; i < list.Count(); ++i)
            if (list.GetObject(i).GetGenKey() == key)
                return &list.GetObject(i);
        return nullptr;
    }

    TDocumentObjectsHandOver document;
};
} // namespace

TEST_F(DocumentObjectsTest, MergingKeepsTheUsersEditsAndAppendsWhatIsNew)
{
    TObjectList& doc = *MapObjects;
    Add(doc, GenKindUser, "noID", 1, 1);
    TVectorObject& moved = Add(doc, GenKindTown, "T1", 100, 100);
    moved.CurrentPos.X = 110;                        // the user dragged the label
    Add(doc, GenKindTown, "T2", 5, 5);               // untouched, no longer made
    Add(doc, GenKindTown, "T3", 7, 7).CurrentPos.X = 8;  // edited, no longer made
    TVectorObject& hidden = Add(doc, GenKindTown, "T5", 3, 3);
    hidden.SetVisible(false);

    TObjectList regenerated;
    Add(regenerated, GenKindTown, "T1", 105, 100);
    Add(regenerated, GenKindTown, "T4", 50, 50);
    Add(regenerated, GenKindTown, "T5", 9, 4);
    doc.MergeGenerated(regenerated);

    ASSERT_EQ(doc.Count(), 5);
    EXPECT_EQ(doc.GetObject(0).GetGenKey(), "noID");
    EXPECT_EQ(doc.GetObject(1).GetGenKey(), "T1");
    EXPECT_EQ(doc.GetObject(2).GetGenKey(), "T3");
    EXPECT_EQ(doc.GetObject(3).GetGenKey(), "T5");
    EXPECT_EQ(doc.GetObject(4).GetGenKey(), "T4");  // new ones come last
    const TVectorObject& label = *Find(doc, "T1");
    EXPECT_EQ(label.CurrentPos.X, 115);  // the new place plus the user's move
    EXPECT_EQ(label.OriginalPos.X, 105);
    EXPECT_TRUE(label.GetVisible());
    EXPECT_FALSE(Find(doc, "T3")->GetVisible());
    // Hidden before: its place from its geographic position (none: it stays), its origin from the twin.
    EXPECT_TRUE(Find(doc, "T5")->GetVisible());
    EXPECT_EQ(Find(doc, "T5")->OriginalPos.X, 9);
    EXPECT_EQ(regenerated.Count(), 1);  // the twins were taken out; the caller frees the rest
}

TEST_F(DocumentObjectsTest, UserObjectsFollowTheMapAndFollowersTheirAnchors)
{
    ASSERT_TRUE(DrawMainMap());  // positions are found on the main map's terrain
    TObjectList& doc = *MapObjects;
    doc.Clear();
    TVectorObject& onMap = Add(doc, GenKindUser, "noID", 0, 0, 10, 20);
    TVectorObject& offMap = Add(doc, GenKindUser, "noID", 4, 4, 170, 0);
    int32_t ax = -1, ay = -1;
    ASSERT_TRUE(GeoToMapPixel(-30, 0, ax, ay));
    TVectorObject& anchor = Add(doc, GenKindUser, "noID", ax, ay, -30, 0);  // where it belongs
    TVectorObject& follower = Add(doc, GenKindUser, "noID", 0, 0, -30, -10);
    AttachTextToSymbol(doc, &anchor, &follower, 3, 4);
    TVectorObject& generated = Add(doc, GenKindTown, "S1", 6, 6, 10, 20);

    doc.UpdateAfterMapChange(1.0);
    int32_t x = -1, y = -1;
    ASSERT_TRUE(GeoToMapPixel(10, 20, x, y));
    EXPECT_EQ(onMap.CurrentPos.X, x);
    EXPECT_EQ(onMap.CurrentPos.Y, y);
    EXPECT_TRUE(onMap.GetVisible());
    EXPECT_FALSE(offMap.GetVisible());
    EXPECT_EQ(offMap.CurrentPos.X, 4);  // off the map: the pixel is kept
    EXPECT_EQ(generated.CurrentPos.X, 6);  // the redraw makes generated objects anew
    ASSERT_TRUE(GeoToMapPixel(-30, -10, x, y));
    EXPECT_EQ(follower.CurrentPos.X, x);  // the anchor was not moved by the user

    anchor.OriginalPos.X -= 5;  // now it was: it stands away from where it was made
    doc.UpdateAfterMapChange(1.0);
    EXPECT_EQ(follower.CurrentPos.X, anchor.CurrentPos.X + 3);
    EXPECT_EQ(follower.CurrentPos.Y, anchor.CurrentPos.Y + 4);

    // A hidden generated object whose place is on the map again takes it as its origin.
    generated.SetVisible(false);
    doc.RelocateHiddenGenerated();
    EXPECT_TRUE(generated.GetVisible());
    EXPECT_EQ(generated.OriginalPos.X, generated.CurrentPos.X);
    ASSERT_TRUE(GeoToMapPixel(10, 20, x, y));
    EXPECT_EQ(generated.CurrentPos.X, x);
}

TEST_F(DocumentObjectsTest, AMainRunHandsTheGeneratedObjectsToTheDocumentAndTheView)
{
    ASSERT_TRUE(DrawMainMap());
    ASSERT_EQ(MapObjects->Count(), 1);
    TVectorObject& town = MapObjects->GetObject(0);
    EXPECT_EQ(town.GetGenKey(), "S1");
    ASSERT_EQ(view.ObjectCount(), 1);
    EXPECT_EQ(view.ObjectTag(view.ObjectAt(0)), town.GetId());
    EXPECT_EQ(town.GetViewIndex(), view.ObjectAt(0));

    // The next run merges the regenerated town into the earlier one.
    ASSERT_TRUE(DrawMainMap());
    EXPECT_EQ(MapObjects->Count(), 1);
    EXPECT_EQ(view.ObjectCount(), 1);

    // For the studio's films nothing can be moved.
    ASSERT_TRUE(CreateMap(view, TMapRun{.ShowProgress = false, .AllowCancel = false, .PrepareForFlatten = true,
                                        .ProgressToHost = true}));
    EXPECT_FALSE(MapObjects->GetObject(0).GetMovable());
    EXPECT_EQ(MapObjects->GetObject(0).DisplayState, 1);
}

TEST_F(DocumentObjectsTest, PathsAreRebuiltAfterTheObjectsMovedAndBeforeTheMerge)
{
    struct TRecordingRebuilder : TPathRebuilder {
        void RebuildPaths(TRGImage& v, TObjectList& objects) override
        {
            views.push_back(&v);
            counts.push_back(objects.Count());
        }
        std::vector<TRGImage*> views;
        std::vector<int32_t> counts;
    } rebuilder;
    ASSERT_TRUE(DrawMainMap());  // without a rebuilder the list rebuilds its own paths
    SetPathRebuilder(&rebuilder);
    MapObjects->Clear();
    ASSERT_TRUE(DrawMainMap());
    SetPathRebuilder(nullptr);
    // Called once for the document, on the run's view, before the town was merged in.
    ASSERT_EQ(rebuilder.counts.size(), 1u);
    EXPECT_EQ(rebuilder.views[0], &view);
    EXPECT_EQ(rebuilder.counts[0], 0);
    EXPECT_EQ(MapObjects->Count(), 1);
}

TEST_F(DocumentObjectsTest, UndoStepsApplyTheirObjectsToTheDocumentAndTheView)
{
    TObjectList& doc = *MapObjects;
    TVectorObject& user = Add(doc, GenKindUser, "noID", 4, 4);
    TVectorObject& label = Add(doc, GenKindTown, "T1", 8, 8);
    doc.AddAllToView(view);
    ASSERT_EQ(view.ObjectCount(), 2);
    const int32_t userItem = user.GetViewIndex();
    TWorkListResultRec result;

    // Inserted: a copy joins the list and the view.
    TObjectList inserted;
    Add(inserted, GenKindUser, "noID", 10, 10);
    result.ObjectChangeKind = ChangeInsert;
    EXPECT_TRUE(ApplyObjectChanges(view, inserted, result));
    ASSERT_EQ(doc.Count(), 3);
    EXPECT_EQ(view.ObjectCount(), 3);
    EXPECT_NE(doc.GetObject(2).GetViewIndex(), NoViewItem);

    // Updated: by ID, and a generated object by its key; the view items stay and follow.
    TObjectList updated;
    TVectorObject& newUser = updated.AddCopy(user);
    newUser.SetOpacity(50);
    newUser.CurrentPos.X = 6;
    newUser.Header.ViewIndex = NoViewItem;
    TVectorObject& newLabel = Add(updated, GenKindTown, "T1", 9, 9);  // another ID
    newLabel.SetVisible(false);
    result.ObjectChangeKind = ChangeUpdate;
    EXPECT_TRUE(ApplyObjectChanges(view, updated, result));
    EXPECT_EQ(user.GetOpacity(), 50);
    EXPECT_EQ(user.GetViewIndex(), userItem);
    EXPECT_EQ(view.Object(userItem).Left, user.GetLeft());
    EXPECT_EQ(view.Object(userItem).Transparency, OpacityToTransparency(50));
    EXPECT_FALSE(label.GetVisible());
    EXPECT_FALSE(view.Object(label.GetViewIndex()).Style & vosVisible);

    // Deleted: gone from the list and the view.
    TObjectList deleted;
    deleted.AddCopy(user);
    result.ObjectChangeKind = ChangeDelete;
    EXPECT_TRUE(ApplyObjectChanges(view, deleted, result));
    EXPECT_EQ(doc.Count(), 2);
    EXPECT_FALSE(view.HasObject(userItem));
    EXPECT_EQ(view.ObjectCount(), 2);

    result.ObjectChangeKind = 3;
    EXPECT_THROW(ApplyObjectChanges(view, deleted, result), RangeError);
    EXPECT_EQ(BusyCount, 0);
}
