// Enhanced metafiles whose lengths and offsets lie are refused before the
// converter reads past them.
#include "core/graphics/EmfCheck.h"
#include "core/graphics/MetafileRenderer.h"
#include "MetafileFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace {

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

} // namespace

TEST(EmfCheck, AMetafileWhoseHeaderOrRecordsLieIsRefused)
{
    const std::vector<uint8_t> good = EmfBytes(20, 10, 0, 0, 10, 10, 0x0000FF00);
    ASSERT_TRUE(IsWellFormedEmf(good));
    // With a description of its own inside a longer header.
    std::vector<uint8_t> described(good.begin(), good.begin() + 88);
    const uint8_t map[] = {'m', 0, 'a', 0, 'p', 0, 0, 0};
    described.insert(described.end(), std::begin(map), std::end(map));
    described.insert(described.end(), good.begin() + 88, good.end());
    Put32(described, 4, 96);
    Put32(described, 48, uint32_t(described.size()));
    Put32(described, 60, 4);
    Put32(described, 64, 88);
    EXPECT_TRUE(IsWellFormedEmf(described));

    struct Case {
        const char* what;
        bool described;   // damages the file with a description
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        // What the fuzzer found: a description starting at the end of the data.
        {"description at the end", false, [](auto& b) { Put32(b, 64, uint32_t(b.size())); }},
        {"description past its header", true, [](auto& b) { Put32(b, 60, 5); }},
        {"description without its NUL", true, [](auto& b) { b[94] = '!'; }},
        {"total past the data", false, [](auto& b) { Put32(b, 48, uint32_t(b.size() + 4)); }},
        {"header size not a multiple of 4", false, [](auto& b) { Put32(b, 4, 90); }},
        {"record past the end", false, [](auto& b) { Put32(b, 88 + 24 + 12 + 4, 4000); }},
        {"record of 4 bytes", false, [](auto& b) { Put32(b, 88 + 4, 4); }},
        {"no end-of-file record", false, [](auto& b) { Put32(b, b.size() - 20, 43); }},
        {"cut short", false, [](auto& b) { b.resize(b.size() - 8); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = c.described ? described : good;
        c.damage(b);
        EXPECT_FALSE(IsWellFormedEmf(b)) << c.what;
        TMetafile mf;
        SetMetafileBytes(mf, b);
        EXPECT_FALSE(CanRenderMetafile(mf)) << c.what;
    }
}
