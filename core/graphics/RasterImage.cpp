/*
 * Keeps a raster's pixels in one shared plane and its optional alpha in a second, and reads,
 * fills, compares and copies them. AllocatePlane is where pixel planes are made; it and Swap
 * finish with RebuildSurface, which wraps the current plane in a QImage for the canvas, so canvas
 * drawing and direct row access work on the same memory. The alpha plane is created on first use
 * and dropped by each allocation. Colours arrive with red in the low byte, while RGB words hold it
 * in bits 16 to 23, so the two forms are converted on the way in and out.
 */
#include "core/graphics/RasterImage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include <QPainter>

#include "core/graphics/RowBands.h"
#include "base/RangeError.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
// From this size on a plane is cleared on every core.
constexpr int64_t kLargePlaneBytes = int64_t(4) << 20;

// Pure red, 0x0000FF as a colour, becomes 0xFF0000 in the word. The value is masked rather than
// checked; callers that need a range check go through ColorToPixel.
inline uint32_t PackedFromColor(TColor colour)
{
    return static_cast<uint32_t>(SwapRedBlue(colour)) & 0xFFFFFFu;
}

inline TColor ColorFromPacked(uint32_t packed)
{
    return SwapRedBlue(static_cast<int32_t>(packed & 0xFFFFFFu));
}

// Grey of a colour for the grey kinds: the mean of the channels, rounded.
inline int32_t GreyOf(const TPixel24& p)
{
    // A sum divided by three never ends in exactly .5, so the tie rule of the rounding mode plays
    // no part: channels 100, 101 and 101 give 100.67 and thus 101.
    return static_cast<int32_t>(std::nearbyint((p.Red + p.Green + p.Blue) / 3.0));
}

QImage::Format FormatOfKind(int32_t kind)
{
    switch (kind) {
    case rgkBlackWhite: return QImage::Format_Mono;
    case rgkGrey8: return QImage::Format_Grayscale8;
    case rgkGrey16: return QImage::Format_Grayscale16;
    case rgkRGB: return QImage::Format_RGB32;
    default: return QImage::Format_Invalid;
    }
}

// Rows are padded to a multiple of four bytes: at width 10 the kinds take 4, 12, 20 and 40 bytes.
// The arithmetic is 64-bit so that a huge width reaches the limit check in AllocatePlane without
// overflowing.
int64_t RowBytes(int32_t width, int32_t kind)
{
    int64_t bytes = 0;
    switch (kind) {
    case rgkBlackWhite: bytes = (static_cast<int64_t>(width) + 7) / 8; break;
    case rgkGrey8: bytes = width; break;
    case rgkGrey16: bytes = static_cast<int64_t>(width) * 2; break;
    default: bytes = static_cast<int64_t>(width) * 4; break;
    }
    return (bytes + 3) & ~int64_t(3);
}

// Qt calls this when the last image using the buffer goes away. It gives up that image's share
// only; the plane itself lives on while another share exists.
void ReleasePlane(void* info)
{
    delete static_cast<std::shared_ptr<uint8_t[]>*>(info);
}

std::unique_ptr<TRG> gMeasuringRaster;

} // namespace

