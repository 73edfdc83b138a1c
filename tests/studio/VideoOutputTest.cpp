// The video output: AVI films (our uncompressed writer and FFmpeg's encoders)
// checked by ffprobe and ffmpeg, the part split, picture series, Cancel and
// write failures; the chunked copy and the camera rectangle copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <map>

#include "core/graphics/RasterImage.h"
#include "platform/AviFileWriter.h"
#include "studio/AnimationAction.h"
#include "studio/AnimationOutputVideo.h"
#include "studio/AnimationSettings.h"
#include "studio/FileOperations.h"
#include "studio/FilmRaster.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/ExternalTools.h"

namespace {

// The colour of pixel (x, y) in frame f: every pixel and frame distinct enough
// to show a swapped channel, a flipped row or a shifted column.
uint32_t Pattern(int f, int x, int y) { return uint32_t(((x * 7 + f * 31) & 255) << 16 | ((y * 11 + f * 3) & 255) << 8 | ((x + y + f * 17) & 255)); }

void PaintFrame(TRG& view, int width, int height, int f)
{
    if (view.Width() != width || view.Height() != height || view.Kind() != rgkRGB)
        view.Allocate(width, height, rgkRGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            view.RGBRow(y)[x] = 0xFF000000u | Pattern(f, x, y);
}

class VideoOutputTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        settings.Width = 33;  // odd: rows are padded
        settings.Height = 17;
        settings.Duration.FrameRate = 25;
        settings.Duration.Seconds = 4;  // 100 frames at 25 fps: the AVI rate is 25
        settings.Path = dir.filePath("film").toStdString();
    }

    // The film loop of a document, frames painted by the pattern; the frame
    // hook may cancel or change the view. True when the run neither failed nor
    // was cancelled.
    bool Run(int frames, const std::function<void(int)>& onFrame = {})
    {
        action.Reset();
        output.Prepare(settings, action);
        if (output.Open(settings, action)) {
            for (int i = 0; i < frames; ++i) {
                PaintFrame(action.RenderView, settings.Width, settings.Height, i);
                if (onFrame)
                    onFrame(i);
                if (output.WriteFrame(settings, action))
                    action.ReportProgress(int((i + 1) * 100 / frames), "frames");
                if (action.Cancelled || action.HasFailed())
                    break;
            }
            output.Finish(settings, action);
        }
        output.Cleanup(settings, action);
        return !action.Cancelled && !action.HasFailed();
    }

    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    TAnimationSettings settings;
    TAnimationAction action;
    TAnimationOutputVideo output;
};

TEST(VideoOutputNames, FormatsExtensionsAndNumbers)
{
    TAnimationOutputVideo output;
    ASSERT_EQ(output.Formats.Formats.size(), 8u);
    EXPECT_EQ(output.Formats.Formats[2].Name, "HDV 720p25");
    EXPECT_EQ(output.Formats.Formats[7].Width, 1920);
    EXPECT_DOUBLE_EQ(output.Formats.Formats[7].FrameRate, 29.97);
    ASSERT_EQ(output.Formats.FrameRates.size(), 8u);
    EXPECT_DOUBLE_EQ(output.Formats.FrameRates[0].Rate, 23.976);
    EXPECT_DOUBLE_EQ(output.DefaultFrameRate(), 25.0);
    const struct { int32_t format, type; const char* ext; } cases[] = {
        {FileFormatAvi, 3, ".AVI"}, {FileFormatPictures, 0, ".TIF"}, {FileFormatPictures, 1, ".TIF"},
        {FileFormatPictures, 2, ".BMP"}, {FileFormatPictures, 3, ".JPG"}, {FileFormatPictures, 4, ".PNG"},
        {FileFormatPictures, 9, ".PNG"}};
    for (const auto& c : cases)
        EXPECT_EQ(output.GetFileExtension(c.format, c.type), c.ext) << c.format << "/" << c.type;
    EXPECT_EQ(output.GetFrameNumberText(FileFormatPictures), "0001");
    EXPECT_EQ(output.GetFrameNumberText(FileFormatAvi), "");
    EXPECT_EQ(FrameNumberText(1), "0001");
    EXPECT_EQ(FrameNumberText(999), "0999");
    EXPECT_EQ(FrameNumberText(12345), "12345");
}

