#include "platform/AviCodecTags.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {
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