// Swaps the lowest and third bytes and drops the top one: 0x123456 becomes 0x563412. Applied twice
// it gives the 24-bit value back, so the same function serves both directions.
int32_t SwapRedBlue(int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    return static_cast<int32_t>(((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu));
}

// Blue is the high byte and is stored first: 0x8040FF gives blue 0x80, green 0x40 and red 0xFF.
TPixel24 ColorToPixel(TColor colour)
{
    if (colour < 0 || colour > 0xFFFFFF)
        throw RangeError("range check error: colour outside 0..0xFFFFFF");
    return TPixel24{static_cast<uint8_t>(colour / 65536), static_cast<uint8_t>((colour % 65536) / 256),
                    static_cast<uint8_t>(colour % 256)};
}

TPixel24 MakePixel(int32_t r, int32_t g, int32_t b)
{
    return TPixel24{checked::Store<uint8_t>(b), checked::Store<uint8_t>(g), checked::Store<uint8_t>(r)};
}

// The top byte carries no colour, so 0xFF102030 and 0x00102030 count as the same pixel.
bool SamePixel(uint32_t a, uint32_t b)
{
    return ((a ^ b) & 0xFFFFFFu) == 0;
}

// ---------------------------------------------------------------------------
// TRG

TRG::TRG() : canvas_(&surface_) {}

TRG::~TRG() = default;

void TRG::Allocate(int32_t width, int32_t height, int32_t kind)
{
    AllocatePlane(width, height, kind, true);
}

// The content is undefined from 4 MiB on and zero below that, the top bytes of RGB words included.
// The caller must therefore write whole words to every pixel before anything reads them.
void TRG::AllocateForOverwrite(int32_t width, int32_t height, int32_t kind)
{
    AllocatePlane(width, height, kind, false);
}

// All checks and the allocation come before the first member changes, so a refused size or a lack
// of memory leaves the raster as it was. Old and new planes exist together for a moment, and
// images handed out earlier keep the old one alive through their share.
void TRG::AllocatePlane(int32_t width, int32_t height, int32_t kind, bool clear)
{
    if (width < 0 || height < 0)
        throw RangeError("range check error: raster size " + std::to_string(width) + " x " +
                         std::to_string(height));
    if (kind < rgkBlackWhite || kind > rgkRGB)
        throw RangeError("range check error: raster kind " + std::to_string(kind));
    const int64_t rowBytes = RowBytes(width, kind);
    // The row length is kept in an int32. An RGB row reaches the limit at a width of 536870912,
    // whose 4 bytes per pixel make 2147483648.
    if (rowBytes > std::numeric_limits<int32_t>::max())
        throw RangeError("range check error: raster row too long");
    const int64_t size = rowBytes * height;

    // A large plane is cleared in row bands on every core (its pages are touched
    // there first, too); a small one at once.
    const bool large = size >= kLargePlaneBytes;
    // Stays null when width or height is 0. An RGB raster of 1024 x 1024 takes exactly 4 MiB and
    // already counts as large, so its memory starts uninitialised.
    std::shared_ptr<uint8_t[]> plane;
    if (size > 0)
        plane = large ? std::make_shared_for_overwrite<uint8_t[]>(static_cast<size_t>(size))
                      : std::make_shared<uint8_t[]>(static_cast<size_t>(size));  // zeroed: black
    plane_ = std::move(plane);
    bits_ = plane_.get();
    width_ = width;
    height_ = height;
    kind_ = kind;
    bytesPerLine_ = static_cast<int32_t>(rowBytes);
    // The alpha plane is laid out by width and height, so the old one would not fit the new size.
    alpha_.reset();
    hasAlpha_ = false;
    // A small plane of another kind is already zero. RGB needs its top bytes set at any size, and
    // a large plane has not been cleared yet. The row helpers work from the members, which is why
    // those are set first.
    if (clear && (kind == rgkRGB || large)) {
        ForEachRowBand(height_, large ? 0 : 1, [&](int32_t y0, int32_t y1) {
            for (int32_t y = y0; y < y1; ++y) {
                // The unused top byte reads as opaque for Qt.
                if (kind == rgkRGB)
                    std::fill_n(RGBRow(y), width_, kOpaque);
                else
                    std::memset(Row8(y), 0, static_cast<size_t>(bytesPerLine_));
            }
        });
    }
    RebuildSurface();
}

// Exchanges planes and sizes without copying pixels. The canvases are not exchanged: each stays
// with its raster, font and brush included, and only its surface is wrapped anew. Row pointers
// taken before the call now point into the other raster's memory.
void TRG::Swap(TRG& other)
{
    if (&other == this)
        return;
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(kind_, other.kind_);
    std::swap(bytesPerLine_, other.bytesPerLine_);
    std::swap(plane_, other.plane_);
    std::swap(bits_, other.bits_);
    std::swap(alpha_, other.alpha_);
    std::swap(hasAlpha_, other.hasAlpha_);
    RebuildSurface();
    other.RebuildSurface();
}

QImage::Format TRG::ImageFormat() const
{
    return FormatOfKind(kind_);
}

QImage TRG::Wrap(bool readOnly) const
{
    if (!plane_ || IsEmpty())
        return QImage();
    // The image holds a share of the plane, so it stays valid however long it lives.
    auto* share = new std::shared_ptr<uint8_t[]>(plane_);
    // The constructor taking const data makes Qt copy the pixels before a write, so a read-only
    // image cannot change the plane. The other form writes straight through to the raster.
    QImage image = readOnly ? QImage(static_cast<const uchar*>(bits_), width_, height_, bytesPerLine_, ImageFormat(),
                                     ReleasePlane, share)
                            : QImage(bits_, width_, height_, bytesPerLine_, ImageFormat(), ReleasePlane, share);
    // Matches GetPixelColor, where a set bit is white.
    if (kind_ == rgkBlackWhite)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return image;
}

QImage TRG::Image()
{
    return Wrap(false);
}

QImage TRG::ReadOnlyImage() const
{
    return Wrap(true);
}

void TRG::RebuildSurface()
{
    // Replacing the old image releases its share of the previous plane. A raster without pixels
    // gets a null image.
    surface_ = Image();
    canvas_.SetSurface(&surface_);
}

void TRG::RequireKind(int32_t kind, const char* operation) const
{
    // An empty raster passes whatever its kind, since it has no pixels to misread.
    if (kind_ != kind && !IsEmpty())
        throw std::invalid_argument(std::string(operation) + ": raster of kind " + std::to_string(kind_) +
                                    ", kind " + std::to_string(kind) + " expected");
}

// The pointer goes stale with the next allocation, DropAlpha or NewAlphaForOverwrite.
uint8_t* TRG::EnsureAlpha()
{
    if (!hasAlpha_)
        FillAlpha(255);
    return alpha_.get();
}

void TRG::FillAlpha(uint8_t value)
{
    // A new plane is written once, with the value asked for.
    uint8_t* const alpha = hasAlpha_ ? alpha_.get() : NewAlphaForOverwrite();
    FillRowBands(alpha, static_cast<size_t>(width_), height_, value);
}

// Alpha rows have no padding, so row y starts at y x width, unlike the pixel rows. Merely asking
// for a row creates the plane, so HasAlpha can turn true through a read.
uint8_t* TRG::AlphaRow(int32_t y)
{
    return EnsureAlpha() + static_cast<size_t>(y) * static_cast<size_t>(width_);
}

uint8_t* TRG::NewAlphaForOverwrite()
{
    const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // At least one byte is allocated, so that an empty raster gets a real pointer too. The values
    // are undefined while the plane already counts as present; the caller must write all of them.
    alpha_.reset(new uint8_t[n > 0 ? n : 1]);
    hasAlpha_ = true;
    return alpha_.get();
}

// The const counterpart of AlphaRow: it returns null instead of creating a plane, so callers must
// check HasAlpha or the pointer.
const uint8_t* TRG::ExistingAlphaRow(int32_t y) const
{
    return hasAlpha_ ? alpha_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_) : nullptr;
}