TEST_F(VideoOutputTest, UncompressedOddWidthDecodesToExactPixels)
{
    REQUIRE_TOOL("ffprobe");
    ASSERT_TRUE(Run(5));
    const QString file = dir.filePath("film.AVI");
    EXPECT_EQ(Files(), QStringList{"film.AVI"});
    auto p = ProbeVideoStream(file);
    EXPECT_EQ(p["codec_name"], "rawvideo");
    EXPECT_EQ(p["width"], "33");
    EXPECT_EQ(p["height"], "17");
    EXPECT_EQ(p["r_frame_rate"], "25/1");
    EXPECT_EQ(p["nb_read_frames"], "5");

    // Our writer's layout: 40-byte header, 24 bits, rows padded to 4 bytes.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 4), "AVI ");
    const qsizetype strf = bytes.indexOf("strf");
    ASSERT_GT(strf, 0);
    auto u32 = [&](qsizetype at) { return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                                          uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24; };
    EXPECT_EQ(u32(strf + 4), 40u);
    EXPECT_EQ(u32(strf + 8 + 20), uint32_t(AviRowBytes(33) * 17));
    EXPECT_EQ(AviRowBytes(33), 100);

    if (!HAVE_TOOL("ffmpeg"))
        return;
    const QString raw = dir.filePath("frames.rgb");
    const ToolResult r = RunTool("ffmpeg", {"-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", raw});
    ASSERT_TRUE(r.Ok()) << r.Err.toStdString();
    QFile rf(raw);
    ASSERT_TRUE(rf.open(QIODevice::ReadOnly));
    const QByteArray px = rf.readAll();
    ASSERT_EQ(px.size(), 5 * 33 * 17 * 3);
    int wrong = 0;
    for (int fr = 0; fr < 5; ++fr)
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 33; ++x) {
                const qsizetype at = ((qsizetype(fr) * 17 + y) * 33 + x) * 3;
                const uint32_t got = uint32_t(uint8_t(px[at])) << 16 | uint32_t(uint8_t(px[at + 1])) << 8 | uint8_t(px[at + 2]);
                wrong += got != Pattern(fr, x, y);
            }
    EXPECT_EQ(wrong, 0);
}

TEST_F(VideoOutputTest, CompressedFilmsCarryTheirCodecTag)
{
    REQUIRE_TOOL("ffprobe");
    const struct { const char* encoder; const char* codec; const char* tag; } cases[] = {
        {"mjpeg", "mjpeg", "MJPG"}, {"libx264", "h264", "H264"}};
    settings.Width = 64;
    settings.Height = 48;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoder);
        settings.Compressed = true;
        ASSERT_TRUE(settings.Codec.SetEncoder(c.encoder));
        EXPECT_EQ(FourCCText(settings.Codec.Options.fccHandler), c.tag);
        settings.Path = dir.filePath(QString("film-") + c.encoder).toStdString();
        ASSERT_TRUE(Run(12));
        auto p = ProbeVideoStream(QString::fromStdString(settings.Path) + ".AVI");
        EXPECT_EQ(p["codec_name"], c.codec);
        EXPECT_EQ(p["codec_tag_string"], c.tag);
        EXPECT_EQ(p["width"], "64");
        EXPECT_EQ(p["height"], "48");
        EXPECT_EQ(p["r_frame_rate"], "25/1");
        EXPECT_EQ(p["nb_read_frames"], "12");
    }
    EXPECT_TRUE(messages->Shown.empty());
}

