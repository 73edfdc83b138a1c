#pragma once
// Names of the geodata files, relative to the data folder.
#include <cstdint>
#include <string>
#include <string_view>

namespace geonames {
inline constexpr std::string_view TopoGrid = "Topo/TopoArr.bin";
inline constexpr std::string_view VegGrid = "Veg/VegArr.BIN";
inline constexpr std::string_view WinkelInverse = "Math/WK.dat";
inline constexpr std::string_view WinkelOutline = "Math/WG.dat";
inline constexpr std::string_view LakeIndex = "Vec/See.BIN";
inline constexpr std::string_view RiverIndex = "Vec/Fluss.BIN";
inline constexpr std::string_view RiverSystemIndex = "Vec/Serie.BIN";
inline constexpr std::string_view StateBorderIndex = "Vec/States.BIN";
inline constexpr std::string_view CityTable = "Vec/City.BIN";
inline constexpr std::string_view NativeNameTable = "Vec/Native.BIN";
inline constexpr std::string_view CountryTable = "Vec/Country.BIN";
} // namespace geonames

// "<first digit>/<stem><n>", e.g. "4/Fluss4711" (n positive).
void MakeOneLevelFileName(std::string_view stem, int32_t n, std::string& name);
// Lakes are spread over two levels where the first digit '1' or five digits
// would crowd one folder: "2/See234", "1/12/See1234", "2/23/See23456", "1/10/See1".
void MakeLakeFileName(std::string_view stem, int32_t n, std::string& name);

// The detail-vector files relative to the data folder, with their ".ASC".
std::string LakeFileName(int32_t id);
std::string RiverFileName(int32_t id);
std::string BorderFileName(int32_t id);
