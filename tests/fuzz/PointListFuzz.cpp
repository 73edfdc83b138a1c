// The stream forms of a document's lists: points (the first byte even) or the
// user's edits of generated objects (odd).
#include "platform/BinaryStream.h"
#include "core/settings/GenEditListStream.h"
#include "core/settings/KooList.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    if (data.isEmpty())
        return;
    BinaryStream stream(data.mid(1), "fuzz");
    if (data[0] % 2 == 0) {
        TKooList points;
        points.LoadFromStream(stream);
    } else {
        std::vector<std::string> lines;
        LoadGenEditListFromStream(stream, lines);
    }
}