TEST_F(VideoOutputTest, PartsSplitAtTheLimitWithAndWithoutWorkFile)
{
    REQUIRE_TOOL("ffprobe");
    settings.Width = 16;
    settings.Height = 8;
    output.PartLimitBytes = 16 * 8 * 3 * 3;  // three frames a part
    for (bool optimize : {false, true}) {
        SCOPED_TRACE(optimize);
        settings.Optimize = optimize;
        bool workFileSeen = false;
        ASSERT_TRUE(Run(7, [&](int) { workFileSeen |= QFileInfo::exists(dir.filePath("film-Temp.AVI")); }));
        EXPECT_EQ(workFileSeen, optimize);
        EXPECT_EQ(Files(), (QStringList{"film-2.AVI", "film-3.AVI", "film.AVI"}));
        EXPECT_EQ(ProbeVideoStream(dir.filePath("film.AVI"))["nb_read_frames"], "3");
        EXPECT_EQ(ProbeVideoStream(dir.filePath("film-2.AVI"))["nb_read_frames"], "3");
        EXPECT_EQ(ProbeVideoStream(dir.filePath("film-3.AVI"))["nb_read_frames"], "1");
        EXPECT_EQ(output.Counter, 3);
    }
    // The Part's figure: 2e9 bytes of 1920 x 1080 frames hold 321 of them.
    EXPECT_EQ(TAnimationOutputVideo::DefaultPartLimitBytes / (1920 * 1080 * 3), 321);
}

TEST_F(VideoOutputTest, PictureSeriesNumberedFromOne)
{
    settings.FileFormat = FileFormatPictures;
    settings.PictureType = PictureTypePng;
    ASSERT_TRUE(Run(3));
    EXPECT_EQ(Files(), (QStringList{"film0001.PNG", "film0002.PNG", "film0003.PNG"}));
    for (int type : {PictureTypeTiff, PictureTypeTiffLzw, PictureTypeBmp, PictureTypeJpeg}) {
        settings.PictureType = type;
        settings.Path = dir.filePath("t" + QString::number(type) + "-").toStdString();
        ASSERT_TRUE(Run(1));
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(settings.Path) + "0001" +
                                      QString::fromStdString(output.GetFileExtension(FileFormatPictures, type))));
    }
}

