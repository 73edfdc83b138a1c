/*
 * Converts rasters to and from BMP, PCX and TGA bytes, and offers each format as a codec entry
 * with a recognition test, an encoder and a decoder. The encoders refuse an empty raster, take
 * interleaved samples from RasterToSamples and write header and rows themselves. The decoders run
 * inside Guarded, test the header and weigh the claimed size against the bytes present before they
 * allocate, then fill rows as 0xFFRRGGBB. Transparency travels in a separate alpha row: TGA writes
 * and reads it, PCX only reads it, and BMP drops it.
 */
#include "core/graphics/SimpleCodecs.h"

#include "core/graphics/PictureCodec.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "platform/BinaryStream.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads through a BinaryStream and turns its truncation errors into picture errors.
template <typename F>
auto Guarded(const QString& source, F&& f)
{
    // Only StreamError is translated. Another kind of exception, such as a failed allocation,
    // leaves unchanged and is not reported as damaged data.
    try {
        return f();
    } catch (const StreamError& e) {
        ThrowPictureError(source, std::string("damaged data: ") + e.what());
    }
}

void RequireNonEmpty(const TRG& raster, const char* format)
{
    // Has to run before any header is written: PCX stores the width minus one, so a width of 0
    // would turn into 65535.
    if (raster.Width() <= 0 || raster.Height() <= 0)
        throw PictureError(std::string("cannot write an empty raster as ") + format);
}

} // namespace

// ---------------- BMP ----------------

QByteArray EncodeBmp(const TRG& raster)
{
    RequireNonEmpty(raster, "BMP");
    const TSampleImage img = RasterToSamples(raster, false);
    const int32_t w = img.Width, h = img.Height;
    // Rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes, and (15 + 3) & ~3
    // gives 16.
    const int32_t stride = (w * 3 + 3) & ~3;
    const int64_t imageBytes = int64_t(stride) * h;
    BinaryStream s;
    s.WriteBytes("BM", 2);
    s.WriteUInt32(static_cast<uint32_t>(14 + 40 + imageBytes));
    s.WriteUInt32(0);
    // The pixels start right after the 14-byte file header and the 40-byte info header, as a
    // 24-bit picture has no palette.
    s.WriteUInt32(14 + 40);
    s.WriteUInt32(40);
    s.WriteInt32(w);
    s.WriteInt32(h);   // positive: rows bottom-up
    s.WriteUInt16(1);
    s.WriteUInt16(24);
    s.WriteUInt32(0);   // BI_RGB
    s.WriteUInt32(static_cast<uint32_t>(imageBytes));
    s.WriteInt32(2835);   // 72 dpi
    s.WriteInt32(2835);
    s.WriteUInt32(0);
    s.WriteUInt32(0);
    // One buffer serves every row. The loop below writes only the first w * 3 bytes, so the
    // padding keeps the zeros set here.
    std::vector<uint8_t> line(static_cast<size_t>(stride), 0);
    for (int32_t y = h - 1; y >= 0; --y) {
        const uint8_t* in = img.Row(y);
        for (int32_t x = 0; x < w; ++x) {
            // The samples come as red, green, blue, while the file wants blue first.
            line[size_t(x) * 3] = in[x * 3 + 2];
            line[size_t(x) * 3 + 1] = in[x * 3 + 1];
            line[size_t(x) * 3 + 2] = in[x * 3];
        }
        s.WriteBytes(line.data(), stride);
    }
    return s.Data();
}

