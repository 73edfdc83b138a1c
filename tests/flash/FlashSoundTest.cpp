// Sound characters: the ID3 tags, MPEG frame headers and RIFF chunks they are
// read from, the rate codes, event sounds and the movie's sound stream, and
// damaged sound files refused.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SwfBytes.h"
#include "SwfCheckTools.h"
#include "tests/support/ExternalTools.h"
#include "flash/FlashSound.h"
#include "flash/ID3Tags.h"
#include "flash/MPEGAudio.h"
#include "flash/SWFReader.h"

namespace {

const QString kSoundDir = QStringLiteral(ORMELIND_SOURCE_DIR "/tests/flash/data/sound/");

Bytes Fixture(const QString& name) { return ReadFile(kSoundDir + name); }

void Put16(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }

Bytes Wav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t dataBytes, uint16_t format = 1)
{
    Bytes b = {'R', 'I', 'F', 'F'};
    Put32(b, 4 + 8 + 16 + 8 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bits / 8);
    Put16(b, static_cast<uint16_t>(channels * bits / 8));
    Put16(b, bits);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i)
        b.push_back(static_cast<uint8_t>(i));
    return b;
}

Bytes Id3v1(const char* comment30)
{
    Bytes b(200, 0);
    Bytes tag(128, ' ');
    std::memcpy(tag.data(), "TAG", 3);
    std::memcpy(tag.data() + 3, "Title", 5);
    std::memcpy(tag.data() + 97, comment30, 30);
    tag[127] = 17;
    b.insert(b.end(), tag.begin(), tag.end());
    return b;
}

} // namespace

TEST(FlashSoundTags, Id3v1AndId3v2)
{
    char c[30];
    std::memset(c, ' ', 30);
    std::memcpy(c, "Nice", 4);
    c[28] = 0;
    c[29] = 5;
    TID3v1 v1;
    ASSERT_TRUE(v1.Read(Id3v1(c)));
    EXPECT_TRUE(v1.Exists);
    EXPECT_EQ(v1.VersionID, 2);
    EXPECT_EQ(v1.Track, 5);
    EXPECT_EQ(v1.Title, "Title");
    EXPECT_EQ(v1.Comment, "Nice");
    EXPECT_EQ(TID3v1::GenreName(v1.GenreID), "Rock");
    EXPECT_EQ(TID3v1::GenreName(147), "Synthpop");
    c[29] = 0;
    ASSERT_TRUE(v1.Read(Id3v1(c)));
    EXPECT_EQ(v1.VersionID, 1);
    EXPECT_THROW(v1.Read(Bytes(100, 0)), std::runtime_error);

    TID3v2 v2;
    const Bytes mp3 = Fixture("tone22k.mp3");
    ASSERT_TRUE(v2.Read(mp3));
    EXPECT_TRUE(v2.Exists);
    EXPECT_EQ(v2.VersionID, 3);
    EXPECT_EQ(v2.Title, "Test tone");
    EXPECT_EQ(v2.Track, 3);
    EXPECT_EQ(v2.Genre, "Rock");
    // A genre given by number and name keeps the name; version 4 tags keep only their size.
    Bytes tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 21, 'T', 'C', 'O', 'N', 0, 0, 0, 11, 0, 0};
    const char* text = "\x00(17)Rock  ";
    tag.insert(tag.end(), text, text + 11);
    ASSERT_TRUE(v2.Read(tag));
    EXPECT_EQ(v2.Genre, "Rock");
    EXPECT_EQ(v2.Size, 31);
    tag[3] = 4;
    ASSERT_TRUE(v2.Read(tag));
    EXPECT_TRUE(v2.Exists);
    EXPECT_EQ(v2.Size, 31);
    EXPECT_EQ(v2.Genre, "");
    tag[9] = 100; // larger than the file
    ASSERT_TRUE(v2.Read(tag));
    EXPECT_EQ(v2.Size, 0);
    EXPECT_FALSE(v2.Read(Bytes(9, 0)));
}

