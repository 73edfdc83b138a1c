/*
 * Checks the timing entries that drive an animation, from the value of a single curve up to a list
 * applied to a map. An entry holds properties, each with a curve type, a start and end as
 * fractions of the film, and optional curve points; a current index selects the one its setters
 * work on. The list tests build or load entries, match them with the map's objects by ID, and let
 * ApplyAt write the scaled values into a working copy of the map. Loading, syncing and path
 * chaining change the same entries, so the tests also check what each of them leaves alone.
 */
#include <gtest/gtest.h>

#include "platform/BinaryStream.h"
#include "core/settings/Folders.h"
#include "base/RangeError.h"
#include "studio/AnimationLists.h"
#include "studio/Chrono.h"
#include "studio/VideoTime.h"
#include "tests/studio/AnimationFixtures.h"

#include <QByteArray>
#include <cmath>

namespace {
// The setters go to the current property, which is the only one here. Start and end are fractions
// of the film from 0 to 1, not seconds.
TAnimationObject Entry(int32_t type, double start, double end)
{
    TAnimationObject e(1);
    e.SetChronoType(type);
    e.SetStart(start);
    e.SetEnd(end);
    return e;
}

// Length is seconds plus extra frames at the given rate: Film(4, 0, 25) has 100 frames, so one
// frame is a step of 0.01 in fractions of the film.
TVideoTime Film(int32_t seconds, int32_t frames, double rate)
{
    TVideoTime t;
    t.Seconds = seconds;
    t.Frames = frames;
    t.FrameRate = rate;
    return t;
}

QByteArray Saved(const TAnimationList& list)
{
    BinaryStream stream;
    list.SaveToStream(stream);
    return stream.Data();
}

// Built apart from the code, with Python:
//   prop = lambda t, s, e, pts: struct.pack('<idd', t, s, e) + struct.pack('<i', len(pts))
//                               + b''.join(struct.pack('<dd', x, y) for x, y in pts)
//   struct.pack('<i', 2)
//   + struct.pack('<iii', 7, 0, 1) + prop(6, 0.0, 1.0, [(0, 20), (1, 80)]) + struct.pack('<B', 0)
//   + struct.pack('<iii', 9, 1, 2) + prop(0, 0.0, 1.0, []) + prop(2, 0.25, 0.75, [])
//   + struct.pack('<B', 1)
const char kStoredListHex[] =
    "02000000070000000000000001000000060000000000000000000000000000000000f03f020000000000000000"
    "000000000000000000344000000000000"
    "0f03f000000000000544000090000000100000002000000000000000000000000000000000000000000f03f00"
    "00000002000000000000000000d03f000000000000e83f0000000001";
} // namespace

// Values are percentages. Before and after its range a curve holds a constant value; inside,
// LinearDown over 0.25 to 0.75 gives (0.75 - 0.625) / 0.5 = 25 at 0.625. The ease types bend the
// line near the ends: EaseUp gives 10 at 0.2 where a straight line would give 20.
TEST(AnimationObject, ValuesOfTheCurveTypes)
{
    struct Case { int32_t type; double start, end, x, value; };
    const Case cases[] = {
        {ChronoLinearUp, 0.25, 0.75, 0.2, 0},
        {ChronoLinearUp, 0.25, 0.75, 0.5, 50},
        {ChronoLinearUp, 0.25, 0.75, 0.8, 100},
        {ChronoLinearUp, 0.5, 0.5, 0.5, 0},    // an empty range gives the value before it
        {ChronoLinearUp, 0.5, 0.5, 0.6, 100},
        {ChronoLinearDown, 0.25, 0.75, 0.2, 100},
        {ChronoLinearDown, 0.25, 0.75, 0.625, 25},
        {ChronoLinearDown, 0.25, 0.75, 0.8, 0},
        {ChronoEaseUp, 0, 1, 0.5, 50},
        {ChronoEaseUp, 0, 1, 0.2, 10},
        {ChronoEaseDown, 0, 1, 0.8, 10},
        {ChronoAlways100, 0.25, 0.75, 0.5, 100},  // "always" holds inside the range
        {ChronoAlways100, 0.25, 0.75, 0.9, 0},
        {ChronoAlways0, 0.25, 0.75, 0.5, 0},
        {ChronoAlways0, 0.25, 0.75, 0.1, 100},
    };
    for (const Case& c : cases) {
        const TAnimationObject e = Entry(c.type, c.start, c.end);
        // ValueAt takes the property by index, RangeValueAt uses the current one. With a single
        // property both must agree.
        EXPECT_NEAR(e.ValueAt(0, c.x), c.value, 1e-9) << c.type << " [" << c.start << ", " << c.end << "] at " << c.x;
        EXPECT_NEAR(e.RangeValueAt(c.x), c.value, 1e-9) << c.type;
    }

    // A free curve is interpolated in a straight line between its points: at 0.25 it gives 20 +
    // 0.25 * 60 = 35.
    TAnimationObject free = Entry(ChronoFree, 0, 1);
    free.GetCurve().Add(0, 20);
    free.GetCurve().Add(1, 80);
    EXPECT_DOUBLE_EQ(free.ValueAt(0, 0.5), 50);
    EXPECT_DOUBLE_EQ(free.ValueAt(0, 0.25), 35);
    EXPECT_THROW(free.ValueAt(1, 0.5), RangeError);
    EXPECT_THROW(free.ValueAt(-1, 0.5), RangeError);
    // PropertyIndex is a plain field that accepts any number; the range is checked only when an
    // accessor uses it.
    free.PropertyIndex = 3;
    EXPECT_THROW(free.GetChronoType(), RangeError);
}

