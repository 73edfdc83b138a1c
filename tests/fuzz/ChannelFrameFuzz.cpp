// The bytes a peer sends over the local socket between the editor and the studio:
// only whole, known frames within the connection's limit may come out.
#include "platform/widgets/ProgramChannel.h"
#include "tests/fuzz/support/FuzzTarget.h"

#include <cstdlib>
#include <span>

ORMELIND_FUZZ_TARGET(data)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    const std::span<const uint8_t> input(bytes, size_t(data.size()));
    // The first byte, when there is one, stands for the frames the connection sent before.
    const size_t before = input.empty() ? 0 : input[0] % (platform::MaxFramesPerConnection + 2);
    const platform::TFrameParse parse = platform::ParseFrames(input.empty() ? input : input.subspan(1), before);
    const size_t allowed = before >= platform::MaxFramesPerConnection ? 0 : platform::MaxFramesPerConnection - before;
    if (parse.Used != parse.Frames.size() * platform::ChannelFrameSize || parse.Used > input.size() ||
        parse.Frames.size() > allowed)
        std::abort();
    for (const platform::TChannelFrame& f : parse.Frames)
        if (f.Message != platform::MapSavedMessage && f.Message != platform::RaiseMessage)
            std::abort();
}