void TRG::DropAlpha()
{
    alpha_.reset();
    hasAlpha_ = false;
}

void TRG::Fill(TColor colour)
{
    if (IsEmpty())
        return;
    // Needed for RGB as well, though only the grey and black-and-white kinds use p: it rejects a
    // bad colour before any pixel is written, while PackedFromColor would just mask it.
    const TPixel24 p = ColorToPixel(colour);
    const bool large = int64_t(bytesPerLine_) * height_ >= kLargePlaneBytes;
    ForEachRowBand(height_, large ? 0 : 1, [&](int32_t y0, int32_t y1) {
        switch (kind_) {
        case rgkRGB: {
            const uint32_t word = kOpaque | PackedFromColor(colour);
            for (int32_t y = y0; y < y1; ++y)
                std::fill_n(RGBRow(y), width_, word);
            break;
        }
        case rgkGrey8:
            for (int32_t y = y0; y < y1; ++y)
                std::memset(Row8(y), GreyOf(p), static_cast<size_t>(width_));
            break;
        // The factor 257 repeats the byte in both halves: 128 becomes 0x8080 and 255 becomes
        // 0xFFFF. GetPixelColor takes the upper half and gets the same grey back.
        case rgkGrey16:
            for (int32_t y = y0; y < y1; ++y)
                std::fill_n(Row16(y), width_, static_cast<uint16_t>(GreyOf(p) * 257));
            break;
        // The mean decides between black and white: pure green has 85 and turns black, yellow has
        // 170 and turns white.
        default:
            // Whole bytes: the padding bits at the row ends are never read.
            for (int32_t y = y0; y < y1; ++y)
                std::memset(Row8(y), GreyOf(p) >= 128 ? 0xFF : 0x00, static_cast<size_t>(bytesPerLine_));
            break;
        }
    });
}

