#pragma once
// Film time: whole seconds plus frames at a frame rate, never a bare floating
// number of seconds. Serves as the duration of a film, the preview position and
// the clock the timing curves are sampled against. Also the frame-grid helpers
// that snap fractions of a film (0 = start, 1 = end) to whole frames.
#include <cstdint>
#include <string>

class BinaryStream;

class TVideoTime {
public:
    // Stored size of the stream form: int32 seconds, int32 frames, float64 rate.
    static constexpr int StreamSize = 16;

    int32_t Seconds = 0;
    int32_t Frames = 0;        // frames beyond the whole seconds
    double FrameRate = 50.0;   // frames per second
    int32_t SavedSeconds = 0;  // kept by StorePosition
    int32_t SavedFrames = 0;

    void Assign(const TVideoTime& source);

    // The stored form; a time whose total frames would not fit an int32, or whose
    // rate is not a positive finite number, is refused with StreamError and this
    // time is left unchanged.
    void LoadFromStream(BinaryStream& stream);
    void SaveToStream(BinaryStream& stream) const;

    int32_t GetTotalFrames() const;   // RangeError outside int32
    int32_t GetFrameCount() const;    // total frames, at least 1
    double GetSeconds() const;
    double GetSecondsAtLeastOne() const;
    double GetSecondsNonZero() const;
    void SetSeconds(double s);        // RangeError outside int32
    double GetFrameStep() const;      // one frame as a fraction of the film, 0 without frames
    int32_t FrameAtFraction(double fraction) const;
    bool IsZero() const { return Seconds == 0 && Frames == 0; }

    // "MMSSFF": minutes, seconds, frames, each at least two digits.
    std::string ToText() const;
    // Reads that text leniently; minutes and seconds are clamped to 0..59 and the
    // frames stay below the frame rate. The frame rate is unchanged.
    void FromText(const std::string& text);
    // Negative parts become 0; a time past the limit takes the limit's seconds and frames.
    void ClampTo(const TVideoTime& limit);

    bool Equals(const TVideoTime& other) const;
    bool SameTime(const TVideoTime& other) const;
    bool SameFrameRate(const TVideoTime& other) const { return FrameRate == other.FrameRate; }

    void StorePosition();
    void RestorePosition();
};

// The seconds snapped to the frame grid of the time.
void SnapSecondsToFrames(double& seconds, const TVideoTime& time);
double AddOneFrame(const TVideoTime& time, double seconds);
double SubtractOneFrame(const TVideoTime& time, double seconds);
// A film fraction snapped to the frame grid of the duration, clamped to 0..1.
void RescaleFractionRelative(double& fraction, const TVideoTime& duration);
// The same absolute time as a fraction of the new duration; past its end gives 1.
void RescaleFractionAbsolute(double& fraction, const TVideoTime& oldDuration,
                             const TVideoTime& newDuration);
