// BMP files as the movie's bitmap characters read them: the reader, the colour
// count with its palette compaction and the lossless pixel bytes.
#include "flash/FlashImage.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    TFlashImage image(nullptr);
    image.LoadFromBMPStream(std::span(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())));
    image.LosslessBytes();
}