void TRG::ClearAlpha()
{
    if (!IsEmpty())
        FillAlpha(0);
}

void TRG::SetOpaque()
{
    if (!IsEmpty())
        FillAlpha(255);
}

// Either way a raster with pixels ends up with an alpha plane; an opaque one holds 255 throughout.
// Fill alone leaves the alpha as it is.
void TRG::Clear(TColor colour, bool transparent)
{
    Fill(colour);
    if (transparent)
        ClearAlpha();
    else
        SetOpaque();
}

// The pen and brush stay set on the canvas afterwards, also after FillRectColor.
void TRG::SetPenBrushColor(TColor colour)
{
    canvas_.SetPenColor(colour);
    canvas_.SetBrushStyle(Qt::SolidPattern);
    canvas_.SetBrushColor(colour);
}

void TRG::FillRectColor(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor colour)
{
    SetPenBrushColor(colour);
    canvas_.Rectangle(x1, y1, x2, y2);
}

// The result is RGB whatever the bitmap's format, and has no alpha plane, since the bitmap's own
// alpha is masked off. An image obtained from this raster's Image() may be passed, as its share
// keeps the old plane alive through Allocate.
void TRG::AssignFromBitmap(const QImage& bitmap)
{
    Allocate(bitmap.width(), bitmap.height(), rgkRGB);
    if (IsEmpty())
        return;
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB32);
    for (int32_t y = 0; y < height_; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        uint32_t* dst = RGBRow(y);
        for (int32_t x = 0; x < width_; ++x)
            dst[x] = kOpaque | (src[x] & 0xFFFFFFu);
    }
}

TColor TRG::GetPixelColor(int32_t x, int32_t y) const
{
    // Outside the raster the answers differ by method: white here, 0 from GetPixel8 and 255 from
    // GetAlpha.
    if (!Contains(x, y))
        return clWhite;
    switch (kind_) {
    case rgkRGB: return ColorFromPacked(RGBRow(y)[x]);
    case rgkGrey8: {
        const int32_t g = Row8(y)[x];
        return g | (g << 8) | (g << 16);
    }
    case rgkGrey16: {
        const int32_t g = Row16(y)[x] >> 8;
        return g | (g << 8) | (g << 16);
    }
    // The leftmost pixel is the highest bit: x = 10 lies in byte 1 under the mask 0x80 >> 2 =
    // 0x20.
    default: return (Row8(y)[x >> 3] & (0x80 >> (x & 7))) ? clWhite : clBlack;
    }
}

void TRG::SetPixelColor(int32_t x, int32_t y, TColor colour)
{
    if (!Contains(x, y))
        return;
    // Also the range check for RGB, which makes no other use of p. A position outside has returned
    // by now, so a bad colour goes unnoticed there.
    const TPixel24 p = ColorToPixel(colour);
    switch (kind_) {
    case rgkRGB: RGBRow(y)[x] = kOpaque | PackedFromColor(colour); break;
    case rgkGrey8: Row8(y)[x] = static_cast<uint8_t>(GreyOf(p)); break;
    case rgkGrey16: Row16(y)[x] = static_cast<uint16_t>(GreyOf(p) * 257); break;
    default: {
        uint8_t& byte = Row8(y)[x >> 3];
        const auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
        byte = GreyOf(p) >= 128 ? (byte | bit) : (byte & ~bit);
        break;
    }
    }
}

uint8_t TRG::GetPixel8(int32_t x, int32_t y) const
{
    RequireKind(rgkGrey8, "GetPixel8");
    return Contains(x, y) ? Row8(y)[x] : 0;
}

void TRG::SetPixel8(int32_t x, int32_t y, int32_t value)
{
    RequireKind(rgkGrey8, "SetPixel8");
    if (Contains(x, y))
        Row8(y)[x] = static_cast<uint8_t>(value & 0xFF);
}

