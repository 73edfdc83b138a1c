#pragma once
// Supersampled pictures: a raster or vector picture drawn N times larger, once
// over black and once over pure red, and reduced to a colour image and a
// coverage image of the target size. A sample counts as background only when it
// is black on the black pass and red on the red pass, so the picture's own black
// stays black and opaque. The result (TSmoothBitmap) becomes a raster with alpha
// through SmoothBitmapToRG (RasterBlend.h).
//
// TFastBMP is the work image of these passes and of the glyph renderers: 24-bit,
// top-down, three bytes per pixel in the order blue, green, red, rows padded to
// four bytes, with a table of row addresses. A new image is black.
#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>

#include "core/graphics/ColorHelpers.h"

class TPictureGraphic;

// The largest supersampled work image: the factor is halved until both passes
// stay within this many pixels.
constexpr int64_t kMaxSupersampledPixels = int64_t(16) * 1000 * 1000;

class TFastBMP {
public:
    // A black image. RangeError for a negative size or one whose byte count
    // leaves 32 bits; std::bad_alloc when the memory cannot be had.
    TFastBMP(int32_t width, int32_t height);
    TFastBMP(const TFastBMP&) = delete;
    TFastBMP& operator=(const TFastBMP&) = delete;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // width mod 4: bytes added to each row.
    int32_t RowPadding() const { return rowPadding_; }
    // 3 x width + width mod 4.
    int32_t Stride() const { return stride_; }
    int32_t Size() const { return size_; }
    // Row 0 is the top row; pixels are blue, green, red.
    uint8_t* Row(int32_t y) { return rows_[static_cast<size_t>(y)]; }
    const uint8_t* Row(int32_t y) const { return rows_[static_cast<size_t>(y)]; }
    uint8_t* Bits() { return bits_.get(); }

    // A QImage over the pixel memory (no copy), for painting. Null when empty.
    QImage Image();

    // Fills this image (the colour) and the coverage image, both of this size,
    // with the picture drawn supersampled at the level (0..4, factor 1, 2, 4, 8,
    // 16; any other level counts as 16). An empty picture leaves both black:
    // nothing covered. std::invalid_argument when the coverage image differs in size.
    // The reduction runs on `threads` cores (0: all), with the same result on any.
    void RenderSmooth(TFastBMP& coverage, const TPictureGraphic& picture, int32_t level, int32_t threads = 0);

private:
    int32_t rowPadding_ = 0;
    int32_t stride_ = 0;
    int32_t size_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t*> rows_;
    std::unique_ptr<uint8_t[]> bits_;
};

class TSmoothBitmap {
public:
    TSmoothBitmap() = default;
    TSmoothBitmap(const TSmoothBitmap&) = delete;
    TSmoothBitmap& operator=(const TSmoothBitmap&) = delete;

    // Replaces the images by the picture drawn supersampled at width x height.
    void Render(const TPictureGraphic& picture, int32_t width, int32_t height, int32_t level, int32_t threads = 0);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // 0xFFFFFF outside the image.
    TColor ColorAt(int32_t x, int32_t y) const;
    // 255 outside the image.
    uint8_t AlphaAt(int32_t x, int32_t y) const;

    const TFastBMP* ColorImage() const { return colour_.get(); }
    const TFastBMP* CoverageImage() const { return coverage_.get(); }

private:
    std::unique_ptr<TFastBMP> colour_;
    std::unique_ptr<TFastBMP> coverage_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

// The supersampling level for a picture of this size: 4 up to a side sum of
// 256, 3 up to 512, 2 up to 1024, 1 up to 2048, else 0; always 2 when fixed4x.
int32_t SupersamplingLevel(int32_t width, int32_t height, bool fixed4x);
int32_t AutoSupersamplingLevel(int32_t width, int32_t height);
// The factor of a level (1, 2, 4, 8, else 16), halved until a work image of
// (width x N) x (height x N) holds at most kMaxSupersampledPixels.
int32_t SupersamplingFactor(int32_t level, int32_t width, int32_t height);
