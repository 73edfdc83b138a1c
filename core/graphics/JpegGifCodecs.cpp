/*
 * Converts rasters to and from JPEG with libjpeg and GIF with giflib, entirely in memory. Failures
 * surface as PictureError, but reach it differently: libjpeg jumps back to the setjmp of the
 * running function, while giflib's return codes are checked call by call. Writing a GIF first
 * reduces the picture to a palette by median cut and then writes palette indices row by row. Both
 * readers check the declared size against the amount of data before they allocate the raster. The
 * two codec records at the end offer these functions together with a signature test.
 */
#include "core/graphics/JpegGifCodecs.h"

#include "core/graphics/PictureCodec.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "base/RangeError.h"

#include <cstdio>
#include <csetjmp>
#include <jpeglib.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <vector>

// ---------------- JPEG ----------------

namespace {

// mgr has to stay the first member: libjpeg knows only the pointer to it, and JpegErrorExit casts
// that pointer back to the whole struct.
struct JpegErr {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler does not return, and its default one ends the process. The
// text is formatted before the jump, while the state it describes still exists.
void JpegErrorExit(j_common_ptr cinfo)
{
    auto* e = reinterpret_cast<JpegErr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    longjmp(e->jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}

} // namespace

// Takes the samples without alpha as RGB triples and feeds them to libjpeg one row at a time;
// transparency is lost.
QByteArray EncodeJpeg(const TRG& raster, int quality)
{
    if (raster.Width() <= 0 || raster.Height() <= 0)
        throw PictureError("cannot write an empty raster as JPEG");
    const TSampleImage img = RasterToSamples(raster, false);
    jpeg_compress_struct c;
    JpegErr err;
    c.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegQuiet;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        free(buffer);
        throw PictureError(std::string("JPEG writer: ") + err.message);
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(img.Width);
    c.image_height = static_cast<JDIMENSION>(img.Height);
    c.input_components = 3;
    // Must be set before jpeg_set_defaults, which derives the file's colour space from it.
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    // Comes after jpeg_set_defaults, which would otherwise reset the tables to its own quality.
    // Values outside 1..100 are cut, so 0 counts as 1; TRUE keeps the table entries within the 8
    // bits of baseline JPEG.
    jpeg_set_quality(&c, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop. The const_cast only
    // satisfies the C signature, as the encoder just reads the row.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(img.Row(static_cast<int32_t>(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // buffer and size are final only after jpeg_finish_compress. The memory comes from malloc
    // inside libjpeg and is the caller's to free, hence the copy and the free.
    QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&c);
    free(buffer);
    return out;
}

std::unique_ptr<TRG> DecodeJpeg(const QByteArray& data, const QString& source)
{
    if (data.size() < 3 || static_cast<uint8_t>(data[0]) != 0xFF || static_cast<uint8_t>(data[1]) != 0xD8)
        ThrowPictureError(source, "not a JPEG file");
    jpeg_decompress_struct d;
    JpegErr err;
    d.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegQuiet;
    std::unique_ptr<TRG> raster;
    // libjpeg errors raised below land here, and the exception is thrown from this frame, so it
    // never has to pass through the C library.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        ThrowPictureError(source, std::string("damaged JPEG data (") + err.message + ")");
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d, TRUE);
    // Huffman coding spends at least one bit on each 8 x 8 block of the first
    // component (the DC code), so a byte gives at most 512 pixels; arithmetic
    // coding can pack far more.
    const int64_t pixelsPerByte = d.arith_code ? kFlatCodingExpansion : 512;
    // A PictureError thrown here does not go through the setjmp branch, so the decompressor is
    // released by hand before it travels on.
    try {
        CheckPictureData(d.image_width, d.image_height, int64_t(d.image_width) * d.image_height, data.size(),
                         pixelsPerByte, source);
    } catch (const PictureError&) {
        jpeg_destroy_decompress(&d);
        throw;
    }
    const bool grey = d.num_components == 1;
    // Colour rows are decoded straight into the raster's 0xFFRRGGBB words.
    static_assert(std::endian::native == std::endian::little);
    // Has to stand between jpeg_read_header, which picks a default, and jpeg_start_decompress,
    // which fixes the conversion. libjpeg cannot convert CMYK pictures to this format, so they end
    // in the error exit.
    d.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRA;
    jpeg_start_decompress(&d);
    raster = std::make_unique<TRG>();
    // The output size is valid only once jpeg_start_decompress has run.
    raster->Allocate(static_cast<int32_t>(d.output_width), static_cast<int32_t>(d.output_height),
                     grey ? rgkGrey8 : rgkRGB);
    // libjpeg only warns about data that ends early or is corrupt and fills
    // the rest with grey; a picture read that way is damaged, and reading
    // stops at the first such warning.
    while (d.output_scanline < d.output_height && err.mgr.num_warnings == 0) {
        JSAMPROW row = raster->Row8(static_cast<int32_t>(d.output_scanline));
        jpeg_read_scanlines(&d, &row, 1);
    }
    const bool complete = err.mgr.num_warnings == 0;
    if (complete)
        jpeg_finish_decompress(&d);
    const long warnings = err.mgr.num_warnings;
    jpeg_destroy_decompress(&d);
    if (!complete || warnings > 0)
        ThrowPictureError(source, "damaged JPEG data (truncated or corrupt)");
    return raster;
}

// ---------------- GIF ----------------

namespace {

// Half-open, and the boxes together always cover the colour table without overlap. A split
// therefore only has to reorder its own part of the table.
struct ColourBox {
    size_t begin, end;   // range in the colour table
};

// Median cut over the distinct colours: splits the box with the widest channel
// range at the median until there are maxColours boxes; every distinct colour
// maps to its box's index and the box's weighted mean is the palette entry.
void MedianCut(std::vector<std::pair<uint32_t, uint32_t>>& colours, int maxColours,
               std::vector<std::array<uint8_t, 3>>& palette, std::unordered_map<uint32_t, uint8_t>& index)
{
    // Channel 0 is red, 1 green and 2 blue in a 0xRRGGBB value: for 0x204060, channel 1 is 0x40.
    auto channel = [](uint32_t c, int ch) { return (c >> (16 - 8 * ch)) & 0xFF; };
    std::vector<ColourBox> boxes{{0, colours.size()}};
    // Returns the largest channel range in the box and sets best to that channel. On a tie the
    // earlier channel wins, red before green before blue.
    auto spread = [&](const ColourBox& b, int& best) {
        int widest = -1;
        for (int ch = 0; ch < 3; ++ch) {
            uint32_t lo = 255, hi = 0;
            for (size_t i = b.begin; i < b.end; ++i) {
                lo = std::min(lo, channel(colours[i].first, ch));
                hi = std::max(hi, channel(colours[i].first, ch));
            }
            if (static_cast<int>(hi - lo) > widest) {
                widest = static_cast<int>(hi - lo);
                best = ch;
            }
        }
        return widest;
    };
    while (static_cast<int>(boxes.size()) < maxColours) {
        int pick = -1, pickSpread = 0, pickChannel = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            int ch = 0;
            const int sp = spread(boxes[b], ch);
            if (sp > pickSpread) {
                pickSpread = sp;
                pick = static_cast<int>(b);
                pickChannel = ch;
            }
        }
        // The table's colours are distinct, so a box with two or more has a spread above 0. No
        // pick means that each colour has a box of its own, and the palette then reproduces the
        // picture's colours exactly.
        if (pick < 0)
            break;
        ColourBox& b = boxes[static_cast<size_t>(pick)];
        std::sort(colours.begin() + static_cast<long>(b.begin), colours.begin() + static_cast<long>(b.end),
                  [&](const auto& x, const auto& y) { return channel(x.first, pickChannel) < channel(y.first, pickChannel); });
        // The median counts distinct colours, not pixels: a box 0..5 splits into 2 and 3 colours.
        // Since boxes with fewer than two are skipped, neither half is empty.
        const size_t mid = b.begin + (b.end - b.begin) / 2;
        const ColourBox upper{mid, b.end};
        b.end = mid;
        // push_back may move the boxes and leave the reference b dangling, so b is changed before
        // this and not used after.
        boxes.push_back(upper);
    }
    // Frequent colours pull the mean towards themselves: red 10 on three pixels and red 30 on one
    // give 60 / 4 = 15. The index is taken before the entry is appended, and with at most 256
    // boxes it fits a byte. An empty table would make the weight 0, so callers must pass at least
    // one colour.
    for (const ColourBox& b : boxes) {
        double sum[3] = {0, 0, 0}, weight = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += double(channel(colours[i].first, ch)) * colours[i].second;
            weight += colours[i].second;
            index[colours[i].first] = static_cast<uint8_t>(palette.size());
        }
        std::array<uint8_t, 3> entry{};
        for (int ch = 0; ch < 3; ++ch)
            entry[static_cast<size_t>(ch)] = static_cast<uint8_t>(std::clamp(checked::Round(sum[ch] / weight), 0, 255));
        palette.push_back(entry);
    }
}

