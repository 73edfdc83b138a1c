#pragma once
// The clock real-time playback measures elapsed time with: a counter and its
// ticks per second. The steady clock is the program's; tests give their own.
#include <cstdint>

class TPlaybackClock {
public:
    virtual ~TPlaybackClock() = default;
    virtual int64_t Frequency() const = 0;
    virtual int64_t Counter() const = 0;
};

// The monotonic clock of the system, in nanoseconds.
TPlaybackClock& SteadyPlaybackClock();