uint8_t TRG::GetAlpha(int32_t x, int32_t y)
{
    // Answered before AlphaRow is called, so a position outside does not create the plane.
    if (!Contains(x, y))
        return 255;
    return AlphaRow(y)[x];
}

void TRG::SetAlpha(int32_t x, int32_t y, int32_t value)
{
    if (Contains(x, y))
        AlphaRow(y)[x] = static_cast<uint8_t>(value & 0xFF);
}

void TRG::MaxAlpha(int32_t x, int32_t y, int32_t value)
{
    if (!Contains(x, y))
        return;
    uint8_t& a = AlphaRow(y)[x];
    // The value is above the present alpha here and so cannot be negative; only 256 and more fail
    // to fit.
    if (value > a)
        a = checked::Store<uint8_t>(value);
}

void TRG::AddAlpha(int32_t x, int32_t y, int32_t value)
{
    if (!Contains(x, y))
        return;
    uint8_t& a = AlphaRow(y)[x];
    // The addend is cut to its low byte before the sum is clamped: 200 + 100 stops at 255, but an
    // addend of 300 counts as 44.
    a = static_cast<uint8_t>(std::min(255, a + (value & 0xFF)));
}

bool TRG::IsWhitePixel(int32_t x, int32_t y) const
{
    // A position outside is not white here, although GetPixelColor reports white for it.
    if (!Contains(x, y))
        return false;
    return canvas_.Pixel(x, y) == clWhite;
}

bool TRG::HasTransparency() const
{
    if (!hasAlpha_)
        return false;
    const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    const uint8_t* a = alpha_.get();
    // A plane that holds only 255 counts as opaque, the same as no plane.
    return std::any_of(a, a + n, [](uint8_t v) { return v != 255; });
}

// Divides each channel by alpha / 255: a channel of 40 under alpha 100 becomes 102. The alpha is
// kept, so nothing marks the raster as converted, and a second call would divide again, taking 102
// to 260, clamped to 255.
void TRG::UnpremultiplyAlpha()
{
    if (!hasAlpha_)
        return;
    RequireKind(rgkRGB, "UnpremultiplyAlpha");
    for (int32_t y = 0; y < height_; ++y) {
        uint32_t* row = RGBRow(y);
        const uint8_t* alpha = ExistingAlphaRow(y);
        for (int32_t x = 0; x < width_; ++x) {
            const uint8_t a = alpha[x];
            // Alpha 0 would divide by zero, and alpha 255 changes nothing.
            if (a == 0 || a == 255)
                continue;
            const double f = a / 255.0;
            uint32_t word = kOpaque;
            for (int shift = 0; shift <= 16; shift += 8) {
                const double c = ((row[x] >> shift) & 0xFFu) / f;
                // A channel above its alpha is not a valid premultiplied value and would overflow
                // its byte: 200 under alpha 100 gives 510, so it is clamped.
                word |= static_cast<uint32_t>(std::clamp(checked::Round(c), 0, 255)) << shift;
            }
            row[x] = word;
        }
    }
}

void TRG::AlphaToGrey()
{
    if (IsEmpty())
        return;
    RequireKind(rgkRGB, "AlphaToGrey");
    for (int32_t y = 0; y < height_; ++y) {
        uint32_t* row = RGBRow(y);
        // Creates an opaque plane when there is none, so such a raster turns white. The
        // multiplication below puts the alpha byte into all three channels: 0x80 gives 0x808080.
        const uint8_t* alpha = AlphaRow(y);
        for (int32_t x = 0; x < width_; ++x)
            row[x] = kOpaque | (uint32_t(alpha[x]) * 0x010101u);
    }
}

// ---------------------------------------------------------------------------
// Copies and comparison