std::unique_ptr<TRG> DecodeBmp(const QByteArray& data, const QString& source)
{
    return Guarded(source, [&]() -> std::unique_ptr<TRG> {
        BinaryStream s(data, source);
        char magic[2];
        s.ReadBytes(magic, 2);
        if (magic[0] != 'B' || magic[1] != 'M')
            ThrowPictureError(source, "not a BMP file");
        // The stored file size and the reserved words are passed over; the tests below rely on the
        // real length of data instead.
        s.Skip(8);
        const uint32_t pixelOffset = s.ReadUInt32();
        const uint32_t headerSize = s.ReadUInt32();
        if (headerSize < 40)
            ThrowPictureError(source, "unsupported BMP header");
        const int32_t w = s.ReadInt32();
        const int32_t rawH = s.ReadInt32();
        const uint16_t planes = s.ReadUInt16();
        const uint16_t bits = s.ReadUInt16();
        const uint32_t compression = s.ReadUInt32();
        s.Skip(12);
        uint32_t colours = s.ReadUInt32();
        s.Skip(4);
        const bool topDown = rawH < 0;
        // A negative height marks rows stored from the top down. Widening before the sign change
        // matters, since the lowest 32-bit value has no positive counterpart in 32 bits.
        const int64_t h = topDown ? -int64_t(rawH) : rawH;
        CheckPictureSize(w, h, source);
        if (planes != 1 || !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32))
            ThrowPictureError(source, "unsupported BMP pixel format");
        if (!(compression == 0 || (compression == 3 && bits == 32)))
            ThrowPictureError(source, "compressed BMP data is not supported");
        std::vector<uint32_t> palette;
        if (bits <= 8) {
            // A count of 0 stands for the full table, and a larger count is cut to what the depth
            // can address: 16 entries at 4 bits.
            if (colours == 0 || colours > (1u << bits))
                colours = 1u << bits;
            // The palette follows the info header, whose length varies, so the position comes from
            // headerSize and not from the fields read so far.
            s.Seek(14 + headerSize);
            for (uint32_t i = 0; i < colours; ++i) {
                const uint8_t b = s.ReadUInt8(), g = s.ReadUInt8(), r = s.ReadUInt8();
                s.ReadUInt8();
                palette.push_back((uint32_t(r) << 16) | (uint32_t(g) << 8) | b);
            }
        }
        // Rounds the bits of a row up to whole 32-bit words. Ten pixels at 1 bit give (10 + 31) /
        // 32 = 1 word, so 4 bytes; five at 24 bits give 16, as in EncodeBmp.
        const int64_t stride = ((int64_t(w) * bits + 31) / 32) * 4;
        if (pixelOffset > static_cast<uint64_t>(data.size()))
            ThrowPictureError(source, "damaged data: the pixel rows start past the end of the file");
        // The rows are read below through a raw pointer, without the stream's truncation errors,
        // so this test must come first. The offset was compared with the file size just before,
        // which keeps the difference from going negative.
        CheckPictureData(w, h, stride * h, data.size() - int64_t(pixelOffset), kUncodedExpansion, source);
        auto raster = std::make_unique<TRG>();
        raster->Allocate(w, static_cast<int32_t>(h), rgkRGB);
        for (int64_t row = 0; row < h; ++row) {
            const auto* in = reinterpret_cast<const uint8_t*>(data.constData()) + pixelOffset + row * stride;
            uint32_t* out = raster->RGBRow(static_cast<int32_t>(topDown ? row : h - 1 - row));
            for (int32_t x = 0; x < w; ++x) {
                uint32_t rgb;
                if (bits == 24)
                    rgb = (uint32_t(in[x * 3 + 2]) << 16) | (uint32_t(in[x * 3 + 1]) << 8) | in[x * 3];
                else if (bits == 32)
                    rgb = (uint32_t(in[x * 4 + 2]) << 16) | (uint32_t(in[x * 4 + 1]) << 8) | in[x * 4];
                else {
                    // Pixels are packed from the high bits down. At 4 bits, x = 2 reads byte 1
                    // with shift 4, the high half, and x = 3 reads the same byte with shift 0.
                    const int perByte = 8 / bits;
                    const uint8_t byte = in[x / perByte];
                    const int shift = 8 - bits * (x % perByte + 1);
                    const uint32_t index = (byte >> shift) & ((1u << bits) - 1);
                    // A palette may hold fewer entries than the depth can address; an index past
                    // its end becomes black.
                    rgb = index < palette.size() ? palette[index] : 0;
                }
                // Every pixel is made opaque; the fourth byte of a 32-bit pixel is not looked at.
                out[x] = 0xFF000000u | rgb;
            }
        }
        return raster;
    });
}

