/*
 * Evaluates, stores and retimes the timing curves of one map object. A film fraction enters
 * through ValueAt, which asks Chrono() for the shape: a free curve is read from its points, a
 * range type from Start and End, and its points are rebuilt from that range by UpdateCurvePoints.
 * The chart and curve-point methods work on the property selected by PropertyIndex, while storing,
 * rescaling and HasTimings go through all properties. Loading fills a local value and moves it in
 * last, so a failed read leaves the old one intact.
 */
#include "studio/AnimationObjects.h"

#include "core/objects/PathObject.h"
#include "platform/BinaryStream.h"
#include "base/RangeError.h"
#include "flash/FlashMaker.h"
#include "studio/Camera.h"
#include "studio/Chrono.h"
#include "studio/VideoTime.h"

#include <algorithm>
#include <cmath>

// The header only forward-declares TFlashObj, and unique_ptr needs the complete type to destroy
// it, so these members are defined here.
TFlashObjectSlot::TFlashObjectSlot() = default;
// Object stays null in the copy: two entries never own the same Flash state, and entries remain
// copyable although unique_ptr is not.
TFlashObjectSlot::TFlashObjectSlot(const TFlashObjectSlot&) {}
TFlashObjectSlot::TFlashObjectSlot(TFlashObjectSlot&&) noexcept = default;
TFlashObjectSlot& TFlashObjectSlot::operator=(TFlashObjectSlot&&) noexcept = default;
TFlashObjectSlot::~TFlashObjectSlot() = default;

void TAnimationProperty::SaveToStream(BinaryStream& stream) const
{
    stream.WriteInt32(ChronoType);
    stream.WriteDouble(Start);
    stream.WriteDouble(End);
    Curve.SaveToStream(stream);
}

void TAnimationProperty::LoadFromStream(BinaryStream& stream)
{
    TAnimationProperty read;
    read.ChronoType = stream.ReadInt32();
    if (read.ChronoType < ChronoAlways100 || read.ChronoType > ChronoFree)
        stream.Fail("timing curve type " + std::to_string(read.ChronoType) + " out of range");
    read.Start = stream.ReadDouble();
    read.End = stream.ReadDouble();
    // A NaN bound compares false with every x, so RangeValue could not tell before from after.
    if (!std::isfinite(read.Start) || !std::isfinite(read.End))
        stream.Fail("timing range is not a pair of numbers");
    read.Curve.LoadFromStream(stream);
    // LastValue is not in the stream; without this line the move would reset it to 0.
    read.LastValue = LastValue;
    *this = std::move(read);
}

bool TAnimationProperty::IsAnimated() const
{
    if (Chrono().IsFreeCurve(ChronoType))
        return Curve.HasVaryingValues();
    return Chrono().HasRange(ChronoType);
}

bool TAnimationProperty::HasTimings() const
{
    // The untouched range 0..1 with points only at 0 and 1 counts as no timings; points at 0, 0.4
    // and 1 do count.
    if (Start > 0 || End < 1)
        return true;
    for (int32_t i = 0; i < Curve.Count(); ++i)
        if (Curve[i].X != 0 && Curve[i].X != 1)
            return true;
    return false;
}

// The range check runs before the cast, because a negative count would turn into a huge size_t.
TAnimationObject::TAnimationObject(int32_t propertyCount)
    : Properties(size_t(checked::InRange<int32_t>(propertyCount, 0, 1 << 20, "property count")))
{
}

TAnimationProperty& TAnimationObject::Property(int32_t i)
{
    return Properties[size_t(checked::InRange<int32_t>(i, 0, PropertyCount() - 1, "property index"))];
}

const TAnimationProperty& TAnimationObject::Property(int32_t i) const
{
    return Properties[size_t(checked::InRange<int32_t>(i, 0, PropertyCount() - 1, "property index"))];
}

void TAnimationObject::SetCurvePoint(int32_t i, double x, double y)
{
    TTimelineList& curve = GetCurve();
    if (i >= 0 && i < curve.Count())
        curve.SetPoint(i, x, y);
}