// Animated means that the value changes within the film, timed that some moment between its ends
// matters. The two are independent: a flat free curve with a middle point is timed but not
// animated, and a linear curve over the whole film is animated but not timed.
TEST(AnimationObject, WhichPropertiesAreAnimatedAndTimed)
{
    struct Case { int32_t type; double start, end; std::vector<std::pair<double, double>> points; bool animated, timed; };
    const Case cases[] = {
        {ChronoAlways100, 0, 1, {}, false, false},
        {ChronoAlways0, 0.2, 1, {}, false, true},
        {ChronoLinearUp, 0, 1, {}, true, false},
        {ChronoEaseDown, 0, 0.9, {}, true, true},
        {ChronoFree, 0, 1, {{0, 40}, {0.5, 40}, {1, 40}}, false, true},
        {ChronoFree, 0, 1, {{0, 40}, {1, 41}}, true, false},
        {ChronoFree, 0, 1, {}, false, false},
    };
    for (const Case& c : cases) {
        TAnimationObject e = Entry(c.type, c.start, c.end);
        for (auto [x, y] : c.points)
            e.GetCurve().Add(x, y);
        EXPECT_EQ(e.Current().IsAnimated(), c.animated) << c.type;
        EXPECT_EQ(e.HasTimings(), c.timed) << c.type;
    }
}

