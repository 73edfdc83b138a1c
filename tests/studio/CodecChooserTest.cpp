// The codec chooser: the codecs offered are exactly those that write a film of
// the size and rate here (each offered one checked by ffprobe), the probe files
// are gone afterwards, and the chooser answered with real clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>

#include "platform/AviFileWriter.h"
#include "studio/CodecChooser.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/ExternalTools.h"

namespace {

// Leaves out the uncompressed entry, which has no encoder to compare. As a set it also merges
// repeated names, so its size is the number of different encoders.
std::set<std::string> Encoders(const std::vector<TAVICodec>& choices)
{
    std::set<std::string> names;
    for (const TAVICodec& c : choices)
        if (!c.IsUncompressedHandler())
            names.insert(c.EncoderName());
    return names;
}

// Acts on the chooser as soon as it shows.
void WhenChooserShows(std::function<void(TCodecChooserForm&)> act)
{
    // Must be called before ChooseAVICodec, which blocks until the chooser closes; the timer then
    // fires inside the dialog's own event loop. While no modal window is up, or a different one,
    // it arms itself again. The action is copied into the timer, but whatever it captures by
    // reference has to live until the chooser has closed.
    QTimer::singleShot(5, [act] {
        if (auto* form = qobject_cast<TCodecChooserForm*>(QApplication::activeModalWidget()))
            act(*form);
        else
            WhenChooserShows(act);
    });
}

// Sends a mouse press and release to a spot inside the button, so the click takes the same way as
// a user's and does not merely call the slot.
void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); }

class CodecChooserTest : public CoreFixture {
protected:
    // A new directory for each test, deleted with the fixture, so any file found in it came from
    // the test itself.
    QTemporaryDir dir;
    // Only the start of a path: the extension is passed separately as ".AVI".
    QString Base() const { return dir.filePath("Temp"); }
};