// ---------------- PCX ----------------

QByteArray EncodePcx(const TRG& raster)
{
    RequireNonEmpty(raster, "PCX");
    const TSampleImage img = RasterToSamples(raster, false);
    const int32_t w = img.Width, h = img.Height;
    if (w > 65535 || h > 65535)
        throw PictureError("picture too large for PCX");
    const int32_t bytesPerLine = (w + 1) & ~1;   // even
    BinaryStream s;
    s.WriteUInt8(10);   // manufacturer
    s.WriteUInt8(5);    // version 3.0 with 24-bit colour
    s.WriteUInt8(1);    // run-length coding
    s.WriteUInt8(8);    // bits per pixel and plane
    s.WriteUInt16(0);
    s.WriteUInt16(0);
    // The header holds the last column and row, not the size, so a width of 100 is stored as 99.
    // DecodePcx adds the one back.
    s.WriteUInt16(static_cast<uint16_t>(w - 1));
    s.WriteUInt16(static_cast<uint16_t>(h - 1));
    s.WriteUInt16(72);
    s.WriteUInt16(72);
    const char zeros[64] = {};
    s.WriteBytes(zeros, 48);   // EGA palette
    s.WriteUInt8(0);
    s.WriteUInt8(3);   // planes
    s.WriteUInt16(static_cast<uint16_t>(bytesPerLine));
    s.WriteUInt16(1);   // colour palette info
    s.WriteUInt16(0);
    s.WriteUInt16(0);
    // Fills the header up to 128 bytes, the fixed position where DecodePcx starts reading pixels.
    s.WriteBytes(zeros, 54);
    // Reused for every plane of every row. With an odd width the last byte is never written and
    // stays 0.
    std::vector<uint8_t> plane(static_cast<size_t>(bytesPerLine), 0);
    QByteArray out = s.Data();
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = img.Row(y);
        // Each row is stored as three separate lines, all its red bytes, then green, then blue,
        // which gives longer runs than mixed samples would.
        for (int c = 0; c < 3; ++c) {
            for (int32_t x = 0; x < w; ++x)
                plane[static_cast<size_t>(x)] = in[x * 3 + c];
            // Runs never cross the end of a plane line.
            for (int32_t x = 0; x < bytesPerLine;) {
                const uint8_t v = plane[static_cast<size_t>(x)];
                int32_t run = 1;
                while (x + run < bytesPerLine && run < 63 && plane[static_cast<size_t>(x + run)] == v)
                    ++run;
                // The two top bits mark a count, whose other six bits limit a run to 63. A single
                // value of 0xC0 or more therefore needs a count too, or it would be read as one.
                // Five bytes 0x20 become C5 20, a lone 0x20 stays 20, and a lone 0xC8 becomes C1
                // C8.
                if (run > 1 || v >= 0xC0)
                    out.append(static_cast<char>(0xC0 | run));
                out.append(static_cast<char>(v));
                x += run;
            }
        }
    }
    return out;
}

