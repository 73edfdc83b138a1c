/*
 * Writes rasters as TIFF and reads them back through libtiff, with the file held in a byte buffer
 * that the callbacks below present as a seekable handle. EncodeTiff picks sample layout from the
 * raster kind, sets the tags and writes row by row. DecodeTiff reads the tags, has the sizes
 * checked against the stored bytes, then takes one of three routes: grey scanlines, plain 8-bit
 * RGB scanlines, or libtiff's generic RGBA reader. Both share MemoryFile, which carries the
 * position and the first error text and must outlive the TIFF handle that points to it.
 */
#include "core/graphics/TiffCodec.h"

#include "core/graphics/PictureCodec.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A TIFF handle over a byte buffer.
struct MemoryFile {
    // Not owned: the caller's buffer must stay in place until the handle is closed.
    QByteArray* data;
    // May lie past the end after a seek; a read there gives 0 bytes, a write grows the buffer.
    toff_t pos = 0;
    // The first message libtiff reported, empty while there is none; the exceptions quote it.
    std::string error;
};

tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t size)
{
    auto* f = static_cast<MemoryFile*>(h);
    const toff_t total = static_cast<toff_t>(f->data->size());
    if (f->pos >= total || size <= 0)
        return 0;
    // Cut to what is left: with 100 bytes in the buffer and the position at 90, a request for 64
    // copies 10. The test above keeps the subtraction from wrapping.
    const tmsize_t n = static_cast<tmsize_t>(std::min<toff_t>(static_cast<toff_t>(size), total - f->pos));
    std::memcpy(buf, f->data->constData() + f->pos, static_cast<size_t>(n));
    f->pos += static_cast<toff_t>(n);
    return n;
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t size)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (size <= 0)
        return 0;
    // The buffer grows only when the write ends past it, so going back to patch an earlier offset
    // overwrites in place and keeps the length.
    const toff_t end = f->pos + static_cast<toff_t>(size);
    if (end > static_cast<toff_t>(f->data->size()))
        f->data->resize(static_cast<qsizetype>(end));
    std::memcpy(f->data->data() + f->pos, buf, static_cast<size_t>(size));
    f->pos = end;
    return size;
}

toff_t SeekProc(thandle_t h, toff_t off, int whence)
{
    auto* f = static_cast<MemoryFile*>(h);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(f->pos);
    else if (whence == SEEK_END)
        base = f->data->size();
    // A backward step arrives as a wrapped unsigned offset, and the signed cast restores it:
    // position 100 with an offset of -20 gives 80. A target before the start is refused and leaves
    // the position alone.
    const int64_t target = base + static_cast<int64_t>(off);
    if (target < 0)
        return static_cast<toff_t>(-1);
    f->pos = static_cast<toff_t>(target);
    return f->pos;
}

// The buffer belongs to the caller, so closing has nothing to release.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<toff_t>(static_cast<MemoryFile*>(h)->data->size()); }
// Reading maps the buffer itself: libtiff's unmapped path refuses some valid
// tiled files (tiles that reach past the picture's edge).
int MapProc(thandle_t h, void** base, toff_t* size)
{
    auto* f = static_cast<MemoryFile*>(h);
    *base = const_cast<char*>(f->data->constData());   // never written: the handle only reads
    *size = static_cast<toff_t>(f->data->size());
    return 1;
}
// Writing cannot map: the buffer may move whenever WriteProc resizes it. Returning 0 makes libtiff
// use the read, write and seek callbacks.
int NoMapProc(thandle_t, void**, toff_t*) { return 0; }
// MapProc handed out the buffer's own memory, so there is nothing to undo.
void UnmapProc(thandle_t, void*, toff_t) {}

int ErrorProc(TIFF*, void* user, const char* module, const char* fmt, va_list ap)
{
    auto* f = static_cast<MemoryFile*>(user);
    char buf[512];
    vsnprintf(buf, sizeof buf, fmt, ap);
    // Only the first message is kept, since later ones are often consequences of it. Text beyond
    // the 511 characters that fit is cut by vsnprintf.
    if (f->error.empty())
        f->error = std::string(module ? module : "TIFF") + ": " + buf;
    // Nonzero marks the message as handled, which keeps libtiff from passing it on to its global
    // handler.
    return 1;
}

int WarningProc(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Gives null on failure, with the reason in f.error where libtiff reported one. The handle keeps
// the address of f for its callbacks, so f must neither move nor end before the handle does.
TIFF* Open(MemoryFile& f, const char* mode)
{
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, ErrorProc, &f);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, WarningProc, &f);
    const bool reading = mode[0] == 'r';
    TIFF* tif = TIFFClientOpenExt("memory", mode, &f, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                  reading ? MapProc : NoMapProc, UnmapProc, opts);
    // The handle has taken over the handlers by now, so the options can go whether or not the
    // opening succeeded.
    TIFFOpenOptionsFree(opts);
    return tif;
}

