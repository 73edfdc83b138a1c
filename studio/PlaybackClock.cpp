/*
 * Supplies playback with a monotonic nanosecond counter, which changes to the system's time of day
 * do not move; one shared instance is built on first use.
 */
#include "studio/PlaybackClock.h"

#include <chrono>

namespace {

class TSteadyPlaybackClock : public TPlaybackClock {
public:
    int64_t Frequency() const override { return 1000000000; }
    int64_t Counter() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace

TPlaybackClock& SteadyPlaybackClock()
{
    static TSteadyPlaybackClock clock;
    return clock;
}
