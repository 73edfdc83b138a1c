/*
 * Draws a picture enlarged by a whole factor and reduces it to a colour image and a coverage image
 * of the target size. The size of the target picks a level, the level a factor, and the pixel
 * limit may lower that factor again. RenderSmooth then makes two passes over different backgrounds
 * and compares them sample by sample. TSmoothBitmap owns the resulting pair and answers queries
 * for single pixels.
 */
#include "core/graphics/SmoothPicture.h"

#include <QPainter>

#include <stdexcept>
#include <string>

#include "core/graphics/PictureGraphic.h"
#include "core/graphics/RowBands.h"
#include "base/RangeError.h"

TFastBMP::TFastBMP(int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        throw RangeError("range check error: work image size " + std::to_string(width) + " x " +
                         std::to_string(height));
    // Adding width mod 4 makes each row a multiple of four bytes, since 3w + w is 4w: a width of 5
    // gives 15 + 1 = 16. The sums are 64-bit so that the check below sees the true size.
    const int64_t stride = int64_t(3) * width + width % 4;
    const int64_t size = stride * height;
    if (stride > INT32_MAX || size > INT32_MAX)
        throw RangeError("range check error: work image of " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels is too large");
    width_ = width;
    height_ = height;
    rowPadding_ = width % 4;
    stride_ = static_cast<int32_t>(stride);
    size_ = static_cast<int32_t>(size);
    // An empty image still gets one byte, so bits_ is never null.
    bits_ = std::make_unique<uint8_t[]>(static_cast<size_t>(size_ > 0 ? size_ : 1)); // zeroed: black
    rows_.resize(static_cast<size_t>(height_));
    for (int32_t y = 0; y < height_; ++y)
        rows_[static_cast<size_t>(y)] = bits_.get() + int64_t(y) * stride_;
}

// The returned image paints straight into bits_, so it must not be used after this object is gone.
QImage TFastBMP::Image()
{
    if (width_ == 0 || height_ == 0)
        return QImage();
    // Format_BGR888 keeps the bytes blue, green, red, as the rows here do.
    return QImage(bits_.get(), width_, height_, stride_, QImage::Format_BGR888);
}

int32_t SupersamplingLevel(int32_t width, int32_t height, bool fixed4x)
{
    if (fixed4x)
        return 2;
    const int64_t s = int64_t(width) + height;
    if (s <= 256)
        return 4;
    if (s <= 512)
        return 3;
    if (s <= 1024)
        return 2;
    if (s <= 2048)
        return 1;
    return 0;
}

int32_t AutoSupersamplingLevel(int32_t width, int32_t height)
{
    return SupersamplingLevel(width, height, false);
}

int32_t SupersamplingFactor(int32_t level, int32_t width, int32_t height)
{
    int32_t n = 16;
    switch (level) {
    case 0: n = 1; break;
    case 1: n = 2; break;
    case 2: n = 4; break;
    case 3: n = 8; break;
    default: break;
    }
    const int64_t pixels = int64_t(width) * height;
    // At 1000 x 1000 pixels a factor of 8 would need 64 million samples and is halved to 4, which
    // needs exactly the 16 million allowed. The loop ends at 1 even if the picture alone exceeds
    // the limit.
    while (n > 1 && pixels * n * n > kMaxSupersampledPixels)
        n /= 2;
    return n;
}

namespace {

// Counted in samples of one pass: a 128 x 128 picture at factor 4 has 512 x 512 = 262144 and just
// reaches the limit for using several threads.
constexpr int64_t kMinSamplesForBands = 256 * 1024;

// One pass: the picture stretched over a background of the given colour.
QImage RenderPass(const TPictureGraphic& picture, int32_t w, int32_t h, QRgb background)
{
    QImage pass(w, h, QImage::Format_RGB32);
    if (pass.isNull())
        throw std::bad_alloc();
    pass.fill(background);
    QPainter painter(&pass);
    picture.StretchDraw(painter, QRect(0, 0, w, h));
    painter.end();
    return pass;
}

} // namespace

// Each target pixel is reduced from its own block of n x n samples, and a band writes only its own
// rows in both images. That is why the bands need no locking and the thread count cannot change
// the result.
void TFastBMP::RenderSmooth(TFastBMP& coverage, const TPictureGraphic& picture, int32_t level, int32_t threads)
{
    if (coverage.Width() != width_ || coverage.Height() != height_)
        throw std::invalid_argument("RenderSmooth: colour and coverage images differ in size");
    if (width_ == 0 || height_ == 0 || picture.IsEmpty())
        return;
    const int32_t n = SupersamplingFactor(level, width_, height_);
    const int32_t wn = width_ * n;
    const int32_t hn = height_ * n;
    const QImage onBlack = RenderPass(picture, wn, hn, qRgb(0, 0, 0));
    const QImage onRed = RenderPass(picture, wn, hn, qRgb(255, 0, 0));

    const int32_t samples = n * n;
    // Rows are independent: bands of them are reduced side by side.
    // Small pictures are not worth a thread.
    if (int64_t(wn) * hn < kMinSamplesForBands)
        threads = 1;
    ForEachRowBand(height_, threads, [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            uint8_t* colourRow = Row(y);
            uint8_t* coverageRow = coverage.Row(y);
            for (int32_t x = 0; x < width_; ++x) {
                int32_t count = 0;
                int32_t sumR = 0, sumG = 0, sumB = 0;
                for (int32_t k = 0; k < n; ++k) {
                    const auto* p = reinterpret_cast<const QRgb*>(onBlack.constScanLine(n * y + k)) + n * x;
                    const auto* q = reinterpret_cast<const QRgb*>(onRed.constScanLine(n * y + k)) + n * x;
                    for (int32_t l = 0; l < n; ++l) {
                        // The top byte is masked off because Format_RGB32 keeps 0xFF there, which
                        // would make the comparisons below fail.
                        const QRgb pb = p[l] & 0xFFFFFFu;
                        const QRgb qr = q[l] & 0xFFFFFFu;
                        // A sample that lets part of the background through fails this test too,
                        // so it counts as fully covered, with the colour it has over black.
                        if (pb == 0 && qr == 0xFF0000u)
                            continue;
                        ++count;
                        sumR += qRed(pb);
                        sumG += qGreen(pb);
                        sumB += qBlue(pb);
                    }
                }
                uint8_t* c = colourRow + 3 * x;
                // Colour is averaged over the covered samples only, so edge pixels are not
                // darkened by the black background. With n = 2 and three samples covered, the sums
                // are divided by 3 and the coverage is 3 * 255 / 4 = 191. With none covered the
                // colour pixel is left as it was.
                if (count > 0) {
                    c[0] = static_cast<uint8_t>(sumB / count);
                    c[1] = static_cast<uint8_t>(sumG / count);
                    c[2] = static_cast<uint8_t>(sumR / count);
                }
                const auto cov = static_cast<uint8_t>(count * 255 / samples);
                uint8_t* m = coverageRow + 3 * x;
                m[0] = m[1] = m[2] = cov;
            }
        }
    });
}