// Closes the handle on every way out, exceptions included. Declare the pointer after its
// MemoryFile, so that it is destroyed first and closing still finds the buffer.
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// The most bytes one coded byte of the compression can give.
int64_t TiffExpansion(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return kUncodedExpansion;
    case COMPRESSION_PACKBITS:
        return kPackBitsExpansion;
    case COMPRESSION_LZW:
        return kLzwExpansion;
    case COMPRESSION_DEFLATE:
    // Both tag values stand for the same zlib coding.
    case COMPRESSION_ADOBE_DEFLATE:
        return kDeflateExpansion;
    default:
        return 4096;   // fax and the rarer codings: generous
    }
}

// The bytes of the strips or tiles that lie inside the file.
int64_t StoredPixelBytes(TIFF* t, int64_t fileSize)
{
    const bool tiled = TIFFIsTiled(t);
    const uint32_t n = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    // The arrays belong to the handle and are not freed here. Without both of them the count is 0,
    // as if no pixel data were stored.
    if (!TIFFGetField(t, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets) ||
        !TIFFGetField(t, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) || !offsets || !counts)
        return 0;
    int64_t total = 0;
    // An entry counts only as far as the file reaches: in a file of 1000 bytes, a strip at 900
    // that claims 500 adds 100, and one at 1200 adds nothing. The test on the offset keeps the
    // subtraction from wrapping.
    for (uint32_t i = 0; i < n; ++i)
        if (offsets[i] < static_cast<uint64_t>(fileSize))
            total += static_cast<int64_t>(std::min<uint64_t>(counts[i], static_cast<uint64_t>(fileSize) - offsets[i]));
    return total;
}

} // namespace

QByteArray EncodeTiff(const TRG& raster, TiffCompression compression)
{
    if (raster.Width() <= 0 || raster.Height() <= 0)
        throw PictureError("cannot write an empty raster as TIFF");
    QByteArray out;
    MemoryFile f{&out, 0, {}};
    TiffPtr tif(Open(f, "w"));
    if (!tif)
        throw PictureError("TIFF writer: " + f.error);

    const int32_t w = raster.Width();
    const int32_t h = raster.Height();
    const int kind = raster.Kind();
    // Only RGB rasters can get an alpha sample; a fully opaque one is written with three samples.
    const bool alpha = kind == rgkRGB && RasterHasTransparency(raster);
    // These defaults are the layout of 8-bit grey, which has no branch of its own below.
    uint16_t spp = 1, bps = 8;
    if (kind == rgkRGB)
        spp = alpha ? 4 : 3;
    else if (kind == rgkBlackWhite)
        bps = 1;
    else if (kind == rgkGrey16)
        bps = 16;

    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bps);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, kind == rgkRGB ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (alpha) {
        // Unassociated means that the colours are stored as they are, not multiplied by alpha.
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (compression == TiffCompression::LZW) {
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // The predictor tag is known to libtiff only once the LZW codec is set, so the compression
        // must come first.
        TIFFSetField(t, TIFFTAG_PREDICTOR, (kind == rgkRGB && !alpha) ? PREDICTOR_HORIZONTAL : PREDICTOR_NONE);
    } else {
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    }
    // Rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes. The cast widens
    // the product before it can overflow 32 bits.
    const tmsize_t lineBytes = (static_cast<tmsize_t>(w) * spp * bps + 7) / 8;
    // Strips of about 64 KB before compression: 1000 RGB pixels make 3000 bytes a row and so 21
    // rows a strip. A row longer than 65536 bytes would give 0, hence the minimum of 1.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::max<uint32_t>(1, static_cast<uint32_t>(65536 / lineBytes)));

    // Rows go through a buffer of their own because libtiff may rework the row it is given in
    // place, as horizontal differencing does; the raster stays untouched.
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    for (int32_t y = 0; y < h; ++y) {
        if (kind == rgkRGB) {
            const uint32_t* row = raster.RGBRow(y);
            const uint8_t* a = alpha ? raster.ExistingAlphaRow(y) : nullptr;
            uint8_t* o = line.data();
            for (int32_t x = 0; x < w; ++x) {
                *o++ = (row[x] >> 16) & 0xFF;
                *o++ = (row[x] >> 8) & 0xFF;
                *o++ = row[x] & 0xFF;
                if (alpha)
                    *o++ = a[x];
            }
        } else {
            // The row is copied as it lies in memory, 1-bit pixels packed and 16-bit ones in the
            // machine's byte order, which is also the order libtiff gives a new file by default.
            std::memcpy(line.data(), raster.Row8(y), static_cast<size_t>(lineBytes));
        }
        if (TIFFWriteScanline(t, line.data(), static_cast<uint32_t>(y), 0) < 0)
            throw PictureError("TIFF writer: " + f.error);
    }
    if (!TIFFWriteDirectory(t))
        throw PictureError("TIFF writer: " + f.error);
    // Closing may still write through f into out, so it has to happen before out is returned.
    tif.reset();
    return out;
}

