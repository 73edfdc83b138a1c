/*
 * Decodes a WAV or MP3 image in memory with FFmpeg, converts it to 16-bit mono or stereo at a new
 * rate, and maps rates to the movie's rate codes. FFmpeg pulls bytes through two memory callbacks;
 * packets go to the decoder, its frames to the resampler, and the result is appended to one
 * growing byte vector. After the last packet the decoder is flushed first and the resampler
 * second. Small owner structs free the FFmpeg objects when a refusal throws.
 */
#include "flash/SoundResample.h"

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "flash/SoundReader.h"

namespace {

// Resampled sounds are held in memory: more than this is refused.
constexpr uint64_t kMaxResampledBytes = uint64_t(512) << 20;
// The rates sound files are made at. Far outside them the resampler's filter
// alone would take minutes to build (a damaged header claims a gigahertz).
constexpr uint32_t kLowestRate = 1000, kHighestRate = 384000;

// Position stays between 0 and Size: the read callback clamps to what is left and the seek
// callback rejects targets outside, so Size - Position cannot wrap. The bytes belong to the
// caller.
struct TMemoryFile {
    const uint8_t* Data = nullptr;
    size_t Size = 0;
    size_t Position = 0;
};

int ReadMemory(void* opaque, uint8_t* buffer, int wanted)
{
    auto* m = static_cast<TMemoryFile*>(opaque);
    const size_t n = std::min(size_t(std::max(wanted, 0)), m->Size - m->Position);
    // FFmpeg expects an explicit end-of-file code from a read callback, not a return of 0.
    if (n == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, m->Data + m->Position, n);
    m->Position += n;
    return int(n);
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence)
{
    auto* m = static_cast<TMemoryFile*>(opaque);
    // FFmpeg may add the force flag to whence. It also asks for the total size through this
    // callback, which must not move Position.
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return int64_t(m->Size);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = int64_t(m->Position);
    else if (whence == SEEK_END)
        base = int64_t(m->Size);
    else if (whence != SEEK_SET)
        return -1;
    // Compares without forming base + offset, which could overflow. With Size 1000, SEEK_END and
    // an offset of -128 the base is 1000 and the new position 872.
    if (offset < -base || offset > int64_t(m->Size) - base)
        return -1;
    m->Position = size_t(base + offset);
    return int64_t(m->Position);
}

// The buffer is freed through the context, not through the pointer first passed in, because FFmpeg
// may have replaced it; avio_context_free leaves the buffer alone.
struct TAvio {
    AVIOContext* Context = nullptr;
    ~TAvio()
    {
        if (Context) {
            av_freep(&Context->buffer);
            avio_context_free(&Context);
        }
    }
};
struct TFormat {
    AVFormatContext* Context = nullptr;
    ~TFormat() { avformat_close_input(&Context); }
};
struct TCodec {
    AVCodecContext* Context = nullptr;
    ~TCodec() { avcodec_free_context(&Context); }
};
struct TResampler {
    SwrContext* Context = nullptr;
    ~TResampler() { swr_free(&Context); }
};
struct TPacket {
    AVPacket* Packet = av_packet_alloc();
    ~TPacket() { av_packet_free(&Packet); }
};
struct TFrame {
    AVFrame* Frame = av_frame_alloc();
    ~TFrame() { av_frame_free(&Frame); }
};

[[noreturn]] void Refuse(const std::string& what) { throw TSoundError("the sound cannot be resampled: " + what); }

} // namespace

// 8000 gives 11025 and 48000 gives 44100. 5513, the other rounding of 5512.5, is kept as it is
// rather than raised to 11025.
uint32_t CodedSoundRate(uint32_t rate)
{
    for (const uint32_t coded : {5512u, 11025u, 22050u, 44100u})
        if (rate <= coded)
            return rate == 5513 ? 5513 : coded;
    return 44100;
}

uint8_t SoundRateCode(uint32_t codedRate)
{
    switch (codedRate) {
    case 5512:
    case 5513: return 0;
    case 11025: return 1;
    case 22050: return 2;
    default: return 3;
    }
}

