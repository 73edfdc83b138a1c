/*
 * Checks which path the camera follows at each frame of a film, and the point it looks at. A test
 * fills an object map, builds the animation list from it, sets the timings and calls Prepare,
 * which turns list, map and duration into a table of rows by frames. CameraPathAtFrame then
 * answers from that table, and CameraPointAt uses it to find the point for a moment given as a
 * fraction of the film. A changed timing reaches the table through the next Prepare, so the tests
 * call it again after each change.
 */
#include <gtest/gtest.h>

#include "base/RangeError.h"
#include "studio/AnimationLists.h"
#include "studio/AnimationSettings.h"
#include "studio/Camera.h"
#include "studio/Chrono.h"
#include "tests/studio/AnimationFixtures.h"

namespace {
TVideoTime TenSeconds()
{
    TVideoTime t;
    t.Seconds = 10;
    t.FrameRate = 25;
    return t;  // 250 frames: the table has frames 0 .. 250
}

// Writes straight into the list's own entry through the reference, and tells the table nothing.
// Start and end are fractions of the film: with 250 frames, 0.2 to 0.6 means frames 50 to 150.
void SetProgress(TAnimationList& list, int32_t entry, int32_t type, double start, double end)
{
    TAnimationProperty& p = list.Get(entry).Properties[1];
    p.ChronoType = type;
    p.Start = start;
    p.End = end;
}

// The entry the camera follows, frame by frame, as runs "entry:first-last".
std::string Runs(const TCameraMovement& table)
{
    std::string out;
    int32_t from = 0;
    // Runs one step past the last frame so that the final run is written too. The bound is tested
    // before the lookup, so the extra step never compares a frame outside the table. A table with
    // no frames skips the loop and gives an empty string.
    for (int32_t f = 1; f <= table.FrameCount(); ++f) {
        if (f < table.FrameCount() && table.CameraPathAtFrame(f) == table.CameraPathAtFrame(from))
            continue;
        out += (out.empty() ? "" : " ") + std::to_string(table.CameraPathAtFrame(from)) + ":" +
               std::to_string(from) + "-" + std::to_string(f - 1);
        from = f;
    }
    return out;
}

class CameraTest : public ::testing::Test {
protected:
    TObjectList map;
    TAnimationList list;
    TCameraMovement table;
};
} // namespace

TEST(Camera, RectangleOperations)
{
    TCamera c;
    EXPECT_FALSE(c.IsSet());
    // One non-zero field is enough to make the camera count as set.
    c.Width = 640;
    EXPECT_TRUE(c.IsSet());
    TCamera d;
    d.Assign(c);
    EXPECT_TRUE(d.Equals(c));
    d.Top = 1;
    EXPECT_FALSE(d.Equals(c));
    d.Clear();
    EXPECT_FALSE(d.IsSet());
}

TEST_F(CameraTest, WithoutPathsNoFrameFollowsAPath)
{
    anim::AddPlain(map);
    list.BuildFromObjects(map);
    // Prepare returns true when it had to build the table. One row exists even without any path;
    // each path adds another, which is why two paths give three rows below and the first path sits
    // in Row(1).
    EXPECT_TRUE(table.Prepare(list, map, TenSeconds()));
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.FrameCount(), 251);
    EXPECT_EQ(Runs(table), "-1:0-250");
    TAnimationSettings settings;
    settings.Duration = TenSeconds();
    int32_t x, y;
    // The answer is false because no frame has a path to follow, so x and y are left unread here.
    EXPECT_FALSE(list.CameraPointAt(x, y, 0.5, settings, map, table));
}

