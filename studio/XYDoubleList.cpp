/*
 * Keeps the points of a curve in a vector and checks the indexes passed in before using them.
 * InsertSorted keeps the order by X if the list is already sorted; Add, Insert and SetPoint put
 * points where they are told.
 */
#include "studio/XYDoubleList.h"

#include "platform/BinaryStream.h"
#include "base/RangeError.h"

size_t TXYDoubleList::CheckIndex(int32_t index) const
{
    // An empty list gives the range 0 to -1, so no index passes.
    return size_t(checked::InRange<int32_t>(index, 0, Count() - 1, "point index"));
}

void TXYDoubleList::Insert(int32_t index, double x, double y)
{
    checked::InRange<int32_t>(index, 0, Count(), "point index");
    m_points.insert(m_points.begin() + index, TXYDouble{x, y});
}

void TXYDoubleList::InsertSorted(double x, double y)
{
    if (m_points.empty())
        EnsureEnds();
    // A point with an equal X goes after those already there: 0.5 into 0, 0.5, 1 lands at index 2.
    for (size_t i = 0; i < m_points.size(); ++i)
        if (m_points[i].X > x) {
            m_points.insert(m_points.begin() + ptrdiff_t(i), TXYDouble{x, y});
            return;
        }
}

void TXYDoubleList::Delete(int32_t index)
{
    m_points.erase(m_points.begin() + ptrdiff_t(CheckIndex(index)));
}

void TXYDoubleList::GetPoint(int32_t index, double& x, double& y) const
{
    const TXYDouble& p = m_points[CheckIndex(index)];
    x = p.X;
    y = p.Y;
}

void TXYDoubleList::SetPoint(int32_t index, double x, double y)
{
    m_points[CheckIndex(index)] = {x, y};
}

void TXYDoubleList::SaveToStream(BinaryStream& stream) const
{
    stream.WriteInt32(Count());
    for (const TXYDouble& p : m_points) {
        stream.WriteDouble(p.X);
        stream.WriteDouble(p.Y);
    }
}

void TXYDoubleList::LoadFromStream(BinaryStream& stream)
{
    m_points.clear();
    // The old points are gone by now, so a failed load does not bring them back.
    const int32_t n = stream.ReadCount(PointSize, "point count");
    m_points.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const double x = stream.ReadDouble();
        const double y = stream.ReadDouble();
        m_points.push_back({x, y});
    }
}

void TXYDoubleList::EnsureEnds()
{
    // The start comes first: an empty list then holds (0, 0), from which EnsureEnd adds (1, 0).
    EnsureStart();
    EnsureEnd();
}

// The added point repeats the first value, so the curve is level up to it: (0.2, 40) gains (0, 40)
// before it.
void TXYDoubleList::EnsureStart()
{
    if (m_points.empty())
        Add(0, 0);
    else if (m_points.front().X != 0)
        m_points.insert(m_points.begin(), TXYDouble{0, m_points.front().Y});
}

void TXYDoubleList::EnsureEnd()
{
    if (m_points.empty())
        Add(0, 0);
    else if (m_points.back().X != 1)
        Add(1, m_points.back().Y);
}

bool TXYDoubleList::HasVaryingValues() const
{
    // Comparing neighbours is enough, since values that are not all equal differ between some two
    // of them; none or one point gives false.
    for (size_t i = 1; i < m_points.size(); ++i)
        if (m_points[i].Y != m_points[i - 1].Y)
            return true;
    return false;
}
