/*
 * Copies, writes and reads the bodies of the bitmap, video frame and sound tags. Fixed fields come
 * before the payload, and a payload read takes whatever is left in the body, so a reader must
 * consume exactly the fields its writer put out, in the same order. On writing, a callback wins
 * over the stored bytes, and the JPEG tags add or drop markers on the way. An Assign override
 * first runs its base version and then copies the fields its own class adds.
 */
#include "flash/DataTags.h"

void TSWFDataObject::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    const auto& s = SourceAs<TSWFDataObject>(source);
    OnDataWrite = s.OnDataWrite;
    // The callback wins on writing, so stored bytes would go unused here and are dropped. The
    // copied callback later runs with this tag, not the source, as its sender.
    if (OnDataWrite)
        Data.clear();
    else
        Data = s.Data;
}

// The payload carries no length of its own: a reader takes it to be the rest of the body, so
// nothing may be written after it.
void TSWFDataObject::WritePayload(TBitsEngine& e)
{
    if (OnDataWrite)
        OnDataWrite(*this, e);
    else
        e.WriteBytes(Data.data(), Data.size());
}

// Fills Data from the current position to the end of the stream, so the fixed fields must have
// been read first. An empty rest leaves Data empty. OnDataWrite is left alone, and a callback that
// is still set takes precedence over these bytes at the next write.
void TSWFDataObject::ReadPayload(TBitsEngine& e)
{
    Data.resize(e.Stream.Remaining());
    e.Stream.Read(Data.data(), Data.size());
}

void TSWFImageTag::Assign(const TBasedSWFObject& source)
{
    TSWFDataObject::Assign(source);
    CharacterId = SourceAs<TSWFImageTag>(source).CharacterId;
}

namespace {
const uint8_t kSOI[2] = {0xFF, 0xD8};
const uint8_t kEOI[2] = {0xFF, 0xD9};
} // namespace

// Shared by the JPEG tags; the character id, and the alpha offset where there is one, must already
// be written.
void TSWFDefineBits::WriteJPEG(TBitsEngine& e)
{
    // No markers are added around a callback's bytes, so the callback has to supply the whole JPEG
    // stream itself.
    if (OnDataWrite) {
        OnDataWrite(*this, e);
        return;
    }
    // The size test comes first because Data may hold fewer than two bytes; such data takes the
    // framing branch. Ten bytes without the start marker go out as 14: two for FF D8, the ten, and
    // two for FF D9.
    if (Data.size() >= 2 && Data[0] == 0xFF && Data[1] == 0xD8) {
        // A complete JPEG stream is written as it is: the FF D9 FF D8 prefix of old
        // movies is not allowed from version 8 on.
        e.WriteBytes(Data.data(), Data.size());
    } else {
        e.WriteBytes(kSOI, 2);
        e.WriteBytes(Data.data(), Data.size());
        e.WriteBytes(kEOI, 2);
    }
}

// The size is passed in because the JPEG data need not run to the end of the body: with an alpha
// plane it stops at the alpha offset.
void TSWFDefineBits::ReadJPEG(TBitsEngine& e, size_t size)
{
    if (size < 4)
        throw TSWFFormatError("JPEG data of " + std::to_string(size) + " bytes cannot hold its markers");
    // This must precede the peek below, which reads four bytes through a raw pointer without
    // moving the stream position.
    e.Stream.Require(size, "JPEG data");
    const uint8_t* p = e.Stream.Bytes().data() + e.Stream.Position();
    if (p[0] == 0xFF && p[1] == 0xD9 && p[2] == 0xFF && p[3] == 0xD8) {
        // The prefix of old movies before the JPEG stream's own start-of-image marker.
        e.Stream.Seek(e.Stream.Position() + 4);
        // The skipped prefix counts towards the given size. With size 104 and a prefix, 100 bytes
        // are stored and the stream still ends up 104 bytes further on, where the next field
        // begins.
        size -= 4;
    }
    Data.resize(size);
    e.Stream.Read(Data.data(), Data.size());
}

void TSWFDefineBits::WriteTagBody(TBitsEngine& e)
{
    e.WriteWord(CharacterId);
    WriteJPEG(e);
}

void TSWFDefineBits::ReadFromStream(TBitsEngine& e)
{
    CharacterId = e.ReadWord();
    ReadJPEG(e, e.Stream.Remaining());
}