TEST_F(CameraTest, PathsDrawnOneAfterTheOther)
{
    anim::AddPlain(map);
    anim::AddPath(map, {{0, 0}, {100, 0}});
    anim::AddPath(map, {{100, 0}, {100, 100}});
    list.BuildFromObjects(map);
    SetProgress(list, 1, ChronoLinearUp, 0, 0.5);
    SetProgress(list, 2, ChronoLinearUp, 0.5, 1);
    table.Prepare(list, map, TenSeconds());
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Row(1).ObjectIndex, 1);
    EXPECT_EQ(table.Row(1).FirstFrame, 0);
    EXPECT_EQ(table.Row(2).FirstFrame, 125);
    // The first path starts first and also wins the shared frame 125.
    EXPECT_EQ(Runs(table), "1:0-125 2:126-250");
    // Frames outside 0 to 250 are answered with -1, the same value as for no path, and do not
    // throw.
    EXPECT_EQ(table.CameraPathAtFrame(-1), -1);
    EXPECT_EQ(table.CameraPathAtFrame(251), -1);
    // The result is an index into the animation list, not a count of paths: entry 0 is the plain
    // object, so the first path is entry 1.
    EXPECT_EQ(table.FirstCameraPath(), 1);

    // Two paths starting together: the earlier row keeps the camera while it moves.
    SetProgress(list, 1, ChronoLinearUp, 0.2, 0.6);
    // Both start at frame 50; the first ends at 150 and the second at 250. Frames 0 to 49 already
    // belong to the path that moves first, and the second takes over at 151, once the first has
    // stopped.
    SetProgress(list, 2, ChronoEaseUp, 0.2, 1);
    table.Prepare(list, map, TenSeconds());
    EXPECT_EQ(Runs(table), "1:0-150 2:151-250");
}

TEST_F(CameraTest, APathThatNeverMovesDoesNotTakeTheCameraFirst)
{
    anim::AddPath(map, {{0, 0}, {100, 0}});
    anim::AddPath(map, {{0, 50}, {100, 50}});
    list.BuildFromObjects(map);
    SetProgress(list, 0, ChronoAlways100, 0, 1);
    SetProgress(list, 1, ChronoLinearUp, 0.4, 0.6);
    table.Prepare(list, map, TenSeconds());
    EXPECT_EQ(table.Row(1).FirstFrame, -1);
    // The first entry stays at 100 throughout, so it has no first moving frame. The second moves
    // only in frames 100 to 150, yet it gets the whole film: the camera waits on it beforehand and
    // stays on it afterwards.
    EXPECT_EQ(table.FirstCameraPath(), 1);
    EXPECT_EQ(Runs(table), "1:0-250");

    // With no path moving, the first path keeps the camera.
    SetProgress(list, 1, ChronoAlways0, 0, 1);
    table.Prepare(list, map, TenSeconds());
    EXPECT_EQ(Runs(table), "0:0-250");
}

TEST_F(CameraTest, AFreeCurveMarksOnlyItsRisingStretches)
{
    anim::AddPath(map, {{0, 0}, {100, 0}});
    anim::AddPath(map, {{0, 50}, {100, 50}});
    list.BuildFromObjects(map);
    TAnimationProperty& p = list.Get(0).Properties[1];
    p.ChronoType = ChronoFree;
    // The first element spells out std::pair so that the type of the whole braced list can be
    // deduced; the others convert to it. The curve rises in frames 0 to 50 and 150 to 200 and is
    // flat elsewhere.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.2, 50.0}, {0.6, 50.0}, {0.8, 100.0}, {1.0, 100.0}})
        p.Curve.Add(x, y);
    SetProgress(list, 1, ChronoLinearUp, 0.3, 0.4);
    table.Prepare(list, map, TenSeconds());
    const TCameraMovementRow& row = table.Row(1);
    EXPECT_EQ(row.FirstFrame, 0);
    // A row holds the entry's index where the path moves and -1 where it rests. Both ends of a
    // rising stretch count as moving, so 50 and 150 are marked while 51 and 149 are not.
    EXPECT_EQ(row.Frames[50], 0);
    EXPECT_EQ(row.Frames[51], -1);
    EXPECT_EQ(row.Frames[149], -1);
    EXPECT_EQ(row.Frames[150], 0);
    EXPECT_EQ(row.Frames[200], 0);
    EXPECT_EQ(row.Frames[201], -1);
    // The flat middle: the second path while it moves, then it keeps the camera
    // until the first moves again; after the end the last path stays.
    EXPECT_EQ(Runs(table), "0:0-74 1:75-149 0:150-250");
}

