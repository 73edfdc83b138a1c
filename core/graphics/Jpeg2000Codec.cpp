/*
 * Writes and reads JPEG 2000 pictures through OpenJPEG, with a QByteArray in place of a file. A
 * Buffer serves both as the stream's user data and as the place where the error handler leaves its
 * message, which then goes into the PictureError. Encoding spreads interleaved samples over one
 * plane per component. Decoding checks the header against the data size before the samples are
 * decoded, then scales each component to 8 bits and writes it into a raster.
 */
#include "core/graphics/Jpeg2000Codec.h"

#include "core/graphics/PictureCodec.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"

#include <openjpeg.h>

#include <algorithm>
#include <thread>
#include <cstring>

namespace {

// The position is shared by the read, write, skip and seek callbacks. The byte array is only
// borrowed and has to outlive the stream.
struct Buffer {
    QByteArray* data;
    int64_t pos = 0;
    std::string error;
};

// OpenJPEG takes -1, not 0, as the end of the stream; a request that runs past the end gets the
// bytes that are left.
OPJ_SIZE_T ReadFn(void* out, OPJ_SIZE_T n, void* user)
{
    auto* b = static_cast<Buffer*>(user);
    const int64_t left = b->data->size() - b->pos;
    if (left <= 0)
        return static_cast<OPJ_SIZE_T>(-1);
    const auto k = static_cast<OPJ_SIZE_T>(std::min<int64_t>(left, static_cast<int64_t>(n)));
    std::memcpy(out, b->data->constData() + b->pos, k);
    b->pos += static_cast<int64_t>(k);
    return k;
}

// Writes at the current position and grows the array only when needed, because OpenJPEG seeks back
// to fill in box lengths. Four bytes written at position 10 of 20 replace bytes 10 to 13 and leave
// the size at 20.
OPJ_SIZE_T WriteFn(void* in, OPJ_SIZE_T n, void* user)
{
    auto* b = static_cast<Buffer*>(user);
    const int64_t end = b->pos + static_cast<int64_t>(n);
    if (end > b->data->size())
        b->data->resize(static_cast<qsizetype>(end));
    std::memcpy(b->data->data() + b->pos, in, n);
    b->pos = end;
    return n;
}

// Moves relative to the current position. A target beyond the end is accepted; the next read then
// reports the end of the stream.
OPJ_OFF_T SkipFn(OPJ_OFF_T n, void* user)
{
    auto* b = static_cast<Buffer*>(user);
    const int64_t target = b->pos + n;
    if (target < 0)
        return -1;
    b->pos = target;
    return n;
}

OPJ_BOOL SeekFn(OPJ_OFF_T n, void* user)
{
    auto* b = static_cast<Buffer*>(user);
    if (n < 0)
        return OPJ_FALSE;
    b->pos = n;
    return OPJ_TRUE;
}

// Keeps the first message, since later ones tend to be consequences of it, and strips the line end
// so that the text fits inside an exception message.
void OnError(const char* msg, void* user)
{
    auto* b = static_cast<Buffer*>(user);
    if (b->error.empty()) {
        b->error = msg;
        while (!b->error.empty() && (b->error.back() == '\n' || b->error.back() == '\r'))
            b->error.pop_back();
    }
}
void OnQuiet(const char*, void*) {}

opj_stream_t* MakeStream(Buffer& b, bool input)
{
    opj_stream_t* s = opj_stream_create(1 << 16, input ? OPJ_TRUE : OPJ_FALSE);
    // The null argument means that OpenJPEG does not free the Buffer; it stays with the caller.
    opj_stream_set_user_data(s, &b, nullptr);
    if (input) {
        // OpenJPEG works out from this length how many bytes remain, so it must be set for
        // reading.
        opj_stream_set_user_data_length(s, static_cast<OPJ_UINT64>(b.data->size()));
        opj_stream_set_read_function(s, ReadFn);
    } else {
        opj_stream_set_write_function(s, WriteFn);
    }
    opj_stream_set_skip_function(s, SkipFn);
    opj_stream_set_seek_function(s, SeekFn);
    return s;
}

// Releases the OpenJPEG objects on each way out, including the throws in the middle of coding.
struct Cleanup {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    ~Cleanup()
    {
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
        if (image)
            opj_image_destroy(image);
    }
};

// Shifts signed samples up to start at 0 (at 8 bits, -128 becomes 0), clamps them to the precision
// and scales with rounding. A 12-bit 2048 gives (2048 x 255 + 2047) / 4095 = 128. The 64-bit
// arithmetic holds the product for precisions up to 31 bits.
uint8_t To8(OPJ_INT32 v, const opj_image_comp_t& c)
{
    int64_t x = v;
    if (c.sgnd)
        x += int64_t(1) << (c.prec - 1);
    const int64_t maxv = (int64_t(1) << c.prec) - 1;
    x = std::clamp<int64_t>(x, 0, maxv);
    if (c.prec == 8)
        return static_cast<uint8_t>(x);
    return static_cast<uint8_t>((x * 255 + maxv / 2) / maxv);
}

} // namespace

