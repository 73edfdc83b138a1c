/*
 * Compares, stores and loads the film settings and derives from them how many frames are written
 * and at what rate. PreviewDivisor is the base of the derived values: FramesToWrite divides the
 * total frames by it, and AviRateMilli spreads the written frames over the film's seconds. Loading
 * fills a separate object and assigns it at the end. A new field has to be added to Equals,
 * SaveToStream and LoadFromStream alike.
 */
#include "studio/AnimationSettings.h"

#include "platform/BinaryStream.h"
#include "base/RangeError.h"

#include <algorithm>

namespace {
struct TPreviewChoice {
    const char* Key;
    int32_t Divisor;
};
// The third choice is labelled "every 5th frame" and writes every 5th frame.
constexpr TPreviewChoice kPreviewChoices[TAnimationSettings::PreviewChoiceCount] = {
    {"steFrameRate2", 2}, {"steFrameRate3", 3},   {"steFrameRate5", 5},
    {"steFrameRate10", 10}, {"steFrameRate20", 20}, {"steFrameRate50", 50},
};

bool ReadBool(BinaryStream& stream) { return stream.ReadUInt8() != 0; }

// Both bounds are allowed values. The message names the field and the value, as in "film settings:
// width 70000 out of range".
int32_t ReadChoice(BinaryStream& stream, int32_t lo, int32_t hi, const char* what)
{
    const int32_t v = stream.ReadInt32();
    if (v < lo || v > hi)
        stream.Fail(std::string("film settings: ") + what + " " + std::to_string(v) + " out of range");
    return v;
}
} // namespace

const char* TAnimationSettings::PreviewChoiceKey(int32_t index)
{
    // The index is checked because a stored PreviewRate can be any number.
    return index >= 0 && index < PreviewChoiceCount ? kPreviewChoices[index].Key : "";
}

bool TAnimationSettings::Equals(const TAnimationSettings& other) const
{
    return Duration.Equals(other.Duration) && Width == other.Width && Height == other.Height &&
           FileFormat == other.FileFormat && Compressed == other.Compressed && Codec.Equals(other.Codec) &&
           PictureType == other.PictureType && Path == other.Path && Preview == other.Preview &&
           PreviewRate == other.PreviewRate && Optimize == other.Optimize && FlashJpeg == other.FlashJpeg;
}

void TAnimationSettings::SaveToStream(BinaryStream& stream) const
{
    // The fields are written without names or tags, so order and width alone identify them;
    // LoadFromStream must read them in exactly this sequence.
    Duration.SaveToStream(stream);
    stream.WriteInt32(Width);
    stream.WriteInt32(Height);
    stream.WriteInt32(FileFormat);
    stream.WriteUInt8(Compressed ? 1 : 0);
    Codec.SaveToStream(stream);
    stream.WriteInt32(PictureType);
    stream.WriteString(Path);
    stream.WriteUInt8(Preview ? 1 : 0);
    stream.WriteInt32(PreviewRate);
    stream.WriteUInt8(Optimize ? 1 : 0);
    stream.WriteUInt8(FlashJpeg ? 1 : 0);
}

void TAnimationSettings::LoadFromStream(BinaryStream& stream)
{
    TAnimationSettings read;
    read.Duration.LoadFromStream(stream);
    // Zero is accepted as a size, so a document without a chosen film size can be loaded.
    read.Width = ReadChoice(stream, 0, MaxStoredSize, "width");
    read.Height = ReadChoice(stream, 0, MaxStoredSize, "height");
    read.FileFormat = ReadChoice(stream, FileFormatAvi, FileFormatPictures, "file format");
    read.Compressed = ReadBool(stream);
    read.Codec.LoadFromStream(stream);
    read.PictureType = ReadChoice(stream, PictureTypeTiff, PictureTypePng, "picture type");
    read.Path = stream.ReadString();
    read.Preview = ReadBool(stream);
    // Any index is kept: one outside the choices writes every frame.
    read.PreviewRate = stream.ReadInt32();
    read.Optimize = ReadBool(stream);
    read.FlashJpeg = ReadBool(stream);
    Assign(read);
}

int32_t TAnimationSettings::PreviewDivisor() const
{
    // The result is at least 1, so it can be used as a divisor without a check. Index 2 with
    // Preview on gives 5; with Preview off the index has no effect.
    if (!Preview || PreviewRate < 0 || PreviewRate >= PreviewChoiceCount)
        return 1;
    return kPreviewChoices[PreviewRate].Divisor;
}

int32_t TAnimationSettings::FramesToWrite() const
{
    // Divided as double so that the result is rounded and not cut: 104 frames with divisor 5 give
    // 20.8 and so 21. A single frame with divisor 50 rounds to 0 and is raised to 1.
    const int32_t frames = checked::Round(double(Duration.GetTotalFrames()) / PreviewDivisor());
    return std::max(frames, int32_t(1));
}

int32_t TAnimationSettings::AviRateMilli() const
{
    // Example: 500 total frames over 10 seconds with divisor 5 write 100 frames, which makes 10 a
    // second and a result of 10000.
    return checked::Round(double(FramesToWrite()) / Duration.GetSecondsNonZero() * 1000.0);
}