TEST_F(VideoOutputTest, CancelLeavesNoPartialFilmAndKeepsTheOldOne)
{
    QFile old(dir.filePath("film.AVI"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier film");
    old.close();
    messages->Answers = {TMessageAnswer::No, TMessageAnswer::Yes};  // go on once, then stop
    int lastFrame = -1;
    EXPECT_FALSE(Run(10, [&](int i) {
        lastFrame = i;
        if (i == 2 || i == 4)
            action.Cancelled = true;
    }));
    EXPECT_EQ(lastFrame, 4);
    EXPECT_EQ(Files(), QStringList{"film.AVI"});
    QFile kept(dir.filePath("film.AVI"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "an earlier film");

    // Cancelled in the second part: the first part goes too.
    output.PartLimitBytes = int64_t(settings.Width) * settings.Height * 3 * 2;
    settings.Path = dir.filePath("split").toStdString();
    messages->Answers = {TMessageAnswer::Yes};
    EXPECT_FALSE(Run(10, [&](int i) { action.Cancelled = i == 3; }));
    EXPECT_EQ(Files(), QStringList{"film.AVI"});
}

TEST_F(VideoOutputTest, FailuresNameTheFile)
{
    // A target folder that does not exist.
    settings.Path = dir.filePath("missing/film").toStdString();
    EXPECT_FALSE(Run(3));
    EXPECT_TRUE(action.CreateError);
    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_NE(messages->Shown[0].Text.find("steFilmActionErrorCreate"), std::string::npos);
    EXPECT_NE(messages->Shown[0].Text.find(settings.Path + ".AVI"), std::string::npos);

    // A frame of another size than the film's.
    messages->Shown.clear();
    settings.Path = dir.filePath("film").toStdString();
    EXPECT_FALSE(Run(3, [&](int i) {
        if (i == 1)
            action.RenderView.Allocate(settings.Width + 1, settings.Height, rgkRGB);
    }));
    EXPECT_TRUE(action.WriteError);
    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_NE(messages->Shown[0].Text.find("steFilmActionErrorWrite"), std::string::npos);
    EXPECT_NE(messages->Shown[0].Text.find(settings.Path + ".AVI"), std::string::npos);
    EXPECT_TRUE(Files().isEmpty());

    // A codec no installed encoder writes.
    messages->Shown.clear();
    settings.Compressed = true;
    settings.Codec.Options.fccHandler = MakeFourCC('Q', 'Q', 'Q', 'Q');
    EXPECT_FALSE(Run(2));
    EXPECT_TRUE(action.CreateError);
    EXPECT_TRUE(Files().isEmpty());

    // A picture that cannot be written.
    messages->Shown.clear();
    settings.FileFormat = FileFormatPictures;
    settings.Path = dir.filePath("missing/pic").toStdString();
    EXPECT_FALSE(Run(2));
    EXPECT_TRUE(action.WriteError);
    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_NE(messages->Shown[0].Text.find(settings.Path + "0001.TIF"), std::string::npos);
}

TEST(FileModule, ChunkedCopyAndDeletes)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.bin"), target = dir.filePath("target.bin");
    QFile s(source);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(QByteArray("0123456789"));
    s.close();
    TFileModule files;
    files.MaxChunkSize = 4;
    ASSERT_TRUE(files.BeginCopy(source, target));
    std::vector<int> percents;
    while (files.Remaining > 0)
        percents.push_back(files.CopyNextChunk());
    EXPECT_TRUE(files.EndCopy());
    EXPECT_EQ(percents, (std::vector<int>{40, 80, 100}));
    // Eight bytes a byte at a time: the odd eighths are ties, rounded to even.
    QFile eighths(source);
    ASSERT_TRUE(eighths.open(QIODevice::WriteOnly));
    eighths.write(QByteArray("01234567"));
    eighths.close();
    files.MaxChunkSize = 1;
    ASSERT_TRUE(files.BeginCopy(source, dir.filePath("eighths.bin")));
    percents.clear();
    while (files.Remaining > 0)
        percents.push_back(files.CopyNextChunk());
    EXPECT_TRUE(files.EndCopy());
    EXPECT_EQ(percents, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));
    files.MaxChunkSize = 4;
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), "0123456789");
    t.close();

    QFile e(dir.filePath("empty.bin"));
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    ASSERT_TRUE(files.BeginCopy(dir.filePath("empty.bin"), dir.filePath("empty-copy.bin")));
    EXPECT_EQ(files.ChunkSize, 0);
    EXPECT_EQ(files.Remaining, 0);
    EXPECT_TRUE(files.EndCopy());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("empty-copy.bin")));
    EXPECT_FALSE(files.BeginCopy(dir.filePath("none.bin"), dir.filePath("x.bin")));

    for (const char* name : {"a.LAY", "b.lay", "c.Lay", "d.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TFileModule::DeleteFiles(dir.path(), "*.LAY");
    EXPECT_EQ(QDir(dir.path()).entryList({"*.lay"}, QDir::Files), QStringList{});
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("d.txt")));
    EXPECT_TRUE(TFileModule::DeleteFileIfExists(dir.filePath("d.txt")));
    EXPECT_TRUE(TFileModule::DeleteFileIfExists(dir.filePath("d.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("d.txt")));
}

TEST(FilmRaster, CopyRectClipsToBothRasters)
{
    TRG source, target;
    source.Allocate(20, 10, rgkRGB);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            source.SetPixelColor(x, y, TColor(x + 100 * y));
    source.SetAlpha(3, 2, 77);
    target.Allocate(15, 6, rgkRGB);
    target.Fill(TColor(0xABCDEF));
    CopyRectTo(source, -10, 1, 30, 20, target);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(target.GetPixelColor(x, 0), TColor(0xABCDEF)) << x;
    EXPECT_EQ(target.GetPixelColor(10, 0), TColor(0 + 100 * 1));
    EXPECT_EQ(target.GetPixelColor(14, 5), TColor(4 + 100 * 6));
    EXPECT_EQ(target.GetAlpha(13, 1), 77);
    EXPECT_EQ(target.GetAlpha(12, 1), 255);
    // Nothing inside: the target is untouched.
    CopyRectTo(source, 25, 0, 5, 5, target);
    EXPECT_EQ(target.GetPixelColor(0, 0), TColor(0xABCDEF));
}

} // namespace