std::unique_ptr<TRG> DecodeTiff(const QByteArray& data, const QString& source)
{
    // The Qt copy shares its bytes with data until someone writes; reading uses only constData and
    // size, so no second buffer is made.
    QByteArray copy = data;   // the handle wants a mutable buffer; never written in "r" mode
    MemoryFile f{&copy, 0, {}};
    TiffPtr tif(Open(f, "r"));
    if (!tif)
        ThrowPictureError(source, "not a readable TIFF file" + (f.error.empty() ? "" : " (" + f.error + ")"));
    TIFF* t = tif.get();

    uint32_t w = 0, h = 0;
    // A tag that is missing and has no default leaves its variable as set here, so a file without
    // dimensions goes into the check as 0 by 0.
    uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = PHOTOMETRIC_MINISWHITE;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    // Runs before any raster is allocated, so the check sees the claimed size first. The unpacked
    // size is taken in 64 bits with rows rounded up to bytes: 10 by 4 pixels of 1 bit make 2 * 4 =
    // 8 bytes.
    CheckPictureData(w, h, int64_t(h) * ((int64_t(w) * bps * spp + 7) / 8), StoredPixelBytes(t, data.size()),
                     TiffExpansion(compression), source);
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    // extraTypes points into the handle's own memory and is valid only while the handle is open.
    TIFFGetFieldDefaulted(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);

    const bool grey = spp == 1 && (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
    // Used by the grey route alone; the generic reader turns white-is-zero pictures round by
    // itself.
    const bool invert = photometric == PHOTOMETRIC_MINISWHITE;
    auto raster = std::make_unique<TRG>();
    // Tiles cannot be read as scanlines, and other depths, such as 4 bits, have no raster kind
    // here; both go on to the generic reader and come out as RGB.
    if (grey && !TIFFIsTiled(t) && (bps == 1 || bps == 8 || bps == 16)) {
        const int kind = bps == 1 ? rgkBlackWhite : bps == 8 ? rgkGrey8 : rgkGrey16;
        raster->Allocate(static_cast<int32_t>(w), static_cast<int32_t>(h), kind);
        const tmsize_t lineBytes = TIFFScanlineSize(t);
        const size_t rowBytes = (static_cast<size_t>(w) * bps + 7) / 8;
        // The line buffer has libtiff's scanline size, while rowBytes are copied out of it; a
        // shorter scanline would be read past its end.
        if (lineBytes < static_cast<tmsize_t>(rowBytes))
            ThrowPictureError(source, "TIFF scanline shorter than its width");
        std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
        for (uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(t, line.data(), y, 0) < 0)
                ThrowPictureError(source, "damaged TIFF data (" + f.error + ")");
            uint8_t* row = raster->Row8(static_cast<int32_t>(y));
            std::memcpy(row, line.data(), rowBytes);
            if (invert) {
                if (bps == 16) {
                    // libtiff has already brought the samples into the machine's byte order, so
                    // they can be inverted as whole numbers: 0 becomes 65535.
                    auto* r16 = reinterpret_cast<uint16_t*>(row);
                    for (uint32_t x = 0; x < w; ++x)
                        r16[x] = static_cast<uint16_t>(0xFFFF - r16[x]);
                } else {
                    for (size_t i = 0; i < rowBytes; ++i)
                        row[i] = static_cast<uint8_t>(~row[i]);
                }
            }
            // Must follow the inversion, which turns zero padding into ones. At width 10 the last
            // byte holds 2 pixels, and the mask 0xFF << 6, cut to a byte, is 0xC0.
            if (bps == 1 && (w % 8) != 0)   // padding bits stay black, as Allocate leaves them
                row[rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - w % 8));
        }
        return raster;
    }

    // Separate planes would need a pass for each sample, and tiles cannot be read by scanline, so
    // both are left to the generic reader.
    const bool plainRgb = photometric == PHOTOMETRIC_RGB && bps == 8 && (spp == 3 || spp == 4) &&
                          planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(t);
    if (plainRgb) {
        // Read directly: the generic RGBA reader would premultiply unassociated alpha.
        const bool hasAlpha = spp == 4;
        // A fourth sample of any other type, or without a type, is taken as alpha with the colours
        // left as they are.
        const bool associated = hasAlpha && extraCount > 0 && extraTypes && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
        raster->Allocate(static_cast<int32_t>(w), static_cast<int32_t>(h), rgkRGB);
        const tmsize_t lineBytes = TIFFScanlineSize(t);
        if (lineBytes < static_cast<tmsize_t>(w) * spp)
            ThrowPictureError(source, "TIFF scanline shorter than its width");
        std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
        for (uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(t, line.data(), y, 0) < 0)
                ThrowPictureError(source, "damaged TIFF data (" + f.error + ")");
            uint32_t* row = raster->RGBRow(static_cast<int32_t>(y));
            uint8_t* a = hasAlpha ? raster->AlphaRow(static_cast<int32_t>(y)) : nullptr;
            const uint8_t* in = line.data();
            for (uint32_t x = 0; x < w; ++x, in += spp) {
                uint32_t r = in[0], g = in[1], b = in[2];
                // Divides the alpha back out, rounding to nearest: a red of 64 at alpha 128 gives
                // (16320 + 64) / 128 = 128. Alpha 0 would divide by zero and 255 changes nothing,
                // so both are passed over; a colour greater than its alpha is capped at 255.
                if (associated && in[3] > 0 && in[3] < 255) {
                    r = std::min<uint32_t>(255, (r * 255 + in[3] / 2) / in[3]);
                    g = std::min<uint32_t>(255, (g * 255 + in[3] / 2) / in[3]);
                    b = std::min<uint32_t>(255, (b * 255 + in[3] / 2) / in[3]);
                }
                row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
                if (a)
                    a[x] = in[3];
            }
        }
        return raster;
    }

    // Everything else through the generic reader, which hands out alpha
    // premultiplied, as 0xAABBGGRR words. It writes straight into the raster's
    // plane (rows of exactly Width words), converted in place after.
    const bool hasAlpha = extraCount > 0;
    raster->Allocate(static_cast<int32_t>(w), static_cast<int32_t>(h), rgkRGB);
    static_assert(sizeof(uint32_t) == 4);
    // The reader fills w * h words without gaps, so rows with padding would come out shifted. The
    // final 0 tells it to carry on after an error in the data instead of stopping at the first.
    if (raster->BytesPerLine() != static_cast<int32_t>(w) * 4 ||
        !TIFFReadRGBAImageOriented(t, w, h, raster->RGBRow(0), ORIENTATION_TOPLEFT, 0))
        ThrowPictureError(source, "damaged or unsupported TIFF data" + (f.error.empty() ? "" : " (" + f.error + ")"));
    for (uint32_t y = 0; y < h; ++y) {
        uint32_t* row = raster->RGBRow(static_cast<int32_t>(y));
        uint8_t* a = hasAlpha ? raster->AlphaRow(static_cast<int32_t>(y)) : nullptr;
        for (uint32_t x = 0; x < w; ++x) {
            // Taken out before row[x] is overwritten, since source and result share the same word.
            const uint32_t in = row[x];
            uint32_t r = TIFFGetR(in), g = TIFFGetG(in), b = TIFFGetB(in);
            const uint32_t al = TIFFGetA(in);
            // Undoes the premultiplying with the same rounding and limits as the RGB route above.
            if (hasAlpha && al > 0 && al < 255) {
                r = std::min<uint32_t>(255, (r * 255 + al / 2) / al);
                g = std::min<uint32_t>(255, (g * 255 + al / 2) / al);
                b = std::min<uint32_t>(255, (b * 255 + al / 2) / al);
            }
            row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
            if (a)
                a[x] = static_cast<uint8_t>(al);
        }
    }
    return raster;
}

// The signatures are the two byte orders, II and MM, each with 42 (*) for classic TIFF or 43 (+)
// for BigTIFF. The length is passed because they contain a zero byte.
const TPictureCodec kTiffCodec{
    TPictureFormat::Tiff, "TIFF", "tif tiff",
    [](const QByteArray& d) {
        return StartsWith(d, "II*\0", 4) || StartsWith(d, "MM\0*", 4) || StartsWith(d, "II+\0", 4) ||
               StartsWith(d, "MM\0+", 4);
    },
    [](const TRG& r, const TPictureSaveParams& p) { return EncodeTiff(r, p.Tiff); }, DecodeTiff};
