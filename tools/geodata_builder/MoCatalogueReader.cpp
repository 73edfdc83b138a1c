/*
 * Checks the magic number, then walks the parallel tables of ids and translations, pairing entries
 * of the same index; a repeated id keeps its last translation.
 */
#include "MoCatalogueReader.h"
#include "SourceFile.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

TMoCatalogue ParseMoCatalogue(const std::string& b, const std::string& path)
{
    auto u32 = [&](size_t at) {
        if (at + 4 > b.size())
            throw std::runtime_error(path + ": damaged catalogue");
        uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    if (u32(0) != 0x950412de)
        throw std::runtime_error(path + ": not a little-endian catalogue");
    const uint32_t n = u32(8), orig = u32(12), trans = u32(16);
    TMoCatalogue out;
    auto text = [&](size_t table, uint32_t i) {
        // An entry is 8 bytes, length then offset: with the table at 28, entry 2 has its length at
        // 44 and its offset at 48.
        const uint32_t len = u32(table + 8 * size_t(i)), off = u32(table + 8 * size_t(i) + 4);
        if (size_t(off) + len > b.size())
            throw std::runtime_error(path + ": damaged catalogue");
        return b.substr(off, len);
    };
    for (uint32_t i = 0; i < n && size_t(orig) + 8 * size_t(i) + 8 <= b.size(); ++i)
        out[text(orig, i)] = text(trans, i);
    return out;
}

TMoCatalogue ReadMoCatalogue(const std::string& path) { return ParseMoCatalogue(ReadSourceBytes(path), path); }
