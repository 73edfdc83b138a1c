/*
 * Wraps a finished tag body in a SWF header and saves it, and opens such a file again. On saving,
 * SaveToStream fixes the file length first, then writes header and body either plainly or through
 * one deflate stream; SaveToFile runs it into memory and moves the result into place on disk. The
 * body must therefore be complete before either is called. ReadSWFFileImage goes the other way,
 * checking sizes against the length field before it parses the rest of the header, and its
 * HeaderSize tells where the tags begin.
 */
#include "flash/SWFStream.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

TBasedSWFStream::TBasedSWFStream(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, float fps,
                                 bool systemCoord)
{
    // Has to run first, because it sets the UnitMultiplier used below. With systemCoord a width of
    // 550 becomes 11000. The products are formed in 64 bits, so they cannot overflow before
    // checked::Store narrows them.
    SetSystemCoord(systemCoord);
    Version = 5;
    const int64_t m = UnitMultiplier;
    FrameRect = TRect{checked::Store<int32_t>(xMin * m), checked::Store<int32_t>(yMin * m),
                      checked::Store<int32_t>(xMax * m), checked::Store<int32_t>(yMax * m)};
    SetFPS(fps);
}

// Affects later conversions only; a FrameRect already stored is not rescaled.
void TBasedSWFStream::SetSystemCoord(bool value)
{
    UnitMultiplier = value ? 20 : 1;
    SystemCoord = value;
}

// Switching compression off again leaves a raised version as it is.
void TBasedSWFStream::SetCompressed(bool value)
{
    Compressed = value;
    if (value && Version < 6)
        Version = 6;
}

// While Compressed is set, 5 is stored as 6; otherwise the value is taken unchanged.
void TBasedSWFStream::SetVersion(uint8_t value) { Version = Compressed && value < 6 ? 6 : value; }

void TBasedSWFStream::SetFPS(float value) { FrameRateWord = SingleToWord(value); }

namespace {

TSWFRectRec FrameRec(const TRect& r) { return TSWFRectRec{r.Left, r.Right, r.Top, r.Bottom}; }


} // namespace

uint32_t TBasedSWFStream::GetHeaderSize() const
{
    const TSWFRectRec r = FrameRec(FrameRect);
    const uint32_t nbits = GetSignedBitsCount(MaxAbs(r.XMin, r.XMax, r.YMin, r.YMax), 1);
    // The 12 covers the 8 fixed bytes, the rate and the count; adding 7 rounds the RECT's bits up
    // to bytes. With nbits 15 the RECT has 65 bits, so 9 bytes, and the header 21. The result must
    // agree with what WriteHeader produces, as FileLength is built from it.
    return 12 + (5 + 4 * nbits + 7) / 8;
}

void TBasedSWFStream::WriteHeader(TByteStream& stream, int part)
{
    TBitsEngine engine(stream);
    if (part == 0 || part == 1) {
        if (Signature.size() != 3)
            throw std::invalid_argument("SWF signature must have 3 characters");
        stream.Write(Signature.data(), 3);
        stream.WriteByte(Version);
        engine.WriteDWord(FileLength);
    }
    if (part == 0 || part == 2) {
        engine.WriteRect(FrameRec(FrameRect));
        engine.WriteWord(FrameRateWord);
        engine.WriteWord(FrameCount);
    }
}

void TBasedSWFStream::SaveToStream(TByteStream& stream)
{
    const uint64_t length = uint64_t{body_.Size()} + GetHeaderSize();
    if (length > static_cast<uint64_t>(INT32_MAX))
        throw RangeError("range check error: SWF file longer than 2^31 - 1 bytes");
    // Set before WriteHeader, which writes this field; it is the uncompressed length in both
    // formats.
    FileLength = static_cast<uint32_t>(length);
    body_.Seek(0);

    if (!Compressed) {
        Signature = "FWS";
        WriteHeader(stream, 0);
        stream.Write(body_.Bytes().data(), body_.Size());
        return;
    }

    Signature = "CWS";
    if (Version < 6)
        Version = 6;
    WriteHeader(stream, 1);
    // The first 8 bytes stay uncompressed. The rest of the header goes through a stream of its own
    // so that it can be deflated ahead of the body, in the same zlib stream.
    TByteStream rest;
    WriteHeader(rest, 2);

    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib: deflateInit failed");
    constexpr size_t kBlock = 64 * 1024;
    std::vector<uint8_t> out(kBlock);
    const size_t bodySize = body_.Size();
    // Deflates one piece of input and passes the output on block by block. A full output block
    // means zlib may hold more, so the loop goes on until a block is left partly empty; for the
    // last piece it goes on until Z_STREAM_END, without which the zlib stream would lack its end.
    // consumedBefore is the body bytes of earlier slices, used for the percentage.
    auto pump = [&](const uint8_t* data, size_t size, bool last, size_t consumedBefore) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(size);
        int rc;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(kBlock);
            rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (rc == Z_STREAM_ERROR) {
                deflateEnd(&z);
                throw std::runtime_error("zlib: deflate failed");
            }
            const size_t produced = kBlock - z.avail_out;
            stream.Write(out.data(), produced);
            if (produced == kBlock && OnProgress && bodySize > 22) {
                const double consumed = static_cast<double>(consumedBefore + (size - z.avail_in));
                const double pct = std::nearbyint(consumed / static_cast<double>(bodySize - 22) * 100.0);
                OnProgress(static_cast<uint8_t>(pct < 0 ? 0 : pct > 100 ? 100 : pct), 2);
            }
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
    };
    pump(rest.Bytes().data(), rest.Size(), false, 0);
    // Fed in slices so that the input size always fits zlib's 32-bit counters.
    constexpr size_t kSlice = 1u << 30;
    size_t done = 0;
    // Runs at least once, so an empty body still makes the call with last set that finishes the
    // stream. A body of 1.5 GiB goes in as slices of 1 GiB and 0.5 GiB.
    do {
        const size_t n = std::min(kSlice, bodySize - done);
        pump(body_.Bytes().data() + done, n, done + n == bodySize, done);
        done += n;
    } while (done < bodySize);
    deflateEnd(&z);
}

