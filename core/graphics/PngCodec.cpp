#include "core/graphics/PngCodec.h"

#include "core/graphics/PictureCodec.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"

#include <png.h>
#include <zlib.h>

#include <bit>
#include <algorithm>
#include <array>
#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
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

namespace {

// Rows per independently compressed piece: the file is the same whatever the
// number of threads, and a piece is large enough that its fresh dictionary costs
// nothing measurable.
constexpr int32_t kRowsPerPiece = 64;

// One row filtered by the adaptive rule of PNG encoders: of the five filters, the
// one whose bytes, read as signed, have the smallest sum of magnitudes (the first of
// equal sums). The row before the first is all zeros. Each filter runs as its own
// loop without branches, which the compiler turns into vector code.
void FilterRow(const uint8_t* row, const uint8_t* prior, size_t bytes, int32_t bpp, uint8_t* out,
               std::array<std::vector<uint8_t>, 5>& trial)
{
    const size_t lead = std::min(bytes, size_t(bpp));
    uint8_t* none = trial[0].data();
    uint8_t* sub = trial[1].data();
    uint8_t* up = trial[2].data();
    uint8_t* avg = trial[3].data();
    uint8_t* paeth = trial[4].data();
    for (size_t i = 0; i < lead; ++i) {
        const int32_t b = prior[i];
        none[i] = row[i];
        sub[i] = row[i];
        up[i] = static_cast<uint8_t>(row[i] - b);
        avg[i] = static_cast<uint8_t>(row[i] - (b >> 1));
        paeth[i] = static_cast<uint8_t>(row[i] - b);  // the predictor of a = c = 0 is b
    }
    for (size_t i = lead; i < bytes; ++i) {
        const int32_t a = row[i - lead], b = prior[i], c = prior[i - lead];
        none[i] = row[i];
        sub[i] = static_cast<uint8_t>(row[i] - a);
        up[i] = static_cast<uint8_t>(row[i] - b);
        avg[i] = static_cast<uint8_t>(row[i] - ((a + b) >> 1));
        const int32_t pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int32_t predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        paeth[i] = static_cast<uint8_t>(row[i] - predictor);
    }
    uint64_t best = UINT64_MAX;
    int32_t chosen = 0;
    for (int32_t f = 0; f < 5; ++f) {
        const uint8_t* t = trial[static_cast<size_t>(f)].data();
        uint64_t sum = 0;
        for (size_t i = 0; i < bytes; ++i)
            sum += static_cast<uint32_t>(std::abs(int32_t(static_cast<int8_t>(t[i]))));
        if (sum < best) {
            best = sum;
            chosen = f;
        }
    }
    out[0] = static_cast<uint8_t>(chosen);
    std::memcpy(out + 1, trial[static_cast<size_t>(chosen)].data(), bytes);
}

void PutU32(QByteArray& out, uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void PutChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    PutU32(out, static_cast<uint32_t>(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(out.constData() + start), static_cast<uInt>(out.size() - start)));
    PutU32(out, crc);
}

// The PNG of 8-bit samples, its rows filtered and deflated in pieces on every core:
// one zlib stream of the pieces joined by sync flushes, run-length matching. Each
// piece converts its own rows (and the one before) from the raster, so the picture
// is never held a second time as samples.
QByteArray EncodePngPieces(const TRG& raster, int32_t bpp, int level)
{
    const int32_t w = raster.Width(), h = raster.Height();
    const bool withAlpha = bpp == 4;
    const auto sampleRow = [&](int32_t y, uint8_t* out) {
        if (bpp == 1)
            std::memcpy(out, raster.Row8(y), static_cast<size_t>(w));
        else
            RasterRowToSamples(raster, y, withAlpha, out);
    };
    const size_t rowBytes = size_t(w) * size_t(bpp);
    const int32_t pieces = (h + kRowsPerPiece - 1) / kRowsPerPiece;
    std::vector<std::string> packed(static_cast<size_t>(pieces));
    std::vector<uLong> adlers(static_cast<size_t>(pieces)), crcs(static_cast<size_t>(pieces));
    std::vector<size_t> lengths(static_cast<size_t>(pieces));
    std::atomic<int32_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        std::array<std::vector<uint8_t>, 5> trial;
        for (auto& t : trial)
            t.resize(rowBytes);
        std::vector<uint8_t> filtered, prior(rowBytes), row(rowBytes);
        for (int32_t p; (p = next++) < pieces && !failed;) {
            const int32_t y0 = p * kRowsPerPiece, y1 = std::min(h, y0 + kRowsPerPiece);
            filtered.resize(size_t(y1 - y0) * (rowBytes + 1));
            if (y0 > 0)
                sampleRow(y0 - 1, prior.data());
            else
                std::fill(prior.begin(), prior.end(), uint8_t(0));
            for (int32_t y = y0; y < y1; ++y) {
                sampleRow(y, row.data());
                FilterRow(row.data(), prior.data(), rowBytes, bpp, filtered.data() + size_t(y - y0) * (rowBytes + 1),
                          trial);
                std::swap(prior, row);
            }
            z_stream z{};
            if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) {
                failed = true;
                return;
            }
            std::string& out = packed[static_cast<size_t>(p)];
            out.resize(deflateBound(&z, static_cast<uLong>(filtered.size())) + 16);
            z.next_in = filtered.data();
            z.avail_in = static_cast<uInt>(filtered.size());
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = deflate(&z, p == pieces - 1 ? Z_FINISH : Z_SYNC_FLUSH);
            if ((p == pieces - 1 ? rc != Z_STREAM_END : rc != Z_OK) || z.avail_in != 0)
                failed = true;
            out.resize(out.size() - z.avail_out);
            deflateEnd(&z);
            adlers[static_cast<size_t>(p)] = adler32(1, filtered.data(), static_cast<uInt>(filtered.size()));
            crcs[static_cast<size_t>(p)] =
                crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size()));
            lengths[static_cast<size_t>(p)] = filtered.size();
        }
    };
    const int32_t threads = std::clamp<int32_t>(int32_t(std::thread::hardware_concurrency()), 1, pieces);
    std::vector<std::thread> workers;
    for (int32_t t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& t : workers)
        t.join();
    if (failed)
        throw PictureError("PNG writer: compression failed");

    // The pieces go straight into the file's bytes, sized once, and the chunk's
    // check sum is joined from theirs: the data of a large picture is neither
    // grown nor copied a second time.
    size_t packedBytes = 0;
    for (const std::string& piece : packed)
        packedBytes += piece.size();
    QByteArray ihdr;
    PutU32(ihdr, static_cast<uint32_t>(w));
    PutU32(ihdr, static_cast<uint32_t>(h));
    ihdr.append(char(8));
    ihdr.append(char(bpp == 1 ? 0 : bpp == 4 ? 6 : 2));
    ihdr.append(3, char(0));
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    out.reserve(static_cast<qsizetype>(packedBytes) + 96);
    PutChunk(out, "IHDR", ihdr);
    const char head[2] = {char(0x78), char(level >= 6 ? 0x9C : level >= 2 ? 0x5E : 0x01)};
    PutU32(out, static_cast<uint32_t>(packedBytes + 6));
    out.append("IDAT", 4);
    out.append(head, 2);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(head), 2);
    uLong adler = 1;
    for (int32_t p = 0; p < pieces; ++p) {
        std::string& piece = packed[static_cast<size_t>(p)];
        out.append(piece.data(), static_cast<qsizetype>(piece.size()));
        crc = crc32_combine(crc, crcs[static_cast<size_t>(p)], static_cast<z_off_t>(piece.size()));
        adler = adler32_combine(adler, adlers[static_cast<size_t>(p)], static_cast<z_off_t>(lengths[static_cast<size_t>(p)]));
        std::string().swap(piece);  // each piece is let go once it is in place
    }
    const qsizetype adlerAt = out.size();
    PutU32(out, static_cast<uint32_t>(adler));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(out.constData() + adlerAt), 4);
    PutU32(out, static_cast<uint32_t>(crc));
    PutChunk(out, "IEND", QByteArray());
    return out;
}

} // namespace

