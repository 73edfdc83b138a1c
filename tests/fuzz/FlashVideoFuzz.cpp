// FLV files as an embedded movie video reads them: the tag list, then a few
// movie frames of the video with its sound.
#include "flash/VideoPlacement.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    TFlashMovie movie(0, 0, 2000, 2000, 12);
    TVideoPlacement& video = movie.AddVideo(std::vector<uint8_t>(data.begin(), data.end()), 1, 32, 24);
    video.Loop = true;
    movie.ShowFrame(12);
    movie.MakeStream();
}