// giflib's text for an error code. GifErrorString gives null for a code it
// does not know, and some read paths fail without setting any code at all.
std::string GifErrorText(int error)
{
    const char* text = GifErrorString(error);
    return text ? std::string(text) : "error code " + std::to_string(error);
}

// giflib treats any count other than n as a failed write; appending takes all the bytes.
int GifWrite(GifFileType* gif, const GifByteType* bytes, int n)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), n);
    return n;
}

// DecodeGif also reads pos, to learn how much data is left after the image descriptor.
struct GifInput {
    const QByteArray* data;
    int64_t pos;
};

// Gives fewer bytes than asked, or 0, at the end of the data, which giflib reports as a read
// error.
int GifRead(GifFileType* gif, GifByteType* out, int n)
{
    auto* in = static_cast<GifInput*>(gif->UserData);
    const int64_t k = std::min<int64_t>(n, in->data->size() - in->pos);
    if (k <= 0)
        return 0;
    std::memcpy(out, in->data->constData() + in->pos, static_cast<size_t>(k));
    in->pos += k;
    return static_cast<int>(k);
}

} // namespace

// Counts the opaque colours, builds the palette, then writes screen, optional transparency block,
// image descriptor and rows, in the order the format demands.
QByteArray EncodeGif(const TRG& raster)
{
    if (raster.Width() <= 0 || raster.Height() <= 0)
        throw PictureError("cannot write an empty raster as GIF");
    // GIF stores its sizes in 16 bits.
    if (raster.Width() > 65535 || raster.Height() > 65535)
        throw PictureError("picture too large for GIF");
    const bool alpha = RasterHasTransparency(raster);
    const TSampleImage img = RasterToSamples(raster, alpha);
    const int n = img.Channels;
    // GIF pixels are either fully visible or fully transparent, so alpha is split in the middle:
    // 127 becomes transparent, 128 opaque.
    auto opaque = [&](const uint8_t* p) { return !alpha || p[3] >= 128; };

    std::unordered_map<uint32_t, uint32_t> counts;
    bool anyTransparent = false;
    for (size_t i = 0, total = size_t(img.Width) * img.Height; i < total; ++i) {
        const uint8_t* p = img.Samples.data() + i * n;
        if (!opaque(p)) {
            anyTransparent = true;
            continue;
        }
        ++counts[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
    }
    std::vector<std::pair<uint32_t, uint32_t>> colours(counts.begin(), counts.end());
    // The hash map's order is unspecified; sorting makes the palette independent of it.
    std::sort(colours.begin(), colours.end());
    std::vector<std::array<uint8_t, 3>> palette;
    std::unordered_map<uint32_t, uint8_t> index;
    // One of the 256 indices is kept free for transparency when it is needed.
    const int maxColours = anyTransparent ? 255 : 256;
    // A fully transparent picture has no colours to cut; its palette holds just the transparent
    // entry, at index 0.
    if (!colours.empty())
        MedianCut(colours, maxColours, palette, index);
    const int transparentIndex = anyTransparent ? static_cast<int>(palette.size()) : -1;
    if (anyTransparent)
        palette.push_back({0, 0, 0});
    // Colour tables have a power of two entries, at least 2, and GifMakeMapObject refuses other
    // sizes. Five colours need 3 bits and a table of 8; 256 need 8 bits.
    int bits = 1;
    while ((1 << bits) < static_cast<int>(palette.size()))
        ++bits;
    const int mapSize = 1 << bits;

    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    if (!gif)
        throw PictureError("GIF writer: " + GifErrorText(error));
    ColorMapObject* map = GifMakeMapObject(mapSize, nullptr);
    for (size_t i = 0; i < palette.size(); ++i)
        map->Colors[i] = GifColorType{palette[i][0], palette[i][1], palette[i][2]};
    // giflib keeps its own copy of the map, so both the map and the file object have to be
    // released before the throw.
    auto fail = [&](const char* what) {
        GifFreeMapObject(map);
        int e = 0;
        EGifCloseFile(gif, &e);
        throw PictureError(std::string("GIF writer: ") + what);
    };
    // The transparency block belongs to GIF89a, and the version is written along with the screen
    // descriptor, so it is chosen first.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, img.Width, img.Height, bits, 0, map) == GIF_ERROR)
        fail("screen descriptor");
    // The block applies to the image that follows it, so it must precede the image descriptor.
    if (anyTransparent) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparentIndex;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_ERROR)
            fail("control extension");
    }
    if (EGifPutImageDesc(gif, 0, 0, img.Width, img.Height, false, nullptr) == GIF_ERROR)
        fail("image descriptor");
    std::vector<GifPixelType> line(static_cast<size_t>(img.Width));
    for (int32_t y = 0; y < img.Height; ++y) {
        const uint8_t* row = img.Row(y);
        for (int32_t x = 0; x < img.Width; ++x) {
            const uint8_t* p = row + x * n;
            // The lookup always finds its colour, because the counting pass above used the same
            // opacity test on the same samples.
            line[static_cast<size_t>(x)] =
                opaque(p) ? index[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]]
                          : static_cast<GifPixelType>(transparentIndex);
        }
        if (EGifPutLine(gif, line.data(), img.Width) == GIF_ERROR)
            fail("pixel data");
    }
    GifFreeMapObject(map);
    // Closing writes the file's final byte, so out is complete only after it and a failure here
    // counts as well.
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        throw PictureError("GIF writer: " + GifErrorText(error));
    return out;
}

