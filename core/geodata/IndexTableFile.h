#pragma once
// Codec of the four vector index tables (See.BIN, Fluss.BIN, Serie.BIN,
// States.BIN): a fixed number of fixed records, stored exactly as kept in memory.
#include <string>

#include "core/geodata/GeoFileIO.h"
#include "core/geodata/GeoTables.h"

template <typename Rec, int32_t N>
void ReadIndexTableFile(const std::string& path, TGeoTable<Rec, N>& table)
{
    geofile::ReadBlock(path, table.data(), TGeoTable<Rec, N>::ByteSize);
}

template <typename Rec, int32_t N>
void WriteIndexTableFile(const std::string& path, const TGeoTable<Rec, N>& table,
                         geofile::WriteMode mode = geofile::WriteMode::Safe)
{
    geofile::WriteFile(path, table.data(), TGeoTable<Rec, N>::ByteSize, mode);
}

static_assert(TLakeTable::ByteSize == 1280000 && TRiverTable::ByteSize == 560000 &&
              TRiverSystemTable::ByteSize == 256000 && TBorderTable::ByteSize == 120000);
