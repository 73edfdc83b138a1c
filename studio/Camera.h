#pragma once
// The camera of a map film: TCamera is the film-sized rectangle cropped out of
// the map (with its margins) for one frame; TCameraMovement is the table that
// says for every frame which path the camera follows.
//
// The table has one row per path entry of the animation list (rows 1..n, in
// list order) holding, per frame 0..F, the entry's list index in each frame in
// which that path's progress moves (else -1), and the result row 0: the entry
// the camera follows in each frame (-1 none). It depends only on the timings
// of the paths' progress and the duration, so Prepare builds it once for a
// film or a preview state and again only when those change.
#include <cstdint>
#include <vector>

class TAnimationList;
class TObjectList;
class TVideoTime;

class TCamera {
public:
    int32_t Left = 0;    // crop in the coordinates of the map with its margins
    int32_t Top = 0;
    int32_t Width = 0;   // the film size
    int32_t Height = 0;

    void Assign(const TCamera& other) { *this = other; }
    bool Equals(const TCamera& other) const
    {
        return Left == other.Left && Top == other.Top && Width == other.Width && Height == other.Height;
    }
    void Clear() { *this = TCamera(); }
    // All four 0: no crop, the whole map is rendered.
    bool IsSet() const { return Left != 0 || Top != 0 || Width != 0 || Height != 0; }
};

struct TCameraMovementRow {
    int32_t ObjectIndex = -1;    // the path's entry in the animation list; -1 in row 0
    int32_t FirstFrame = -1;     // first frame in which the path moves; -1 never
    std::vector<int32_t> Frames; // per frame: the entry index, or -1
};

class TCameraMovement {
public:
    // n + 1 rows of `frameCount` frames, all unset (-1).
    void Init(int32_t pathCount, int32_t frameCount);
    int32_t RowCount() const { return int32_t(rows_.size()); }
    int32_t FrameCount() const { return rows_.empty() ? 0 : int32_t(rows_[0].Frames.size()); }
    // Row r (RangeError outside the rows).
    const TCameraMovementRow& Row(int32_t r) const;
    TCameraMovementRow& Row(int32_t r);

    // Marks in row `row` the frames of the film fractions [a, b] with `value`
    // (the frames at a and b, limited to the row). The first segment marked in
    // one call of the path (firstSet still false) gives the row its FirstFrame.
    void FillCameraMovement(int32_t row, int32_t value, double a, double b, const TVideoTime& duration,
                            bool& firstSet);
    // Fills row 0: in each frame the moving path that started first (the
    // earlier row on a tie); frames where none moves keep following the last
    // path followed, and those before the first movement follow the first path.
    void ResolveCameraPaths();
    // The entry of the path that starts moving first. A path that never moves
    // does not take the camera before a moving one; only when none moves is
    // the first path row's entry taken. -1 without path rows.
    int32_t FirstCameraPath() const;
    // Row 0 at frame f; -1 outside the frames.
    int32_t CameraPathAtFrame(int32_t f) const;
    // Looks back from frame f - 1 to f - m in row 0 for an entry other than p:
    // true with the frames stepped back and that entry.
    bool FindPreviousCameraPath(int32_t p, int32_t f, int32_t m, int32_t& steps, int32_t& q) const;

    // Builds the table for the list's paths over the duration (Init with the
    // path count and total frames + 1, the rows, the resolution), unless it was
    // built from the same path timings, objects and duration. True when it was
    // (re)built.
    bool Prepare(const TAnimationList& list, const TObjectList& objects, const TVideoTime& duration);
    // The next Prepare builds anew.
    void Invalidate() { key_.clear(); }

private:
    std::vector<TCameraMovementRow> rows_;
    std::vector<double> key_;  // what the table was built from; empty: not built
};