TEST(AnimationObject, ChartVectorsAndRescaling)
{
    // Both ends of the film count, so 10 s at 25 fps give 251 samples for 250 frames. Sample 125
    // lies at 125 / 25 = 5 s, half way up the line.
    const TVideoTime film = Film(10, 0, 25);
    TAnimationObject e = Entry(ChronoLinearUp, 0, 1);
    std::vector<double> seconds, values;
    e.FillValueVectors(seconds, values, film);
    ASSERT_EQ(seconds.size(), 251u);  // frames 0 .. 250
    EXPECT_DOUBLE_EQ(seconds[125], 5.0);
    EXPECT_DOUBLE_EQ(values[125], 50.0);
    EXPECT_DOUBLE_EQ(values[250], 100.0);
    // UpdateCurvePoints gives the linear curve its two end points, which FillPointVectors then
    // returns in seconds. The vectors still hold the 251 samples from above and must be refilled,
    // not appended to.
    e.UpdateCurvePoints(film);
    e.FillPointVectors(seconds, values, film);
    ASSERT_EQ(seconds.size(), 2u);
    EXPECT_DOUBLE_EQ(seconds[1], 10.0);
    EXPECT_DOUBLE_EQ(values[1], 100.0);

    // A 10 s film cut to 4 s: absolute times stay, past the end collapse onto 1.
    TAnimationObject a = Entry(ChronoFree, 0.2, 0.6);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.3, 10.0}, {0.5, 20.0}, {0.7, 30.0}, {1.0, 40.0}})
        a.GetCurve().Add(x, y);
    // Cloned before the next call, because rescaling changes the entry in place and the relative
    // case needs the original five points.
    TAnimationObject r = a.Clone();
    a.RescaleAbsolute(film, Film(4, 0, 25));
    // The start lay at 0.2 * 10 = 2 s, which is 2 / 4 = 0.5 of the new film. The end lay at 6 s,
    // past the new end, and is held at 1. The point at 0.3 (3 s) moves to 0.75.
    EXPECT_DOUBLE_EQ(a.GetStart(), 0.5);
    EXPECT_DOUBLE_EQ(a.GetEnd(), 1.0);
    ASSERT_EQ(a.GetCurve().Count(), 3);  // 0.5 and 0.7 both land on 1, as does the end
    EXPECT_DOUBLE_EQ(a.GetCurve()[1].X, 0.75);
    EXPECT_DOUBLE_EQ(a.GetCurve()[1].Y, 10.0);
    EXPECT_DOUBLE_EQ(a.GetCurve()[2].X, 1.0);

    // Relative: fractions stay, snapped to the new frame grid (4 s at 25 fps: steps of 0.01).
    r.SetStart(0.2037);
    r.RescaleRelative(film, Film(4, 0, 25));
    // 0.2037 of 100 frames is frame 20.37, which snaps to frame 20, or 0.2.
    EXPECT_DOUBLE_EQ(r.GetStart(), 0.2);
    EXPECT_DOUBLE_EQ(r.GetEnd(), 0.6);
    EXPECT_EQ(r.GetCurve().Count(), 5);

    // A property over the whole film keeps its range.
    TAnimationObject whole = Entry(ChronoLinearUp, 0, 1);
    whole.RescaleAbsolute(film, Film(4, 0, 25));
    EXPECT_EQ(whole.GetStart(), 0.0);
    EXPECT_EQ(whole.GetEnd(), 1.0);
}

// Assign keeps the target's own number of properties and fills those from the source. The other
// fields are copied as they are, even a current index that the target has no property for, so
// callers must set PropertyIndex again before they use the accessors.
TEST(AnimationObject, AssignCopiesThePropertiesBothHave)
{
    TAnimationObject two(2);
    two.ObjectID = 5;
    two.PropertyIndex = 1;
    two.Properties[0].Start = 0.1;
    two.Properties[1].Start = 0.2;
    two.IsPath = true;
    two.ChainOrder = 3;
    TAnimationObject one(1);
    one.Assign(two);
    EXPECT_EQ(one.PropertyCount(), 1);
    EXPECT_EQ(one.ObjectID, 5);
    EXPECT_EQ(one.Properties[0].Start, 0.1);
    EXPECT_EQ(one.ChainOrder, 3);
    EXPECT_THROW(one.GetCurve(), RangeError);  // the copied current property is not one of its own
    one.PropertyIndex = 0;
    one.SetCurvePoint(0, 1, 1);  // no curve point: nothing
    EXPECT_EQ(one.GetCurve().Count(), 0);
    EXPECT_TRUE(two.Clone().SameLastValues(two));
    TAnimationObject changed = two.Clone();
    // A difference in the second property alone is enough, though the current property is the same
    // in both.
    changed.Properties[1].LastValue = 7;
    EXPECT_FALSE(changed.SameLastValues(two));
}

// Each test gets a fresh fixture object and so starts with an empty map.
class AnimationListTest : public ::testing::Test {
protected:
    TObjectList map;
};

