// SWF movies (FWS and CWS): the file image, every tag through its reader, and
// the tags written again from what was read.
#include <vector>

#include "flash/SWFReader.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    const std::vector<uint8_t> file(data.begin(), data.end());
    const TSWFFileImage image = ReadSWFFileImage(file);
    auto tags = ReadSWFTags(image);
    TByteStream out;
    TBitsEngine engine(out);
    for (auto& tag : tags)
        tag->WriteToStream(engine);
}