// Unpacks each row into a line buffer holding its planes one after the other, then combines them
// into pixels. One plane is looked up in the palette at the end of the file, three are red, green
// and blue, and a fourth is alpha.
std::unique_ptr<TRG> DecodePcx(const QByteArray& data, const QString& source)
{
    return Guarded(source, [&]() -> std::unique_ptr<TRG> {
        BinaryStream s(data, source);
        if (s.ReadUInt8() != 10)
            ThrowPictureError(source, "not a PCX file");
        s.ReadUInt8();
        const uint8_t encoding = s.ReadUInt8();
        const uint8_t bpp = s.ReadUInt8();
        const int32_t xmin = s.ReadUInt16(), ymin = s.ReadUInt16(), xmax = s.ReadUInt16(), ymax = s.ReadUInt16();
        s.Skip(4 + 48 + 1);
        const uint8_t planes = s.ReadUInt8();
        const int32_t bytesPerLine = s.ReadUInt16();
        s.Seek(128);
        // Both limits are inclusive, so 0 to 99 is 100 wide. Limits in reverse order give zero or
        // a negative number, which is passed on to the size check as it is.
        const int64_t w = int64_t(xmax) - xmin + 1, h = int64_t(ymax) - ymin + 1;
        CheckPictureSize(w, h, source);
        // A line at least w bytes long keeps the column index inside its own plane when the pixels
        // are put together.
        if (bpp != 8 || !(planes == 1 || planes == 3 || planes == 4) || encoding > 1 || bytesPerLine < w)
            ThrowPictureError(source, "unsupported PCX pixel format");
        const int64_t lineBytes = int64_t(bytesPerLine) * planes;
        // The 256-colour palette of a one-plane picture follows the pixels behind a 12 byte.
        const uint8_t* palette = nullptr;
        int64_t pixelBytes = s.Remaining();
        if (planes == 1) {
            // The tail is one marker byte and 256 entries of three bytes, 769 in all. Asking for
            // the 128-byte header as well keeps pixelBytes from going below zero when the tail is
            // subtracted.
            if (data.size() < 128 + 769 || static_cast<uint8_t>(data[data.size() - 769]) != 12)
                ThrowPictureError(source, "PCX palette missing");
            palette = reinterpret_cast<const uint8_t*>(data.constData()) + data.size() - 768;
            pixelBytes -= 769;
        }
        // Two bytes of run-length coding give at most 63 bytes.
        CheckPictureData(w, h, lineBytes * h, pixelBytes, encoding == 1 ? 32 : kUncodedExpansion, source);
        std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
        auto raster = std::make_unique<TRG>();
        raster->Allocate(static_cast<int32_t>(w), static_cast<int32_t>(h), rgkRGB);
        // Kept outside the row loop, so a run that passes the end of a line continues in the next
        // one. A count of 0 stores nothing and the next code is read.
        int64_t pending = 0;
        uint8_t pendingValue = 0;
        for (int64_t y = 0; y < h; ++y) {
            for (int64_t i = 0; i < lineBytes;) {
                if (pending > 0) {
                    line[static_cast<size_t>(i++)] = pendingValue;
                    --pending;
                    continue;
                }
                const uint8_t b = s.ReadUInt8();
                if (encoding == 1 && (b & 0xC0) == 0xC0) {
                    pending = b & 0x3F;
                    pendingValue = s.ReadUInt8();
                } else {
                    line[static_cast<size_t>(i++)] = b;
                }
            }
            uint32_t* out = raster->RGBRow(static_cast<int32_t>(y));
            uint8_t* alpha = planes == 4 ? raster->AlphaRow(static_cast<int32_t>(y)) : nullptr;
            if (planes == 1) {
                for (int64_t x = 0; x < w; ++x) {
                    // Entries are red, green, blue. Index 255 reads bytes 765 to 767, the last of
                    // the 768, so no byte value can leave the table.
                    const uint8_t* p = palette + 3 * line[size_t(x)];
                    out[x] = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
                }
                continue;
            }
            for (int64_t x = 0; x < w; ++x) {
                // Pixel x has its red at x, its green one bytesPerLine further and its blue two
                // further.
                out[x] = 0xFF000000u | (uint32_t(line[size_t(x)]) << 16) | (uint32_t(line[size_t(bytesPerLine + x)]) << 8) |
                         line[size_t(2 * bytesPerLine + x)];
                if (alpha)
                    alpha[x] = line[size_t(3 * bytesPerLine + x)];
            }
        }
        return raster;
    });
}

// ---------------- TGA ----------------