TResampledSound ResampleSound(std::span<const uint8_t> file, const std::string& extension, uint32_t sourceRate,
                              uint64_t expectedFrames, uint32_t rate)
{
    if (sourceRate < kLowestRate || sourceRate > kHighestRate || rate < kLowestRate || rate > kHighestRate)
        Refuse("a sample rate of " + std::to_string(sourceRate) + " Hz");
    // Two channels of 16 bits at the new rate, before anything is decoded.
    const double bytes = double(expectedFrames) * rate / sourceRate * 4.0;
    // 480000 frames at 48000 Hz going to 44100 Hz make 441000 * 4 = 1764000 bytes. Working in
    // double avoids an integer overflow from a huge frame count.
    if (bytes > double(kMaxResampledBytes))
        Refuse("too long to hold at " + std::to_string(rate) + " Hz");

    // Declaration order matters: destruction runs backwards, so the format context closes before
    // the I/O context it reads through, and both go before memory.
    TMemoryFile memory{file.data(), file.size(), 0};
    TAvio io;
    auto* buffer = static_cast<uint8_t*>(av_malloc(4096));
    if (!buffer)
        Refuse("out of memory");
    io.Context = avio_alloc_context(buffer, 4096, 0, &memory, ReadMemory, nullptr, SeekMemory);
    // Until the context exists nothing owns the buffer, so it is freed by hand.
    if (!io.Context) {
        av_free(buffer);
        Refuse("out of memory");
    }
    TFormat format;
    format.Context = avformat_alloc_context();
    if (!format.Context)
        Refuse("out of memory");
    // With pb set beforehand and the custom I/O flag, FFmpeg reads from memory without a file name
    // and leaves freeing pb to TAvio.
    format.Context->pb = io.Context;
    format.Context->flags |= AVFMT_FLAG_CUSTOM_IO;
    std::string ext = extension;
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const AVInputFormat* input = av_find_input_format(ext == ".mp3" ? "mp3" : "wav");
    if (avformat_open_input(&format.Context, nullptr, input, nullptr) < 0)
        Refuse("the decoder does not read the file");   // the context is freed on failure
    if (avformat_find_stream_info(format.Context, nullptr) < 0)
        Refuse("no sound stream");
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format.Context, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        Refuse("no sound stream the decoder knows");
    TCodec codec;
    codec.Context = avcodec_alloc_context3(decoder);
    if (!codec.Context ||
        avcodec_parameters_to_context(codec.Context, format.Context->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec.Context, decoder, nullptr) < 0)
        Refuse("the decoder does not open");
    // The decoder reports its own rate, which may differ from the sourceRate checked above, so the
    // limits apply again.
    if (codec.Context->sample_rate < int(kLowestRate) || codec.Context->sample_rate > int(kHighestRate) ||
        codec.Context->ch_layout.nb_channels <= 0)
        Refuse("a sample rate of " + std::to_string(codec.Context->sample_rate) + " Hz or no channels");

    TResampledSound out;
    out.Channels = codec.Context->ch_layout.nb_channels == 1 ? 1 : 2;
    out.SampleRate = rate;
    AVChannelLayout inLayout{}, outLayout{};
    // A layout that gives only a channel count gets the usual speaker order for that count, which
    // mixing down needs.
    if (codec.Context->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, codec.Context->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&inLayout, &codec.Context->ch_layout) < 0)
        Refuse("out of memory");
    av_channel_layout_default(&outLayout, int(out.Channels));
    TResampler resampler;
    const int made = swr_alloc_set_opts2(&resampler.Context, &outLayout, AV_SAMPLE_FMT_S16, int(rate), &inLayout,
                                         codec.Context->sample_fmt, codec.Context->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (made < 0 || swr_init(resampler.Context) < 0)
        Refuse("the resampler does not open");

    const size_t frameBytes = size_t(out.Channels) * 2;
    const int inChannels = codec.Context->ch_layout.nb_channels;
    const int inFormat = codec.Context->sample_fmt;
    const int inRate = codec.Context->sample_rate;
    // Converts one decoded frame (or, with none, what the resampler still holds).
    // A frame of other channels, samples or rate than the stream's (a damaged
    // MPEG stream changes them midway) is skipped: the resampler would read
    // planes it does not have.
    auto convert = [&](const AVFrame* frame) {
        if (frame && (frame->ch_layout.nb_channels != inChannels || frame->format != inFormat ||
                      frame->sample_rate != inRate || !frame->extended_data))
            return 0;
        const int in = frame ? frame->nb_samples : 0;
        // An upper bound, not the exact output: the vector grows by it and is then cut to what
        // came out. For stereo, room 1200 and n 1152 mean 4800 bytes added and 4608 kept.
        const int room = swr_get_out_samples(resampler.Context, in);
        if (room < 0)
            Refuse("the resampler failed");
        if (double(out.Data.size()) + double(room) * frameBytes > double(kMaxResampledBytes))
            Refuse("too long to hold at " + std::to_string(rate) + " Hz");
        const size_t at = out.Data.size();
        out.Data.resize(at + size_t(room) * frameBytes);
        // Taken after the resize, which may move the vector's storage.
        uint8_t* target = out.Data.data() + at;
        const int n = swr_convert(resampler.Context, &target, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, in);
        if (n < 0)
            Refuse("the resampler failed");
        out.Data.resize(at + size_t(n) * frameBytes);
        return n;
    };
    TPacket packet;
    TFrame frame;
    if (!packet.Packet || !frame.Frame)
        Refuse("out of memory");
    auto drain = [&] {
        for (;;) {
            // One packet can yield several frames or none; reading until EAGAIN leaves the decoder
            // ready for the next packet. Other errors here end the whole conversion, unlike a
            // packet refused on sending.
            const int r = avcodec_receive_frame(codec.Context, frame.Frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return;
            if (r < 0)
                Refuse("damaged sound data");
            convert(frame.Frame);
            av_frame_unref(frame.Frame);
        }
    };
    while (av_read_frame(format.Context, packet.Packet) >= 0) {
        if (packet.Packet->stream_index == stream) {
            // A packet the decoder refuses is skipped, as players do.
            if (avcodec_send_packet(codec.Context, packet.Packet) >= 0)
                drain();
        }
        av_packet_unref(packet.Packet);
    }
    // A null packet makes the decoder release frames it held back; without it the end of the sound
    // could be lost. The resampler's own tail follows, fetched until a call gives nothing.
    avcodec_send_packet(codec.Context, nullptr);
    drain();
    while (convert(nullptr) > 0) {
    }
    out.SampleCount = out.Data.size() / frameBytes;
    if (out.SampleCount == 0)
        Refuse("no sound samples");
    return out;
}
