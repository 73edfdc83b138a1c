// The bytes after the first as a picture of the format the first byte picks from
// the table of codecs, past its identify test (the reader's own checks only).
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    if (data.isEmpty())
        return;
    const auto codecs = PictureCodecs();
    const TPictureCodec* codec = codecs[static_cast<uint8_t>(data[0]) % codecs.size()];
    codec->Decode(QByteArray::fromRawData(data.constData() + 1, data.size() - 1), "fuzz");
}