QByteArray EncodeTga(const TRG& raster)
{
    RequireNonEmpty(raster, "TGA");
    // This one flag sets the samples per pixel, the depth and the alpha bit count in the
    // descriptor. They must stay in step, because DecodeTga ignores the fourth byte when the count
    // is 0.
    const bool alpha = RasterHasTransparency(raster);
    const TSampleImage img = RasterToSamples(raster, alpha);
    if (img.Width > 65535 || img.Height > 65535)
        throw PictureError("picture too large for TGA");
    BinaryStream s;
    s.WriteUInt8(0);   // no image ID
    s.WriteUInt8(0);   // no colour map
    s.WriteUInt8(2);   // uncompressed true colour
    const char zeros[5] = {};
    s.WriteBytes(zeros, 5);
    s.WriteUInt16(0);
    s.WriteUInt16(0);
    s.WriteUInt16(static_cast<uint16_t>(img.Width));
    s.WriteUInt16(static_cast<uint16_t>(img.Height));
    s.WriteUInt8(alpha ? 32 : 24);
    s.WriteUInt8(alpha ? 8 : 0);   // alpha bits; origin bottom left
    const int n = img.Channels;
    std::vector<uint8_t> line(size_t(img.Width) * n);
    // The descriptor leaves the top-first bit clear, so the last row has to be written first.
    for (int32_t y = img.Height - 1; y >= 0; --y) {
        const uint8_t* in = img.Row(y);
        for (int32_t x = 0; x < img.Width; ++x) {
            line[size_t(x) * n] = in[x * n + 2];
            line[size_t(x) * n + 1] = in[x * n + 1];
            line[size_t(x) * n + 2] = in[x * n];
            if (alpha)
                line[size_t(x) * n + 3] = in[x * n + 3];
        }
        s.WriteBytes(line.data(), static_cast<int64_t>(line.size()));
    }
    return s.Data();
}

// Handles true colour and grey, plain or run-length coded. Colour-mapped types are refused, so
// there is no palette to read.
std::unique_ptr<TRG> DecodeTga(const QByteArray& data, const QString& source)
{
    return Guarded(source, [&]() -> std::unique_ptr<TRG> {
        BinaryStream s(data, source);
        const uint8_t idLength = s.ReadUInt8();
        const uint8_t mapType = s.ReadUInt8();
        const uint8_t type = s.ReadUInt8();
        s.Skip(5 + 4);
        const int32_t w = s.ReadUInt16(), h = s.ReadUInt16();
        const uint8_t depth = s.ReadUInt8();
        const uint8_t descriptor = s.ReadUInt8();
        if (mapType != 0 || !(type == 2 || type == 3 || type == 10 || type == 11))
            ThrowPictureError(source, "unsupported TGA image type");
        const bool grey = type == 3 || type == 11;
        if ((grey && depth != 8) || (!grey && depth != 24 && depth != 32))
            ThrowPictureError(source, "unsupported TGA pixel depth");
        // The optional ID text lies between the 18-byte header and the pixels; its length can be
        // 0.
        s.Skip(idLength);
        const int bytes = depth / 8;
        // Of the types accepted above only 10 and 11 reach 9. For them the size check counts
        // pixels instead of bytes, and its factor is 128 divided by the packet length, rounded up:
        // at 32 bits (128 + 4) / (1 + 4) = 26.
        const bool rle = type >= 9;
        // A run-length packet of one head byte and one pixel gives at most 128 pixels.
        if (rle)
            CheckPictureData(w, h, int64_t(w) * h, s.Remaining(), (128 + bytes) / (1 + bytes), source);
        else
            CheckPictureData(w, h, int64_t(w) * h * bytes, s.Remaining(), kUncodedExpansion, source);
        const bool topFirst = descriptor & 0x20;
        // The fourth byte is alpha only when the descriptor counts attribute
        // bits; writers of opaque 32-bit pictures leave it 0 and the count 0.
        const bool alpha = depth == 32 && (descriptor & 0x0F) != 0;
        auto raster = std::make_unique<TRG>();
        raster->Allocate(w, h, rgkRGB);
        // Packet state and the last pixel outlive a row, so a packet may run on into the next one.
        // While repeat counts down, pix is left untouched and supplies the colour again.
        int32_t repeat = 0, literal = 0;
        uint8_t pix[4] = {};
        for (int32_t row = 0; row < h; ++row) {
            const int32_t y = topFirst ? row : h - 1 - row;
            uint32_t* out = raster->RGBRow(y);
            uint8_t* a = alpha ? raster->AlphaRow(y) : nullptr;
            for (int32_t x = 0; x < w; ++x) {
                if (!rle) {
                    s.ReadBytes(pix, bytes);
                } else if (repeat > 0) {
                    --repeat;
                } else if (literal > 0) {
                    s.ReadBytes(pix, bytes);
                    --literal;
                } else {
                    // The low seven bits hold the pixel count minus one. The first pixel is read
                    // here and used at once, so the remainder needs no correction: 0x82 is one
                    // pixel shown three times, with repeat = 2, and 0x02 is three separate pixels,
                    // two of them still to be read.
                    const uint8_t head = s.ReadUInt8();
                    s.ReadBytes(pix, bytes);
                    if (head & 0x80)
                        repeat = head & 0x7F;
                    else
                        literal = head & 0x7F;
                }
                // The multiplication copies the grey value into all three colour bytes: 0x80
                // becomes 0x808080.
                if (grey)
                    out[x] = 0xFF000000u | (uint32_t(pix[0]) * 0x010101u);
                else
                    out[x] = 0xFF000000u | (uint32_t(pix[2]) << 16) | (uint32_t(pix[1]) << 8) | pix[0];
                if (a)
                    a[x] = pix[3];
            }
        }
        return raster;
    });
}

