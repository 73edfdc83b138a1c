// The geodata builder's byte readers of its open-data sources; the first byte
// picks the reader: shoreline rings, the town list, a gettext catalogue, a
// country name table.
#include "SourceReaders.h"
#include "tests/fuzz/support/FuzzTarget.h"

#include <string>

ORMELIND_FUZZ_TARGET(data)
{
    if (data.isEmpty())
        return;
    const std::string bytes(data.constData() + 1, size_t(data.size() - 1));
    switch (static_cast<uint8_t>(data[0]) % 4) {
    case 0: ParseShoreRings(bytes, "rim"); break;
    case 1: ParseCities(bytes, "cities.pbf"); break;
    case 2: ParseMoCatalogue(bytes, "catalogue.mo"); break;
    default: ParseCountryNames(bytes, "names.json"); break;
    }
}
