/*
 * Prepare condenses what the table depends on into a flat list of numbers and rebuilds only when
 * that list differs from the stored one. A rebuild runs in a fixed order: Init sizes and clears
 * the rows, the animation list marks them, and ResolveCameraPaths derives row 0 from the marks and
 * first frames. CameraPathAtFrame and FindPreviousCameraPath read row 0 alone, so they give useful
 * answers only after that last step.
 */
#include "studio/Camera.h"

#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "base/RangeError.h"
#include "studio/AnimationLists.h"
#include "studio/ObjectIdIndex.h"
#include "studio/VideoTime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

void TCameraMovement::Init(int32_t pathCount, int32_t frameCount)
{
    // The upper limit leaves room for row 0, so pathCount + 1 still fits in int32_t.
    checked::InRange<int32_t>(pathCount, 0, std::numeric_limits<int32_t>::max() - 1, "path count");
    checked::InRange<int32_t>(frameCount, 0, std::numeric_limits<int32_t>::max(), "frame count");
    // A table past this many cells comes only from a damaged document.
    constexpr int64_t kMaxCells = int64_t(1) << 27;
    // The product is formed in 64 bits because two valid 32-bit counts can overflow 32. The test
    // stands before the allocation, so a refused size leaves the old rows as they were.
    if ((int64_t(pathCount) + 1) * frameCount > kMaxCells)
        throw RangeError("range check error: camera table of " + std::to_string(pathCount + 1) + " x " +
                         std::to_string(frameCount) + " frames");
    rows_.assign(size_t(pathCount) + 1, TCameraMovementRow{});
    for (TCameraMovementRow& row : rows_)
        row.Frames.assign(size_t(frameCount), -1);
    // Dropping the key with the old contents means that a build which throws later on is not taken
    // for a finished one; Prepare stores the new key as its last step.
    key_.clear();
}

const TCameraMovementRow& TCameraMovement::Row(int32_t r) const
{
    return rows_[size_t(checked::InRange<int32_t>(r, 0, RowCount() - 1, "camera row"))];
}

TCameraMovementRow& TCameraMovement::Row(int32_t r)
{
    return rows_[size_t(checked::InRange<int32_t>(r, 0, RowCount() - 1, "camera row"))];
}

void TCameraMovement::FillCameraMovement(int32_t row, int32_t value, double a, double b,
                                         const TVideoTime& duration, bool& firstSet)
{
    TCameraMovementRow& r = Row(row);
    // Fractions outside the film (or not numbers) mark nothing beyond it.
    if (!(a <= 1) || !(b >= 0))
        return;
    const int32_t first = std::max(duration.FrameAtFraction(std::max(a, 0.0)), 0);
    // Limiting the end to the row keeps the writes inside Frames; when it falls below first, the
    // loop marks nothing.
    const int32_t last = std::min(duration.FrameAtFraction(std::min(b, 1.0)), int32_t(r.Frames.size()) - 1);
    // Later segments leave FirstFrame alone, so it is the earliest frame only if the segments
    // arrive in ascending order.
    if (!firstSet) {
        r.FirstFrame = first;
        firstSet = true;
    }
    for (int32_t f = first; f <= last; ++f)
        r.Frames[size_t(f)] = value;
}

void TCameraMovement::ResolveCameraPaths()
{
    if (rows_.empty())
        return;
    std::vector<int32_t>& result = rows_[0].Frames;
    const size_t frames = result.size();
    for (size_t f = 0; f < frames; ++f) {
        int32_t best = -1;
        int32_t bestFirst = 0;
        for (size_t r = 1; r < rows_.size(); ++r) {
            const int32_t v = rows_[r].Frames[f];
            if (v < 0)
                continue;
            // The strict comparison keeps the earlier row on a tie. If rows 1 and 2 first move in
            // frames 10 and 4 and both move in frame 12, row 2 wins that frame.
            if (best < 0 || rows_[r].FirstFrame < bestFirst) {
                best = v;
                bestFirst = rows_[r].FirstFrame;
            }
        }
        result[f] = best;
    }
    // The second pass closes the gaps by carrying the last entry forward. With 2 as the first
    // path, -1 -1 2 -1 5 -1 becomes 2 2 2 2 5 5.
    int32_t c = FirstCameraPath();
    for (int32_t& v : result) {
        if (v == -1)
            v = c;
        else
            c = v;
    }
}

