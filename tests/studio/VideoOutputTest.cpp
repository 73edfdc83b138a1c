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
#include "tests/support/SmallDisk.h"

namespace {

// The colour of pixel (x, y) in frame f: every pixel and frame distinct enough
// to show a swapped channel, a flipped row or a shifted column.
uint32_t Pattern(int f, int x, int y) { return uint32_t(((x * 7 + f * 31) & 255) << 16 | ((y * 11 + f * 3) & 255) << 8 | ((x + y + f * 17) & 255)); }

// The view is reallocated only when its size or kind differs, so a view that a frame hook has
// resized is put right at the next frame. Each pixel is overwritten, so nothing of the previous
// frame remains to hide a frame written twice or not at all.
void PaintFrame(TRG& view, int width, int height, int f)
{
    if (view.Width() != width || view.Height() != height || view.Kind() != rgkRGB)
        view.Allocate(width, height, rgkRGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            view.RGBRow(y)[x] = 0xFF000000u | Pattern(f, x, y);
}

// Each test gets its own temporary folder, a small default film and one output and action that
// several runs may share. Tests change the settings and then call Run, which makes the output's
// calls in their required order.
class VideoOutputTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // At three bytes a pixel a row takes 99 bytes and is padded to 100.
        settings.Width = 33;  // odd: rows are padded
        settings.Height = 17;
        settings.Duration.FrameRate = 25;
        settings.Duration.Seconds = 4;  // 100 frames at 25 fps: the AVI rate is 25
        // The path has no extension: the output adds ".AVI", "-2.AVI" or "0001.PNG" and the like,
        // and the tests build their expected names the same way.
        settings.Path = dir.filePath("film").toStdString();
    }

    // The film loop of a document, frames painted by the pattern; the frame
    // hook may cancel or change the view. True when the run neither failed nor
    // was cancelled.
    bool Run(int frames, const std::function<void(int)>& onFrame = {})
    {
        // One action serves several runs in a test, and the result below is read from its flags.
        // Without the reset, a run after a failed one would count as failed too.
        action.Reset();
        output.Prepare(settings, action);
        // Frames and Finish need a successful Open, while Cleanup runs whether or not Open
        // succeeded. An exception from a hook leaves Run at once and skips the steps that remain,
        // which the test of the killed run relies on.
        if (output.Open(settings, action)) {
            for (int i = 0; i < frames; ++i) {
                PaintFrame(action.RenderView, settings.Width, settings.Height, i);
                // The hook gets the zero-based frame number after painting and before writing, so
                // a cancel or a changed view takes effect on this very frame.
                if (onFrame)
                    onFrame(i);
                // Progress is reported only for a frame that was written. The percentage is cut to
                // a whole number: three frames give 33, 66 and 100.
                if (output.WriteFrame(settings, action))
                    action.ReportProgress(int((i + 1) * 100 / frames), "frames");
                // The flags are read after the write and the progress report, not straight after
                // the hook. A cancel that the user takes back in the meantime therefore doesn't
                // end the loop.
                if (action.Cancelled || action.HasFailed())
                    break;
            }
            // Finish is also reached after a cancel or a failed frame, so it must not put an
            // incomplete film in place.
            output.Finish(settings, action);
        }
        output.Cleanup(settings, action);
        return !action.Cancelled && !action.HasFailed();
    }

    // Hidden ones too: a work file left behind is a fault.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Members are destroyed in reverse order, so the output goes before the folder it writes to is
    // removed.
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
    // The file format is looked at first: type 3 gives .JPG for pictures but has no effect on an
    // AVI. Types 0 and 1 share .TIF, and the unknown type 9 falls back to .PNG.
    const struct { int32_t format, type; const char* ext; } cases[] = {
        {FileFormatAvi, 3, ".AVI"}, {FileFormatPictures, 0, ".TIF"}, {FileFormatPictures, 1, ".TIF"},
        {FileFormatPictures, 2, ".BMP"}, {FileFormatPictures, 3, ".JPG"}, {FileFormatPictures, 4, ".PNG"},
        {FileFormatPictures, 9, ".PNG"}};
    for (const auto& c : cases)
        EXPECT_EQ(output.GetFileExtension(c.format, c.type), c.ext) << c.format << "/" << c.type;
    EXPECT_EQ(output.GetFrameNumberText(FileFormatPictures), "0001");
    EXPECT_EQ(output.GetFrameNumberText(FileFormatAvi), "");
    // Four digits are the least, not the most: 999 is padded to 0999, while 12345 keeps its five
    // digits.
    EXPECT_EQ(FrameNumberText(1), "0001");
    EXPECT_EQ(FrameNumberText(999), "0999");
    EXPECT_EQ(FrameNumberText(12345), "12345");
}

