#pragma once
// Points of a timing curve: X is a film fraction (0 = start, 1 = end), Y a value
// in percent. The stored form is an int32 count followed by X, Y as float64 pairs.
#include <cstdint>
#include <cstddef>
#include <vector>

class BinaryStream;

struct TXYDouble {
    double X = 0;
    double Y = 0;
};

class TXYDoubleList {
public:
    // Stored bytes of one point.
    static constexpr int PointSize = 16;

    int32_t Count() const { return int32_t(m_points.size()); }
    bool Empty() const { return m_points.empty(); }
    const TXYDouble& operator[](int32_t index) const { return m_points[CheckIndex(index)]; }

    void Add(double x, double y) { m_points.push_back({x, y}); }
    void Insert(int32_t index, double x, double y);
    // Inserts before the first point with a greater X. A list without such a
    // point stays unchanged; an empty list first receives its two ends.
    void InsertSorted(double x, double y);
    void Delete(int32_t index);
    void Clear() { m_points.clear(); }
    void GetPoint(int32_t index, double& x, double& y) const;
    void SetPoint(int32_t index, double x, double y);
    void Assign(const TXYDoubleList& other) { m_points = other.m_points; }

    void SaveToStream(BinaryStream& stream) const;
    // Clears first and reads exactly the stored count of points; a count the
    // remaining bytes cannot hold is refused before anything is read.
    void LoadFromStream(BinaryStream& stream);

    void EnsureEnds();
    void EnsureStart();
    void EnsureEnd();
    bool HasVaryingValues() const;

private:
    std::size_t CheckIndex(int32_t index) const;
    std::vector<TXYDouble> m_points;
};

// The curve of one animated property.
class TTimelineList : public TXYDoubleList {};
