// Embedded Flash video: the FLV reader, the frames a video writes from its
// start frame (ratio, move flag, looping), its sound stream, the movie read back
// by ffmpeg, and damaged FLV files refused.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "SwfBytes.h"
#include "SwfCheckTools.h"
#include "flash/DataTags.h"
#include "flash/PlaceTags.h"
#include "flash/SWFReader.h"
#include "flash/VideoPlacement.h"

namespace {

// Puts FLV clips into movies, saves these in memory and reads the tags back, so the checks see the
// written stream and not the builder's state. Saved makes and parses the stream, and FrameScript
// folds the tags into one short string per movie frame that a test can compare literally. The
// reader test works on TFLVSource directly. The last test also writes a file and lets outside
// tools judge it when they are installed.
const QString kVideoDir = QStringLiteral(ORMELIND_SOURCE_DIR "/tests/flash/data/video/");

// Per movie frame the codes of the video's tags: "P" placements (with ratio and move), "V" frames, "H"/"B" sound.
std::vector<std::string> FrameScript(const std::vector<std::unique_ptr<TSWFObject>>& tags)
{
    // One frame is open from the start, so tags ahead of the first ShowFrame (code 1) land in
    // frame 0. Each ShowFrame then opens the next string.
    std::vector<std::string> frames(1);
    for (const auto& t : tags) {
        if (t->TagID == 1) {
            frames.emplace_back();
        } else if (auto* p = dynamic_cast<TSWFPlaceObject2*>(t.get())) {
            frames.back() += "P" + std::to_string(p->Ratio) + (p->Move ? "m" : "") + " ";
        } else if (auto* v = dynamic_cast<TSWFVideoFrame*>(t.get())) {
            frames.back() += "V" + std::to_string(v->FrameNum) + " ";
        } else if (t->TagID == 18) {
            frames.back() += "H ";
        } else if (t->TagID == 19) {
            frames.back() += "B ";
        }
    }
    // The last ShowFrame has opened a string for a frame that never comes. Without this pop a
    // 17-frame movie would give 18 entries.
    frames.pop_back();
    return frames;
}

std::vector<std::unique_ptr<TSWFObject>> Saved(TFlashMovie& m)
{
    m.MakeStream();
    TByteStream s;
    m.SaveToStream(s);
    return ReadSWFTags(ReadSWFFileImage(s.Bytes()));
}

} // namespace

TEST(FlashVideo, ReaderFindsTheTagsOfTheFile)
{
    const TFLVSource clip(ReadFile(kVideoDir + "clip.flv"));
    EXPECT_EQ(clip.VideoCodec, 2); // Sorenson H.263
    EXPECT_EQ(clip.FrameType, 1);  // a key frame first
    EXPECT_EQ(clip.VideoCount(), 10);
    EXPECT_GT(clip.AudioCount(), 10u);
    EXPECT_EQ(clip.SoundHeader().SoundFormat, 2);
    EXPECT_EQ(clip.SoundHeader().SoundRate, 2);
    EXPECT_FALSE(clip.SoundHeader().IsStereo);
    // An index equal to the count wraps round to the first tag. Comparing addresses shows that it
    // is the same stored tag and not an equal copy.
    EXPECT_EQ(&clip.AudioTag(clip.AudioCount()), &clip.AudioTag(0));

    const Bytes good = ReadFile(kVideoDir + "five.flv");
    std::vector<std::pair<const char*, Bytes>> bad = {
        {"empty", {}},
        {"no signature", Bytes{'F', 'L', 'X', 1, 1, 0, 0, 0, 9}},
        {"header past the end", Bytes{'F', 'L', 'V', 1, 1, 0, 0, 0, 200}},
        {"cut in a tag", Bytes(good.begin(), good.end() - 30)},
    };
    Bytes lying = good;
    // The tags start at 13, after 9 header bytes and a 4-byte previous-tag size. Byte 14 is the
    // top of the 24-bit big-endian body size, so 0x7F claims at least 8,323,072 bytes.
    lying[13 + 1] = 0x7F; // the first tag claims 8 MB
    bad.push_back({"tag size past the end", lying});
    for (const auto& [what, bytes] : bad)
        EXPECT_THROW(TFLVSource{bytes}, TFLVError) << what;
}

TEST(FlashVideo, FramesFromTheStartFrameWithRatioAndLooping)
{
    for (const bool loop : {false, true}) {
        TFlashMovie m(0, 0, 640, 480, 10);
        // The video starts at the frame count reached when it is added, here 10. The seven frames
        // shown later cover the clip's five pictures and two more, which is where looping shows.
        m.ShowFrame(10);
        TVideoPlacement& v = m.AddVideo(ReadFile(kVideoDir + "five.flv"), 1, 32, 24);
        v.Loop = loop;
        EXPECT_EQ(v.StartFrame, 10);
        m.ShowFrame(7);
        const auto frames = FrameScript(Saved(m));
        ASSERT_EQ(frames.size(), 17u);
        for (int f = 0; f < 10; ++f)
            EXPECT_EQ(frames[f], "") << f;
        EXPECT_EQ(frames[10], "V0 P0 ");
        EXPECT_EQ(frames[11], "V1 P1m ");
        EXPECT_EQ(frames[14], "V4 P4m ");
        if (loop) {
            // The ratio falls back to 0 on the second pass, but the move flag stays: the video
            // still occupies its depth, so it is changed there and not placed anew.
            EXPECT_EQ(frames[15], "V0 P0m ");
            EXPECT_EQ(frames[16], "V1 P1m ");
        } else {
            EXPECT_EQ(frames[15], "");
            EXPECT_EQ(frames[16], "");
        }
    }
}

TEST(FlashVideo, MovieWithVideoAndSoundIsReadBackByFfmpeg)
{
    // The movie rectangle is in twips, 20 to the pixel, so 1280 by 960 matches the 64 x 48
    // picture.
    TFlashMovie m(0, 0, 64 * 20, 48 * 20, 10);
    m.SetVersion(7);
    m.AddVideo(ReadFile(kVideoDir + "clip.flv"), 1, 64, 48);
    m.ShowFrame(10);
    const auto tags = Saved(m);
    const auto frames = FrameScript(tags);
    ASSERT_EQ(frames.size(), 10u);
    // The stream head comes once, ahead of the first sound block. Later frames begin with their
    // block, and the placement follows the picture it shows.
    EXPECT_EQ(frames[0], "H B V0 P0 ");
    for (size_t f = 1; f < frames.size(); ++f)
        EXPECT_EQ(frames[f], "B V" + std::to_string(f) + " P" + std::to_string(f) + "m ");
    EXPECT_EQ(m.Version, 7);

    QTemporaryDir dir;
    const QString path = dir.filePath("video.swf");
    m.SaveToFile(path.toStdString());
    if (HaveSwfCheck()) {
        const QJsonObject check = SwfCheck(path);
        EXPECT_TRUE(check["errors"].toArray().isEmpty()) << QJsonDocument(check["errors"].toArray()).toJson().toStdString();
        EXPECT_EQ(check["header"].toObject()["frameCount"].toInt(), 10);
    }
    if (!HAVE_TOOL("ffprobe"))
        return;
    // With -count_frames ffprobe decodes the stream, so the 10 is a number of pictures really read
    // and not one taken from a header.
    const ToolResult r = RunTool("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                                             "stream=codec_name,codec_type,width,height,nb_read_frames", "-of", "compact", path});
    ASSERT_TRUE(r.Ok()) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains("codec_name=flv1|codec_type=video|width=64|height=48|nb_read_frames=10")) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains("codec_name=mp3|codec_type=audio")) << r.Out.toStdString();
}
