// BMP files as the movie's bitmap characters read them: the reader, the colour
// count with its palette compaction and the lossless pixel bytes.
#include "flash/FlashImage.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    TFlashImage image(nullptr);
    image.LoadFromBMPStream(std::span(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())));
    // A picture near the reader's size limit is valid, and packing its hundreds of
    // millions of pixels takes longer than a fuzz run allows under the sanitizers;
    // the reader and the colour count have seen it whole by now.
    if (size_t(image.GetWidth()) * image.GetHeight() > (size_t(1) << 24))
        return;
    image.LosslessBytes();
}