// Three objects give two entries, as a path point is not animated by itself. A plain object has
// one property, its opacity. A path has a second one for the drawn share of its line, which is
// also its current property and rises from 0 to 100 by default.
TEST_F(AnimationListTest, BuiltFromTheAnimatableObjectsWithTheirDefaults)
{
    const TVectorObject& plain = anim::AddPlain(map);
    const TPathObject& path = anim::AddPath(map, {{0, 0}, {10, 0}});
    anim::AddPathPoint(map, path.GetId());
    TAnimationList list;
    list.BuildFromObjects(map);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0).ObjectID, plain.GetId());
    EXPECT_EQ(list.Get(0).PropertyCount(), 1);
    EXPECT_EQ(list.Get(0).GetChronoType(), ChronoAlways100);
    EXPECT_FALSE(list.Get(0).IsPath);
    const TAnimationObject& p = list.Get(1);
    EXPECT_EQ(p.ObjectID, path.GetId());
    EXPECT_EQ(p.PropertyCount(), 2);
    EXPECT_EQ(p.PropertyIndex, 1);
    EXPECT_EQ(p.Properties[0].ChronoType, ChronoAlways100);
    EXPECT_EQ(p.Properties[1].ChronoType, ChronoLinearUp);
    EXPECT_TRUE(p.IsPath);
    EXPECT_EQ(list.PathCount(), 1);
    EXPECT_EQ(list.GetPropertyIndex(path.GetId()), 1);
    // An unknown ID reads as index 0, while setting an index that the entry has no property for
    // throws.
    EXPECT_EQ(list.GetPropertyIndex(-77), 0);
    EXPECT_THROW(list.SetPropertyIndex(plain.GetId(), 1), RangeError);
}

TEST_F(AnimationListTest, SyncKeepsTimingsFollowsTheMapAndReconcilesKinds)
{
    const int32_t a = anim::AddPlain(map).GetId();
    const int32_t b = anim::AddPlain(map).GetId();
    const int32_t c = anim::AddPath(map, {{0, 0}, {10, 0}}).GetId();
    TAnimationList list;
    list.BuildFromObjects(map);
    list.FindById(a)->SetStart(0.3);
    // The result tells whether entries were added or removed. Corrections to the kind, the
    // property count or the order of existing entries do not count, which is why the loaded list
    // below also returns false.
    EXPECT_FALSE(list.SyncWithObjects(map));
    EXPECT_EQ(list.FindById(a)->GetStart(), 0.3);

    // b removed, nothing added: true, and its entry is gone.
    map.DeleteAt(1);
    EXPECT_TRUE(list.SyncWithObjects(map));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.FindById(b), nullptr);
    EXPECT_EQ(list.FindById(a)->GetStart(), 0.3);

    // An entry read from a document that says the path is a plain object with
    // one property and a current property past it takes the path's kind.
    TAnimationObject wrong(1);
    wrong.ObjectID = c;
    wrong.PropertyIndex = 0;
    wrong.Properties[0].Start = 0.4;
    TAnimationList loaded;
    // The path's entry goes in ahead of the plain one, the reverse of the map, so the sync has to
    // reorder them as well.
    loaded.AddCopy(wrong);
    TAnimationObject& pastEnd = loaded.AddCopy(*list.FindById(a));
    pastEnd.Properties.push_back({});
    pastEnd.PropertyIndex = 1;
    EXPECT_FALSE(loaded.SyncWithObjects(map));
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Get(0).ObjectID, a);  // the map's order
    EXPECT_EQ(loaded.Get(0).PropertyCount(), 1);
    EXPECT_EQ(loaded.Get(0).PropertyIndex, 0);
    const TAnimationObject& path = loaded.Get(1);
    EXPECT_TRUE(path.IsPath);
    // The property that was read keeps its start of 0.4; only the missing second one is added with
    // the default curve.
    EXPECT_EQ(path.PropertyCount(), 2);
    EXPECT_EQ(path.Properties[0].Start, 0.4);
    EXPECT_EQ(path.Properties[1].ChronoType, ChronoLinearUp);

    anim::AddPlain(map);
    EXPECT_TRUE(list.SyncWithObjects(map));
    EXPECT_EQ(list.Count(), 3);
}

