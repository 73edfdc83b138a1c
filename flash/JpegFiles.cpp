/*
 * Reads the size and kind of a JPEG from its marker segments and rewrites JPEG data as a
 * sequential file through libjpeg. The size and progressive checks share one marker walk and need
 * no decoding. The conversion moves the DCT coefficients from a decompressor to a compressor
 * without going through pixels, so it loses no further quality. libjpeg errors leave by longjmp
 * inside a plain C-style function, and only its caller turns the result code into an exception.
 */
#include "flash/JpegFiles.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace {

// The marker of the first frame, 0 when none is found.
uint8_t FrameMarker(std::span<const uint8_t> d, size_t* at)
{
    if (d.size() < 2 || d[0] != 0xFF || d[1] != 0xD8)
        return 0;
    size_t i = 2;
    while (i + 1 < d.size() && d[i] == 0xFF) {
        const uint8_t m = d[i + 1];
        i += 2;
        if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
            *at = i;
            return m;
        }
        // These markers stand alone; reading a length after them would misplace the walk.
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7) || m == 0xFF) {
            if (m == 0xFF)
                --i; // fill byte: the next byte is the marker
            continue;
        }
        if (i + 1 >= d.size())
            return 0;
        // The length counts its own two bytes. An FF E0 segment at offset 2 with length 16 moves i
        // from 4 to 20, the next marker.
        const size_t length = (size_t(d[i]) << 8) | d[i + 1];
        if (length < 2)
            return 0;
        i += length;
    }
    return 0;
}

// Pub must stay the first member, because OnError casts libjpeg's pointer to it back to the whole
// struct.
struct ErrorManager {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info)
{
    // The text is formatted before the jump because the setjmp branches in Transcode only read
    // Message. libjpeg does not expect this handler to return.
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->Message);
    std::longjmp(err->Jump, 1);
}

void NoOutput(j_common_ptr) {}

// Warnings (data cut short, a corrupt segment) end the conversion too: a damaged
// outside file is refused rather than passed on as a patched-up picture.
void OnMessage(j_common_ptr info, int level)
{
    // libjpeg passes -1 for a warning and 0 or more for trace messages, which are dropped here.
    if (level < 0)
        OnError(info);
}

// All libjpeg work of one conversion, with no C++ object alive across the jump.
// Returns 0 on success, 1 on a libjpeg error (message filled), 2 for a picture too large.
int Transcode(const uint8_t* data, size_t size, unsigned char** out, unsigned long* outSize, int32_t* w, int32_t* h,
              char* message)
{
    jpeg_decompress_struct src;
    jpeg_compress_struct dst;
    ErrorManager srcErr, dstErr;
    src.err = jpeg_std_error(&srcErr.Pub);
    srcErr.Pub.error_exit = OnError;
    srcErr.Pub.output_message = NoOutput;
    srcErr.Pub.emit_message = OnMessage;
    dst.err = jpeg_std_error(&dstErr.Pub);
    dstErr.Pub.error_exit = OnError;
    dstErr.Pub.output_message = NoOutput;
    // Changed between setjmp and a possible longjmp; without volatile its value would be
    // indeterminate in the error branch.
    volatile bool dstMade = false;
    jpeg_create_decompress(&src);
    if (setjmp(srcErr.Jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", srcErr.Message);
        if (dstMade)
            jpeg_destroy_compress(&dst);
        jpeg_destroy_decompress(&src);
        return 1;
    }
    src.mem->max_memory_to_use = 512L * 1024 * 1024;
    jpeg_mem_src(&src, data, static_cast<unsigned long>(size));
    jpeg_read_header(&src, TRUE);
    // Tested once the header is known and before the coefficients are read, as these need memory
    // in proportion to the size. 20000 x 20000 passes the side limit but exceeds 2^28 pixels.
    if (src.image_width > 65535 || src.image_height > 65535 ||
        uint64_t(src.image_width) * src.image_height > (uint64_t(1) << 28)) {
        jpeg_destroy_decompress(&src);
        return 2;
    }
    *w = static_cast<int32_t>(src.image_width);
    *h = static_cast<int32_t>(src.image_height);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&src);
    jpeg_create_compress(&dst);
    dstMade = true;
    if (setjmp(dstErr.Jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", dstErr.Message);
        jpeg_destroy_compress(&dst);
        jpeg_destroy_decompress(&src);
        return 1;
    }
    jpeg_mem_dest(&dst, out, outSize);
    jpeg_copy_critical_parameters(&src, &dst);
    // Set after the parameter copy, which fills in defaults. Without a scan script libjpeg writes
    // sequential scans instead of progressive ones.
    dst.optimize_coding = FALSE;
    dst.scan_info = nullptr;
    dst.num_scans = 0;
    jpeg_write_coefficients(&dst, coefficients);
    // The coefficients are written out here and belong to src, so src may be finished and
    // destroyed only afterwards.
    jpeg_finish_compress(&dst);
    jpeg_destroy_compress(&dst);
    jpeg_finish_decompress(&src);
    jpeg_destroy_decompress(&src);
    return 0;
}

} // namespace

bool ReadJPEGSize(std::span<const uint8_t> data, int32_t& width, int32_t& height)
{
    size_t at = 0;
    const uint8_t m = FrameMarker(data, &at);
    if (m != 0xC0 && m != 0xC1)
        return false;
    // After the marker: length (2), precision (1), height, width.
    if (at + 7 > data.size())
        return false;
    // Big-endian, height first: 02 58 03 20 is 600 high and 800 wide. On a false result the
    // caller's values are untouched.
    height = (data[at + 3] << 8) | data[at + 4];
    width = (data[at + 5] << 8) | data[at + 6];
    return true;
}

bool ReadJPEGSize(const std::string& fileName, int32_t& width, int32_t& height)
{
    std::ifstream f(fileName, std::ios::binary);
    if (!f)
        return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return ReadJPEGSize(bytes, width, height);
}

bool IsProgressiveJPEG(std::span<const uint8_t> data)
{
    size_t at = 0;
    return FrameMarker(data, &at) == 0xC2;
}

std::vector<uint8_t> JPEGToBaseline(std::span<const uint8_t> data, int32_t& width, int32_t& height)
{
    // Starting from null makes jpeg_mem_dest allocate the buffer with malloc, hence std::free
    // below once the bytes are copied.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    char message[JMSG_LENGTH_MAX] = "";
    int32_t w = 0, h = 0;
    const int r = Transcode(data.data(), data.size(), &out, &outSize, &w, &h, message);
    std::vector<uint8_t> bytes;
    if (r == 0)
        bytes.assign(out, out + outSize);
    std::free(out);
    if (r == 1)
        throw TJPEGError(std::string("broken JPEG data: ") + message);
    if (r == 2)
        throw TJPEGError("a JPEG picture larger than a movie can carry");
    // Reached only on success, so a throw leaves the caller's width and height as they were.
    width = w;
    height = h;
    return bytes;
}
