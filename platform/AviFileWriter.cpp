/*
 * Writes a single video stream into an AVI file through one of two implementations of the same
 * interface, chosen in the factory at the end by the Compressed flag. The raw writer lays out the
 * bytes itself: placeholder headers, one fixed-size chunk for each frame, then an index, after
 * which Close rewrites the headers with the real sizes. The encoding writer scales each frame to
 * the encoder's pixel format and passes the resulting packets to the muxer. In both, the first
 * failure stays in error_ and makes later WriteFrame calls return false. Close has to be called to
 * get a complete file, since the destructors only release resources.
 */
#include "platform/AviFileWriter.h"

#include "platform/AviCodecTags.h"
#include "platform/FileWrite.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <future>
#include <string>
#include <limits>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

// Rounds the three bytes per pixel up to a multiple of 4: width 5 gives 15 bytes, (15 + 3) / 4 * 4
// = 16, while width 640 gives 1920 and stays as it is. Widening first keeps the product out of
// 32-bit arithmetic.
int64_t AviRowBytes(int32_t width)
{
    return (int64_t(width) * 3 + 3) / 4 * 4;
}

namespace {

// The array of five takes a literal of exactly four characters plus its terminator. The first
// character lands in the low byte, so Put32 writes the code out in reading order: "movi" becomes
// 0x69766F6D. Going through uint8_t keeps a negative char from spreading its sign bits.
constexpr uint32_t FourCC(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// Emits the low byte first whatever the byte order of the host.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Both writers call this before they create the file, so a bad spec leaves an existing file
// untouched. The raw stream header stores width and height in 16-bit fields, hence the limit of
// 65535, and the rate is a divisor later on.
void CheckSpec(const TAviStreamSpec& spec)
{
    if (spec.Width <= 0 || spec.Height <= 0 || spec.Width > 65535 || spec.Height > 65535)
        throw std::runtime_error("frame size " + std::to_string(spec.Width) + " x " + std::to_string(spec.Height) +
                                 " cannot be written");
    if (spec.RateMilli <= 0)
        throw std::runtime_error("frame rate must be positive");
}

// Our AVI 1.0 writer of 24-bit bottom-up frames. The headers are written with
// placeholders first and completed by Close, when the frame count is known.
class TRawAviWriter final : public TAviFileWriter {
public:
    TRawAviWriter(const std::string& fileName, const TAviStreamSpec& spec)
        : file_(QString::fromStdString(fileName)), spec_(spec)
    {
    }
    void Open()
    {
        const TAviStreamSpec& spec = spec_;
        CheckSpec(spec);
        rowBytes_ = AviRowBytes(spec.Width);
        frameBytes_ = rowBytes_ * spec.Height;
        // Two sides that pass CheckSpec can still give too much: 65535 x 65535 needs rows of
        // 196608 bytes, about 12.9 billion bytes in all. The check comes before the open, which
        // truncates.
        if (frameBytes_ > int64_t(std::numeric_limits<int32_t>::max()))
            throw std::runtime_error("frame too large for an AVI file");
        if (!file_.open(platform::WriteMode | QIODevice::Truncate))
            throw std::runtime_error(file_.errorString().toStdString());
        // The sizes and counts are still placeholders here. The block has the same length whatever
        // its values, so Close can write the final one over it without moving the frames.
        std::vector<uint8_t> head = Headers();
        moviStart_ = int64_t(head.size()) - 4;  // offset of the "movi" code
        if (!platform::WriteAll(file_, reinterpret_cast<const char*>(head.data()), qint64(head.size())))
            throw std::runtime_error(platform::WriteFailureReason(file_));
        // Every chunk has the same header; the rows after it are written anew each frame.
        std::vector<uint8_t> chunkHead;
        Put32(chunkHead, FourCC("00db"));
        Put32(chunkHead, uint32_t(frameBytes_));
        // Zero filling matters beyond the first frame: WriteChunk never touches the padding bytes,
        // so they keep this value for the life of the writer.
        chunk_.assign(size_t(8 + frameBytes_), 0);
        std::copy(chunkHead.begin(), chunkHead.end(), chunk_.begin());
        frame_.assign(size_t(spec.Width) * size_t(spec.Height), 0);
        end_ = int64_t(head.size());
    }
    ~TRawAviWriter() override
    {
        // The background write uses file_, chunk_ and frame_, so it must end before the file is
        // closed. Without a Close call the headers keep their placeholders and no index is
        // written.
        if (pending_.valid())
            pending_.wait();
        if (file_.isOpen())
            file_.close();
    }

    bool WriteFrame(const uint8_t* pixels, int64_t strideBytes) override
    {
        // EndWrite comes before the copy because the previous write may still be reading frame_.
        // At most one write is therefore under way, and a failure of frame n is reported when
        // frame n + 1 is offered or at Close.
        if (!file_.isOpen() || !error_.empty() || !EndWrite())
            return false;
        // The frame is copied as it is and turned into its chunk while the next
        // one is drawn; what the write meets is told by the next call or Close.
        const size_t rowPixels = size_t(spec_.Width);
        for (int32_t y = 0; y < spec_.Height; ++y)
            std::memcpy(frame_.data() + size_t(y) * rowPixels, pixels + int64_t(y) * strideBytes, rowPixels * 4);
        // Index offsets count from the "movi" code, not from the start of the file. The first
        // chunk follows that four-byte code directly, so its offset is 4, and each later one adds
        // 8 + frameBytes_.
        const int64_t offset = end_ - moviStart_;
        pending_ = std::async(std::launch::async, [this] { return WriteChunk(); });
        end_ += int64_t(chunk_.size());
        // The entry is added before the outcome of the write is known, so FrameCount includes the
        // frame under way. Narrowing to 32 bits is covered by Close, which refuses a file whose
        // size does not fit.
        index_.push_back(uint32_t(offset));
        return true;
    }

    bool Close() override
    {
        // A second call finds the file closed and just repeats the earlier verdict.
        if (!file_.isOpen())
            return error_.empty();
        // The last frame may still be on its way; the file position and error_ can be relied on
        // only after this wait.
        EndWrite();
        bool ok = error_.empty();
        if (ok) {
            std::vector<uint8_t> idx;
            Put32(idx, FourCC("idx1"));
            // Each index entry is four 32-bit values, 16 bytes.
            Put32(idx, uint32_t(index_.size() * 16));
            for (uint32_t offset : index_) {
                Put32(idx, FourCC("00db"));
                Put32(idx, 0x10);  // key frame
                Put32(idx, offset);
                Put32(idx, uint32_t(frameBytes_));
            }
            ok = platform::WriteAll(file_, reinterpret_cast<const char*>(idx.data()), qint64(idx.size()));
        }
        if (ok) {
            const int64_t end = file_.pos();
            // The RIFF size field is 32 bits wide and leaves out the eight bytes of the "RIFF"
            // code and the field itself, hence end - 8.
            if (end - 8 > int64_t(std::numeric_limits<uint32_t>::max())) {
                error_ = "file exceeds the AVI size limit";
                ok = false;
            } else {
                // The movi size covers its four-byte code and all chunks with their headers. Two
                // frames of 640 x 480 give 2 * (8 + 921600) + 4 = 1843220.
                const std::vector<uint8_t> head = Headers(uint32_t(end - 8), uint32_t(index_.size()),
                                                          uint32_t(idxStart() - headSize() + 4));
                ok = file_.seek(0) &&
                     platform::WriteAll(file_, reinterpret_cast<const char*>(head.data()), qint64(head.size()));
            }
        }
        if (!ok && error_.empty())
            error_ = platform::WriteFailureReason(file_);
        // Buffered data may reach the disk only now, so a full disk can first show up here. The
        // flush and the close happen even after an earlier failure, but the first reason is kept.
        if (!file_.flush() && ok) {
            error_ = platform::WriteFailureReason(file_);
            ok = false;
        }
        file_.close();
        if (ok && file_.error() != QFileDevice::NoError) {
            error_ = platform::WriteFailureReason(file_);
            ok = false;
        }
        return ok;
    }

    int64_t FrameCount() const override { return int64_t(index_.size()); }

private:
    // The chunk of the copied frame, written whole: its header, then the rows
    // bottom-up (their padding bytes stay zero). The reason it failed, else empty.
    std::string WriteChunk()
    {
        uint8_t* chunk = chunk_.data();
        // The bottom row of the picture, y = Height - 1, goes right after the eight header bytes
        // and row 0 goes last.
        for (int32_t y = spec_.Height - 1; y >= 0; --y) {
            const uint32_t* src = frame_.data() + size_t(y) * size_t(spec_.Width);
            uint8_t* row = chunk + 8 + int64_t(spec_.Height - 1 - y) * rowBytes_;
            // Blue first, as bitmaps store it. Each pixel is stored as four bytes
            // whose last the next pixel overwrites; the last pixel of a row is
            // stored byte by byte, so the row's padding stays zero.
            const int32_t last = spec_.Width - 1;
            // With width 2 a row has 8 bytes: pixel 0 fills bytes 0 to 3, pixel 1 then fills 3 to
            // 5, and bytes 6 and 7 are padding. A four-byte store for the last pixel would put its
            // ignored top byte into the padding, or past the end of the chunk when there is none.
            for (int32_t x = 0; x < last; ++x)
                std::memcpy(row + size_t(x) * 3, &src[x], 4);
            const uint32_t p = src[last];
            row[size_t(last) * 3] = uint8_t(p);
            row[size_t(last) * 3 + 1] = uint8_t(p >> 8);
            row[size_t(last) * 3 + 2] = uint8_t(p >> 16);
        }
        if (!platform::WriteAll(file_, reinterpret_cast<const char*>(chunk), qint64(chunk_.size())))
            return platform::WriteFailureReason(file_);
        return {};
    }
    // Waits for the write under way; false (and the reason kept) when it failed.
    bool EndWrite()
    {
        if (!pending_.valid())
            return true;
        // get() also empties the future, so the same result is not collected twice and valid() is
        // false until the next frame starts a write.
        std::string why = pending_.get();
        if (why.empty())
            return true;
        if (error_.empty())
            error_ = std::move(why);
        return false;
    }

    int64_t headSize() const { return moviStart_ + 4; }
    int64_t idxStart() const { return headSize() + int64_t(index_.size()) * (8 + frameBytes_); }

    // RIFF "AVI " with hdrl (avih, strl (strh, strf)) and the opening of movi.
    std::vector<uint8_t> Headers(uint32_t riffSize = 0, uint32_t frames = 0, uint32_t moviSize = 4) const
    {
        const uint32_t frameBytes = uint32_t(frameBytes_);
        std::vector<uint8_t> h;
        Put32(h, FourCC("RIFF"));
        Put32(h, riffSize);
        Put32(h, FourCC("AVI "));
        Put32(h, FourCC("LIST"));
        // The size of the hdrl list after its own size field, 192 bytes: its code, the avih chunk,
        // and the strl list with strh and strf. Adding or removing a field below means changing
        // these sums too.
        Put32(h, 4 + 8 + 56 + 8 + 4 + 8 + 56 + 8 + 40);
        Put32(h, FourCC("hdrl"));
        Put32(h, FourCC("avih"));
        Put32(h, 56);
        // Rounded to nearest: a rate of 29970 gives 33366.7 and is stored as 33367, and 25000
        // gives exactly 40000.
        Put32(h, uint32_t((1'000'000'000LL + spec_.RateMilli / 2) / spec_.RateMilli));  // microseconds per frame
        // Peak bytes per second, computed in 64 bits and capped at what the field holds. 640 x 480
        // at 25000 gives 921600 * 25000 / 1000 = 23040000.
        Put32(h, uint32_t(std::min<int64_t>(int64_t(frameBytes) * spec_.RateMilli / 1000, 0xFFFFFFFFLL)));
        Put32(h, 0);     // padding granularity
        Put32(h, 0x10);  // has an index
        Put32(h, frames);
        Put32(h, 0);  // initial frames
        Put32(h, 1);  // streams
        Put32(h, frameBytes);
        Put32(h, uint32_t(spec_.Width));
        Put32(h, uint32_t(spec_.Height));
        for (int i = 0; i < 4; ++i)
            Put32(h, 0);
        Put32(h, FourCC("LIST"));
        Put32(h, 4 + 8 + 56 + 8 + 40);
        Put32(h, FourCC("strl"));
        Put32(h, FourCC("strh"));
        Put32(h, 56);
        Put32(h, FourCC("vids"));
        Put32(h, spec_.Handler ? spec_.Handler : FourCC("DIB "));
        Put32(h, 0);  // flags
        Put16(h, 0);  // priority
        Put16(h, 0);  // language
        Put32(h, 0);  // initial frames
        // Scale, followed by rate: their quotient is the frames per second, so 29970 / 1000 stands
        // for 29.97 without rounding.
        Put32(h, 1000);
        Put32(h, uint32_t(spec_.RateMilli));
        Put32(h, 0);  // start
        Put32(h, frames);
        Put32(h, frameBytes);   // suggested buffer size
        Put32(h, 0xFFFFFFFF);   // the codec's default quality
        Put32(h, frameBytes);   // every sample one frame
        Put16(h, 0);
        Put16(h, 0);
        Put16(h, uint16_t(spec_.Width));
        Put16(h, uint16_t(spec_.Height));
        Put32(h, FourCC("strf"));
        Put32(h, 40);
        Put32(h, 40);
        Put32(h, uint32_t(spec_.Width));
        Put32(h, uint32_t(spec_.Height));  // positive: rows bottom-up
        Put16(h, 1);
        Put16(h, 24);
        Put32(h, 0);  // no compression
        Put32(h, frameBytes);
        Put32(h, 0);
        Put32(h, 0);
        Put32(h, 0);
        Put32(h, 0);
        Put32(h, FourCC("LIST"));
        Put32(h, moviSize);
        Put32(h, FourCC("movi"));
        return h;
    }

    QFile file_;
    TAviStreamSpec spec_;
    int64_t rowBytes_ = 0;
    int64_t frameBytes_ = 0;
    int64_t moviStart_ = 0;
    std::vector<uint8_t> chunk_;   // one frame's chunk, filled by the write under way
    std::vector<uint32_t> frame_;  // the frame it is made from
    int64_t end_ = 0;              // where the file ends once the writes under way are done
    // Offsets of the chunks from the "movi" code, one for each frame accepted; its size is also
    // the frame count.
    std::vector<uint32_t> index_;
    // Last: it waits for the write before the rest goes.
    std::future<std::string> pending_;
};

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Compressed streams: libavformat's AVI muxer with a libavcodec encoder.
class TEncodedAviWriter final : public TAviFileWriter {
public:
    TEncodedAviWriter(const std::string& fileName, const TAviStreamSpec& spec) : fileName_(fileName), spec_(spec) {}
    // Throws with the reason; the destructor frees what was allocated so far.
    void Open()
    {
        const std::string& fileName = fileName_;
        const TAviStreamSpec& spec = spec_;
        CheckSpec(spec);
        UseCodecErrorLog();
        const AVCodec* encoder = avcodec_find_encoder_by_name(spec.Encoder.c_str());
        if (!encoder || encoder->type != AVMEDIA_TYPE_VIDEO)
            throw std::runtime_error("no video encoder \"" + spec.Encoder + "\" is installed");
        int rc = avformat_alloc_output_context2(&format_, nullptr, "avi", fileName.c_str());
        if (rc < 0 || !format_)
            throw std::runtime_error(AvError(rc));
        stream_ = avformat_new_stream(format_, nullptr);
        context_ = avcodec_alloc_context3(encoder);
        if (!stream_ || !context_)
            throw std::runtime_error("out of memory");
        context_->width = spec.Width;
        context_->height = spec.Height;
        // One tick lasts exactly one frame, which lets WriteFrame use the plain frame number as
        // the timestamp.
        context_->time_base = AVRational{1000, spec.RateMilli};
        context_->framerate = AVRational{spec.RateMilli, 1000};
        // Takes the first format the encoder lists, and 4:2:0 when it lists none; the scaler
        // created below converts to whatever was chosen.
        context_->pix_fmt = encoder->pix_fmts ? encoder->pix_fmts[0] : AV_PIX_FMT_YUV420P;
        context_->max_b_frames = 0;  // AVI has no room for reordered frames
        // The cap keeps the unsigned value within a positive int.
        if (spec.KeyFrameEvery > 0)
            context_->gop_size = int(std::min<uint32_t>(spec.KeyFrameEvery, 1u << 20));
        if (spec.BytesPerSecond > 0)
            context_->bit_rate = int64_t(spec.BytesPerSecond) * 8;
        // Has to be set before the encoder is opened, as it decides whether the stream headers go
        // into extradata instead of the key frames.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        for (const auto& [key, value] : spec.Options)
            av_dict_set(&options, key.c_str(), value.c_str(), 0);
        // The call leaves in the dictionary the options it did not recognise. They are freed
        // without being looked at, so an unknown option name raises no error, while a refused
        // value can make the open fail.
        rc = avcodec_open2(context_, encoder, &options);
        av_dict_free(&options);
        if (rc < 0)
            throw std::runtime_error("the encoder " + spec.Encoder + " refuses the format: " + AvError(rc));
        rc = avcodec_parameters_from_context(stream_->codecpar, context_);
        if (rc < 0)
            throw std::runtime_error(AvError(rc));
        // Set after the parameters are copied, which would overwrite it, and before the header is
        // written, which uses it. With 0 the choice of tag is left to the muxer.
        if (spec.Handler != 0)
            stream_->codecpar->codec_tag = spec.Handler;
        stream_->time_base = context_->time_base;
        rc = avio_open(&format_->pb, fileName.c_str(), AVIO_FLAG_WRITE);
        if (rc < 0)
            throw std::runtime_error(AvError(rc));
        rc = avformat_write_header(format_, nullptr);
        if (rc < 0)
            throw std::runtime_error(AvError(rc));
        // The trailer may be written only after a header that succeeded; Close tests this flag.
        headerWritten_ = true;
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!frame_ || !packet_)
            throw std::runtime_error("out of memory");
        frame_->format = context_->pix_fmt;
        frame_->width = spec.Width;
        frame_->height = spec.Height;
        if (av_frame_get_buffer(frame_, 0) < 0)
            throw std::runtime_error("out of memory");
        scaler_ = sws_getContext(spec.Width, spec.Height, AV_PIX_FMT_BGR0, spec.Width, spec.Height, context_->pix_fmt,
                                 SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
        if (!scaler_)
            throw std::runtime_error("no conversion to the encoder's pixel format");
    }
    ~TEncodedAviWriter() override
    {
        // Open can throw at many points, so any of these pointers may still be null, which the
        // free functions accept. The stream belongs to format_ and goes with it, but the output
        // file does not and is closed first.
        sws_freeContext(scaler_);
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&context_);
        if (format_) {
            if (format_->pb)
                avio_closep(&format_->pb);
            avformat_free_context(format_);
        }
    }

    bool WriteFrame(const uint8_t* pixels, int64_t strideBytes) override
    {
        if (!error_.empty() || closed_)
            return false;
        // The encoder may still hold a reference to the previous picture; this gives the frame a
        // buffer of its own before the scaler draws over it.
        if (av_frame_make_writable(frame_) < 0)
            return Fail("out of memory");
        const uint8_t* planes[1] = {pixels};
        const int strides[1] = {int(strideBytes)};
        sws_scale(scaler_, planes, strides, 0, spec_.Height, frame_->data, frame_->linesize);
        frame_->pts = frames_;
        if (!Encode(frame_))
            return false;
        ++frames_;
        return true;
    }

    bool Close() override
    {
        if (closed_)
            return error_.empty();
        closed_ = true;
        // A null frame tells the encoder that the input has ended, and the packets it held back
        // are written before the trailer. After an earlier error this step is skipped, but the
        // trailer and the closing of the file still go ahead.
        bool ok = error_.empty() && Encode(nullptr);
        if (headerWritten_) {
            const int rc = av_write_trailer(format_);
            if (rc < 0 && ok)
                ok = Fail(AvError(rc));
        }
        if (format_->pb) {
            if (format_->pb->error < 0 && ok)
                ok = Fail(AvError(format_->pb->error));
            const int rc = avio_closep(&format_->pb);
            if (rc < 0 && ok)
                ok = Fail(AvError(rc));
        }
        return ok && error_.empty();
    }

    int64_t FrameCount() const override { return frames_; }

private:
    bool Fail(const std::string& why)
    {
        if (error_.empty())
            error_ = why;
        return false;
    }

    // One frame in can give no packet, one or several. EAGAIN means the encoder wants more input,
    // and EOF means it is drained after the null frame; both end the loop as success.
    bool Encode(AVFrame* frame)
    {
        int rc = avcodec_send_frame(context_, frame);
        if (rc < 0)
            return Fail(AvError(rc));
        for (;;) {
            rc = avcodec_receive_packet(context_, packet_);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return Fail(AvError(rc));
            // Writing the header may have changed the stream's time base, so encoder ticks are
            // converted to it.
            av_packet_rescale_ts(packet_, context_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            // Takes over the packet's data and leaves packet_ blank, ready for the next receive.
            rc = av_interleaved_write_frame(format_, packet_);
            if (rc < 0)
                return Fail(AvError(rc));
            if (format_->pb && format_->pb->error < 0)
                return Fail(AvError(format_->pb->error));
        }
    }

    std::string fileName_;
    TAviStreamSpec spec_;
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int64_t frames_ = 0;
    bool headerWritten_ = false;
    bool closed_ = false;
};

} // namespace

// Open is separate from the constructors so that a throw from it meets a fully built object, whose
// destructor then releases the file and whatever was allocated.
std::unique_ptr<TAviFileWriter> CreateAviFileWriter(const std::string& fileName, const TAviStreamSpec& spec)
{
    if (!spec.Compressed) {
        auto writer = std::make_unique<TRawAviWriter>(fileName, spec);
        writer->Open();
        return writer;
    }
    auto writer = std::make_unique<TEncodedAviWriter>(fileName, spec);
    writer->Open();
    return writer;
}
