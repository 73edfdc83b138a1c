/*
 * Resizes rasters in three ways: filtered resampling to a free size, whole-number scaling by n,
 * and a nearest-pixel stretch of a rectangle. Filtered resampling turns each axis into lists of
 * source indices and weights, runs a horizontal and then a vertical pass in doubles, and rounds
 * once at the end. The whole-number functions work on the upper left part of rasters that may be
 * larger than needed, and check the sizes before touching a pixel. All of them write colour only;
 * ResampleRGWithAlpha carries alpha by resampling two versions of the source and combining them.
 */
#include "core/graphics/RasterResample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/graphics/RasterBlend.h"
#include "base/RangeError.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// The needed size comes as 64-bit values so that a caller's n * width cannot wrap around and pass
// the test. A larger raster is accepted.
void RequireCovers(const TRG& raster, int64_t width, int64_t height, const char* operation)
{
    if (raster.Width() < width || raster.Height() < height)
        throw RangeError(std::string("range check error: ") + operation + ": raster of " +
                         std::to_string(raster.Width()) + " x " + std::to_string(raster.Height()) +
                         " used for " + std::to_string(width) + " x " + std::to_string(height));
}

// Piecewise cubic, symmetric around 0 and zero from distance 2 on. With b = 0 and c = 0.5 it is 1
// at distance 0, 0 at distance 1 and -0.0625 at 1.5; such negative weights are why results can
// leave 0..255 and ToChannel has to clamp.
double MitchellNetravali(double x, double b, double c)
{
    x = std::fabs(x);
    if (x < 1)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
    if (x < 2)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6;
    return 0;
}

double FilterValue(TResampleFilter filter, double x)
{
    switch (filter) {
    case rfMitchell: return MitchellNetravali(x, 1.0 / 3, 1.0 / 3);
    case rfBicubic: return MitchellNetravali(x, 0.0, 0.5);
    case rfFastLinear: x = std::fabs(x); return x < 1 ? 1 - x : 0;
    default: return std::fabs(x) <= 0.5 ? 1 : 0;
    }
}

// Half the width of the range in which FilterValue can differ from 0. The two functions must
// agree: a smaller value here would cut off samples that still have weight.
double FilterSupport(TResampleFilter filter)
{
    switch (filter) {
    case rfMitchell:
    case rfBicubic: return 2.0;
    case rfFastLinear: return 1.0;
    default: return 0.5;
    }
}

// The source samples and weights that make one output sample along one axis.
struct TContribution {
    std::vector<int32_t> Index;
    std::vector<double> Weight;
};

// Both sizes must be above 0. Example for rfFastLinear from 4 samples to 2: stretch and support
// are 2, and output 0 has its centre at 1.0. Samples -1, 0, 1 and 2 get the weights 0.25, 0.75,
// 0.75 and 0.25, which after division by their sum 2 are 0.125, 0.375, 0.375 and 0.125, stored for
// indices 0, 0, 1 and 2.
std::vector<TContribution> Contributions(int32_t sourceSize, int32_t targetSize, TResampleFilter filter)
{
    std::vector<TContribution> result(static_cast<size_t>(targetSize));
    const double scale = static_cast<double>(targetSize) / sourceSize;
    const bool nearest = filter == rfNearest || filter == rfNone;
    // Reducing widens the filter so that every source sample contributes.
    const double stretch = scale < 1 ? 1 / scale : 1.0;
    const double support = FilterSupport(filter) * stretch;
    for (int32_t i = 0; i < targetSize; ++i) {
        TContribution& c = result[static_cast<size_t>(i)];
        // The centre of output sample i in source coordinates, where source sample j covers j to j
        // + 1 and has its centre at j + 0.5.
        const double centre = (i + 0.5) / scale;
        if (nearest) {
            // The source sample that holds the centre: from 2 samples to 3 the centres 0.33, 1.0
            // and 1.67 give 0, 1 and 1.
            c.Index.push_back(std::clamp(static_cast<int32_t>(std::floor(centre)), 0, sourceSize - 1));
            c.Weight.push_back(1.0);
            continue;
        }
        const auto first = static_cast<int32_t>(std::floor(centre - support));
        const auto last = static_cast<int32_t>(std::ceil(centre + support));
        double sum = 0;
        for (int32_t j = first; j <= last; ++j) {
            const double w = FilterValue(filter, (j + 0.5 - centre) / stretch);
            if (w == 0)
                continue;
            // Positions beyond the ends repeat the edge sample. An index may therefore stand in
            // the list more than once, and its weights add up in the passes.
            c.Index.push_back(std::clamp(j, 0, sourceSize - 1));
            c.Weight.push_back(w);
            sum += w;
        }
        // Without any weight the division below would be by zero, so the nearest sample is taken
        // whole.
        if (sum == 0) {
            c.Index.assign(1, std::clamp(static_cast<int32_t>(std::floor(centre)), 0, sourceSize - 1));
            c.Weight.assign(1, 1.0);
            continue;
        }
        // Weights that add up to 1 keep an area of one colour at its value, however the samples
        // fall under the filter.
        for (double& w : c.Weight)
            w /= sum;
    }
    return result;
}

