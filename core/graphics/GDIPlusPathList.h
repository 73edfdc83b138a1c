#pragma once
// The curve outlines that a map view keeps for its polyline items, keyed by
// the item's handle: the path built when the item was last drawn (used again
// by the hit tests) and the smoothing of its curve.
#include <QPainterPath>

#include <cstdint>

#include "base/OwningList.h"

struct TGDIPlusPath {
    TGDIPlusPath() { Path.setFillRule(Qt::OddEvenFill); }
    int32_t ID = 0;
    QPainterPath Path;   // figures of lines and curves, alternate fill
    double Smoothing = 0.0;
};

class TGDIPlusPathList : public TOwningList<TGDIPlusPath> {
public:
    // Appends a new entry unless some entry already has the ID.
    void AddId(int32_t id);
    // AddId, then sets the smoothing of the first entry with the ID.
    void SetSmoothing(int32_t id, double value);
    // The path of the last entry with the ID; nullptr when there is none.
    QPainterPath* GetPath(int32_t id);
    const QPainterPath* GetPath(int32_t id) const;
    // The smoothing of the last entry with the ID; 1.0 when there is none.
    double GetSmoothing(int32_t id) const;
    bool HasId(int32_t id) const;
    TGDIPlusPath& GetItem(int32_t i) { return At(i); }
    // Frees and deletes the first entry with the ID.
    void DeleteId(int32_t id);

private:
    const TGDIPlusPath* Last(int32_t id) const;
};