TEST_F(CodecChooserTest, OffersWhatWritesAFilmOfTheSizeAndNothingElse)
{
    const std::vector<TAVICodec> even = ProbeAviCodecs(64, 40, 25000, Base(), ".AVI");
    // Hidden files are listed too, so a leftover whose name starts with a dot would also be found.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "probe files are deleted";
    ASSERT_FALSE(even.empty());
    // The uncompressed entry comes first, and the chooser tests below count on it being row 0.
    EXPECT_TRUE(even[0].IsUncompressedHandler());
    EXPECT_EQ(even[0].Name, "steUncompressed");
    const std::set<std::string> evenNames = Encoders(even);
    for (const char* expected : {"mjpeg", "libx264", "mpeg4", "ffv1"})
        EXPECT_TRUE(evenNames.count(expected)) << expected;
    // Each entry tells its encoder apart: its description and its name, no
    // two entries alike.
    std::set<std::string> texts;
    for (const TAVICodec& c : even) {
        if (c.IsUncompressedHandler())
            continue;
        EXPECT_NE(c.Name.find(" (" + c.EncoderName() + ")"), std::string::npos) << c.Name;
        // The brackets and the space before them take three characters, so anything longer than
        // the encoder name plus 3 has a description in front.
        EXPECT_GT(c.Name.size(), c.EncoderName().size() + 3) << c.Name;
        // The second member of insert's result is false when the text was already in the set.
        EXPECT_TRUE(texts.insert(c.Name).second) << c.Name << " twice";
    }

    // Encoders of 4:2:0 pictures need even sizes: at an odd size fewer are offered.
    const std::set<std::string> oddNames = Encoders(ProbeAviCodecs(33, 17, 25000, Base(), ".AVI"));
    EXPECT_FALSE(oddNames.count("libx264"));
    EXPECT_TRUE(oddNames.count("ffv1"));
    EXPECT_LT(oddNames.size(), evenNames.size());
    // A width of 0 rules out every encoder. Whether the uncompressed entry is still offered is not
    // tested, since Encoders drops it.
    EXPECT_EQ(Encoders(ProbeAviCodecs(0, 40, 25000, Base(), ".AVI")).size(), 0u);

    // Every codec offered writes a film ffprobe reads whole, tagged with its handler code.
    if (!HAVE_TOOL("ffprobe"))
        return;
    // Uses the same 64 by 40 size the codecs were probed with, because an offer holds only for its
    // size and rate.
    for (const TAVICodec& c : even) {
        if (c.IsUncompressedHandler())
            continue;
        SCOPED_TRACE(c.EncoderName());
        const QString file = dir.filePath("probe.avi");
        TAviStreamSpec spec;
        spec.Width = 64;
        spec.Height = 40;
        spec.Compressed = true;
        spec.Encoder = c.EncoderName();
        spec.Handler = c.Options.fccHandler;
        // One 32-bit value per pixel, so a row is 64 * 4 = 256 bytes, the stride given to
        // WriteFrame.
        std::vector<uint32_t> frame(64 * 40);
        {
            // The inner block destroys the writer before ffprobe opens the file and before the
            // file is removed.
            auto writer = CreateAviFileWriter(file.toStdString(), spec);
            // Each frame is 8 brighter in all three colour bytes: 0x336699, 0x3B6EA1, 0x4376A9. No
            // byte overflows into its neighbour.
            for (uint32_t i = 0; i < 3; ++i) {
                // Frames that differ: some codecs store a repeated frame as nothing.
                std::fill(frame.begin(), frame.end(), 0x336699 + 0x080808 * i);
                ASSERT_TRUE(writer->WriteFrame(reinterpret_cast<const uint8_t*>(frame.data()), 64 * 4));
            }
            // Closing can fail even when every frame was accepted, so its result is checked before
            // the file is read.
            ASSERT_TRUE(writer->Close()) << writer->Error();
        }
        // With -count_frames ffprobe reads the stream through and counts, so the 3 does not come
        // from the file's header. The nw=1 option leaves out the section lines, and the output is
        // just the three fields compared below.
        const ToolResult r = RunTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                                 "-show_entries", "stream=codec_tag_string,width,nb_read_frames",
                                                 "-of", "default=nw=1", file});
        EXPECT_EQ(r.Out.trimmed().toStdString(),
                  "codec_tag_string=" + FourCCText(c.Options.fccHandler) + "\nwidth=64\nnb_read_frames=3")
            << r.Err.toStdString();
        // The next codec writes to the same name and must not find this film there.
        QFile::remove(file);
    }
}