void TSmoothBitmap::Render(const TPictureGraphic& picture, int32_t width, int32_t height, int32_t level,
                           int32_t threads)
{
    // The old images go first and the members are set only after rendering has succeeded, so an
    // exception leaves the bitmap empty with size 0 x 0.
    colour_.reset();
    coverage_.reset();
    width_ = 0;
    height_ = 0;
    auto colour = std::make_unique<TFastBMP>(width, height);
    auto coverage = std::make_unique<TFastBMP>(width, height);
    colour->RenderSmooth(*coverage, picture, level, threads);
    colour_ = std::move(colour);
    coverage_ = std::move(coverage);
    width_ = width;
    height_ = height;
}

TColor TSmoothBitmap::ColorAt(int32_t x, int32_t y) const
{
    if (!colour_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return clWhite;
    const uint8_t* p = colour_->Row(y) + 3 * x;
    // TColor has red in the lowest byte while the row stores blue first, hence the reversed order.
    return TColor(p[2]) | (TColor(p[1]) << 8) | (TColor(p[0]) << 16);
}

uint8_t TSmoothBitmap::AlphaAt(int32_t x, int32_t y) const
{
    if (!coverage_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 255;
    // RenderSmooth writes the same coverage to all three bytes of a pixel, so reading one of them
    // is enough.
    return coverage_->Row(y)[3 * x + 2];
}
