/*
 * Shrinks the world height and colour grids by three in each direction. Reduce3x walks the target
 * grid and hands each block of nine source cells to the height or colour reducer. The small grids
 * are made from the medium ones, so the medium grids must be filled first.
 */
#include "core/geodata/GridReduction.h"

#include "base/RangeError.h"

// Codes of -15000 and lower are shifted up by 15000 before summing, so that the marker does not
// distort the mean.
int16_t ReduceHeightCodes3x3(const int16_t (&codes)[9])
{
    int32_t sum = 0, below = 0, sea = 0;
    for (int16_t code : codes) {
        int32_t v = code;
        if (v <= -15000) {
            v += 15000;
            ++below;
        } else if (v < 0) {
            ++sea;
        }
        sum += v;
    }
    const int32_t m = checked::Round(sum / 9.0);
    // Five codes of -15010 and four of -100 sum to -450, so m is -50; five outnumber four and the
    // result is -15050. With four against five, the mean would stay an ordinary sea code.
    if (below > 0 && m < 0 && below > sea)
        return checked::Store<int16_t>(m - 15000);
    return checked::Store<int16_t>(m);
}

TVegCell ReduceColourCells3x3(const TVegCell (&cells)[9])
{
    int32_t s[6] = {};
    for (const TVegCell& c : cells) {
        s[0] += c.VegR;
        s[1] += c.VegG;
        s[2] += c.VegB;
        s[3] += c.SatR;
        s[4] += c.SatG;
        s[5] += c.SatB;
    }
    auto mean = [](int32_t v) { return checked::Store<uint8_t>(checked::Round(v / 9.0)); };
    return {mean(s[0]), mean(s[1]), mean(s[2]), mean(s[3]), mean(s[4]), mean(s[5])};
}

namespace {

template <typename Cell, typename Src, typename Dst, typename Get, typename Reduce>
void Reduce3x(const Src& src, Dst& dst, Get get, Reduce reduce)
{
    static_assert(Src::RowCount == 3 * Dst::RowCount && Src::ColCount == 3 * Dst::ColCount);
    Cell block[9];
    for (int32_t r = 1; r <= Dst::RowCount; ++r)
        for (int32_t c = 1; c <= Dst::ColCount; ++c) {
            int k = 0;
            // Target row r covers source rows 3r - 2 to 3r: 1 to 3 for r = 1, and 1348 to 1350 for
            // r = 450.
            for (int32_t sr = 3 * r - 2; sr <= 3 * r; ++sr)
                for (int32_t sc = 3 * c - 2; sc <= 3 * c; ++sc)
                    block[k++] = get(src(sr, sc));
            dst(r, c) = reduce(block);
        }
}

int16_t HeightOf(const TTopoCell& c) { return c.Height; }
int16_t Same(int16_t v) { return v; }
TVegCell SameCell(const TVegCell& c) { return c; }

} // namespace

void ReduceTopoGrid3x(const TTopoGrid& src, TTopoGridMedium& dst)
{
    Reduce3x<int16_t>(src, dst, HeightOf, ReduceHeightCodes3x3);
}
void ReduceTopoGrid3x(const TTopoGridMedium& src, TTopoGridSmall& dst)
{
    Reduce3x<int16_t>(src, dst, Same, ReduceHeightCodes3x3);
}
void ReduceVegGrid3x(const TVegGrid& src, TVegGridMedium& dst)
{
    Reduce3x<TVegCell>(src, dst, SameCell, ReduceColourCells3x3);
}
void ReduceVegGrid3x(const TVegGridMedium& src, TVegGridSmall& dst)
{
    Reduce3x<TVegCell>(src, dst, SameCell, ReduceColourCells3x3);
}