TEST_F(CameraTest, TheTableIsBuiltOnceForEachStateOfTheTimings)
{
    anim::AddPath(map, {{0, 0}, {100, 0}});
    const int32_t second = anim::AddPath(map, {{0, 50}, {100, 50}}).GetId();
    list.BuildFromObjects(map);
    EXPECT_TRUE(table.Prepare(list, map, TenSeconds()));
    // Nothing has changed since the last call, so the table is kept and Prepare returns false.
    EXPECT_FALSE(table.Prepare(list, map, TenSeconds()));
    SetProgress(list, 1, ChronoLinearUp, 0.5, 1);
    EXPECT_TRUE(table.Prepare(list, map, TenSeconds()));
    EXPECT_FALSE(table.Prepare(list, map, TenSeconds()));
    TVideoTime longer = TenSeconds();
    longer.Seconds = 12;
    EXPECT_TRUE(table.Prepare(list, map, longer));
    EXPECT_EQ(table.FrameCount(), 301);
    list.Get(1).Properties[0].Start = 0.3;  // the opacity does not move the camera
    EXPECT_FALSE(table.Prepare(list, map, longer));
    // Only the map loses the object; the list still holds its entry and timings. Prepare has to
    // notice that the object is gone, or the camera would go on following a path that no longer
    // exists.
    map.DeleteAt(1);
    ASSERT_EQ(map.FindObject(second), nullptr);
    EXPECT_TRUE(table.Prepare(list, map, longer));
    EXPECT_EQ(Runs(table), "0:0-300");
    // Forces a rebuild although list, map and duration are all the same as in the last call.
    table.Invalidate();
    EXPECT_TRUE(table.Prepare(list, map, longer));
}

TEST_F(CameraTest, TheCameraGlidesToTheNextPathDuringOneSecond)
{
    anim::AddPath(map, {{0, 0}, {100, 0}});
    anim::AddPath(map, {{1000, 0}, {1000, 400}});
    list.BuildFromObjects(map);
    SetProgress(list, 0, ChronoLinearUp, 0, 0.5);
    SetProgress(list, 1, ChronoLinearUp, 0.5, 1);
    TAnimationSettings settings;
    settings.Duration = TenSeconds();
    settings.Width = 800;
    settings.Height = 600;
    table.Prepare(list, map, settings.Duration);

    struct Case { int32_t frame; int32_t x, y; };
    const Case cases[] = {
        {0, 0, 0},
        {125, 100, 0},    // the end of the first path
        // One frame after the switch: the first path's tip (100, 0), the
        // second's (1000, 3); w = 1 - 1/25, dx = -864 is held to 800 / 4.
        {126, 800, 0},
        {150, 1000, 80},  // 25 frames back: w = 0
        {151, 1000, 83},  // the old path is more than a second back
        {250, 1000, 400},
    };
    for (const Case& c : cases) {
        // The start value -1 is no expected coordinate, so a result that was not written would
        // show up.
        int32_t x = -1, y = -1;
        // The frame is divided by 250, the last frame's number, not by the 251 frames of the
        // table, so that frame 250 gives exactly 1.0.
        ASSERT_TRUE(list.CameraPointAt(x, y, c.frame / 250.0, settings, map, table)) << c.frame;
        EXPECT_EQ(x, c.x) << c.frame;
        EXPECT_EQ(y, c.y) << c.frame;
    }

    // Short hops are not held: a first path ending next to the second.
    TObjectList near;
    anim::AddPath(near, {{0, 0}, {100, 0}});
    anim::AddPath(near, {{110, 0}, {110, 400}});
    TAnimationList nearList;
    nearList.BuildFromObjects(near);
    SetProgress(nearList, 0, ChronoLinearUp, 0, 0.5);
    SetProgress(nearList, 1, ChronoLinearUp, 0.5, 1);
    TCameraMovement nearTable;
    nearTable.Prepare(nearList, near, settings.Duration);
    int32_t x = -1, y = -1;
    ASSERT_TRUE(nearList.CameraPointAt(x, y, 130 / 250.0, settings, near, nearTable));
    // Tips (100, 0) and (110, 16) five frames apart: w = 0.8, dx = -8, dy = -13.
    EXPECT_EQ(x, 102);
    EXPECT_EQ(y, 3);
}

TEST(CameraMovement, ATablePastItsLimitIsRefusedBeforeAllocating)
{
    TCameraMovement table;
    // The first argument counts paths, and one row is added to it: 2 gives 3 rows. In the same way
    // 999 paths make 1000 rows, times 200000 frames.
    table.Init(2, 11);
    EXPECT_THROW(table.Init(999, 200000), RangeError);  // 200 million cells
    // A refused Init leaves the earlier size in place, so the size must be checked before anything
    // is changed.
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.FrameCount(), 11);
    EXPECT_THROW(table.Init(-1, 10), RangeError);
    // An empty table is allowed, and its lookups answer -1 even for frame 0.
    table.Init(0, 0);
    EXPECT_EQ(table.CameraPathAtFrame(0), -1);
    EXPECT_EQ(table.FirstCameraPath(), -1);
}