// Clamps because the negative weights of the cubic filters can push a sharp edge below 0 or above
// 255; without it a channel would spill into its neighbours when the pixel is packed.
inline uint32_t ToChannel(double v)
{
    return static_cast<uint32_t>(std::clamp(checked::Round(v), 0, 255));
}

// Channel planes of a raster as doubles: 3 planes (red, green, blue) for kind 3, one
// for kind 1.
std::vector<std::vector<double>> Planes(const TRG& r)
{
    const size_t n = static_cast<size_t>(r.Width()) * static_cast<size_t>(r.Height());
    const int channels = r.Kind() == rgkRGB ? 3 : 1;
    std::vector<std::vector<double>> planes(static_cast<size_t>(channels), std::vector<double>(n));
    for (int32_t y = 0; y < r.Height(); ++y)
        for (int32_t x = 0; x < r.Width(); ++x) {
            const size_t k = static_cast<size_t>(y) * static_cast<size_t>(r.Width()) + static_cast<size_t>(x);
            if (channels == 3) {
                const uint32_t w = r.RGBRow(y)[x];
                planes[0][k] = (w >> 16) & 0xFF;
                planes[1][k] = (w >> 8) & 0xFF;
                planes[2][k] = w & 0xFF;
            } else {
                planes[0][k] = r.Row8(y)[x];
            }
        }
    return planes;
}

} // namespace

// One growing side is enough for rfMitchell, even when the other shrinks: 100 x 100 to 200 x 50
// gives rfMitchell. Past the first test neither side grows, so rfBicubic means that at least one
// shrinks.
TResampleFilter ChooseResampleFilter(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                     int32_t targetHeight)
{
    if (sourceWidth < targetWidth || sourceHeight < targetHeight)
        return rfMitchell;
    if (sourceWidth == targetWidth && sourceHeight == targetHeight)
        return rfNone;
    return rfBicubic;
}

// The result has the source's kind and no alpha plane. An empty source gives a black raster of the
// requested size, and any kind but 1 and 3 is refused because Planes reads only those.
std::unique_ptr<TRG> ResampleWithFilter(const TRG& source, int32_t width, int32_t height, TResampleFilter filter)
{
    if (source.Kind() != rgkRGB && source.Kind() != rgkGrey8)
        throw std::invalid_argument("ResampleWithFilter: raster of kind " + std::to_string(source.Kind()) +
                                    ", kind 1 or 3 expected");
    auto result = std::make_unique<TRG>();
    result->Allocate(width, height, source.Kind());
    if (result->IsEmpty() || source.IsEmpty())
        return result;
    // Equal kind and width mean equal row lengths, so whole rows can be copied. With rfNone and
    // another size the code goes on, and Contributions treats it like rfNearest.
    if (filter == rfNone && width == source.Width() && height == source.Height()) {
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(result->Row8(y), source.Row8(y), static_cast<size_t>(source.BytesPerLine()));
        return result;
    }
    const auto across = Contributions(source.Width(), width, filter);
    const auto down = Contributions(source.Height(), height, filter);
    const auto planes = Planes(source);
    const size_t sw = static_cast<size_t>(source.Width());
    // Kept as unrounded doubles, so values outside 0..255 from the first pass still count in the
    // second and rounding errors do not add up.
    std::vector<double> rows(static_cast<size_t>(width) * static_cast<size_t>(source.Height()));
    std::vector<std::vector<double>> out(planes.size(), std::vector<double>(static_cast<size_t>(width) * height));
    for (size_t p = 0; p < planes.size(); ++p) {
        // Horizontal pass into rows (width x source height), then vertical into out.
        for (int32_t y = 0; y < source.Height(); ++y)
            for (int32_t x = 0; x < width; ++x) {
                const TContribution& c = across[static_cast<size_t>(x)];
                double v = 0;
                for (size_t k = 0; k < c.Index.size(); ++k)
                    v += planes[p][static_cast<size_t>(y) * sw + static_cast<size_t>(c.Index[k])] * c.Weight[k];
                rows[static_cast<size_t>(y) * width + x] = v;
            }
        for (int32_t y = 0; y < height; ++y) {
            const TContribution& c = down[static_cast<size_t>(y)];
            for (int32_t x = 0; x < width; ++x) {
                double v = 0;
                for (size_t k = 0; k < c.Index.size(); ++k)
                    v += rows[static_cast<size_t>(c.Index[k]) * width + x] * c.Weight[k];
                out[p][static_cast<size_t>(y) * width + x] = v;
            }
        }
    }
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const size_t k = static_cast<size_t>(y) * width + x;
            if (out.size() == 3)
                result->RGBRow(y)[x] = kOpaque | (ToChannel(out[0][k]) << 16) | (ToChannel(out[1][k]) << 8) |
                                       ToChannel(out[2][k]);
            else
                result->Row8(y)[x] = static_cast<uint8_t>(ToChannel(out[0][k]));
        }
    return result;
}

