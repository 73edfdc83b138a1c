/*
 * Holds a film time as whole seconds plus frames at a frame rate, and converts it to and from
 * seconds, frame totals, text and a stream. SetSeconds is where fractional seconds are rounded to
 * the frame grid, and GetSeconds reads the result back. The free functions at the end use this
 * pair on a copy, so the time passed in only supplies its values and stays unchanged. FrameRate is
 * a divisor in several places and must not be 0 there.
 */
#include "studio/VideoTime.h"

#include "platform/BinaryStream.h"
#include "base/RangeError.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

// The position kept by StorePosition is not copied; the target keeps its own.
void TVideoTime::Assign(const TVideoTime& source)
{
    Seconds = source.Seconds;
    Frames = source.Frames;
    FrameRate = source.FrameRate;
}

void TVideoTime::LoadFromStream(BinaryStream& stream)
{
    // Read into a local first, so that a rejected record leaves this object as it was.
    TVideoTime read;
    read.Seconds = stream.ReadInt32();
    read.Frames = stream.ReadInt32();
    read.FrameRate = stream.ReadDouble();
    const double total = double(read.Seconds) * read.FrameRate + double(read.Frames);
    // The negated comparisons also reject NaN. Bounding the total here keeps the frame sum of
    // GetTotalFrames within int32_t; negative parts are accepted.
    if (!(read.FrameRate > 0 && std::isfinite(read.FrameRate)) ||
        !(total >= double(std::numeric_limits<int32_t>::min()) &&
          total <= double(std::numeric_limits<int32_t>::max())))
        throw StreamError(stream.SourceName().toStdString() + ": film time out of range at offset " +
                          std::to_string(stream.Position() - StreamSize));
    Assign(read);
}

void TVideoTime::SaveToStream(BinaryStream& stream) const
{
    stream.WriteInt32(Seconds);
    stream.WriteInt32(Frames);
    stream.WriteDouble(FrameRate);
}

int32_t TVideoTime::GetTotalFrames() const
{
    // 10 s and 12 frames at 25 give 262.
    return checked::Round(double(Seconds) * FrameRate + double(Frames));
}

int32_t TVideoTime::GetFrameCount() const { return std::max(GetTotalFrames(), int32_t(1)); }

double TVideoTime::GetSeconds() const { return double(Frames) / FrameRate + double(Seconds); }

double TVideoTime::GetSecondsAtLeastOne() const { return std::max(GetSeconds(), 1.0); }

double TVideoTime::GetSecondsNonZero() const { return std::max(GetSeconds(), 0.001); }

void TVideoTime::SetSeconds(double s)
{
    // Truncation goes toward zero, so a negative time gets negative seconds and frames, which
    // GetSeconds adds up again.
    const double whole = std::trunc(s);
    int32_t seconds = checked::Round(whole);
    int32_t frames = checked::Round((s - whole) * FrameRate);
    // Rounding can fill up a whole second: 2.99 s at 25 gives 24.75, rounded to 25 frames, which
    // must carry to 3 s and 0 frames. The fields are written only after this, so the throw leaves
    // them untouched.
    if (!(double(frames) < FrameRate)) {
        if (seconds == std::numeric_limits<int32_t>::max())
            throw RangeError("range check error: seconds");
        ++seconds;
        frames = 0;
    }
    Seconds = seconds;
    Frames = frames;
}

// The share of the film that one frame takes, 0.004 for 250 frames; a film without frames gives 0
// instead of a division by zero.
double TVideoTime::GetFrameStep() const
{
    const int32_t total = GetTotalFrames();
    return total == 0 ? 0.0 : 1.0 / double(total);
}

int32_t TVideoTime::FrameAtFraction(double fraction) const
{
    return checked::Round(double(GetTotalFrames()) * fraction);
}

namespace {

std::string TwoDigits(int64_t v)
{
    // The value is int64_t so that even the smallest int32_t can be negated. Longer numbers are
    // not cut: 5 gives 05, -5 gives -05 and 123 stays 123.
    std::string s = std::to_string(v < 0 ? -v : v);
    if (s.size() < 2)
        s.insert(0, 2 - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

// An integer from text; text that is not one is retried without blanks, and
// what still fails reads as 0.
int64_t LenientInt(std::string text)
{
    auto parse = [](const std::string& t, int64_t& out) {
        if (t.empty())
            return false;
        const char* first = t.data();
        const char* last = t.data() + t.size();
        // std::from_chars does not accept a leading plus sign, so it is skipped here.
        if (*first == '+')
            ++first;
        auto [p, ec] = std::from_chars(first, last, out);
        return ec == std::errc() && p == last;
    };
    int64_t v = 0;
    if (parse(text, v))
        return v;
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }),
               text.end());
    // A failed parse may still have set v, as "1x" leaves 1 in it, hence the explicit 0.
    return parse(text, v) ? v : 0;
}

} // namespace

