/*
 * Matches AVI video handler codes with FFmpeg encoders, lists encoders that have such a code,
 * counts the frames a file really decodes to and sets FFmpeg's log level. The lookups share one
 * table of RIFF tags and match a code to an encoder through the codec id. A failed lookup or count
 * is reported by an empty string, 0 or -1 rather than by an exception.
 */
#include "platform/AviCodecTags.h"

#include <algorithm>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {
// FFmpeg's tag lookups take a list of tables ended by a null pointer.
const AVCodecTag* const* VideoTags()
{
    static const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
    return tags;
}
} // namespace

std::string AviEncoderForHandler(uint32_t fccHandler)
{
    if (fccHandler == 0)
        return {};
    const AVCodecID id = av_codec_get_id(VideoTags(), fccHandler);
    // Raw frames are the uncompressed choice, written by our own AVI writer.
    if (id == AV_CODEC_ID_NONE || id == AV_CODEC_ID_RAWVIDEO)
        return {};
    const AVCodec* encoder = avcodec_find_encoder(id);
    return encoder ? std::string(encoder->name) : std::string();
}

// Not an exact inverse of AviEncoderForHandler: several codes can share a codec, as XVID and DIVX
// share MPEG-4, and only one tag per codec comes back.
uint32_t AviHandlerForEncoder(const std::string& encoderName)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName.c_str());
    if (!encoder)
        return 0;
    unsigned int tag = 0;
    if (!av_codec_get_tag2(VideoTags(), encoder->id, &tag))
        return 0;
    return tag;
}

std::vector<TAviEncoderInfo> AviVideoEncoders()
{
    std::vector<TAviEncoderInfo> found;
    void* at = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&at)) {
        if (!av_codec_is_encoder(codec) || codec->type != AVMEDIA_TYPE_VIDEO || codec->id == AV_CODEC_ID_RAWVIDEO)
            continue;
        // Experimental encoders do not open by default, and hardware ones depend on the machine.
        if ((codec->capabilities & (AV_CODEC_CAP_EXPERIMENTAL | AV_CODEC_CAP_HARDWARE)) ||
            avcodec_get_hw_config(codec, 0))
            continue;
        unsigned int tag = 0;
        if (!av_codec_get_tag2(VideoTags(), codec->id, &tag) || tag == 0)
            continue;
        found.push_back({codec->name, codec->long_name ? codec->long_name : codec->name, tag});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return found;
}

// Counts by decoding, not from the header. The result stays -1 until a decoder is open; after that
// a refused packet or a decoding error sets it back to -1 instead of giving a partial count.
int64_t DecodedVideoFrames(const std::string& fileName)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, fileName.c_str(), nullptr, nullptr) < 0)
        return -1;
    int64_t frames = -1;
    AVCodecContext* context = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int stream = avformat_find_stream_info(format, nullptr) < 0
                           ? -1
                           : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* decoder = stream < 0 ? nullptr : avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    if (decoder && packet && frame && (context = avcodec_alloc_context3(decoder)) &&
        avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(context, decoder, nullptr) >= 0) {
        frames = 0;
        bool failed = false;
        auto drain = [&] {
            for (;;) {
                const int rc = avcodec_receive_frame(context, frame);
                if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                    return;
                if (rc < 0) {
                    failed = true;
                    return;
                }
                ++frames;
            }
        };
        while (!failed && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(context, packet) < 0)
                failed = true;
            av_packet_unref(packet);
            if (!failed)
                drain();
        }
        // The null packet brings out frames the decoder held back for reordering, which would
        // otherwise be missing from the count.
        if (!failed && avcodec_send_packet(context, nullptr) >= 0)
            drain();
        if (failed)
            frames = -1;
    }
    // Also reached when a step above failed; these FFmpeg functions accept the null pointers that
    // leaves.
    avcodec_free_context(&context);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return frames;
}

// Sets the level once per process, so a later call does not undo a level set in between.
void UseCodecErrorLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// The comma runs UseCodecErrorLog before the level is read; otherwise its first call inside the
// quiet span would turn messages back on. The level is process-wide, so nested objects must end in
// reverse order.
TQuietCodecLog::TQuietCodecLog() : level_((UseCodecErrorLog(), av_log_get_level())) { av_log_set_level(AV_LOG_QUIET); }

TQuietCodecLog::~TQuietCodecLog() { av_log_set_level(level_); }
