/*
 * Moves the town tables between disk and vectors by copying raw bytes, so the memory layout of a
 * record type is also its file format. The public functions pick a record type and its limit, two
 * templates size and copy the data, and geofile does the disk access. Errors reach the caller as
 * exceptions.
 */
#include "core/geodata/TownTableFiles.h"

#include <cstring>

#include "core/geodata/GeoDataError.h"
#include "core/geodata/GeoFileIO.h"
#include "core/geodata/GeoTables.h"

namespace {

template <typename Rec>
std::vector<Rec> ReadAll(const std::string& path, size_t maxRecords, bool refuseMore)
{
    const std::vector<uint8_t> bytes = geofile::ReadRecords(path, sizeof(Rec), maxRecords, refuseMore);
    // The division needs a whole number of records: the copy below takes the full byte count and
    // would overrun the vector if a partial record were left.
    std::vector<Rec> recs(bytes.size() / sizeof(Rec));
    if (!recs.empty())
        std::memcpy(recs.data(), bytes.data(), bytes.size());
    return recs;
}

template <typename Rec>
void WriteAll(const std::string& path, const std::vector<Rec>& recs, size_t maxRecords, geofile::WriteMode mode)
{
    // Checked before the file is touched, so an oversized table leaves an existing file alone;
    // exactly maxRecords still passes.
    if (recs.size() > maxRecords)
        throw GeoDataFileError(path, "too many records to write");
    geofile::WriteFile(path, recs.data(), recs.size() * sizeof(Rec), mode);
}

} // namespace

std::vector<TCityFileRec> ReadCityFile(const std::string& path) { return ReadAll<TCityFileRec>(path, kCityRecords, false); }
std::vector<TNativeNameRec> ReadNativeNameFile(const std::string& path)
{
    return ReadAll<TNativeNameRec>(path, kNativeNameRecords, true);
}
std::vector<TCountryRec> ReadCountryFile(const std::string& path) { return ReadAll<TCountryRec>(path, kCountryRecords, true); }

void WriteCityFile(const std::string& path, const std::vector<TCityFileRec>& recs, geofile::WriteMode mode)
{
    WriteAll(path, recs, kCityRecords, mode);
}
void WriteNativeNameFile(const std::string& path, const std::vector<TNativeNameRec>& recs, geofile::WriteMode mode)
{
    WriteAll(path, recs, kNativeNameRecords, mode);
}
void WriteCountryFile(const std::string& path, const std::vector<TCountryRec>& recs, geofile::WriteMode mode)
{
    WriteAll(path, recs, kCountryRecords, mode);
}