TEST(FlashSoundReaders, MpegFramesAndWavChunks)
{
    TMPEGaudio mpeg;
    const Bytes mp3 = Fixture("tone22k.mp3");
    ASSERT_TRUE(mpeg.Read(mp3));
    EXPECT_EQ(mpeg.Frame.VersionID, 2); // MPEG-2
    EXPECT_EQ(mpeg.Frame.LayerID, 1);   // Layer III
    EXPECT_EQ(mpeg.Frame.SampleRate, 22050);
    // The first frame carries the encoder's "Info" header, at a higher rate than the 32 kbit/s of the rest.
    EXPECT_EQ(mpeg.Frame.BitRate, 56);
    EXPECT_EQ(mpeg.Frame.SamplesPerFrame, 576);
    EXPECT_EQ(mpeg.Frame.Length, 72 * 56000 / 22050 + (mpeg.Frame.PaddingBit ? 1 : 0));
    EXPECT_STREQ(mpeg.VBRID, "Info");
    EXPECT_NEAR(mpeg.BitRate(), 32, 3);
    EXPECT_EQ(mpeg.Frame.ModeID, 3);
    EXPECT_EQ(mpeg.Frame.Position, size_t(mpeg.ID3v2.Size));
    // ffprobe says 0.5747 s (the encoder's delay frames included).
    EXPECT_NEAR(mpeg.Duration(), 0.57, 0.08);

    TWaveReader w;
    w.Read(Wav(44100, 2, 16, 400), ".wav");
    EXPECT_EQ(w.SampleCount, 100u);
    TFlashSound s(nullptr);
    s.LoadFromMemory(Wav(44100, 2, 16, 400), ".WAV");
    EXPECT_EQ(s.SoundFormat, 0);
    EXPECT_EQ(s.SoundRate, 3);
    EXPECT_TRUE(s.Is16Bit);
    EXPECT_TRUE(s.IsStereo);
    EXPECT_EQ(s.Data.size(), 400u);
    TSWFSoundStreamHead2 head;
    s.FillStreamHead(head, 50);
    EXPECT_EQ(head.StreamSoundSampleCount, 882);
    EXPECT_EQ(head.StreamSoundCompression, 3);

    for (const auto& [rate, code] : {std::pair{5512u, 0}, {11025u, 1}, {22050u, 2}, {44100u, 3}}) {
        s.LoadFromMemory(Wav(rate, 1, 8, 10), ".wav");
        EXPECT_EQ(s.SoundRate, code);
        EXPECT_FALSE(s.Is16Bit);
    }
}

namespace {

// A WAV of a 1000 Hz tone: `seconds` long, the same on every channel.
Bytes ToneWav(uint32_t rate, uint16_t channels, uint16_t bits, double seconds)
{
    const uint32_t frames = uint32_t(std::lrint(rate * seconds));
    Bytes b = Wav(rate, channels, bits, frames * channels * bits / 8);
    const size_t data = b.size() - frames * channels * bits / 8;
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = std::sin(2 * M_PI * 1000.0 * i / rate);
        for (uint16_t c = 0; c < channels; ++c) {
            const size_t at = data + (size_t(i) * channels + c) * (bits / 8);
            if (bits == 8) {
                b[at] = uint8_t(std::lrint(128 + 100 * v));
            } else {
                const int16_t x = int16_t(std::lrint(20000 * v));
                b[at] = uint8_t(x);
                b[at + 1] = uint8_t(uint16_t(x) >> 8);
            }
        }
    }
    return b;
}

// Rising zero crossings of the first channel of 16-bit samples.
int RisingCrossings(const std::vector<uint8_t>& data, int channels)
{
    int count = 0;
    int16_t last = 0;
    for (size_t i = 0; i + 1 < data.size(); i += size_t(2 * channels)) {
        const int16_t x = int16_t(data[i] | (data[i + 1] << 8));
        if (last < 0 && x >= 0)
            ++count;
        last = x;
    }
    return count;
}

} // namespace