void TSWFDefineBitsJPEG3::Assign(const TBasedSWFObject& source)
{
    TSWFDefineBitsJPEG2::Assign(source);
    const auto& s = SourceAs<TSWFDefineBitsJPEG3>(source);
    OnAlphaDataWrite = s.OnAlphaDataWrite;
    // The alpha plane follows the same rule as the main payload, but independently: one may come
    // from a callback while the other is stored.
    if (OnAlphaDataWrite)
        AlphaData.clear();
    else
        AlphaData = s.AlphaData;
}

// The alpha offset precedes the JPEG data, whose length is not known until it is written, as a
// callback may produce it. A zero is written first and overwritten once the end is known.
void TSWFDefineBitsJPEG3::WriteTagBody(TBitsEngine& e)
{
    e.WriteWord(CharacterId);
    const size_t placeholder = e.Stream.Position();
    e.WriteDWord(0u);
    WriteJPEG(e);
    // The flush comes before the position is taken, so that the alpha data starts on a byte
    // boundary and the offset counts the whole JPEG part.
    e.FlushLastByte(true);
    const size_t end = e.Stream.Position();
    // The offset counts from just after its own four bytes. With the placeholder at 2 and 100
    // bytes of JPEG data, end is 106 and the offset 106 - 2 - 4 = 100.
    const size_t offset = end - placeholder - 4;
    if (offset > UINT32_MAX)
        throw RangeError("range check error: JPEG data beyond 4 GB");
    e.Stream.Seek(placeholder);
    e.WriteDWord(static_cast<uint32_t>(offset));
    // Back to the end, or the alpha data would overwrite the JPEG data just written.
    e.Stream.Seek(end);
    if (OnAlphaDataWrite)
        OnAlphaDataWrite(*this, e);
    else
        e.WriteBytes(AlphaData.data(), AlphaData.size());
}

void TSWFDefineBitsJPEG3::ReadFromStream(TBitsEngine& e)
{
    CharacterId = e.ReadWord();
    const uint32_t offset = e.ReadDWord();
    // Checked here so that the error names the offset; ReadJPEG then uses it as the JPEG length,
    // and what follows is the alpha plane.
    if (offset > e.Stream.Remaining())
        throw TSWFFormatError("DefineBitsJPEG3 alpha offset " + std::to_string(offset) + " lies past its body");
    ReadJPEG(e, offset);
    AlphaData.resize(e.Stream.Remaining());
    e.Stream.Read(AlphaData.data(), AlphaData.size());
}

void TSWFDefineBitsLossless::Assign(const TBasedSWFObject& source)
{
    TSWFImageTag::Assign(source);
    const auto& s = SourceAs<TSWFDefineBitsLossless>(source);
    BitmapColorTableSize = s.BitmapColorTableSize;
    BitmapFormat = s.BitmapFormat;
    BitmapHeight = s.BitmapHeight;
    BitmapWidth = s.BitmapWidth;
}

void TSWFDefineBitsLossless::WriteTagBody(TBitsEngine& e)
{
    e.WriteWord(CharacterId);
    e.WriteByte(BitmapFormat);
    e.WriteWord(BitmapWidth);
    e.WriteWord(BitmapHeight);
    // The colour table size is in the body for format 3 only. Reader and writer must test the same
    // condition, or the payload would start one byte off.
    if (BitmapFormat == 3)
        e.WriteByte(BitmapColorTableSize);
    WritePayload(e);
}

void TSWFDefineBitsLossless::ReadFromStream(TBitsEngine& e)
{
    CharacterId = e.ReadWord();
    BitmapFormat = e.ReadByte();
    BitmapWidth = e.ReadWord();
    BitmapHeight = e.ReadWord();
    // For other formats BitmapColorTableSize keeps the value it had.
    if (BitmapFormat == 3)
        BitmapColorTableSize = e.ReadByte();
    ReadPayload(e);
}

void TSWFVideoFrame::Assign(const TBasedSWFObject& source)
{
    TSWFDataObject::Assign(source);
    const auto& s = SourceAs<TSWFVideoFrame>(source);
    FrameNum = s.FrameNum;
    StreamID = s.StreamID;
}

void TSWFVideoFrame::WriteTagBody(TBitsEngine& e)
{
    e.WriteWord(StreamID);
    e.WriteWord(FrameNum);
    WritePayload(e);
}

void TSWFVideoFrame::ReadFromStream(TBitsEngine& e)
{
    StreamID = e.ReadWord();
    FrameNum = e.ReadWord();
    ReadPayload(e);
}

// Formats 2 and 3 need version 4 and format 6 needs version 6; other formats give 1.
uint8_t TSWFDefineSound::MinVersion() const
{
    if (SoundFormat == 2 || SoundFormat == 3)
        return 4;
    return SoundFormat == 6 ? 6 : 1;
}

