/*
 * Loads and stores the two projection tables as plain memory images, with geofile doing the disk
 * access. A read goes through a fresh copy that is filled, checked for finite numbers and only
 * then copied over the target, which keeps a failed read from leaving it half filled. The load
 * functions aim such a read at the shared tables.
 */
#include "core/geodata/WinkelTableFiles.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "core/geodata/GeoDataError.h"
#include "core/geodata/GeoDataFileNames.h"
#include "core/geodata/GeoFileIO.h"
#include "core/settings/Folders.h"

namespace {

template <typename Float>
void CheckFinite(const std::string& file, const Float* values, size_t count)
{
    for (size_t n = 0; n < count; ++n)
        if (!std::isfinite(values[n]))
            throw GeoDataFileError(file, "entry " + std::to_string(n) + " is not a number");
}

} // namespace

void ReadWinkelInverseTable(const std::string& file, TWinkelInverseTable& table)
{
    // The scratch table is freed by its unique_ptr also when the read or the check throws.
    auto fresh = std::make_unique<TWinkelInverseTable>();
    geofile::ReadBlock(file, fresh.get(), sizeof(TWinkelInverseTable));
    CheckFinite(file, fresh->Values, std::size(fresh->Values));
    std::memcpy(&table, fresh.get(), sizeof(TWinkelInverseTable));
}

void ReadWinkelOutlineTable(const std::string& file, TWinkelOutlineTable& table)
{
    auto fresh = std::make_unique<TWinkelOutlineTable>();
    geofile::ReadBlock(file, fresh.get(), sizeof(TWinkelOutlineTable));
    // Treats the struct as one run of doubles, which requires members of type double without
    // padding; the entry number in an error counts through the whole struct.
    CheckFinite(file, reinterpret_cast<const double*>(fresh.get()),
                sizeof(TWinkelOutlineTable) / sizeof(double));
    std::memcpy(&table, fresh.get(), sizeof(TWinkelOutlineTable));
}

void WriteWinkelInverseTable(const std::string& file, const TWinkelInverseTable& table)
{
    geofile::WriteFile(file, &table, sizeof(TWinkelInverseTable));
}

void WriteWinkelOutlineTable(const std::string& file, const TWinkelOutlineTable& table)
{
    geofile::WriteFile(file, &table, sizeof(TWinkelOutlineTable));
}

void LoadWinkelInverseTable(const std::string& dataFolder)
{
    ReadWinkelInverseTable(geofile::Join(dataFolder, geonames::WinkelInverse), WinkelInverseTable());
}

void LoadWinkelOutlineTable(const std::string& dataFolder)
{
    ReadWinkelOutlineTable(geofile::Join(dataFolder, geonames::WinkelOutline), WinkelOutlineTable());
}

// DataFolder is read at the moment of the call, so it must be set before.
void LoadWinkelInverseTable() { LoadWinkelInverseTable(DataFolder); }
void LoadWinkelOutlineTable() { LoadWinkelOutlineTable(DataFolder); }