// ApplyAt multiplies the map's value by the curve's percentage and writes the product to the
// working copy. At 0.25 the falling curve stands at 75 %, so opacity becomes 80 * 0.75 = 60, and
// the path's progress becomes 90 * 0.25 = 22.5. Since the map supplies the full value, the cases
// can run one after another on the same copy without adding up.
TEST_F(AnimationListTest, ApplyAtScalesTheWorkingCopies)
{
    const TVectorObject& faded = anim::AddPlain(map, 80);
    const TVectorObject& still = anim::AddPlain(map, 60);
    const TPathObject& path = anim::AddPath(map, {{0, 0}, {100, 0}}, 90);
    TAnimationList list;
    list.BuildFromObjects(map);
    list.FindById(faded.GetId())->SetChronoType(ChronoLinearDown);
    // Changing the ID has two effects: the list holds an entry that finds no object, and this
    // object no longer has an entry.
    list.FindById(still.GetId())->ObjectID = -5;  // an entry whose object is gone

    TObjectList work;
    work.CopyFrom(map);
    const auto opacity = [&](int32_t id) { return work.FindObject(id)->GetOpacity(); };
    const auto progress = [&] { return static_cast<TPathObject*>(work.FindObject(path.GetId()))->GetStyle().Progress; };
    struct Case { double x; int32_t fadedOpacity; double pathProgress; };
    const Case cases[] = {{0, 80, 0}, {0.25, 60, 22.5}, {0.5, 40, 45}, {1, 0, 90}};
    for (const Case& c : cases) {
        // 33 differs from the map's 60, so the check below would notice both a scaled value and
        // one reset from the map.
        work.FindObject(still.GetId())->SetOpacity(33);
        list.ApplyAt(map, work, c.x);
        EXPECT_EQ(opacity(faded.GetId()), c.fadedOpacity) << c.x;
        EXPECT_DOUBLE_EQ(progress(), c.pathProgress) << c.x;
        EXPECT_EQ(opacity(still.GetId()), 33) << c.x;  // no entry: unchanged
        EXPECT_EQ(opacity(path.GetId()), 100) << c.x;
    }
    EXPECT_TRUE(BusyCursorEnabled);
}

TEST_F(AnimationListTest, LastValuesTellWhetherAPreviewIsCurrent)
{
    const TVectorObject& o = anim::AddPlain(map, 70);
    TAnimationList list;
    list.BuildFromObjects(map);
    // StoreLastValues notes the map's present values in the entries. A saved copy of the list then
    // acts as a snapshot: it matches as long as storing again gives the same numbers, and a change
    // from 70 to 71 ends that.
    list.StoreLastValues(map);
    EXPECT_EQ(list.Get(0).Properties[0].LastValue, 70);
    TAnimationList saved;
    saved.Assign(list);
    EXPECT_TRUE(saved.SameLastValues(list));
    map.FindObject(o.GetId())->SetOpacity(71);
    list.StoreLastValues(map);
    EXPECT_FALSE(saved.SameLastValues(list));
    // Appending a list to itself must add just the entries it had at the start, so one becomes
    // two.
    saved.AddCopies(saved);
    EXPECT_EQ(saved.Count(), 2);
    EXPECT_FALSE(saved.SameLastValues(list));
}

TEST_F(AnimationListTest, StoredFormIsByteExactAndRoundTrips)
{
    // The two entries repeat by hand what the stored bytes describe. The path's first property is
    // left at its defaults, which are written as type 0, range 0 to 1 and no points.
    TAnimationList list;
    TAnimationObject& text = list.AddCopy(Entry(ChronoFree, 0, 1));
    text.ObjectID = 7;
    text.GetCurve().Add(0, 20);
    text.GetCurve().Add(1, 80);
    TAnimationObject path(2);
    path.ObjectID = 9;
    path.PropertyIndex = 1;
    path.SetChronoType(ChronoLinearUp);
    path.SetStart(0.25);
    path.SetEnd(0.75);
    path.IsPath = true;
    path.Properties[1].LastValue = 55;  // not stored
    path.ChainOrder = 2;                // not stored
    list.AddCopy(path);

    const QByteArray expected = QByteArray::fromHex(kStoredListHex);
    // Compared as hex text so that a mismatch can be read in the test's output.
    EXPECT_EQ(Saved(list).toHex(), expected.toHex());
    TAnimationList read;
    BinaryStream in(expected);
    EXPECT_TRUE(read.LoadFromStream(in));
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Get(1).ChainOrder, 0);
    EXPECT_EQ(read.Get(1).Properties[1].LastValue, 0);
    EXPECT_DOUBLE_EQ(read.Get(0).ValueAt(0, 0.5), 50);
    EXPECT_EQ(Saved(read), expected);
}