void TSWFDefineSound::Assign(const TBasedSWFObject& source)
{
    TSWFDataObject::Assign(source);
    const auto& s = SourceAs<TSWFDefineSound>(source);
    SeekSamples = s.SeekSamples;
    SoundFormat = s.SoundFormat;
    SoundId = s.SoundId;
    SoundRate = s.SoundRate;
    SoundSampleCount = s.SoundSampleCount;
    SoundSize = s.SoundSize;
    SoundType = s.SoundType;
}

void TSWFDefineSound::WriteTagBody(TBitsEngine& e)
{
    e.WriteWord(SoundId);
    // These four fields fill exactly one byte, 4 + 2 + 1 + 1 bits, so the sample count starts on a
    // byte boundary. Format 2 at rate 3, 16-bit and stereo, gives 0x2F.
    e.WriteUBits(SoundFormat, 4);
    e.WriteUBits(SoundRate, 2);
    e.WriteBit(SoundSize);
    e.WriteBit(SoundType);
    e.WriteDWord(SoundSampleCount);
    // Only format 2 has the seek value ahead of its payload. The cast keeps the bit pattern of a
    // negative value, and the reader casts it back.
    if (SoundFormat == 2)
        e.WriteWord(static_cast<uint16_t>(SeekSamples));
    WritePayload(e);
}

void TSWFDefineSound::ReadFromStream(TBitsEngine& e)
{
    SoundId = e.ReadWord();
    SoundFormat = static_cast<uint8_t>(e.ReadBits(4));
    SoundRate = static_cast<uint8_t>(e.ReadBits(2));
    SoundSize = e.ReadBit();
    SoundType = e.ReadBit();
    SoundSampleCount = e.ReadDWord();
    if (SoundFormat == 2)
        SeekSamples = static_cast<int16_t>(e.ReadWord());
    ReadPayload(e);
}

void TSWFSoundStreamHead::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    const auto& s = SourceAs<TSWFSoundStreamHead>(source);
    LatencySeek = s.LatencySeek;
    PlaybackSoundRate = s.PlaybackSoundRate;
    PlaybackSoundSize = s.PlaybackSoundSize;
    PlaybackSoundType = s.PlaybackSoundType;
    StreamSoundCompression = s.StreamSoundCompression;
    StreamSoundRate = s.StreamSoundRate;
    StreamSoundSampleCount = s.StreamSoundSampleCount;
    StreamSoundSize = s.StreamSoundSize;
    StreamSoundType = s.StreamSoundType;
}

void TSWFSoundStreamHead::WriteTagBody(TBitsEngine& e)
{
    // Four zero bits pad the playback fields to a full byte; the reader skips them.
    e.WriteBits(0u, 4);
    e.WriteUBits(PlaybackSoundRate, 2);
    e.WriteBit(PlaybackSoundSize);
    e.WriteBit(PlaybackSoundType);
    e.WriteUBits(StreamSoundCompression, 4);
    e.WriteUBits(StreamSoundRate, 2);
    e.WriteBit(StreamSoundSize);
    e.WriteBit(StreamSoundType);
    e.WriteWord(StreamSoundSampleCount);
    if (StreamSoundCompression == 2)
        e.WriteWord(static_cast<uint16_t>(LatencySeek));
}

void TSWFSoundStreamHead::ReadFromStream(TBitsEngine& e)
{
    e.ReadBits(4);
    PlaybackSoundRate = static_cast<uint8_t>(e.ReadBits(2));
    PlaybackSoundSize = e.ReadBit();
    PlaybackSoundType = e.ReadBit();
    StreamSoundCompression = static_cast<uint8_t>(e.ReadBits(4));
    StreamSoundRate = static_cast<uint8_t>(e.ReadBits(2));
    StreamSoundSize = e.ReadBit();
    StreamSoundType = e.ReadBit();
    StreamSoundSampleCount = e.ReadWord();
    // The fields so far take 4 bytes, so a longer body is needed for the latency. A body of
    // exactly 4 bytes is accepted even for format 2, and LatencySeek then keeps its earlier value.
    if (StreamSoundCompression == 2 && BodySize > 4)
        LatencySeek = static_cast<int16_t>(e.ReadWord());
}

// Differs from the base class in asking for version 6 for format 6 and in starting at 3 instead of
// 1.
uint8_t TSWFSoundStreamHead2::MinVersion() const
{
    if (StreamSoundCompression == 2)
        return 4;
    return StreamSoundCompression == 6 ? 6 : 3;
}