int32_t TCameraMovement::FirstCameraPath() const
{
    // With at least one path row, the cell limit in Init keeps a row to 2^26 frames, so this start
    // value lies above every frame index in it.
    int32_t best = 100000000;
    int32_t result = -1;
    for (size_t r = 1; r < rows_.size(); ++r) {
        const TCameraMovementRow& row = rows_[r];
        if (row.FirstFrame >= 0 && row.FirstFrame < best) {
            best = row.FirstFrame;
            result = row.ObjectIndex;
        }
    }
    if (result < 0 && rows_.size() > 1)
        result = rows_[1].ObjectIndex;
    return result;
}

int32_t TCameraMovement::CameraPathAtFrame(int32_t f) const
{
    if (rows_.empty() || f < 0 || f >= FrameCount())
        return -1;
    return rows_[0].Frames[size_t(f)];
}

bool TCameraMovement::FindPreviousCameraPath(int32_t p, int32_t f, int32_t m, int32_t& steps, int32_t& q) const
{
    steps = 0;
    q = -1;
    const int32_t frames = FrameCount();
    // The 64-bit counter keeps f - m from overflowing. For p = 2, f = 10, m = 3 the frames 9, 8, 7
    // are looked at; with 2 in frame 9 and 5 in frame 8 the result is steps = 2, q = 5. Frames
    // past the end count as steps but are not read, while those before 0 do not count.
    for (int64_t i = int64_t(f) - 1; i >= int64_t(f) - m; --i) {
        if (i < 0)
            continue;
        ++steps;
        if (i >= frames)
            continue;
        q = rows_[0].Frames[size_t(i)];
        if (q != p)
            return true;
    }
    // After a vain search q may still hold p itself.
    q = -1;
    return false;
}

namespace {
// Everything the table is built from: the duration, and for each path entry
// its index, whether its object is a path, and its progress timing.
std::vector<double> CameraKey(const TAnimationList& list, const TObjectIdIndex& objects,
                              const TVideoTime& duration)
{
    // The three duration values make the key non-empty even without paths, so an empty key_ can
    // stand for "not built".
    std::vector<double> key = {double(duration.Seconds), double(duration.Frames), duration.FrameRate};
    const int32_t pi = TPathObject::ProgressPropertyIndex();
    for (int32_t j = 0; j < list.Count(); ++j) {
        const TAnimationObject& e = list.Get(j);
        if (!e.IsPath)
            continue;
        const bool path = dynamic_cast<const TPathObject*>(objects.Find(e.ObjectID)) != nullptr;
        // The counts precede the parts of variable length, so two different sets of timings cannot
        // flatten to the same sequence.
        key.insert(key.end(), {double(j), path ? 1.0 : 0.0, double(e.PropertyCount())});
        if (!path || pi >= e.PropertyCount())
            continue;
        const TAnimationProperty& p = e.Properties[size_t(pi)];
        key.insert(key.end(), {double(p.ChronoType), p.Start, p.End, double(p.Curve.Count())});
        for (int32_t i = 0; i < p.Curve.Count(); ++i)
            key.insert(key.end(), {p.Curve[i].X, p.Curve[i].Y});
    }
    return key;
}

// Exact comparison that also takes two NaNs in the same place as equal.
bool SameKey(const std::vector<double>& a, const std::vector<double>& b)
{
    // Since NaN differs from itself, a plain comparison would rebuild the table on every call once
    // a timing held one.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return false;
    return true;
}
} // namespace

bool TCameraMovement::Prepare(const TAnimationList& list, const TObjectList& objects,
                              const TVideoTime& duration)
{
    const TObjectIdIndex index(objects);
    std::vector<double> key = CameraKey(list, index, duration);
    if (!key_.empty() && SameKey(key, key_))
        return false;
    Init(list.PathCount(), checked::InRange<int32_t>(duration.GetTotalFrames(), 0,
                                                     std::numeric_limits<int32_t>::max() - 1,
                                                     "frame count") + 1);
    list.BuildCameraMovements(*this, duration, index);
    ResolveCameraPaths();
    key_ = std::move(key);
    return true;
}