TEST_F(AnimationListTest, DamagedListsKeepTheEntriesReadBeforeTheDamage)
{
    const QByteArray good = QByteArray::fromHex(kStoredListHex);
    // Builds the four bytes with the lowest first, as the stream stores them, whatever the byte
    // order of the machine.
    const auto int32 = [](int32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
        return b;
    };
    // Overwrites bytes without changing the length, so the offsets listed below stay valid.
    const auto patched = [&](int offset, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(offset, bytes.size(), bytes);
        return b;
    };
    // Offsets: count 0; entry 1 at 4 (ID, index 8, property count 12, type 16,
    // start 20, end 28, point count 36, points 40, path flag 72); entry 2 at 73
    // (ID, index 77, property count 81, first property 85).
    struct Case { const char* what; QByteArray bytes; bool complete; int32_t entries; int32_t firstIndex; };
    // Reading stops at the first damaged entry, which is dropped whole; the entries before it stay
    // and the result is false. A cut at 100 falls 27 bytes into the second entry, so one remains,
    // while damage in the first leaves none. A current property out of range does not count as
    // damage: it becomes 0 and reading goes on.
    const Case cases[] = {
        {"5 announced, 2 present", patched(0, int32(5)), false, 2, 0},
        {"count past everything", patched(0, int32(0x7FFFFFFF)), false, 2, 0},
        {"negative count", patched(0, int32(-3)), false, 0, 0},
        {"empty stream", QByteArray(), false, 0, 0},
        {"cut inside the second entry", good.left(100), false, 1, 0},
        {"cut after the first entry", good.left(73), false, 1, 0},
        {"point count past the end", patched(36, int32(1000)), false, 0, 0},
        {"property count past the end", patched(81, int32(100)), false, 1, 0},
        {"no properties", patched(81, int32(0)), false, 1, 0},
        {"negative property count", patched(12, int32(-1)), false, 0, 0},
        {"curve type 7", patched(85, int32(7)), false, 1, 0},
        {"start not a number", patched(20, QByteArray::fromHex("000000000000f87f")), false, 0, 0},
        {"current property 4 of 1", patched(8, int32(4)), true, 2, 0},
        {"current property -2", patched(8, int32(-2)), true, 2, 0},
    };
    for (const Case& c : cases) {
        TAnimationList list;
        // Loading replaces the old content even when it fails, so this entry must be gone after
        // each case, the empty stream included.
        list.AddCopy(Entry(ChronoAlways0, 0, 1));
        BinaryStream in(c.bytes);
        EXPECT_EQ(list.LoadFromStream(in), c.complete) << c.what;
        ASSERT_EQ(list.Count(), c.entries) << c.what;
        if (c.entries > 0) {
            EXPECT_EQ(list.Get(0).ObjectID, 7) << c.what;
            EXPECT_EQ(list.Get(0).PropertyIndex, c.firstIndex) << c.what;
        }
    }
}