// The film is checked in three ways: as ffprobe sees it, by the header fields in the raw bytes,
// and pixel by pixel after decoding. The decoding step is left out when ffmpeg is absent, and the
// first two checks still count.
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
    // A missing chunk gives -1, which would send the reads below to wrong offsets, so the test
    // stops here.
    ASSERT_GT(strf, 0);
    // The file's numbers are little-endian. Each byte goes through uint8_t first, because a
    // negative char would be sign-extended and overwrite the higher bytes.
    auto u32 = [&](qsizetype at) { return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                                          uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24; };
    // The chunk's name is followed by its four-byte length and then by the bitmap header, which
    // starts at strf + 8. The image size is 20 bytes into that header: 100 bytes by 17 rows, or
    // 1700.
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
    // The decoded frames have no row padding, so the size is 5 x 33 x 17 x 3 = 8415 bytes.
    // Stopping on any other size keeps the index below within the data.
    ASSERT_EQ(px.size(), 5 * 33 * 17 * 3);
    // Mismatches are counted and checked once, so a flipped or shifted picture gives one failure
    // with a number instead of up to 2805 of them.
    int wrong = 0;
    for (int fr = 0; fr < 5; ++fr)
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 33; ++x) {
                // Frame 1 starts at byte 17 x 33 x 3 = 1683. Its first pixel should be red 31,
                // green 3 and blue 17, packed with red highest as Pattern does it.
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
    // Even sides replace the fixture's 33 x 17, since libx264 refuses odd ones when the colour
    // planes are halved both ways.
    settings.Width = 64;
    settings.Height = 48;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoder);
        settings.Compressed = true;
        ASSERT_TRUE(settings.Codec.SetEncoder(c.encoder));
        // Choosing the encoder must also set the four-character code, and the same code is
        // expected back from the finished file below.
        EXPECT_EQ(FourCCText(settings.Codec.Options.fccHandler), c.tag);
        // Each encoder writes to its own path, so the probe can't pick up the film of the case
        // before.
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
    // A frame is 16 x 8 x 3 = 384 bytes and the limit is 1152, which three frames fill exactly. A
    // part may therefore reach the limit, and seven frames split into 3, 3 and 1.
    output.PartLimitBytes = 16 * 8 * 3 * 3;  // three frames a part
    for (bool optimize : {false, true}) {
        SCOPED_TRACE(optimize);
        settings.Optimize = optimize;
        bool workFileSeen = false;
        // The work file is gone when the run ends, so the hook looks for it at each frame and a
        // single sighting is enough. It's hidden, hence the leading dot and the Hidden filter.
        ASSERT_TRUE(Run(7, [&](int) {
            workFileSeen |= !QDir(dir.path()).entryList({".film-Temp.AVI.*"}, QDir::Files | QDir::Hidden).isEmpty();
        }));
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

// Unlike the parts of an AVI film, where the first has no number, the first picture already bears
// 0001.
TEST_F(VideoOutputTest, PictureSeriesNumberedFromOne)
{
    settings.FileFormat = FileFormatPictures;
    settings.PictureType = PictureTypePng;
    ASSERT_TRUE(Run(3));
    EXPECT_EQ(Files(), (QStringList{"film0001.PNG", "film0002.PNG", "film0003.PNG"}));
    for (int type : {PictureTypeTiff, PictureTypeTiffLzw, PictureTypeBmp, PictureTypeJpeg}) {
        settings.PictureType = type;
        // Both TIFF types end in .TIF, so each type gets its own prefix. Otherwise the file of one
        // type could satisfy the check for another.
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
    // The answers are used in turn: No at frame 2 lets the film go on, and Yes at frame 4 stops
    // it. A last frame of 4 shows that both were asked for.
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

// Each case checks which error flag is set. Where the message is checked, it must hold the full
// path of the target, not of a work file.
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
    // Frame 0 is written before frame 1 arrives one pixel too wide, so the empty folder below
    // shows that a film already begun is removed as well.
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
    // The code is set directly, past SetEncoder, so that the run itself has to find out that no
    // encoder fits.
    settings.Codec.Options.fccHandler = MakeFourCC('Q', 'Q', 'Q', 'Q');
    EXPECT_FALSE(Run(2));
    EXPECT_TRUE(action.CreateError);
    EXPECT_TRUE(Files().isEmpty());

    // A picture that cannot be written.
    messages->Shown.clear();
    // The unusable codec stays set, yet a picture series doesn't depend on it. The missing folder
    // is reported here as a write error on the first picture, where an AVI film reports a create
    // error.
    settings.FileFormat = FileFormatPictures;
    settings.Path = dir.filePath("missing/pic").toStdString();
    EXPECT_FALSE(Run(2));
    EXPECT_TRUE(action.WriteError);
    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_NE(messages->Shown[0].Text.find(settings.Path + "0001.TIF"), std::string::npos);
}

// The files of a folder with their content, hidden ones too (but a small
// disk's fillers).
std::map<QString, QByteArray> FolderFiles(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (name.startsWith(".filler-"))
            continue;
        QFile f(QDir(folder).filePath(name));
        // A file that can't be read is entered as "?", so it still shows up in a comparison
        // instead of passing for an empty or absent one.
        files[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }
    return files;
}

// Existing files of the same name are replaced. A failed ASSERT leaves only this helper: the test
// is marked as failed, but its caller carries on.
void PutFiles(const QString& folder, const std::map<QString, QByteArray>& files)
{
    for (const auto& [name, bytes] : files) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
}

// All message texts are joined, so a test can search them or print them without depending on how
// many were shown.
std::string Shown(const THeadlessMessageBoxes* messages)
{
    std::string all;
    for (const auto& m : messages->Shown)
        all += m.Text + "\n";
    return all;
}

// An older two-part film and files beside it that are no part of it.
const std::map<QString, QByteArray> OlderTwoPartFilm{{"film.AVI", "older part 1"},
                                                     {"film-2.AVI", "older part 2"}};
// These names come close to a part's name but break its form: a leading zero, a number 1, a
// lower-case extension or extra text. Keeping film-2.avi beside film-2.AVI needs a file system
// that tells case apart.
const std::map<QString, QByteArray> Neighbours{{"film-02.AVI", "a"}, {"film-1.AVI", "b"}, {"film-2.avi", "c"},
                                               {"filmy.AVI", "d"},   {"other.AVI", "e"},  {"film-2.AVI.txt", "f"}};

TEST_F(VideoOutputTest, AFilmOverAnOlderTwoPartFilmIsAllNewOrAllOld)
{
    REQUIRE_TOOL("ffprobe");
    settings.Width = 16;
    settings.Height = 8;
    output.PartLimitBytes = 16 * 8 * 3 * 3;  // three frames a part
    std::map<QString, QByteArray> before = OlderTwoPartFilm;
    before.insert(Neighbours.begin(), Neighbours.end());
    const struct {
        const char* what;
        int frames;
        int cancelAt;  // -1: none
        std::vector<std::pair<const char*, const char*>> parts;  // the new film's parts and frames
    } cases[] = {
        {"cancelled in part 2", 6, 4, {}},
        {"cancelled in part 1", 6, 1, {}},
        {"one part over two", 2, -1, {{"film.AVI", "2"}}},
        {"three parts over two", 7, -1, {{"film.AVI", "3"}, {"film-2.AVI", "3"}, {"film-3.AVI", "1"}}},
    };
    for (bool optimize : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (optimize ? " with a work file" : ""));
            // The folder is emptied and filled afresh for each case, so no case builds on the film
            // of the one before.
            for (const QString& name : Files())
                QFile::remove(dir.filePath(name));
            PutFiles(dir.path(), before);
            settings.Optimize = optimize;
            messages->Answers = {TMessageAnswer::Yes};
            // Frames 0 to 2 are part 1 and frames 3 to 5 part 2, so cancelling at 1 or 4 falls
            // inside the part named. A cancelAt of -1 matches no frame.
            const bool made = Run(c.frames, [&](int i) { action.Cancelled = i == c.cancelAt; });
            EXPECT_EQ(made, c.cancelAt < 0) << Shown(messages);
            std::map<QString, QByteArray> after = FolderFiles(dir.path());
            // A lost neighbour reads as empty bytes from the map and so fails the comparison.
            for (const auto& [name, bytes] : Neighbours)
                EXPECT_EQ(after[name], bytes) << name.toStdString();
            if (c.cancelAt >= 0) {
                EXPECT_EQ(after, before);
                continue;
            }
            // The count catches leftovers that the probes below would miss: with one part over two
            // it must be 6 + 1 = 7, so the older film-2.AVI has to be gone.
            EXPECT_EQ(after.size(), Neighbours.size() + c.parts.size());
            for (const auto& [part, frames] : c.parts)
                EXPECT_EQ(ProbeVideoStream(dir.filePath(part))["nb_read_frames"], frames) << part;
        }
}

TEST_F(VideoOutputTest, AFullDiskInPartTwoKeepsTheOlderFilmAndSaysWhy)
{
    TSmallDisk disk(1 << 20);
    REQUIRE_SMALL_DISK(disk);
    settings.Width = 64;
    settings.Height = 64;
    output.PartLimitBytes = 64 * 64 * 3 * 4;  // four frames (48 KiB) a part
    settings.Path = disk.FilePath("film").toStdString();
    PutFiles(disk.Path(), OlderTwoPartFilm);
    // A part holds 49,152 bytes of pixels. Two of them need 96 KiB, more than the 80 KiB left, so
    // the disk fills up while part 2 is written.
    disk.FillLeaving(80 * 1024);  // part 1 fits, part 2 does not
    EXPECT_FALSE(Run(10));
    EXPECT_TRUE(action.WriteError);
    const std::string shown = Shown(messages);
    // The message must name the part by its final name and give the system's reason.
    EXPECT_NE(shown.find(disk.FilePath("film-2.AVI").toStdString()), std::string::npos) << shown;
    EXPECT_NE(shown.find("No space left on device"), std::string::npos) << shown;
    EXPECT_EQ(FolderFiles(disk.Path()), OlderTwoPartFilm);

    // With room again the same film is written whole, in three parts.
    disk.Unfill();
    messages->Shown.clear();
    // Ten frames at four a part make parts of 4, 4 and 2.
    EXPECT_TRUE(Run(10)) << Shown(messages);
    const auto after = FolderFiles(disk.Path());
    EXPECT_EQ(after.size(), 3u);
    EXPECT_EQ(after.count("film-3.AVI"), 1u);
    EXPECT_NE(after.at("film-2.AVI"), OlderTwoPartFilm.at("film-2.AVI"));
}

// Two films written at once to one target: each run keeps its own work files,
// both succeed, and the film on disk is the whole film of the run that
// finished last.
TEST_F(VideoOutputTest, TwoWritersOnOneTargetLeaveTheLaterFilmWhole)
{
    REQUIRE_TOOL("ffprobe");
    settings.Width = 16;
    settings.Height = 8;
    struct TWriter {
        TAnimationOutputVideo output;
        TAnimationAction action;
        int frames;
    };
    for (bool longFinishesLast : {false, true}) {
        SCOPED_TRACE(longFinishesLast);
        TWriter longer{{}, {}, 5}, shorter{{}, {}, 2};
        // Both writers are opened before either writes a frame, and the frames then alternate, so
        // their work files exist side by side on the same target.
        for (TWriter* w : {&longer, &shorter}) {
            w->output.PartLimitBytes = 16 * 8 * 3 * 3;
            w->output.Prepare(settings, w->action);
            ASSERT_TRUE(w->output.Open(settings, w->action));
        }
        for (int i = 0; i < 5; ++i)
            for (TWriter* w : {&longer, &shorter})
                if (i < w->frames) {
                    PaintFrame(w->action.RenderView, settings.Width, settings.Height, i);
                    ASSERT_TRUE(w->output.WriteFrame(settings, w->action));
                }
        TWriter& first = longFinishesLast ? shorter : longer;
        TWriter& last = longFinishesLast ? longer : shorter;
        // The first writer is finished and cleaned up completely before the last one starts to
        // finish, which makes the order of the two commits certain.
        for (TWriter* w : {&first, &last}) {
            w->output.Finish(settings, w->action);
            w->output.Cleanup(settings, w->action);
            EXPECT_FALSE(w->action.HasFailed()) << Shown(messages);
        }
        // The longer film has parts of 3 and 2 frames, the shorter a single part of 2. When the
        // shorter finishes last, it must also remove the film-2.AVI that the longer one has just
        // put there.
        if (longFinishesLast) {
            EXPECT_EQ(Files(), (QStringList{"film-2.AVI", "film.AVI"}));
            EXPECT_EQ(ProbeVideoStream(dir.filePath("film.AVI"))["nb_read_frames"], "3");
            EXPECT_EQ(ProbeVideoStream(dir.filePath("film-2.AVI"))["nb_read_frames"], "2");
        } else {
            EXPECT_EQ(Files(), QStringList{"film.AVI"});
            EXPECT_EQ(ProbeVideoStream(dir.filePath("film.AVI"))["nb_read_frames"], "2");
        }
    }
}

// A run that dies in the middle of putting its parts in place: the next run
// in the folder finishes the commit, so the film is the killed run's whole.
TEST_F(VideoOutputTest, ARunKilledWhilePuttingItsPartsInPlaceIsFinishedByTheNext)
{
    REQUIRE_TOOL("ffprobe");
    settings.Width = 16;
    settings.Height = 8;
    output.PartLimitBytes = 16 * 8 * 3 * 3;
    PutFiles(dir.path(), OlderTwoPartFilm);
    PutFiles(dir.path(), {{"film-3.AVI", "older part 3"}});
    // Four frames make parts of 3 and 1. The throw stops the commit between two of its steps, so
    // neither the remaining renames nor the removal of the older part 3 takes place.
    output.CommitStep = [](const std::string& step) {
        if (step == "renamed 1")
            throw std::runtime_error("killed");
    };
    EXPECT_THROW(Run(4), std::runtime_error);
    // Part 2 is new, part 1 and 3 old: the film is torn until it is settled.
    EXPECT_EQ(FolderFiles(dir.path()).at("film.AVI"), OlderTwoPartFilm.at("film.AVI"));

    TAnimationOutputVideo next;
    TAnimationAction nextAction;
    // The next run has its own output and action and another film name, so the unfinished commit
    // must be found by the folder and not by the target. Prepare and Cleanup are enough, with no
    // film opened.
    settings.Path = dir.filePath("another").toStdString();
    next.Prepare(settings, nextAction);
    next.Cleanup(settings, nextAction);
    // The older film-3.AVI is gone as well: finishing a commit includes removing surplus parts.
    EXPECT_EQ(Files(), (QStringList{"film-2.AVI", "film.AVI"}));
    EXPECT_EQ(ProbeVideoStream(dir.filePath("film.AVI"))["nb_read_frames"], "3");
    EXPECT_EQ(ProbeVideoStream(dir.filePath("film-2.AVI"))["nb_read_frames"], "1");
}

TEST_F(VideoOutputTest, AFullDiskAtFrameSixteenKeepsTheOlderSeries)
{
    TSmallDisk disk(2 << 20);
    REQUIRE_SMALL_DISK(disk);
    settings.FileFormat = FileFormatPictures;
    settings.PictureType = PictureTypeBmp;
    settings.Width = 64;
    settings.Height = 64;  // 12,342 bytes a picture: four pages of the disk
    settings.Path = disk.FilePath("film").toStdString();
    std::map<QString, QByteArray> older;
    for (int n = 1; n <= 25; ++n)
        older[QString("film%1.BMP").arg(n, 4, 10, QChar('0'))] = "older picture " + QByteArray::number(n);
    PutFiles(disk.Path(), older);
    // Room for 15 pictures and the run's record, half a picture more.
    disk.FillLeaving(15 * 16384 + 4096 + 8192);
    EXPECT_FALSE(Run(25));
    EXPECT_TRUE(action.WriteError);
    const std::string shown = Shown(messages);
    EXPECT_NE(shown.find(disk.FilePath("film0016.BMP").toStdString()), std::string::npos) << shown;
    EXPECT_NE(shown.find("No space left on device"), std::string::npos) << shown;
    // Pictures 1 to 15 had room, yet their older versions must survive too, so no new picture may
    // replace an old one before the whole series is written.
    EXPECT_EQ(FolderFiles(disk.Path()), older);
}

TEST_F(VideoOutputTest, AShorterSeriesRemovesTheOlderSeriesSurplusPictures)
{
    settings.FileFormat = FileFormatPictures;
    settings.PictureType = PictureTypePng;
    std::map<QString, QByteArray> older;
    for (int n = 1; n <= 12; ++n)
        older[QString("film%1.PNG").arg(n, 4, 10, QChar('0'))] = "older";
    // This belongs to the older series although it lies far beyond picture 12, because numbers
    // above 9999 are written with five digits.
    older["film12345.PNG"] = "older";
    // None of these is a picture of the series: numbering starts at 1, 13 is written as 0013 and
    // not 00013, and the base name and the extension must match exactly, case included.
    const std::map<QString, QByteArray> others{{"film0000.PNG", "1"}, {"film00013.PNG", "2"}, {"film-0005.PNG", "3"},
                                               {"film0004.JPG", "4"}, {"film0004.png", "5"},  {"films0004.PNG", "6"}};
    PutFiles(dir.path(), older);
    PutFiles(dir.path(), others);
    ASSERT_TRUE(Run(3)) << Shown(messages);
    std::map<QString, QByteArray> after = FolderFiles(dir.path());
    for (const char* name : {"film0001.PNG", "film0002.PNG", "film0003.PNG"}) {
        EXPECT_TRUE(after[name].startsWith("\x89PNG")) << name;
        // With the three new pictures taken out, only the unrelated files may remain, which proves
        // that pictures 4 to 12 and 12345 were removed.
        after.erase(name);
    }
    EXPECT_EQ(after, others);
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
    // The caller drives the copy: each call moves at most MaxChunkSize bytes and returns the
    // percentage done so far. Ten bytes in chunks of 4, 4 and 2 give 40, 80 and 100.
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
    // For example, one byte of eight is 12.5 % and becomes 12, while three bytes are 37.5 % and
    // become 38.
    EXPECT_EQ(percents, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));
    files.MaxChunkSize = 4;
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), "0123456789");
    t.close();

    QFile e(dir.filePath("empty.bin"));
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    // An empty source has nothing remaining, so a copy loop would not run even once. BeginCopy and
    // EndCopy alone must still leave an empty target file.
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
    // QDir's name filters ignore case by default, so this listing would show any of the three
    // spellings that had been left behind.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.lay"}, QDir::Files), QStringList{});
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("d.txt")));
    EXPECT_TRUE(TFileModule::DeleteFileIfExists(dir.filePath("d.txt")));
    // The second call finds no file and still returns true: the result says that the file is
    // absent, not that this call deleted it.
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
    // The rectangle's corner lands on the target's (0, 0), so target (x, y) takes source (x - 10,
    // y + 1). Clipped to both rasters, target columns 10 to 14 receive source columns 0 to 4, and
    // rows 0 to 5 receive rows 1 to 6.
    CopyRectTo(source, -10, 1, 30, 20, target);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(target.GetPixelColor(x, 0), TColor(0xABCDEF)) << x;
    EXPECT_EQ(target.GetPixelColor(10, 0), TColor(0 + 100 * 1));
    EXPECT_EQ(target.GetPixelColor(14, 5), TColor(4 + 100 * 6));
    // Alpha travels with the colour: source (3, 2) arrives at (13, 1), while its left neighbour
    // keeps the opaque 255.
    EXPECT_EQ(target.GetAlpha(13, 1), 77);
    EXPECT_EQ(target.GetAlpha(12, 1), 255);
    // Nothing inside: the target is untouched.
    CopyRectTo(source, 25, 0, 5, 5, target);
    EXPECT_EQ(target.GetPixelColor(0, 0), TColor(0xABCDEF));
}

} // namespace