QByteArray EncodeJpeg2000(const TRG& raster, Jpeg2000Form form, double ratio)
{
    if (raster.Width() <= 0 || raster.Height() <= 0)
        throw PictureError("cannot write an empty raster as JPEG 2000");
    const bool alpha = RasterHasTransparency(raster);
    const TSampleImage img = RasterToSamples(raster, alpha);
    const int n = img.Channels;
    const auto w = static_cast<OPJ_UINT32>(img.Width);
    const auto h = static_cast<OPJ_UINT32>(img.Height);

    opj_image_cmptparm_t parms[4];
    std::memset(parms, 0, sizeof parms);
    for (int c = 0; c < n; ++c) {
        parms[c].dx = parms[c].dy = 1;
        parms[c].w = w;
        parms[c].h = h;
        parms[c].prec = 8;
        parms[c].sgnd = 0;
    }
    Cleanup cl;
    cl.image = opj_image_create(static_cast<OPJ_UINT32>(n), parms, OPJ_CLRSPC_SRGB);
    if (!cl.image)
        throw PictureError("JPEG 2000 writer: out of memory");
    cl.image->x0 = cl.image->y0 = 0;
    cl.image->x1 = w;
    cl.image->y1 = h;
    // Marks the fourth component as opacity, which DecodeJpeg2000 looks for first.
    if (alpha)
        cl.image->comps[3].alpha = 1;
    for (int c = 0; c < n; ++c) {
        OPJ_INT32* d = cl.image->comps[c].data;
        for (size_t i = 0, total = size_t(w) * h; i < total; ++i)
            d[i] = img.Samples[i * n + c];
    }

    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    // One quality layer, with its size governed by the rate below.
    p.tcp_numlayers = 1;
    p.cp_disto_alloc = 1;
    if (ratio > 1.0) {
        p.tcp_rates[0] = static_cast<float>(ratio);
        p.irreversible = 1;
    } else {
        p.tcp_rates[0] = 0;   // lossless
        p.irreversible = 0;
    }
    // The colour transform mixes only the first three components, so alpha is coded on its own.
    p.tcp_mct = n >= 3 ? 1 : 0;
    // Counts resolutions including the full size, at most 6, and stops before the shorter side
    // would shrink to nothing: a side of 5 gives 3 (5, 2, 1) by this shift, a side of 1 gives 1.
    int levels = 1;
    while (levels < 6 && (std::min(w, h) >> levels) >= 1)
        ++levels;
    p.numresolution = levels;

    QByteArray out;
    Buffer b{&out, 0, {}};
    cl.codec = opj_create_compress(form == Jpeg2000Form::JP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_set_error_handler(cl.codec, OnError, &b);
    opj_set_warning_handler(cl.codec, OnQuiet, &b);
    opj_set_info_handler(cl.codec, OnQuiet, &b);
    // The code blocks are coded on every core; the file is the same as with one.
    opj_codec_set_threads(cl.codec, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    if (!opj_setup_encoder(cl.codec, &p, cl.image))
        throw PictureError("JPEG 2000 writer: " + b.error);
    cl.stream = MakeStream(b, false);
    if (!opj_start_compress(cl.codec, cl.image, cl.stream) || !opj_encode(cl.codec, cl.stream) ||
        !opj_end_compress(cl.codec, cl.stream))
        throw PictureError("JPEG 2000 writer: " + b.error);
    opj_stream_destroy(cl.stream);
    // Cleared so that Cleanup does not destroy the stream a second time.
    cl.stream = nullptr;
    return out;
}

std::unique_ptr<TRG> DecodeJpeg2000(const QByteArray& data, const QString& source)
{
    static const char jp2Sig[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, static_cast<char>(0x87), 0x0A};
    OPJ_CODEC_FORMAT format;
    if (data.size() >= 12 && std::memcmp(data.constData(), jp2Sig, 12) == 0)
        format = OPJ_CODEC_JP2;
    else if (data.size() >= 4 && static_cast<uint8_t>(data[0]) == 0xFF && static_cast<uint8_t>(data[1]) == 0x4F &&
             static_cast<uint8_t>(data[2]) == 0xFF && static_cast<uint8_t>(data[3]) == 0x51)
        format = OPJ_CODEC_J2K;
    else
        ThrowPictureError(source, "not a JPEG 2000 file");

    // ReadFn uses only constData, so this copy keeps sharing the caller's bytes; it exists because
    // Buffer wants a non-const array.
    QByteArray copy = data;
    Buffer b{&copy, 0, {}};
    Cleanup cl;
    cl.codec = opj_create_decompress(format);
    opj_set_error_handler(cl.codec, OnError, &b);
    opj_set_warning_handler(cl.codec, OnQuiet, &b);
    opj_set_info_handler(cl.codec, OnQuiet, &b);
    opj_dparameters_t p;
    opj_set_default_decoder_parameters(&p);
    if (!opj_setup_decoder(cl.codec, &p))
        ThrowPictureError(source, "JPEG 2000 decoder setup failed");
    cl.stream = MakeStream(b, true);
    if (!opj_read_header(cl.stream, cl.codec, &cl.image) || !cl.image)
        ThrowPictureError(source, "damaged JPEG 2000 header (" + b.error + ")");
    // The picture is the area between two corners of the reference grid; 64 bits keep the unsigned
    // difference from wrapping.
    const int64_t w = int64_t(cl.image->x1) - cl.image->x0;
    const int64_t h = int64_t(cl.image->y1) - cl.image->y0;
    // Packets of empty code-blocks cost almost nothing, so the bound is loose;
    // it still keeps a few bytes from claiming gigabytes of samples.
    CheckPictureData(w, h, w * h, data.size(), kFlatCodingExpansion, source);
    if (cl.image->numcomps < 1 || cl.image->numcomps > 16)
        ThrowPictureError(source, "unsupported JPEG 2000 component count");
    if (!opj_decode(cl.codec, cl.stream, cl.image) || !opj_end_decompress(cl.codec, cl.stream))
        ThrowPictureError(source, "damaged JPEG 2000 data (" + b.error + ")");

    const OPJ_UINT32 nc = cl.image->numcomps;
    int alphaComp = -1;
    for (OPJ_UINT32 c = 0; c < nc; ++c)
        if (cl.image->comps[c].alpha)
            alphaComp = static_cast<int>(c);
    const int colourComps = (nc >= 3) ? 3 : 1;
    // A bare codestream cannot say which component is alpha, so with 2 or 4 components and no flag
    // the last one is taken.
    if (alphaComp < 0 && (nc == 4 || nc == 2))
        alphaComp = static_cast<int>(nc) - 1;
    // Each component must reach the picture's edge to within one sampling step: with width 5 and
    // dx 2, two samples pass (4 >= 3) and one does not. The precision limits keep the shifts in
    // To8 valid.
    for (OPJ_UINT32 c = 0; c < nc; ++c) {
        const opj_image_comp_t& comp = cl.image->comps[c];
        if (!comp.data || comp.prec < 1 || comp.prec > 31 || comp.dx == 0 || comp.dy == 0 ||
            int64_t(comp.w) * comp.dx < w - comp.dx || int64_t(comp.h) * comp.dy < h - comp.dy)
            ThrowPictureError(source, "inconsistent JPEG 2000 components");
    }

    // Straight into the raster: grey without alpha as a grey raster, the rest as RGB.
    auto raster = std::make_unique<TRG>();
    const bool grey = colourComps == 1 && alphaComp < 0;
    raster->Allocate(static_cast<int32_t>(w), static_cast<int32_t>(h), grey ? rgkGrey8 : rgkRGB);
    // Subsampled components are enlarged by repeating samples. With dx 2 and two samples, x = 4
    // asks for sample 2 and gets the last one, 1.
    auto sample = [&](int c, int32_t x, int32_t y) {
        const opj_image_comp_t& comp = cl.image->comps[c];
        const OPJ_UINT32 cx = std::min<OPJ_UINT32>(static_cast<OPJ_UINT32>(x) / comp.dx, comp.w - 1);
        const OPJ_UINT32 cy = std::min<OPJ_UINT32>(static_cast<OPJ_UINT32>(y) / comp.dy, comp.h - 1);
        return To8(comp.data[size_t(cy) * comp.w + cx], comp);
    };
    // Grey with alpha is stored as RGB, so green and blue read component 0 again.
    const int blue = colourComps == 3 ? 2 : 0, green = colourComps == 3 ? 1 : 0;
    for (int32_t y = 0; y < raster->Height(); ++y) {
        if (grey) {
            uint8_t* out = raster->Row8(y);
            for (int32_t x = 0; x < raster->Width(); ++x)
                out[x] = sample(0, x, y);
            continue;
        }
        uint32_t* out = raster->RGBRow(y);
        uint8_t* a = alphaComp >= 0 ? raster->AlphaRow(y) : nullptr;
        for (int32_t x = 0; x < raster->Width(); ++x) {
            out[x] = 0xFF000000u | (uint32_t(sample(0, x, y)) << 16) | (uint32_t(sample(green, x, y)) << 8) |
                     sample(blue, x, y);
            if (a)
                a[x] = sample(alphaComp, x, y);
        }
    }
    return raster;
}

// The signature contains zero bytes, so its length is passed explicitly.
const TPictureCodec kJp2Codec{
    TPictureFormat::Jp2, "JPEG 2000", "jp2",
    [](const QByteArray& d) { return StartsWith(d, "\0\0\0\x0CjP  \r\n\x87\n", 12); },
    [](const TRG& r, const TPictureSaveParams& p) { return EncodeJpeg2000(r, Jpeg2000Form::JP2, p.Jpeg2000Ratio); },
    DecodeJpeg2000};

const TPictureCodec kJ2kCodec{
    TPictureFormat::J2k, "JPEG 2000 codestream", "j2k",
    [](const QByteArray& d) { return StartsWith(d, "\xFF\x4F\xFF\x51", 4); },
    [](const TRG& r, const TPictureSaveParams& p) { return EncodeJpeg2000(r, Jpeg2000Form::J2K, p.Jpeg2000Ratio); },
    DecodeJpeg2000};