namespace {

std::string SystemError(const std::string& what, const std::string& fileName)
{
    return "cannot " + what + " \"" + fileName + "\": " + std::strerror(errno);
}

} // namespace

void TBasedSWFStream::SaveToFile(const std::string& fileName)
{
    // The movie is built in memory first, so a failure in SaveToStream touches no file.
    TByteStream file;
    SaveToStream(file);

    static std::atomic<unsigned> counter{0};
    const size_t slash = fileName.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // In the target's own directory, since rename cannot cross file systems. "movies/a.swf" gives
    // "movies/.a.swf.tmp-", the process id, "-" and the counter, which keeps concurrent saves
    // within one process apart.
    const std::string temp = dir + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error(SystemError("create", fileName));
    const uint8_t* p = file.Bytes().data();
    size_t left = file.Size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Built before close and unlink, which may overwrite errno.
            const std::string message = SystemError("write", fileName);
            ::close(fd);
            ::unlink(temp.c_str());
            throw std::runtime_error(message);
        }
        // write may take only part of the data; the loop continues with what is left.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data is forced to disk before the rename, so the new name does not replace the old movie
    // ahead of its contents.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string message = SystemError("write", fileName);
        ::unlink(temp.c_str());
        throw std::runtime_error(message);
    }
    if (::rename(temp.c_str(), fileName.c_str()) != 0) {
        const std::string message = SystemError("replace", fileName);
        ::unlink(temp.c_str());
        throw std::runtime_error(message);
    }
}

TSWFFileImage ReadSWFFileImage(const std::vector<uint8_t>& file)
{
    if (file.size() < 8)
        throw TSWFFormatError("SWF file shorter than its 8-byte header");
    TSWFFileImage image;
    image.Signature.assign(reinterpret_cast<const char*>(file.data()), 3);
    image.Version = file[3];
    image.FileLength = uint32_t{file[4]} | (uint32_t{file[5]} << 8) | (uint32_t{file[6]} << 16) |
                       (uint32_t{file[7]} << 24);
    // Without this check the subtraction below would wrap: a length of 7 would give 4294967295.
    if (image.FileLength < 8)
        throw TSWFFormatError("SWF file length below 8");
    const size_t want = image.FileLength - 8;
    if (image.Signature == "FWS") {
        if (file.size() != image.FileLength)
            throw TSWFFormatError("SWF file length field says " + std::to_string(image.FileLength) +
                                  " bytes, the file has " + std::to_string(file.size()));
        image.Uncompressed.assign(file.begin() + 8, file.end());
    } else if (image.Signature == "CWS") {
        if (want > static_cast<size_t>(INT32_MAX))
            throw TSWFFormatError("SWF file length beyond 2^31 - 1");
        // Inflated in blocks, never past what the file length says: a header that
        // claims gigabytes allocates nothing it cannot fill.
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            throw std::runtime_error("zlib: inflateInit failed");
        z.next_in = const_cast<Bytef*>(file.data() + 8);
        z.avail_in = static_cast<uInt>(file.size() - 8);
        constexpr size_t kBlock = 64 * 1024;
        uint8_t block[kBlock];
        int rc = Z_OK;
        bool tooLong = false;
        while (rc == Z_OK) {
            z.next_out = block;
            z.avail_out = kBlock;
            rc = inflate(&z, Z_NO_FLUSH);
            const size_t produced = kBlock - z.avail_out;
            // Checked before the insert, so Uncompressed never grows beyond want; at most one 64
            // KiB block is inflated in excess.
            if (image.Uncompressed.size() + produced > want) {
                tooLong = true;
                break;
            }
            image.Uncompressed.insert(image.Uncompressed.end(), block, block + produced);
            if (rc == Z_BUF_ERROR && z.avail_in == 0)
                break; // the input ended before the stream did
        }
        // Input left over after the stream's end. It is noted here, and inflateEnd called, before
        // the checks below, so that each throw leaves no zlib state behind.
        const bool trailing = z.avail_in != 0;
        inflateEnd(&z);
        if (tooLong)
            throw TSWFFormatError("compressed SWF body is longer than its file length says");
        if (rc != Z_STREAM_END)
            throw TSWFFormatError("compressed SWF body is damaged or truncated (" +
                                  std::to_string(image.Uncompressed.size()) + " of " + std::to_string(want) +
                                  " bytes)");
        if (image.Uncompressed.size() != want)
            throw TSWFFormatError("compressed SWF body inflates to " + std::to_string(image.Uncompressed.size()) +
                                  " bytes, the file length says " + std::to_string(want));
        if (trailing)
            throw TSWFFormatError("bytes follow the compressed SWF body");
    } else {
        throw TSWFFormatError("not a SWF file (signature is neither FWS nor CWS)");
    }
    TByteStream s(image.Uncompressed);
    TBitsEngine e(s);
    image.FrameRect = e.ReadRectRec();
    image.FrameRateWord = e.ReadWord();
    image.FrameCount = e.ReadWord();
    // Position counts from file offset 8, so 8 is added back: a 9-byte RECT, rate and count end at
    // 13, giving 21.
    image.HeaderSize = static_cast<uint32_t>(8 + s.Position());
    return image;
}