TEST_F(CodecChooserTest, TheChooserTakesTheClickedCodecAndCancelKeepsTheOld)
{
    TAVICodec codec = UncompressedAviCodec();
    int offered = 0;
    // Runs while ChooseAVICodec below is waiting, so the local variables captured by reference are
    // still alive.
    WhenChooserShows([&](TCodecChooserForm& form) {
        offered = form.CodecList->count();
        // Uncompressed is the codec passed in, and it is row 0.
        EXPECT_EQ(form.Chosen(), 0);  // the codec of entry is selected
        // No entry is cut: the encoder names stand at their ends.
        const QFontMetrics metrics(form.CodecList->font());
        for (int i = 0; i < form.CodecList->count(); ++i)
            EXPECT_LE(metrics.horizontalAdvance(form.CodecList->item(i)->text()),
                      form.CodecList->viewport()->width())
                << form.CodecList->item(i)->text().toStdString();
        // Searches by part of the text, because the encoder name follows the description in each
        // entry.
        const auto items = form.CodecList->findItems("Motion JPEG", Qt::MatchContains);
        ASSERT_FALSE(items.isEmpty());
        form.CodecList->setCurrentItem(items[0]);
        Click(form.OkButton);
    });
    ASSERT_TRUE(ChooseAVICodec(codec, nullptr, 25000, 64, 40, Base(), ".AVI"));
    // The uncompressed entry and at least three encoders.
    EXPECT_GT(offered, 3);
    EXPECT_EQ(codec.EncoderName(), "mjpeg");
    // Taking a codec sets its handler code along with the encoder.
    EXPECT_EQ(FourCCText(codec.Options.fccHandler), "MJPG");
    EXPECT_NE(codec.Name.find("Motion JPEG"), std::string::npos);

    const TAVICodec before = codec;
    WhenChooserShows([&](TCodecChooserForm& form) {
        // The chooser opens on the codec handed in, which is now the one chosen in the first
        // round.
        EXPECT_NE(form.CodecList->currentItem()->text().indexOf("Motion JPEG"), -1);
        // Moves the selection before cancelling; otherwise a cancel that took over the selected
        // row would go unnoticed.
        form.CodecList->setCurrentRow(0);
        Click(form.CancelButton);
    });
    EXPECT_FALSE(ChooseAVICodec(codec, nullptr, 25000, 64, 40, Base(), ".AVI"));
    EXPECT_TRUE(codec.Equals(before));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(CodecChooserTest, EachSizeAndRateIsProbedOnceInARunWithItsProgressShown)
{
    // Answers are remembered for the whole run, so one left by an earlier test for 64 by 40 would
    // keep the prober below from being called.
    ForgetOfferedAviCodecs();
    // AviCodecProber gives access to the stored prober itself, so assigning to it replaces the
    // real one; this copy is for putting it back.
    const TCodecProber real = AviCodecProber();
    struct TAsked { int32_t width, height, rate; };
    std::vector<TAsked> probes;
    bool progressShown = false;
    // Stands in for the slow probing: it notes what was asked, reports two steps and returns two
    // codecs. It refers to local variables of this test, so it must be replaced again before the
    // test ends.
    AviCodecProber() = [&](int32_t width, int32_t height, int32_t rate, const QString&, const QString&,
                           const TCodecProbeProgress& progress) {
        probes.push_back({width, height, rate});
        // The progress window has to be visible by the time this call returns, since the search
        // follows at once.
        progress(1, 2);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "CodecProbeProgress" && w->isVisible())
                progressShown = true;
        progress(2, 2);
        TAVICodec mjpeg;
        mjpeg.SetEncoder("mjpeg");
        mjpeg.Name = "Motion JPEG (mjpeg)";
        return std::vector<TAVICodec>{UncompressedAviCodec(), mjpeg};
    };
    // Opens the chooser, counts its entries and cancels, so one call is one request and no codec
    // is changed.
    auto choose = [&](int32_t rate, int32_t width, int32_t height) {
        TAVICodec codec = UncompressedAviCodec();
        int offered = 0;
        WhenChooserShows([&](TCodecChooserForm& form) {
            offered = form.CodecList->count();
            Click(form.CancelButton);
        });
        EXPECT_FALSE(ChooseAVICodec(codec, nullptr, rate, width, height, Base(), ".AVI"));
        return offered;
    };
    // The first request probes and shows its progress; the same size and rate
    // again takes the answer; another size or rate probes again.
    EXPECT_EQ(choose(25000, 64, 40), 2);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(choose(25000, 64, 40), 2);
    EXPECT_EQ(probes.size(), 1u);
    EXPECT_EQ(choose(29970, 64, 40), 2);
    EXPECT_EQ(choose(25000, 64, 48), 2);
    EXPECT_EQ(choose(25000, 66, 40), 2);
    // Three other requests came in between, yet the first answer is still there: more than the
    // latest one is remembered. Six requests thus make four probes.
    EXPECT_EQ(choose(25000, 64, 40), 2);
    // Stops here when the count is wrong, because the lines below index into the list.
    ASSERT_EQ(probes.size(), 4u);
    EXPECT_EQ(probes[1].rate, 29970);
    EXPECT_EQ(probes[2].height, 48);
    EXPECT_EQ(probes[3].width, 66);
    AviCodecProber() = real;
    // Drops the made-up answers too, or a later test asking for the same size and rate would be
    // offered just these two codecs.
    ForgetOfferedAviCodecs();
}

} // namespace