TEST(FlashSoundReaders, RatesAMovieCannotCodeAreResampledToTheNextHigherOne)
{
    struct Case {
        uint32_t Rate, Coded;
        uint8_t Code;
        uint16_t Channels, Bits;
    };
    const Case cases[] = {
        {8000, 11025, 1, 1, 16},  {12000, 22050, 2, 1, 16}, {16000, 22050, 2, 2, 16}, {24000, 44100, 3, 1, 8},
        {32000, 44100, 3, 1, 16}, {48000, 44100, 3, 2, 16}, {11000, 11025, 1, 1, 16}, {5000, 5512, 0, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Rate << " Hz, " << c.Channels << " x " << c.Bits << " bits");
        TFlashSound s(nullptr);
        s.LoadFromMemory(ToneWav(c.Rate, c.Channels, c.Bits, 0.5), ".WAV");
        EXPECT_EQ(s.SampleRate, c.Coded);
        EXPECT_EQ(s.SoundRate, c.Code);
        EXPECT_EQ(s.SoundFormat, 0);
        EXPECT_TRUE(s.Is16Bit);
        EXPECT_EQ(s.IsStereo, c.Channels == 2);
        // As long as the source: half a second, to a few samples.
        EXPECT_NEAR(double(s.SampleCount) / c.Coded, 0.5, 0.002);
        EXPECT_EQ(s.Data.size(), size_t(s.SampleCount) * c.Channels * 2);
        // And at the source's pitch: 500 periods of the tone in half a second.
        EXPECT_NEAR(RisingCrossings(s.Data, c.Channels), 500, 2);
        // The stream takes the new rate's samples a frame.
        TSWFSoundStreamHead2 head;
        s.FillStreamHead(head, 25);
        EXPECT_EQ(head.StreamSoundRate, c.Code);
        EXPECT_EQ(head.StreamSoundSampleCount, c.Coded / 25);
    }
    // Rates no sound file is made at are refused, not resampled for minutes.
    for (const uint32_t rate : {999u, 384001u, 1040187392u}) {
        TFlashSound refused(nullptr);
        try {
            refused.LoadFromMemory(ToneWav(rate, 1, 16, 0.0001), ".WAV");
            ADD_FAILURE() << rate << " Hz accepted";
        } catch (const TSoundError& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(rate) + " Hz"), std::string::npos) << e.what();
        }
    }
    // The coded rates are kept as they are, 8-bit samples too.
    TFlashSound s(nullptr);
    s.LoadFromMemory(ToneWav(22050, 1, 8, 0.1), ".WAV");
    EXPECT_EQ(s.SampleRate, 22050u);
    EXPECT_FALSE(s.Is16Bit);
    EXPECT_EQ(s.SampleCount, 2205u);
}

TEST(FlashSoundReaders, AnMp3AtARateAMovieCannotCodeIsResampled)
{
    REQUIRE_TOOL("ffmpeg");
    QTemporaryDir dir;
    const QString wav = dir.filePath("tone.wav"), mp3 = dir.filePath("tone24k.mp3");
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const Bytes tone = ToneWav(24000, 1, 16, 1.0);
    f.write(reinterpret_cast<const char*>(tone.data()), qint64(tone.size()));
    f.close();
    const ToolResult made = RunTool(FindTool("ffmpeg"), {"-v", "error", "-i", wav, "-c:a", "libmp3lame", "-b:a", "64k", mp3});
    ASSERT_TRUE(made.Ok()) << made.Err.toStdString();
    TFlashSound s(nullptr);
    s.LoadFromFile(mp3.toStdString());
    EXPECT_EQ(s.SoundFormat, 0);
    EXPECT_EQ(s.SampleRate, 44100u);
    EXPECT_EQ(s.SoundRate, 3);
    // The encoder adds its delay and padding, a few hundredths of a second.
    EXPECT_NEAR(double(s.SampleCount) / 44100, 1.0, 0.08);
    EXPECT_NEAR(RisingCrossings(s.Data, 1), 1000, 30);
}

TEST(FlashSoundReaders, DamagedFilesAreRefused)
{
    const Bytes good = Wav(11025, 1, 16, 100);
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"empty", {}},
        {"not RIFF", with(0, {'R', 'I', 'F', 'X'})},
        {"data chunk past the end", with(40, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"format chunk past the end", with(16, {0xF0, 0xFF, 0xFF, 0xFF})},
        {"short format chunk", with(16, {8, 0, 0, 0})},
        {"no channels", with(22, {0, 0})},
        {"no bits", with(34, {0, 0})},
        {"format 7", with(20, {7, 0})},
        {"cut", Bytes(good.begin(), good.begin() + 30)},
    };
    for (const auto& [what, bytes] : bad) {
        TFlashSound s(nullptr);
        EXPECT_THROW(s.LoadFromMemory(bytes, ".WAV"), std::runtime_error) << what;
    }
    TFlashSound s(nullptr);
    EXPECT_THROW(s.LoadFromMemory(Bytes(3000, 0x55), ".mp3"), TSoundError);
    EXPECT_THROW(s.LoadFromMemory(good, ".ogg"), TSoundError);
    // MP3 cut in the middle of a frame: the stream stops at the last whole frame.
    const Bytes mp3 = Fixture("tone22k.mp3");
    s.LoadFromMemory(Bytes(mp3.begin(), mp3.begin() + 700), ".mp3");
    TSWFSoundStreamHead2 head;
    s.Loop = true;
    s.FillStreamHead(head, 25);
    for (int i = 0; i < 20; ++i)
        EXPECT_NO_THROW(Written([&](TBitsEngine& e) { s.WriteStreamBlock(e); }));
}