void AssignRG(TRG& target, const TRG& source)
{
    // Assigning a raster to itself would otherwise replace its plane before the pixels were read.
    if (&target == &source)
        return;
    // AllocatePlane refuses a negative kind, so the target becomes an empty RGB raster instead.
    if (source.Kind() < 0) {
        target.Allocate(0, 0, rgkRGB);
        return;
    }
    // Every byte of the new plane is copied (row padding too), in row bands on
    // every core for a large raster.
    target.AllocateForOverwrite(source.Width(), source.Height(), source.Kind());
    // Same width and kind mean the same row length on both sides, so whole rows can be copied byte
    // for byte.
    const size_t rowBytes = static_cast<size_t>(source.BytesPerLine());
    const size_t width = static_cast<size_t>(source.Width());
    const bool large = int64_t(rowBytes) * source.Height() >= kLargePlaneBytes;
    const bool alpha = source.HasAlpha() && !source.IsEmpty();
    // Created before the bands start, because they may run on several cores and must all write
    // into the same plane.
    uint8_t* const targetAlpha = alpha ? target.NewAlphaForOverwrite() : nullptr;
    ForEachRowBand(source.Height(), large ? 0 : 1, [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y)
            std::memcpy(target.Row8(y), source.Row8(y), rowBytes);
        if (alpha)
            std::memcpy(targetAlpha + size_t(y0) * width, source.ExistingAlphaRow(y0), size_t(y1 - y0) * width);
    });
    // An empty source can still have an alpha plane; this gives the target one too, so that
    // HasAlpha agrees.
    if (source.HasAlpha() && !alpha)
        target.AlphaRow(0);
    if (!target.IsEmpty() && !source.IsEmpty()) {
        target.Canvas().AssignFont(source.Canvas());
        target.Canvas().AssignBrush(source.Canvas());
    }
}

std::unique_ptr<TRG> CloneRG(const TRG& source)
{
    auto clone = std::make_unique<TRG>();
    AssignRG(*clone, source);
    return clone;
}

// Kinds are not compared, so a grey raster can equal an RGB one that shows the same colours. Alpha
// counts only when both rasters have a plane; if just one has, it is ignored.
bool SameRG(const TRG& a, const TRG& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    const bool bothRGB = a.Kind() == rgkRGB && b.Kind() == rgkRGB;
    const bool bothAlpha = a.HasAlpha() && b.HasAlpha();
    for (int32_t y = 0; y < a.Height(); ++y) {
        if (bothRGB) {
            const uint32_t* ra = a.RGBRow(y);
            const uint32_t* rb = b.RGBRow(y);
            for (int32_t x = 0; x < a.Width(); ++x)
                if (!SamePixel(ra[x], rb[x]))
                    return false;
        } else {
            for (int32_t x = 0; x < a.Width(); ++x)
                if (a.GetPixelColor(x, y) != b.GetPixelColor(x, y))
                    return false;
        }
        if (bothAlpha &&
            std::memcmp(a.ExistingAlphaRow(y), b.ExistingAlphaRow(y), static_cast<size_t>(a.Width())) != 0)
            return false;
    }
    return true;
}

