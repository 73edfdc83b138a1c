#pragma once
// The animation of one vector object: for each of its animated properties (the
// opacity; for a path also the drawn share) a timing curve over the film. At a
// film fraction x (0 = first frame, 1 = last) a property's curve gives a
// percentage 0..100 of the value the object has in the map document.
//
// Entries are matched to their objects by the object's ID, never by position.
// The chain fields are the working state of the path sequencing of the
// animation list; they are copied but not stored.
#include <cstdint>
#include <memory>
#include <vector>

#include "studio/XYDoubleList.h"

class BinaryStream;
class TCameraMovement;
class TFlashObj;
class TVectorObject;
class TVideoTime;

class TAnimationProperty {
public:
    // Bytes of a stored property without curve points.
    static constexpr int64_t MinStreamSize = 4 + 8 + 8 + 4;

    int32_t ChronoType = 0;   // curve type 0..6
    double Start = 0.0;       // film fraction where the range begins
    double End = 1.0;         // and where it ends
    TTimelineList Curve;      // the free curve's points, or the chart points of a range type
    double LastValue = 0.0;   // the working object's value at the last preview render (not stored)

    void Assign(const TAnimationProperty& other) { *this = other; }
    bool SameLastValue(const TAnimationProperty& other) const { return LastValue == other.LastValue; }

    // Type, start, end and the curve as a point list. Reading takes the whole
    // property before it replaces this one; a type outside 0..6 or a range
    // that is not a pair of finite numbers is a StreamError.
    void SaveToStream(BinaryStream& stream) const;
    void LoadFromStream(BinaryStream& stream);

    // A free curve with varying values, or a range type that changes.
    bool IsAnimated() const;
    // Start > 0, End < 1, or a curve point between the ends.
    bool HasTimings() const;
};

// An entry's Flash state while one Flash film is written. It belongs to that
// film: copies of the entry (undo, the preview's saved state) start without one.
struct TFlashObjectSlot {
    TFlashObjectSlot();
    TFlashObjectSlot(const TFlashObjectSlot&);
    TFlashObjectSlot& operator=(const TFlashObjectSlot&) { return *this; }
    TFlashObjectSlot(TFlashObjectSlot&&) noexcept;
    TFlashObjectSlot& operator=(TFlashObjectSlot&&) noexcept;
    ~TFlashObjectSlot();

    std::unique_ptr<TFlashObj> Object;
};

class TAnimationObject {
public:
    // Bytes of a stored entry without properties.
    static constexpr int64_t MinStreamSize = 4 + 4 + 4 + 1;

    explicit TAnimationObject(int32_t propertyCount = 1);

    int32_t ObjectID = -1;
    int32_t PropertyIndex = 0;  // the current property (shown in the panes)
    std::vector<TAnimationProperty> Properties;
    bool IsPath = false;

    // Path sequencing work fields (pixels of the map with its margins).
    int32_t ChainOrder = 0;  // 1-based place in the drawing chain; 0 not chained
    int32_t StartX = 0, StartY = 0, EndX = 0, EndY = 0;
    int32_t PredIndex = 0;   // list index of the nearest predecessor path; -1 none
    int32_t SuccIndex = 0;   // list index of the nearest successor path; -1 none
    double Length = 0.0;
    double PredDistance = 0.0;
    double SuccDistance = 0.0;

    // Set by TAnimationList::CreateFlashObjects, freed by FreeFlashObjects.
    TFlashObjectSlot FlashObject;

    int32_t PropertyCount() const { return int32_t(Properties.size()); }
    // Property i; RangeError outside the properties.
    TAnimationProperty& Property(int32_t i);
    const TAnimationProperty& Property(int32_t i) const;
    // The current property (RangeError when PropertyIndex lies outside).
    TAnimationProperty& Current() { return Property(PropertyIndex); }
    const TAnimationProperty& Current() const { return Property(PropertyIndex); }

    int32_t GetChronoType() const { return Current().ChronoType; }
    void SetChronoType(int32_t type) { Current().ChronoType = type; }
    double GetStart() const { return Current().Start; }
    void SetStart(double start) { Current().Start = start; }
    double GetEnd() const { return Current().End; }
    void SetEnd(double end) { Current().End = end; }
    TTimelineList& GetCurve() { return Current().Curve; }
    const TTimelineList& GetCurve() const { return Current().Curve; }
    // Overwrites point i of the current curve when it exists; otherwise nothing.
    void SetCurvePoint(int32_t i, double x, double y);

    // Copies ID, current property, the properties present in both (by index),
    // the path flag and the chain fields; the property count stays.
    void Assign(const TAnimationObject& other);
    TAnimationObject Clone() const { return *this; }
    // Same ID, same property count and equal last values property by property.
    bool SameLastValues(const TAnimationObject& other) const;

    // ID, current property, property count, the properties, the path flag.
    // Reading takes the whole entry before it replaces this one: a truncated
    // or damaged entry, or a property count below 1 or past the remaining
    // bytes, is a StreamError. A current property outside the properties is
    // clamped into them.
    void SaveToStream(BinaryStream& stream) const;
    void LoadFromStream(BinaryStream& stream);

    // Percentage 0..100 of property i at film fraction x (RangeError for an i
    // outside the properties).
    double ValueAt(int32_t i, double x) const;
    // The same for the current property of a range type.
    double RangeValueAt(double x) const;
    // The chart points of the current property of a range type (a free curve
    // keeps its points).
    void UpdateCurvePoints(const TVideoTime& duration);
    // One (seconds, percent) pair per frame 0 .. total frames of the current property.
    void FillValueVectors(std::vector<double>& seconds, std::vector<double>& values,
                          const TVideoTime& duration) const;
    // Every curve point of the current property as (X x duration seconds, Y).
    void FillPointVectors(std::vector<double>& seconds, std::vector<double>& values,
                          const TVideoTime& duration) const;
    bool HasTimings() const;
    // After the film's duration changed: ranges and inner curve points keep
    // their absolute times (past the new end they collapse onto 1) ...
    void RescaleAbsolute(const TVideoTime& oldDuration, const TVideoTime& newDuration);
    // ... or keep their fractions, snapped to the new frame grid.
    void RescaleRelative(const TVideoTime& oldDuration, const TVideoTime& newDuration);
    bool HasLength() const { return Length > 0; }

    // Marks in row k of the camera table the frames in which this path's
    // progress moves, with the entry's list index j. Nothing happens unless the
    // object is a path and the entry has an animated progress property.
    void AddCameraMovement(TCameraMovement& table, int32_t j, int32_t k, const TVectorObject* object,
                           const TVideoTime& duration) const;

private:
    template <typename Convert>
    void Rescale(Convert convert);
};
