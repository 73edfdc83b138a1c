// JPEG data as the movie's bitmap characters read it: the size from the frame
// marker, and the rewrite of progressive pictures as baseline ones.
#include "flash/JpegFiles.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    const std::span bytes(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
    int32_t w = 0, h = 0;
    ReadJPEGSize(bytes, w, h);
    JPEGToBaseline(bytes, w, h);
}