// Minutes, seconds and frames without separators: 75 s and 8 frames give 011508. There is no hours
// part, so 3600 s gives 600000.
std::string TVideoTime::ToText() const
{
    const int64_t minutes = Seconds / 60;
    const int64_t seconds = int64_t(Seconds) - 60 * minutes;
    return TwoDigits(minutes) + TwoDigits(seconds) + TwoDigits(Frames);
}

void TVideoTime::FromText(const std::string& text)
{
    // The check keeps substr from throwing on short text; missing parts read as 0, so 0115 means
    // 75 s and 0 frames.
    auto part = [&](size_t from) { return from < text.size() ? text.substr(from, 2) : std::string(); };
    const int64_t minutes = std::clamp<int64_t>(LenientInt(part(0)), 0, 59);
    const int64_t seconds = std::clamp<int64_t>(LenientInt(part(2)), 0, 59);
    // Frames stay below the frame rate, as the time edit keeps them.
    const int64_t maxFrames = std::max<int64_t>(int64_t(checked::Round(FrameRate)) - 1, 0);
    Seconds = int32_t(minutes * 60 + seconds);
    Frames = int32_t(std::clamp<int64_t>(LenientInt(part(4)), 0, maxFrames));
}

void TVideoTime::ClampTo(const TVideoTime& limit)
{
    // Each part is raised to 0 by itself, before the comparison: -1 s and 10 frames become 0 s and
    // 10 frames.
    if (Seconds < 0)
        Seconds = 0;
    if (Frames < 0)
        Frames = 0;
    if (limit.GetSeconds() < GetSeconds()) {
        Seconds = limit.Seconds;
        Frames = limit.Frames;
    }
}

bool TVideoTime::Equals(const TVideoTime& other) const
{
    return Seconds == other.Seconds && Frames == other.Frames && FrameRate == other.FrameRate;
}

bool TVideoTime::SameTime(const TVideoTime& other) const
{
    // On a full second the rate does not matter: 10 s at 25 and 10 s at 30 are the same time here,
    // but not for Equals.
    return Seconds == other.Seconds &&
           ((Frames == 0 && other.Frames == 0) || (Frames == other.Frames && FrameRate == other.FrameRate));
}

void TVideoTime::StorePosition()
{
    // There is one slot, overwritten by each call, and the frame rate is not part of it.
    SavedSeconds = Seconds;
    SavedFrames = Frames;
}

void TVideoTime::RestorePosition()
{
    Seconds = SavedSeconds;
    Frames = SavedFrames;
}

void SnapSecondsToFrames(double& seconds, const TVideoTime& time)
{
    TVideoTime copy;
    copy.Assign(time);
    // SetSeconds replaces both parts, so only the frame rate of time counts: 1.03 s at 25 becomes
    // 1.04 s.
    copy.SetSeconds(seconds);
    seconds = copy.GetSeconds();
}

double AddOneFrame(const TVideoTime& time, double seconds)
{
    // Nothing here limits the result to the film length, nor does SubtractOneFrame stop at 0;
    // callers must clamp.
    double s = seconds + 1.0 / time.FrameRate;
    SnapSecondsToFrames(s, time);
    return s;
}

double SubtractOneFrame(const TVideoTime& time, double seconds)
{
    double s = seconds - 1.0 / time.FrameRate;
    SnapSecondsToFrames(s, time);
    return s;
}

void RescaleFractionRelative(double& fraction, const TVideoTime& duration)
{
    TVideoTime copy;
    copy.Assign(duration);
    // Moves the fraction onto a frame of the same film: 0.333 of 10 s at 25 is 3.33 s, snapped to
    // 3.32 s, giving 0.332.
    copy.SetSeconds(duration.GetSeconds() * fraction);
    fraction = duration.IsZero() ? 0.0 : std::clamp(copy.GetSeconds() / duration.GetSeconds(), 0.0, 1.0);
}

void RescaleFractionAbsolute(double& fraction, const TVideoTime& oldDuration, const TVideoTime& newDuration)
{
    TVideoTime copy;
    copy.Assign(newDuration);
    // Keeps the moment in seconds while the length changes: 0.5 of 10 s is 5 s, which is 0.25 of a
    // 20 s film and is clamped to 1 in a 4 s film.
    copy.SetSeconds(oldDuration.GetSeconds() * fraction);
    fraction = newDuration.IsZero() ? 0.0
                                    : std::clamp(copy.GetSeconds() / newDuration.GetSeconds(), 0.0, 1.0);
}