// Replaces colour and alpha without blending. The two must be different rasters, since memcpy does
// not allow overlapping memory.
void PasteRG(TRG& source, int32_t x, int32_t y, TRG& target)
{
    // The limits are in source coordinates: a source 100 wide at x = -30 on a target 50 wide gives
    // x0 = 30 and x1 = 80, so 50 columns land at target columns 0 to 49.
    const int32_t x0 = std::max(0, -x);
    const int32_t y0 = std::max(0, -y);
    const int32_t x1 = std::min(source.Width(), target.Width() - x);
    const int32_t y1 = std::min(source.Height(), target.Height() - y);
    if (x1 <= x0 || y1 <= y0)
        return;
    const bool fast = source.Kind() == rgkRGB && target.Kind() == rgkRGB;
    for (int32_t sy = y0; sy < y1; ++sy) {
        // Both AlphaRow calls create a missing plane, so after a visible paste both rasters have
        // one; a paste that misses the target returns earlier and creates none.
        const uint8_t* srcAlpha = source.AlphaRow(sy);
        uint8_t* dstAlpha = target.AlphaRow(sy + y);
        std::memcpy(dstAlpha + x0 + x, srcAlpha + x0, static_cast<size_t>(x1 - x0));
        if (fast) {
            std::memcpy(target.RGBRow(sy + y) + x0 + x, source.RGBRow(sy) + x0,
                        static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
        } else {
            // Goes through colours so that kinds can differ; a grey target, for example, receives
            // the mean of the channels.
            for (int32_t sx = x0; sx < x1; ++sx)
                target.SetPixelColor(sx + x, sy + y, source.GetPixelColor(sx, sy));
        }
    }
}

// ---------------------------------------------------------------------------
// Canvas copies

namespace {

// Both formats hold plain channels in the same bit positions. The premultiplied format is left out
// because its channels are scaled by alpha.
bool IsRGB32Like(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32;
}

} // namespace

// The raster's top-left corner lies at (x, y) of the canvas. Raster pixels that fall outside the
// surface keep their values, and the alpha plane is not touched.
void GrabCanvasToRG(const TCanvas& canvas, TRG& raster, int32_t x, int32_t y)
{
    if (!canvas.HasSurface() || raster.IsEmpty())
        return;
    const QImage& surface = *canvas.Surface();
    const int32_t x0 = std::max(0, -x);
    const int32_t y0 = std::max(0, -y);
    const int32_t x1 = std::min(raster.Width(), surface.width() - x);
    const int32_t y1 = std::min(raster.Height(), surface.height() - y);
    if (x1 <= x0 || y1 <= y0)
        return;
    const bool fast = raster.Kind() == rgkRGB && IsRGB32Like(surface.format());
    for (int32_t ry = y0; ry < y1; ++ry) {
        if (fast) {
            // Shifted by x so that one index serves both rows; for a negative x the loop starts at
            // x0 = -x, which is surface column 0.
            const auto* src = reinterpret_cast<const uint32_t*>(surface.constScanLine(ry + y)) + x;
            uint32_t* dst = raster.RGBRow(ry);
            for (int32_t rx = x0; rx < x1; ++rx)
                dst[rx] = kOpaque | (src[rx] & 0xFFFFFFu);
        } else {
            for (int32_t rx = x0; rx < x1; ++rx)
                raster.SetPixelColor(rx, ry, QRgbToTColor(surface.pixel(rx + x, ry + y)));
        }
    }
}

// The raster's alpha is ignored: pixels overwrite the surface. When nothing is visible, the copy
// loops do not write a pixel.
void PutRGOnCanvas(const TRG& raster, TCanvas& canvas, int32_t x, int32_t y)
{
    if (!canvas.HasSurface() || raster.IsEmpty())
        return;
    QImage& surface = *canvas.Surface();
    if (raster.Kind() == rgkRGB && IsRGB32Like(surface.format())) {
        const int32_t x0 = std::max(0, -x);
        const int32_t y0 = std::max(0, -y);
        const int32_t x1 = std::min(raster.Width(), surface.width() - x);
        const int32_t y1 = std::min(raster.Height(), surface.height() - y);
        for (int32_t ry = y0; ry < y1; ++ry) {
            auto* dst = reinterpret_cast<uint32_t*>(surface.scanLine(ry + y)) + x;
            const uint32_t* src = raster.RGBRow(ry);
            for (int32_t rx = x0; rx < x1; ++rx)
                dst[rx] = kOpaque | (src[rx] & 0xFFFFFFu);
        }
        return;
    }
    // Other surfaces and kinds: let Qt convert.
    QPainter painter(&surface);
    // Source mode replaces the surface's pixels as the direct copy above does, instead of blending
    // over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, raster.ReadOnlyImage());
}

// Here (x, y) is a position in the source: the target's own size decides how much is read from
// there. Only colours are copied, not the alpha plane.
void CopyRGInto(const TRG& source, TRG& target, int32_t x, int32_t y)
{
    GrabCanvasToRG(source.Canvas(), target, x, y);
}

// ---------------------------------------------------------------------------
// Process-wide rasters

void InitRasterGlobals()
{
    if (!gMeasuringRaster) {
        gMeasuringRaster = std::make_unique<TRG>();
        // The size must not be 0, or the canvas would get a null image as its surface.
        gMeasuringRaster->Allocate(10, 10, rgkRGB);
    }
}

void FreeRasterGlobals()
{
    gMeasuringRaster.reset();
}

// Creates the raster on demand, also after FreeRasterGlobals. References obtained before that call
// are no longer valid after it.
TRG& MeasuringRaster()
{
    InitRasterGlobals();
    return *gMeasuringRaster;
}