// Recognition looks at the two opening letters only; header, depth and compression are judged by
// DecodeBmp. The save parameters have no effect on the output.
const TPictureCodec kBmpCodec{
    TPictureFormat::Bmp, "BMP", "bmp", [](const QByteArray& d) { return StartsWith(d, "BM", 2); },
    [](const TRG& r, const TPictureSaveParams&) { return EncodeBmp(r); }, DecodeBmp};

const TPictureCodec kPcxCodec{
    TPictureFormat::Pcx, "PCX", "pcx",
    [](const QByteArray& d) {
        // Maker 10, a known version, no or run-length coding, 1 to 8 bits a pixel.
        if (d.size() < 128 || d[0] != 10)
            return false;
        const uint8_t version = static_cast<uint8_t>(d[1]), coding = static_cast<uint8_t>(d[2]),
                      bits = static_cast<uint8_t>(d[3]);
        // Wider than what DecodePcx can read: a picture with 1, 2 or 4 bits is still recognised as
        // PCX and then ends in the decoder's message about the pixel format.
        return (version <= 5 && version != 1) && coding <= 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    },
    [](const TRG& r, const TPictureSaveParams&) { return EncodePcx(r); }, DecodePcx};

// TGA has no signature at its start, so recognition rests on several header fields being plausible
// together. Colour-mapped types and 15 or 16 bit depths pass here, but DecodeTga refuses them.
const TPictureCodec kTgaCodec{
    TPictureFormat::Tga, "TGA", "tga",
    [](const QByteArray& d) {
        // A colour map flag of 0 or 1, a known image type, a known pixel depth,
        // a size, and the two reserved descriptor bits clear.
        if (d.size() < 18)
            return false;
        // The cast keeps bytes of 0x80 and above from turning negative where char is signed, which
        // would spoil the sizes below.
        const auto byte = [&](int i) { return static_cast<uint8_t>(d[i]); };
        const uint8_t type = byte(2), depth = byte(16);
        const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
        const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
        // Sizes are stored low byte first: 0x2C followed by 0x01 is 44 + 256 = 300.
        const int width = byte(12) | (byte(13) << 8), height = byte(14) | (byte(15) << 8);
        return byte(1) <= 1 && knownType && knownDepth && width > 0 && height > 0 && (byte(17) & 0xC0) == 0;
    },
    [](const TRG& r, const TPictureSaveParams&) { return EncodeTga(r); }, DecodeTga};