// The picture is resampled to what the border leaves: a target 100 wide with border 10 gets 80
// columns, at 10..89. If nothing is left, or the source is empty, the target keeps the fill alone,
// or its old pixels when the border is 0. A negative border enlarges the picture and shows its
// upper left part: with -10 it becomes 120 wide and the first 100 columns are copied.
void ResampleRGBordered(const TRG& source, TRG& target, int32_t border, TColor fillColour)
{
    if (border > 0)
        target.Fill(fillColour);
    const int64_t innerW = static_cast<int64_t>(target.Width()) - 2 * static_cast<int64_t>(border);
    const int64_t innerH = static_cast<int64_t>(target.Height()) - 2 * static_cast<int64_t>(border);
    if (innerW <= 0 || innerH <= 0 || source.IsEmpty())
        return;
    const auto w = static_cast<int32_t>(innerW);
    const auto h = static_cast<int32_t>(innerH);
    // Throws for a source of kind 0 or 2; by then a target with a border has already been filled.
    const auto resampled =
        ResampleWithFilter(source, w, h, ChooseResampleFilter(source.Width(), source.Height(), w, h));
    const int32_t at = std::max(border, 0);
    if (resampled->Kind() == target.Kind()) {
        // The resampled raster is of kind 1 or 3, and the target has the same kind here, so one or
        // four bytes per pixel are the only cases.
        const size_t bytes = target.Kind() == rgkRGB ? sizeof(uint32_t) : 1;
        for (int32_t y = 0; y < h && y + at < target.Height(); ++y)
            std::memcpy(target.Row8(y + at) + static_cast<size_t>(at) * bytes, resampled->Row8(y),
                        static_cast<size_t>(std::min(w, target.Width() - at)) * bytes);
    } else {
        // The kinds differ, so each pixel goes through a colour value that SetPixelColor converts;
        // it also ignores positions outside the target.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                target.SetPixelColor(x + at, y + at, resampled->GetPixelColor(x, y));
    }
}

void ResampleRG(const TRG& source, TRG& target)
{
    ResampleRGBordered(source, target, 0, 0);
}

// ResampleRG handles colour only, so the source is split into two rasters, each is resampled on
// its own, and MatteFromBlackWhite builds the target from the pair. The clones of the target serve
// as work rasters of the right size and kind.
void ResampleRGWithAlpha(TRG& source, TRG& target)
{
    TBlackWhitePair split = SplitOnBlackAndWhite(source);
    auto onBlack = CloneRG(target);
    auto onWhite = CloneRG(target);
    ResampleRG(*split.OnBlack, *onBlack);
    ResampleRG(*split.OnWhite, *onWhite);
    MatteFromBlackWhite(target, *onBlack, *onWhite);
}

// ---------------------------------------------------------------------------
// N-fold scaling