TEST(FlashSoundMovie, EventSoundAndSoundStreamParse)
{
    QTemporaryDir dir;
    // A background stream of the MP3 over 20 frames, an event sound of the WAV.
    TFlashMovie m(0, 0, 2000, 2000, 25);
    m.SetVersion(7);
    m.SetCompressed(true);
    TFlashSound& bg = m.GetBackgroundSound();
    bg.LoadFromFile((kSoundDir + "tone22k.mp3").toStdString());
    TFlashSound& event = m.AddSound((kSoundDir + "tone11k.wav").toStdString());
    EXPECT_EQ(event.SoundRate, 1);
    EXPECT_TRUE(event.IsStereo);
    m.ShowFrame(20);
    m.MakeStream();
    TByteStream out;
    m.SaveToStream(out);
    const auto tags = ReadSWFTags(ReadSWFFileImage(out.Bytes()));
    std::vector<uint16_t> codes;
    size_t mp3Bytes = 0;
    for (const auto& t : tags) {
        codes.push_back(t->TagID);
        if (t->TagID == 19)
            mp3Bytes += t->BodySize >= 4 ? t->BodySize - 4 : 0;
    }
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], 45); // the stream head first
    EXPECT_EQ(codes[1], 14); // the event sound
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 19), 20);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), 20);
    // 20 frames at 25 fps of a 22050 Hz stream: 0.8 s, more than the looping sound holds.
    EXPECT_GT(mp3Bytes, bg.Data.size());
    auto& head = dynamic_cast<TSWFSoundStreamHead2&>(*tags[0]);
    EXPECT_EQ(head.StreamSoundCompression, 2);
    EXPECT_EQ(head.StreamSoundSampleCount, 882);
    EXPECT_EQ(head.LatencySeek, 882 % 576);
    EXPECT_EQ(m.Version, 7);

    if (!HaveSwfCheck())
        return;
    const QString path = dir.filePath("sound.swf");
    m.SaveToFile(path.toStdString());
    const QJsonObject check = SwfCheck(path);
    EXPECT_TRUE(check["errors"].toArray().isEmpty()) << QJsonDocument(check["errors"].toArray()).toJson().toStdString();
    EXPECT_EQ(check["header"].toObject()["frameCount"].toInt(), 20);
}

TEST(FlashSoundMovie, ALoopingMp3StreamSkipsTheInfoFrameOnEveryPass)
{
    const Bytes mp3 = Fixture("tone22k.mp3");
    TMPEGaudio file;
    ASSERT_TRUE(file.Read(mp3));
    ASSERT_STREQ(file.VBRID, "Info");
    const size_t infoFrame = static_cast<size_t>(file.Frame.Length);
    TFlashSound s(nullptr);
    s.LoadFromMemory(mp3, ".MP3");
    // The sound begins with the first frame of sound, at the rate of the rest.
    const TMPEGFrameHeader first = DecodeMPEGHeader(s.Data.data());
    ASSERT_TRUE(first.Found);
    EXPECT_EQ(first.BitRate, 32);
    EXPECT_EQ(s.Data.size(), mp3.size() - file.Frame.Position - infoFrame - (file.ID3v1.Exists ? 128 : 0));

    // Three passes of the loop: no block carries the Info header, and every block
    // begins with a frame of sound.
    s.Loop = true;
    TSWFSoundStreamHead2 head;
    s.FillStreamHead(head, 25);
    const std::string info = "Info";
    for (int i = 0; i < 60; ++i) {
        const Bytes tag = Written([&](TBitsEngine& e) { s.WriteStreamBlock(e); });
        EXPECT_EQ(std::search(tag.begin(), tag.end(), info.begin(), info.end()), tag.end()) << "block " << i;
    }
}