QByteArray EncodePng(const TRG& raster, int compression)
{
    if (raster.Width() <= 0 || raster.Height() <= 0)
        throw PictureError("cannot write an empty raster as PNG");
    const bool grey = raster.Kind() == rgkGrey8;
    const bool withAlpha = !grey && RasterHasTransparency(raster);
    const int level = std::clamp(compression, 0, 9);
    // Up to the default level, run-length matching after the adaptive row filters, on
    // every core: on map pictures as small as zlib's default matching and many times
    // faster. Level 0 (stored) and 7 to 9 (the smallest file, zlib's full search) go
    // through libpng.
    if (level >= 1 && level <= 6)
        return EncodePngPieces(raster, grey ? 1 : withAlpha ? 4 : 3, level);

    TSampleImage img;
    if (grey) {
        img.Width = raster.Width();
        img.Height = raster.Height();
        img.Channels = 1;
        img.Samples.resize(size_t(img.Width) * img.Height);
        for (int32_t y = 0; y < img.Height; ++y)
            std::memcpy(img.Row(y), raster.Row8(y), static_cast<size_t>(img.Width));
    } else {
        img = RasterToSamples(raster, withAlpha);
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
    // Settings that cannot fail, made before the error return point.
    png_set_compression_level(png, level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, level == 0 ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw PictureError("PNG writer: " + err.message);
    }
    png_set_write_fn(png, &out, WriteData, FlushData);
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