namespace {

// Pixel must be as wide as one pixel of the rasters' kind, since both rows are reinterpreted as
// arrays of it. Each source pixel becomes an n x n block: with n = 2, column 3 of row 0 fills
// columns 6 and 7 of rows 0 and 1.
template <class Pixel>
void UpscaleRows(const TRG& source, TRG& target, int32_t width, int32_t height, int32_t n)
{
    for (int32_t y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const Pixel*>(source.Row8(y));
        for (int32_t j = 0; j < n; ++j) {
            auto* dst = reinterpret_cast<Pixel*>(target.Row8(n * y + j));
            for (int32_t x = 0; x < width; ++x)
                std::fill_n(dst + static_cast<ptrdiff_t>(n) * x, n, src[x]);
        }
    }
}

// round(weight x channel) for the seven weights of the 8 x 8 table and every channel
// value, so that the reduction by 8 adds table entries only.
struct TPyramid {
    // Both tables are indexed by row * 8 + column of the cell within its 8 x 8 block.
    std::array<double, 64> Weight{};
    std::array<std::array<int32_t, 256>, 64> Rounded{};
};

const TPyramid& Pyramid()
{
    // Built once, on the first reduction by any factor.
    static const TPyramid table = [] {
        TPyramid t;
        double raw[8][8];
        double sum = 0;
        for (int i = 1; i <= 8; ++i)
            for (int j = 1; j <= 8; ++j) {
                // Each axis gives 0.5, 1.5, 2.5, 3.5 and back down, so the sum runs from 1 in the
                // corners to 7 in the middle four cells.
                raw[i - 1][j - 1] = (4 - std::fabs(i - 4.5)) + (4 - std::fabs(j - 4.5));
                sum += raw[i - 1][j - 1];
            }
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                // The raw values add up to 256, so the weights run from 0.25 to 1.75 and add up to
                // 64, the number of cells. DownsampleRG can therefore divide by n * n with or
                // without weights.
                const double w = raw[i][j] * 64 / sum;
                t.Weight[static_cast<size_t>(i * 8 + j)] = w;
                for (int c = 0; c < 256; ++c)
                    t.Rounded[static_cast<size_t>(i * 8 + j)][static_cast<size_t>(c)] =
                        static_cast<int32_t>(std::nearbyint(w * c));
            }
        return t;
    }();
    return table;
}

} // namespace

// Indices are 0-based and checked before the table is read: (0, 0) gives 0.25 and (3, 3) gives
// 1.75.
double PyramidWeight(int32_t i, int32_t j)
{
    checked::InRange(i, 0, 7, "pyramid row");
    checked::InRange(j, 0, 7, "pyramid column");
    return Pyramid().Weight[static_cast<size_t>(i * 8 + j)];
}

// Enlarges the upper left width x height pixels of the source; a size or factor of 0 or less does
// nothing. Kind 0 is refused because its pixels are single bits, which the pixel pointers of
// UpscaleRows cannot address.
void UpscaleRG(const TRG& source, TRG& target, int32_t width, int32_t height, int32_t n)
{
    if (width <= 0 || height <= 0 || n <= 0)
        return;
    if (source.Kind() != target.Kind() || source.Kind() == rgkBlackWhite)
        throw std::invalid_argument("UpscaleRG: rasters of kinds " + std::to_string(source.Kind()) + " and " +
                                    std::to_string(target.Kind()) + ", one grey or RGB kind expected");
    RequireCovers(source, width, height, "UpscaleRG");
    // Once this passes, n * width and n * height fit in 32 bits, so the int32_t row arithmetic in
    // UpscaleRows cannot overflow.
    RequireCovers(target, static_cast<int64_t>(n) * width, static_cast<int64_t>(n) * height, "UpscaleRG");
    switch (source.Kind()) {
    case rgkRGB: UpscaleRows<uint32_t>(source, target, width, height, n); break;
    case rgkGrey16: UpscaleRows<uint16_t>(source, target, width, height, n); break;
    default: UpscaleRows<uint8_t>(source, target, width, height, n); break;
    }
}

