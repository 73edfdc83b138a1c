// Text style (the first byte even) and symbol style files (odd), with the
// pictures a symbol style embeds.
#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"
#include "platform/BinaryStream.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    if (data.isEmpty())
        return;
    BinaryStream stream(data.mid(1), "fuzz");
    if (data[0] % 2 == 0) {
        TTextArtRec rec{};
        ReadTextArt(stream, rec);
    } else {
        TSymbolArt art;
        ReadSymbolArt(stream, art);
    }
}