void TAnimationObject::Assign(const TAnimationObject& other)
{
    if (&other == this)
        return;
    ObjectID = other.ObjectID;
    PropertyIndex = other.PropertyIndex;
    // With two properties here and one in the other entry, only the first is overwritten and the
    // second keeps its timing.
    const size_t both = std::min(Properties.size(), other.Properties.size());
    for (size_t i = 0; i < both; ++i)
        Properties[i].Assign(other.Properties[i]);
    IsPath = other.IsPath;
    ChainOrder = other.ChainOrder;
    StartX = other.StartX;
    StartY = other.StartY;
    EndX = other.EndX;
    EndY = other.EndY;
    PredIndex = other.PredIndex;
    SuccIndex = other.SuccIndex;
    Length = other.Length;
    PredDistance = other.PredDistance;
    SuccDistance = other.SuccDistance;
}

bool TAnimationObject::SameLastValues(const TAnimationObject& other) const
{
    if (ObjectID != other.ObjectID || PropertyCount() != other.PropertyCount())
        return false;
    // The equal counts tested above make indexing the other entry's properties valid.
    for (size_t i = 0; i < Properties.size(); ++i)
        if (!Properties[i].SameLastValue(other.Properties[i]))
            return false;
    return true;
}

void TAnimationObject::SaveToStream(BinaryStream& stream) const
{
    stream.WriteInt32(ObjectID);
    stream.WriteInt32(PropertyIndex);
    stream.WriteInt32(PropertyCount());
    for (const TAnimationProperty& p : Properties)
        p.SaveToStream(stream);
    stream.WriteUInt8(IsPath ? 1 : 0);
}

void TAnimationObject::LoadFromStream(BinaryStream& stream)
{
    const int32_t id = stream.ReadInt32();
    const int32_t index = stream.ReadInt32();
    // Each property takes its fixed part; the path flag follows them.
    const int32_t count = stream.ReadCount(TAnimationProperty::MinStreamSize, "property count");
    // At least one property is required, since the clamp below needs an upper bound of 0 or more.
    if (count < 1)
        stream.Fail("an animated object without properties");
    TAnimationObject read(count);
    read.ObjectID = id;
    read.PropertyIndex = std::clamp(index, 0, count - 1);
    for (TAnimationProperty& p : read.Properties)
        p.LoadFromStream(stream);
    read.IsPath = stream.ReadUInt8() != 0;
    *this = std::move(read);
}

namespace {
// A range type's value: before, inside or after [Start, End], clamped to 0..100.
double RangeValue(const TAnimationProperty& p, double x)
{
    const TChrono& c = Chrono();
    double v;
    // Start and End both belong to the range. With Start 0.25 and End 0.75, x = 0.4 is passed on
    // as 0.15 / 0.5 = 0.3. When Start equals End, x at that point takes the last branch, which
    // avoids dividing by zero and still gives the value before.
    if (x < p.Start)
        v = c.ValueBefore(p.ChronoType);
    else if (x > p.End)
        v = c.ValueAfter(p.ChronoType);
    else if (p.End - p.Start > 0)
        v = c.ValueInRange(p.ChronoType, (x - p.Start) / (p.End - p.Start));
    else
        v = c.ValueBefore(p.ChronoType);
    return std::clamp(v, 0.0, 100.0);
}
} // namespace

double TAnimationObject::ValueAt(int32_t i, double x) const
{
    const TAnimationProperty& p = Property(i);
    // Start and End have no effect on a free curve; its points alone decide.
    if (Chrono().IsFreeCurve(p.ChronoType))
        return Chrono().FreeCurveValue(p.Curve, x);
    return RangeValue(p, x);
}

// The type is not tested here, so the caller must make sure the current property has a range type.
double TAnimationObject::RangeValueAt(double x) const { return RangeValue(Current(), x); }

void TAnimationObject::UpdateCurvePoints(const TVideoTime& duration)
{
    TAnimationProperty& p = Current();
    // A free curve's points are the timing itself, whereas a range type's points are derived and
    // can be rebuilt at will.
    if (Chrono().IsFreeCurve(p.ChronoType))
        return;
    Chrono().BuildCurvePoints(p.Curve, p.ChronoType, p.Start, p.End, duration);
    Chrono().SeparateSameFramePoints(p.Curve, duration);
}