// Returns a raster of the screen's size with the first image drawn at its offset; parts of the
// image outside the screen are cut off.
std::unique_ptr<TRG> DecodeGif(const QByteArray& data, const QString& source)
{
    GifInput in{&data, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&in, GifRead, &error);
    if (!gif)
        ThrowPictureError(source, "not a GIF file (" + GifErrorText(error) + ")");
    // Closes the file on return and on each throw below, after the message has been built from
    // gif->Error.
    struct Closer {
        GifFileType* g;
        ~Closer()
        {
            int e = 0;
            DGifCloseFile(g, &e);
        }
    } closer{gif};
    if (gif->SWidth <= 0 || gif->SHeight <= 0)
        ThrowPictureError(source, "unsupported GIF screen size");
    CheckPictureSize(gif->SWidth, gif->SHeight, source);
    auto damaged = [&]() { ThrowPictureError(source, "damaged GIF data (" + GifErrorText(gif->Error) + ")"); };

    // Only the first image counts. It is read record by record instead of
    // slurping the whole file, so that the size an image descriptor declares
    // is checked before its pixels are allocated (later frames are never read).
    GraphicsControlBlock gcb{};
    // This value matches no pixel index, so without a control block no pixel is skipped. If
    // several blocks precede the image, the last one read decides.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            damaged();
        if (type == TERMINATE_RECORD_TYPE)
            ThrowPictureError(source, "GIF file without an image");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                damaged();
            // The first byte of an extension block is its length, and a control block has exactly
            // 4 bytes of content after it.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] == 4)
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
            // The remaining sub-blocks must be read to the end, or the next record type would be
            // taken from the middle of the extension.
            while (ext)
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    damaged();
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            damaged();
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            damaged();
        break;
    }
    const GifImageDesc& desc = gif->Image;
    // Neither the image nor the screen it is placed on may be larger than the
    // LZW data left in the file can fill.
    const int64_t left = data.size() - in.pos;
    CheckPictureData(desc.Width, desc.Height, int64_t(desc.Width) * desc.Height, left, kLzwExpansion, source);
    CheckPictureData(gif->SWidth, gif->SHeight, int64_t(gif->SWidth) * gif->SHeight, left, kLzwExpansion, source);
    // An image's own colour table takes precedence over the one shared by the file.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map)
        ThrowPictureError(source, "GIF image without colours");
    const bool transparent = gcb.TransparentColor != NO_TRANSPARENT_COLOR;

    auto raster = std::make_unique<TRG>();
    raster->Allocate(gif->SWidth, gif->SHeight, rgkRGB);
    // Pixels that the image does not cover, or that carry the transparent index, keep this state;
    // drawn ones are set to 255 below.
    if (transparent)
        raster->ClearAlpha();
    std::vector<GifByteType> line(static_cast<size_t>(desc.Width));
    // Each row goes straight onto the screen, at its place.
    auto readRow = [&](int i) {
        if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
            damaged();
        // Tested only after the row has been read: the rows form one compressed stream, so a row
        // off the screen still has to be consumed.
        const int y = desc.Top + i;
        if (y < 0 || y >= gif->SHeight)
            return;
        for (int x = 0; x < desc.Width; ++x) {
            // With Left 8, image width 5 and screen width 10, only x = 0 and 1 are drawn.
            const int tx = desc.Left + x;
            if (tx < 0 || tx >= gif->SWidth)
                continue;
            const int c = line[static_cast<size_t>(x)];
            if (transparent && c == gcb.TransparentColor)
                continue;
            // An index beyond the colour table is drawn black instead of reading past the table.
            const GifColorType col = c < map->ColorCount ? map->Colors[c] : GifColorType{0, 0, 0};
            raster->RGBRow(y)[tx] = 0xFF000000u | (uint32_t(col.Red) << 16) | (uint32_t(col.Green) << 8) | col.Blue;
            if (transparent)
                raster->AlphaRow(y)[tx] = 255;
        }
    };
    if (desc.Interlace) {
        // Rows of an interlaced image come in four passes.
        const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        // The rows arrive in the order of these passes. For a height of 10 that is 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9.
        for (int pass = 0; pass < 4; ++pass)
            for (int row = starts[pass]; row < desc.Height; row += steps[pass])
                readRow(row);
    } else {
        for (int row = 0; row < desc.Height; ++row)
            readRow(row);
    }
    return raster;
}

// The test wants a third byte 0xFF, the start of the next marker, and so is stricter than
// DecodeJpeg, which checks two.
const TPictureCodec kJpegCodec{
    TPictureFormat::Jpeg, "JPEG", "jpg jpeg", [](const QByteArray& d) { return StartsWith(d, "\xFF\xD8\xFF", 3); },
    [](const TRG& r, const TPictureSaveParams& p) { return EncodeJpeg(r, p.JpegQuality); }, DecodeJpeg};

// Both GIF versions are recognised; the save parameters are ignored, as EncodeGif has no settings.
const TPictureCodec kGifCodec{
    TPictureFormat::Gif, "GIF", "gif",
    [](const QByteArray& d) { return StartsWith(d, "GIF87a", 6) || StartsWith(d, "GIF89a", 6); },
    [](const TRG& r, const TPictureSaveParams&) { return EncodeGif(r); }, DecodeGif};
