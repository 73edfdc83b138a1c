#include "core/graphics/PngCodec.h"

#include "core/graphics/PictureCodec.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"

#include <png.h>
#include <zlib.h>

#include <bit>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

struct PngError {
    std::string message;
};

void OnError(png_structp png, png_const_charp msg)
{
    auto* e = static_cast<PngError*>(png_get_error_ptr(png));
    if (e && e->message.empty())
        e->message = msg;
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

struct Reader {
    const QByteArray* data;
    size_t pos = 0;
};

void ReadData(png_structp png, png_bytep out, png_size_t n)
{
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (r->pos + n > static_cast<size_t>(r->data->size()))
        png_error(png, "file truncated");
    std::memcpy(out, r->data->constData() + r->pos, n);
    r->pos += n;
}

void WriteData(png_structp png, png_bytep in, png_size_t n)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(in),
                                                          static_cast<qsizetype>(n));
}
void FlushData(png_structp) {}

} // namespace

QByteArray EncodePng(const TRG& raster, int compression)
{
    if (raster.Width() <= 0 || raster.Height() <= 0)
        throw PictureError("cannot write an empty raster as PNG");
    const bool grey = raster.Kind() == rgkGrey8;
    TSampleImage img;
    if (grey) {
        img.Width = raster.Width();
        img.Height = raster.Height();
        img.Channels = 1;
        img.Samples.resize(size_t(img.Width) * img.Height);
        for (int32_t y = 0; y < img.Height; ++y)
            std::memcpy(img.Row(y), raster.Row8(y), static_cast<size_t>(img.Width));
    } else {
        img = RasterToSamples(raster, RasterHasTransparency(raster));
    }

    QByteArray out;
    PngError err;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        throw PictureError("PNG writer: out of memory");
    }
    std::vector<png_bytep> rows(static_cast<size_t>(img.Height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw PictureError("PNG writer: " + err.message);
    }
    png_set_write_fn(png, &out, WriteData, FlushData);
    // Up to the default level, run-length matching after the adaptive row filters:
    // on map pictures it is as small as zlib's default matching and several times
    // faster. Levels 7 to 9 ask for the smallest file and get zlib's full search.
    const int level = std::clamp(compression, 0, 9);
    png_set_compression_level(png, level);
    if (level >= 1 && level <= 6)
        png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, level == 0 ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
    const int colorType = img.Channels == 1 ? PNG_COLOR_TYPE_GRAY
                          : img.Channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA
                                              : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.Width), static_cast<png_uint_32>(img.Height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (int32_t y = 0; y < img.Height; ++y)
        rows[static_cast<size_t>(y)] = img.Row(y);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::unique_ptr<TRG> DecodePng(const QByteArray& data, const QString& source)
{
    if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.constData()), 0, 8) != 0)
        ThrowPictureError(source, "not a PNG file");
    PngError err;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        ThrowPictureError(source, "out of memory");
    }
    Reader reader{&data};
    std::unique_ptr<TRG> raster;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        ThrowPictureError(source, "damaged PNG data (" + err.message + ")");
    }
    png_set_read_fn(png, &reader, ReadData);
    png_set_user_limits(png, static_cast<png_uint_32>(MaxPictureSide), static_cast<png_uint_32>(MaxPictureSide));
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    // The filtered rows (a filter byte and the packed samples each) come out of
    // the deflate data that is left.
    const int64_t filtered = int64_t(h) * (1 + int64_t(png_get_rowbytes(png, info)));
    try {
        CheckPictureData(w, h, filtered, data.size() - static_cast<int64_t>(reader.pos), kDeflateExpansion, source);
    } catch (const PictureError&) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw;
    }
    // Grey without alpha is read into a grey raster; everything else as
    // B, G, R, A bytes straight into the raster's 0xFFRRGGBB words, alpha then
    // moved to its plane. Either way the raster is the only full copy.
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool grey = colorType == PNG_COLOR_TYPE_GRAY && !hasTrns;
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTrns;
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_expand_gray_1_2_4_to_8(png);
    if (hasTrns)
        png_set_tRNS_to_alpha(png);
    if (!grey) {
        if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
            png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * (grey ? 1 : 4))
        png_error(png, "unexpected sample layout");
    static_assert(std::endian::native == std::endian::little);
    raster = std::make_unique<TRG>();
    raster->Allocate(static_cast<int32_t>(w), static_cast<int32_t>(h), grey ? rgkGrey8 : rgkRGB);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = raster->Row8(static_cast<int32_t>(y));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    for (int32_t y = 0; y < raster->Height() && !grey; ++y) {
        uint32_t* row = raster->RGBRow(y);
        uint8_t* a = alpha ? raster->AlphaRow(y) : nullptr;
        for (int32_t x = 0; x < raster->Width(); ++x) {
            if (a)
                a[x] = static_cast<uint8_t>(row[x] >> 24);
            row[x] |= 0xFF000000u;
        }
    }
    return raster;
}

const TPictureCodec kPngCodec{
    TPictureFormat::Png, "PNG", "png", [](const QByteArray& d) { return StartsWith(d, "\x89PNG\r\n\x1A\n", 8); },
    [](const TRG& r, const TPictureSaveParams& p) { return EncodePng(r, p.PngCompression); }, DecodePng};
