// What the tile download reads from outside: the tile index of the data folder
// and the mirror list a web server sends. The first byte picks the reader.
#include "core/services/Web.h"
#include "core/geodata/GeoServer.h"
#include "core/geodata/TileIndexFile.h"
#include "tests/fuzz/support/FuzzTarget.h"

#include <string>
#include <string_view>

ORMELIND_FUZZ_TARGET(data)
{
    if (data.isEmpty())
        return;
    const std::string_view bytes(data.constData() + 1, size_t(data.size() - 1));
    if (static_cast<uint8_t>(data[0]) % 2 == 0) {
        TGeoServer server;
        server.SetIndex(ReadTileIndex(bytes));
        for (const char* tile : {"Topogr1", "TOPOKL1295", "Veggr7"}) {
            std::string name = tile;
            int32_t size = 0;
            if (server.LookupFile(name, size) && (size <= 0 || size > kMaxTileFileSize))
                __builtin_trap();
        }
    } else {
        for (const std::string& base : ParseMirrorList(bytes, data.size() % 3 == 0))
            if (base.size() > kMaxMirrorLineLength || base.find("..") != std::string::npos)
                __builtin_trap();
    }
}
