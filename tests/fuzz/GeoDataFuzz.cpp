// A geodata file of the data folder, the first byte picking which; the world
// grids are left out (fixed-size cell arrays: every other size is refused, and
// every byte of the right size is a valid cell).
#include "core/geodata/AscFile.h"
#include "core/geodata/GeoData.h"
#include "core/geodata/GeoDataFileNames.h"
#include "core/geodata/WinkelTableFiles.h"
#include "tests/fuzz/support/FuzzTarget.h"

#include <string_view>
#include <vector>

namespace {

struct Reader {
    std::string_view file;
    void (*load)(const std::string& dataFolder);
};

const Reader kReaders[] = {
    {geonames::WinkelInverse, [](const std::string& f) { LoadWinkelInverseTable(f); }},
    {geonames::WinkelOutline, [](const std::string& f) { LoadWinkelOutlineTable(f); }},
    {geonames::LakeIndex, [](const std::string& f) { LoadLakeIndex(f); }},
    {geonames::RiverIndex, [](const std::string& f) { LoadRiverIndex(f); }},
    {geonames::RiverSystemIndex, [](const std::string& f) { LoadRiverSystemIndex(f); }},
    {geonames::StateBorderIndex, [](const std::string& f) { LoadStateBorderIndex(f); }},
    {geonames::CityTable, [](const std::string& f) { LoadCityTable(f); }},
    {geonames::NativeNameTable, [](const std::string& f) { LoadNativeNameTable(f); }},
    {geonames::CountryTable, [](const std::string& f) { LoadCountryTable(f); }},
    {"Vec/1/Fluss1.ASC",
     [](const std::string& f) {
         std::vector<TAscPoint> points;
         ReadAscFile(f + "Vec/1/Fluss1.ASC", points);
     }},
};

} // namespace

ORMELIND_FUZZ_TARGET(data)
{
    if (data.isEmpty())
        return;
    const Reader& reader = kReaders[static_cast<uint8_t>(data[0]) % std::size(kReaders)];
    fuzz::InputFile(data.mid(1), std::string(reader.file));
    reader.load(fuzz::InputFolder());
}