// Each target pixel is the mean of an n x n block of the source, a plain mean except for n = 8,
// where the middle of the block counts more than its rim. Only the upper left n * width x n *
// height pixels of the source are read.
void DownsampleRG(const TRG& source, TRG& target, int32_t width, int32_t height, int32_t n)
{
    if (width <= 0 || height <= 0 || n <= 0)
        return;
    if (source.Kind() != target.Kind() || (source.Kind() != rgkRGB && source.Kind() != rgkGrey8))
        throw std::invalid_argument("DownsampleRG: rasters of kinds " + std::to_string(source.Kind()) + " and " +
                                    std::to_string(target.Kind()) + ", both 1 or both 3 expected");
    RequireCovers(target, width, height, "DownsampleRG");
    RequireCovers(source, static_cast<int64_t>(n) * width, static_cast<int64_t>(n) * height, "DownsampleRG");
    const bool rgb = source.Kind() == rgkRGB;
    const int64_t cells = static_cast<int64_t>(n) * n;
    const TPyramid* pyramid = n == 8 ? &Pyramid() : nullptr;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            int64_t r = 0, g = 0, b = 0;
            for (int32_t i = 0; i < n; ++i) {
                const int32_t sy = n * y + i;
                for (int32_t j = 0; j < n; ++j) {
                    const int32_t sx = n * x + j;
                    uint32_t rc, gc, bc;
                    if (rgb) {
                        const uint32_t w = source.RGBRow(sy)[sx];
                        rc = (w >> 16) & 0xFF;
                        gc = (w >> 8) & 0xFF;
                        bc = w & 0xFF;
                    } else {
                        // The grey value goes through all three sums, but only r is written for
                        // kind 1.
                        rc = gc = bc = source.Row8(sy)[sx];
                    }
                    if (pyramid) {
                        const auto& lut = pyramid->Rounded[static_cast<size_t>(i * 8 + j)];
                        r += lut[rc];
                        g += lut[gc];
                        b += lut[bc];
                    } else {
                        r += rc;
                        g += gc;
                        b += bc;
                    }
                }
            }
            // The integer division drops the fraction: four cells of 10, 11, 11 and 11 add up to
            // 43 and give 10.
            if (rgb)
                target.RGBRow(y)[x] = kOpaque | (static_cast<uint32_t>(r / cells) << 16) |
                                      (static_cast<uint32_t>(g / cells) << 8) | static_cast<uint32_t>(b / cells);
            else
                target.Row8(y)[x] = static_cast<uint8_t>(r / cells);
        }
}

// Copies one source pixel to each destination pixel without blending. The destination is clipped
// to the target, while a source rectangle that reaches outside the source repeats its edge pixels.
void StretchDrawRG(const TRG& source, int32_t destX, int32_t destY, int32_t destW, int32_t destH, int32_t srcX,
                   int32_t srcY, int32_t srcW, int32_t srcH, TRG& target)
{
    if (destW <= 0 || destH <= 0 || srcW <= 0 || srcH <= 0 || source.IsEmpty())
        return;
    if (destX >= target.Width() || destY >= target.Height())
        return;
    const int32_t x0 = std::max(0, destX);
    const int32_t y0 = std::max(0, destY);
    // Added in 64 bits so that a large offset plus width cannot overflow. A rectangle wholly left
    // of or above the target makes the end smaller than the start, and the loops then do not run.
    const auto x1 = static_cast<int32_t>(std::min<int64_t>(target.Width(), static_cast<int64_t>(destX) + destW));
    const auto y1 = static_cast<int32_t>(std::min<int64_t>(target.Height(), static_cast<int64_t>(destY) + destH));
    const bool fast = source.Kind() == rgkRGB && target.Kind() == rgkRGB;
    // The source pixel whose area holds the centre of destination pixel u.
    auto sample = [](int64_t u, int32_t from, int32_t count, int32_t destCount, int32_t limit) {
        // Integer form of (u + 0.5) * count / destCount, rounded down. Shrinking 6 pixels to 3
        // takes 1, 3 and 5; stretching 2 to 4 takes 0, 0, 1 and 1. u counts from the unclipped
        // edge, so clipping does not shift the picture.
        const int64_t s = from + ((2 * u + 1) * count) / (2 * static_cast<int64_t>(destCount));
        return static_cast<int32_t>(std::clamp<int64_t>(s, 0, limit - 1));
    };
    // The source columns are the same for every row, so they are worked out once.
    std::vector<int32_t> columns(static_cast<size_t>(std::max(0, x1 - x0)));
    for (int32_t x = x0; x < x1; ++x)
        columns[static_cast<size_t>(x - x0)] = sample(x - destX, srcX, srcW, destW, source.Width());
    for (int32_t y = y0; y < y1; ++y) {
        const int32_t sy = sample(y - destY, srcY, srcH, destH, source.Height());
        for (int32_t x = x0; x < x1; ++x) {
            const int32_t sx = columns[static_cast<size_t>(x - x0)];
            // Between two kind 3 rasters the word is copied as it is, with its top byte already
            // 0xFF; other kinds are converted through a colour value.
            if (fast)
                target.RGBRow(y)[x] = source.RGBRow(sy)[sx];
            else
                target.SetPixelColor(x, y, source.GetPixelColor(sx, sy));
        }
    }
}