void TAnimationObject::FillValueVectors(std::vector<double>& seconds, std::vector<double>& values,
                                        const TVideoTime& duration) const
{
    seconds.clear();
    values.clear();
    const int32_t total = duration.GetTotalFrames();
    const double frameCount = duration.GetFrameCount();
    seconds.reserve(size_t(std::max(total, 0)) + 1);
    values.reserve(size_t(std::max(total, 0)) + 1);
    // Both ends are included, giving total + 1 pairs. At 25 frames per second, n = 50 lands at 2
    // seconds.
    for (int32_t n = 0; n <= total; ++n) {
        seconds.push_back(n / duration.FrameRate);
        values.push_back(ValueAt(PropertyIndex, n / frameCount));
    }
}

void TAnimationObject::FillPointVectors(std::vector<double>& seconds, std::vector<double>& values,
                                        const TVideoTime& duration) const
{
    seconds.clear();
    values.clear();
    const TTimelineList& curve = GetCurve();
    const double s = duration.GetSeconds();
    for (int32_t i = 0; i < curve.Count(); ++i) {
        // A point at X = 0.5 in a film of 10 seconds is charted at 5 seconds.
        seconds.push_back(curve[i].X * s);
        values.push_back(curve[i].Y);
    }
}

bool TAnimationObject::HasTimings() const
{
    return std::any_of(Properties.begin(), Properties.end(),
                       [](const TAnimationProperty& p) { return p.HasTimings(); });
}

// The walk shared by both rescalings; convert changes a fraction in place.
template <typename Convert>
void TAnimationObject::Rescale(Convert convert)
{
    for (TAnimationProperty& p : Properties) {
        // A range over the whole film is left alone, so it still covers the whole film afterwards.
        // Otherwise both bounds are converted, even one that lies at 0 or 1.
        if (p.Start > 0 || p.End < 1) {
            convert(p.Start);
            convert(p.End);
        }
        for (int32_t i = 0; i < p.Curve.Count(); ++i) {
            double x = p.Curve[i].X;
            // Points at 0 and 1 stay anchored to the film's ends; only inner ones move.
            if (x > 0 && x < 1) {
                convert(x);
                p.Curve.SetPoint(i, x, p.Curve[i].Y);
            }
        }
        // This must follow the conversion, which can bring several points to the same time, for
        // instance onto 1 in a shortened film.
        Chrono().RemoveDuplicateTimes(p.Curve);
    }
}

void TAnimationObject::RescaleAbsolute(const TVideoTime& oldDuration, const TVideoTime& newDuration)
{
    // Going from 10 to 20 seconds, a point at 0.4 stays at second 4 and so moves to about 0.2.
    Rescale([&](double& x) { RescaleFractionAbsolute(x, oldDuration, newDuration); });
}

void TAnimationObject::RescaleRelative(const TVideoTime& /*oldDuration*/, const TVideoTime& newDuration)
{
    Rescale([&](double& x) { RescaleFractionRelative(x, newDuration); });
}

void TAnimationObject::AddCameraMovement(TCameraMovement& table, int32_t j, int32_t k,
                                         const TVectorObject* object, const TVideoTime& duration) const
{
    // The cast also yields null for a null object, so a missing one is skipped as well.
    if (!dynamic_cast<const TPathObject*>(object))
        return;
    const int32_t pi = TPathObject::ProgressPropertyIndex();
    // The entry may hold fewer properties than a path has, so the index is tested before the
    // direct access below.
    if (pi >= PropertyCount())
        return;
    const TAnimationProperty& p = Properties[size_t(pi)];
    if (!p.IsAnimated())
        return;
    // One flag serves the whole path and is not reset between the segments of a free curve.
    bool firstSet = false;
    if (Chrono().IsFreeCurve(p.ChronoType)) {
        // Only segments whose value changes are marked: with Y = 0, 0, 100, 100 at X = 0, 0.2,
        // 0.6, 1, that is 0.2 to 0.6, and the resting stretches stay unmarked.
        for (int32_t i = 1; i < p.Curve.Count(); ++i)
            if (p.Curve[i].Y != p.Curve[i - 1].Y)
                table.FillCameraMovement(k, j, p.Curve[i - 1].X, p.Curve[i].X, duration, firstSet);
    } else {
        table.FillCameraMovement(k, j, p.Start, p.End, duration, firstSet);
    }
}