TEST_F(AnimationListTest, TwoPathsEndToStartAreChainedInProportionToTheirLengths)
{
    // B is listed first; A (length 100) ends where B (length 300) starts, and C
    // lies far from both.
    const int32_t b = anim::AddPath(map, {{100, 0}, {100, 300}}).GetId();
    const int32_t a = anim::AddPath(map, {{0, 0}, {100, 0}}).GetId();
    const int32_t c = anim::AddPath(map, {{1000, 1000}, {1100, 1000}}).GetId();
    anim::AddPlain(map);
    TAnimationList list;
    list.BuildFromObjects(map);
    // The chain follows the geometry, not the list order. Each path gets a share of the film equal
    // to its part of the total length: A takes 100 / 400, from 0 to 0.25, and B the rest up to 1.
    // A path with no neighbour keeps order 0.
    list.SequencePaths(map);
    const TAnimationObject& ea = *list.FindById(a);
    const TAnimationObject& eb = *list.FindById(b);
    const TAnimationObject& ec = *list.FindById(c);
    EXPECT_EQ(ea.ChainOrder, 1);
    EXPECT_EQ(eb.ChainOrder, 2);
    EXPECT_EQ(ec.ChainOrder, 0);
    EXPECT_DOUBLE_EQ(ea.Length, 100);
    EXPECT_DOUBLE_EQ(eb.Length, 300);
    EXPECT_EQ(ea.SuccIndex, 0);  // B's list index
    EXPECT_DOUBLE_EQ(ea.Properties[1].Start, 0);
    EXPECT_DOUBLE_EQ(ea.Properties[1].End, 0.25);
    EXPECT_DOUBLE_EQ(eb.Properties[1].Start, 0.25);
    EXPECT_DOUBLE_EQ(eb.Properties[1].End, 1);
    EXPECT_EQ(ec.Properties[1].ChronoType, ChronoAlways100);  // drawn in full all the time
    EXPECT_EQ(ea.Properties[1].ChronoType, ChronoLinearUp);
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TAnimationObject& e = list.Get(i);
        // Links are list indices, with -1 for no neighbour.
        EXPECT_TRUE(e.SuccIndex == -1 || (e.SuccIndex >= 0 && e.SuccIndex < list.Count())) << i;
        EXPECT_TRUE(e.PredIndex == -1 || (e.PredIndex >= 0 && e.PredIndex < list.Count())) << i;
    }

    // The chained paths at the film's ends.
    TObjectList work;
    work.CopyFrom(map);
    const auto progress = [&](int32_t id) { return static_cast<TPathObject*>(work.FindObject(id))->GetStyle().Progress; };
    list.ApplyAt(map, work, 0);
    EXPECT_EQ(progress(a), 0);
    EXPECT_EQ(progress(b), 0);
    EXPECT_EQ(progress(c), 100);
    // 0.625 lies (0.625 - 0.25) / 0.75 = 0.5 of the way through B's range. A's range has ended, so
    // A stays in full.
    list.ApplyAt(map, work, 0.625);  // half of B
    EXPECT_EQ(progress(a), 100);
    EXPECT_EQ(progress(b), 50);
    list.ApplyAt(map, work, 1);
    EXPECT_EQ(progress(a), 100);
    EXPECT_EQ(progress(b), 100);

    // A rerun gives the same chain.
    list.SequencePaths(map);
    // The second run starts from entries that the first has already changed and must not build on
    // those ranges or links.
    EXPECT_EQ(list.FindById(b)->ChainOrder, 2);
    EXPECT_EQ(list.FindById(c)->ChainOrder, 0);
}

TEST_F(AnimationListTest, ASinglePathIsNotSequenced)
{
    const int32_t a = anim::AddPath(map, {{0, 0}, {100, 0}}).GetId();
    TAnimationList list;
    list.BuildFromObjects(map);
    // An end that sequencing would overwrite, so its survival shows that the lone path was left
    // alone.
    list.FindById(a)->SetEnd(0.5);
    list.SequencePaths(map);
    EXPECT_EQ(list.FindById(a)->ChainOrder, 0);
    EXPECT_EQ(list.FindById(a)->GetEnd(), 0.5);
}

TEST_F(AnimationListTest, PathTipsFollowTheDrawnShare)
{
    const int32_t a = anim::AddPath(map, {{0, 0}, {200, 0}}, 50).GetId();
    const int32_t plain = anim::AddPlain(map).GetId();
    TAnimationList list;
    list.BuildFromObjects(map);
    int32_t x = -1, y = -1;
    // The index must belong to a path entry. With two entries, -1 and 2 lie just outside on either
    // side.
    EXPECT_FALSE(list.PathTipAt(x, y, -1, 0.5, map));
    EXPECT_FALSE(list.PathTipAt(x, y, 2, 0.5, map));
    EXPECT_FALSE(list.PathTipAt(x, y, 1, 0.5, map));  // not a path
    (void)plain;
    // The curve's value scales the share that the map's path shows: at 0.75 that is 75 % of 50 %,
    // or 37.5 % of 200 pixels, which puts the tip at 75.
    struct Case { double fraction; int32_t x; };
    // The map's path shows half of its length: the tip runs from 0 to 100.
    const Case cases[] = {{0, 0}, {0.5, 50}, {0.75, 75}, {1, 100}};
    for (const Case& c : cases) {
        ASSERT_TRUE(list.PathTipAt(x, y, 0, c.fraction, map)) << c.fraction;
        EXPECT_EQ(x, c.x) << c.fraction;
        EXPECT_EQ(y, 0) << c.fraction;
    }
    // The entry is still in the list, but its path is gone from the map, so there is no line to
    // follow.
    map.DeleteAt(0);
    EXPECT_FALSE(list.PathTipAt(x, y, 0, 0.5, map));
    (void)a;
}
