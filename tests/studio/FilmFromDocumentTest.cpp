// Films made through the film dialog from a real animation document: a map
// document drawn from the fixture world, its ".OLA" written and read back and
// drawn again, the codec chosen in the chooser and Start clicked; the AVI
// checked by ffprobe, the Flash film by the independent SWF parsers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

#include "core/document/MapDocument.h"
#include "platform/BinaryStream.h"
#include "core/settings/Folders.h"
#include "platform/Places.h"
#include "studio/AnimationFilmTarget.h"
#include "studio/AnimationMapFlash.h"
#include "studio/CodecChooser.h"
#include "studio/MakeFilm.h"
#include "studio/SettingsFile.h"
#include "tests/core/objects/SampleObjects.h"
#include "tests/flash/SwfCheckTools.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/GeoDataFolders.h"
#include "tests/support/MapRunFixture.h"

namespace {

// SetUp draws up a small map document, turns it into an animation and saves that as World.OLA;
// each test loads this file and makes a film from it through the dialog. The dialogs block while
// open, so every click is queued beforehand with WhenShown. This string is handed to
// LoadVectorMapData by each SetUp and lives outside the fixture, so it lasts from one test to the
// next until the suite ends.
std::string LoadedFolder;

// Acts on the first visible window of the type once the event loop runs.
template <typename T>
void WhenShown(std::function<void(T&)> act)
{
    // Looks again every 5 ms until a visible window of the type turns up, then acts once and
    // stops. The action is captured by value because the function that queued it has returned by
    // the time the timer fires.
    QTimer::singleShot(5, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<T*>(w); form && form->isVisible()) {
                act(*form);
                return;
            }
        WhenShown<T>(act);
    });
}

// The click lands near the left edge at half height, where a check box has its indicator. The
// middle of a wide box may lie beyond its text, where a click does nothing.
void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); }

class FilmFromDocumentTest : public MapRunFixture {
protected:
    FilmFromDocumentTest() : MapRunFixture(true) {}

    // Runs once after the last test of the suite. Data and folder name are cleared together, so
    // the name never refers to data that is gone.
    static void TearDownTestSuite()
    {
        ClearGlobalGeoData();
        LoadedFolder.clear();
    }

    void SetUp() override
    {
        MapRunFixture::SetUp();
        // The program's places: codec probes go to the process's temporary folder.
        platform::InstallPlaces(std::make_unique<platform::TStandardPlaces>(dir.path().toStdString(), true));
        ASSERT_TRUE(HasVectorMapData(FixtureDataFolder())) << FixtureDataFolder();
        LoadVectorMapData(FixtureDataFolder(), LoadedFolder);
        Rec().MapWidth = 96;
        Rec().MapHeight = 48;
        Rec().LandSource = 2;
        Rec().SeaSource = 2;
        Rec().LandShading = 0;
        Rec().SeaShading = 0;
        MapObjects->AddCopy(*samples::Path(4));
        MapObjects->AddCopy(*samples::Text("Alps"));
        MapObjects->AddCopy(*samples::Symbol());
        const std::string folder = dir.path().toStdString() + "/";
        BinaryStream map;
        WriteMapDocument(CurrentMapSettings(), map, true, *MapObjects);
        map.SaveToFile(QString::fromStdString(folder + "World.OLR"));

        // The document as the new-animation command makes it, 64 x 40, 1 s at 25 fps.
        TAnimationMapVideo made;
        ASSERT_TRUE(NewAnimationFromMapDocument(made, folder + "World.OLR", folder, true)) << made.LastError;
        made.Settings.Width = 64;
        made.Settings.Height = 40;
        // One second at 25 frames per second gives the 25 frames that both tests later count in
        // the finished film.
        made.Settings.Duration.FrameRate = 25;
        made.Settings.Duration.SetSeconds(1);
        made.Settings.Optimize = false;
        document = folder + "World.OLA";
        ASSERT_TRUE(made.SaveToFile(document)) << made.LastError;
    }

    void TearDown() override
    {
        // The installed places point into the temporary directory, so they are taken out while
        // that directory still exists.
        platform::InstallPlaces(nullptr);
        MapRunFixture::TearDown();
    }

    QTemporaryDir dir;
    std::string document;
};

TEST_F(FilmFromDocumentTest, TheFilmDialogMakesTheDocumentsFilmWithTheChosenCodec)
{
    TAnimationMapVideo doc;
    ASSERT_TRUE(doc.LoadFromFile(document, true)) << doc.LastError;
    ASSERT_FALSE(doc.Map.Raster.IsEmpty());

    TMakeFilmForm form;
    UseAviCodecChooser(*form.FileFrame);
    int offered = 0;
    // The callbacks are nested because the dialogs are. The chooser's callback must be queued
    // before the click on the compression box, since that click opens the chooser and comes back
    // only when it is closed.
    WhenShown<TMakeFilmForm>([&](TMakeFilmForm& shown) {
        WhenShown<TCodecChooserForm>([&](TCodecChooserForm& chooser) {
            offered = chooser.CodecList->count();
            const auto items = chooser.CodecList->findItems("Motion JPEG", Qt::MatchContains);
            ASSERT_FALSE(items.isEmpty());
            chooser.CodecList->setCurrentItem(items[0]);
            Click(chooser.OkButton);
        });
        Click(shown.FileFrame->CompressedBox);  // no codec yet: the chooser opens
        EXPECT_NE(shown.FileFrame->CodecEdit->text().indexOf("Motion JPEG"), -1);
        Click(shown.StartButton);
    });
    // Blocks until the queued clicks have started the film and the dialog has closed. The
    // document's settings and the film file are checked only after that.
    EXPECT_TRUE(form.Execute(FilmTargetOf(doc)));
    EXPECT_GT(offered, 3);
    EXPECT_TRUE(doc.Settings.Compressed);
    EXPECT_EQ(doc.Settings.Codec.EncoderName(), "mjpeg");
    // Shown[0] is read only when the expectation fails, that is, when there is at least one
    // message, so an empty list is never indexed.
    EXPECT_TRUE(messages->Shown.empty()) << messages->Shown[0].Text;

    const QString film = QString::fromStdString(doc.FilmFileName());
    EXPECT_EQ(film, dir.filePath("World.AVI"));
    ASSERT_TRUE(QFile::exists(film));
    // Trying out codecs writes temporary files, and none of them may be left once the film is
    // made.
    EXPECT_TRUE(QDir(QString::fromStdString(ProcessTempFolder())).entryList({"Temp*"}, QDir::Files).isEmpty());
    REQUIRE_TOOL("ffprobe");
    // With -count_frames ffprobe decodes the stream and counts what it reads, so the 25 frames are
    // counted in the data, not taken from the header.
    const ToolResult r = RunTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                             "stream=codec_name,codec_tag_string,width,height,r_frame_rate,nb_read_frames",
                                             "-of", "default=nw=1", film});
    EXPECT_EQ(r.Out.trimmed().toStdString(),
              "codec_name=mjpeg\ncodec_tag_string=MJPG\nwidth=64\nheight=40\nr_frame_rate=25/1\nnb_read_frames=25")
        << r.Err.toStdString();
}

TEST_F(FilmFromDocumentTest, TheFilmDialogMakesAFlashFilmWithTheJpegOption)
{
    TAnimationMapVideo video;
    ASSERT_TRUE(video.LoadFromFile(document, true)) << video.LastError;
    TAnimationMapFlash doc;
    // The saved document is read as a video animation, and the Flash one takes its content over
    // from there.
    doc.Assign(video);

    TMakeFilmForm form;
    UseAviCodecChooser(*form.FileFrame);
    WhenShown<TMakeFilmForm>([&](TMakeFilmForm& shown) {
        // The dialog adapts to the document: for Flash the JPEG option takes part and the quality
        // option is hidden.
        EXPECT_TRUE(shown.QualityCheckBox->isHidden());
        ASSERT_FALSE(shown.JPEGCheckBox->isHidden());
        Click(shown.JPEGCheckBox);
        Click(shown.StartButton);
    });
    EXPECT_TRUE(form.Execute(FilmTargetOf(doc)));
    EXPECT_TRUE(doc.Settings.FlashJpeg);
    const QString movie = dir.filePath("World.SWF");
    ASSERT_TRUE(QFile::exists(movie));
    EXPECT_TRUE(QFile::exists(dir.filePath("World.HTML")));
    // Without the SWF parsers the test ends here, having checked only the setting and that both
    // files exist.
    if (!HaveSwfCheck())
        return;
    const QJsonObject check = SwfCheck(movie);
    EXPECT_TRUE(check["errors"].toArray().isEmpty()) << QJsonDocument(check).toJson().toStdString();
    EXPECT_EQ(check["header"].toObject()["frameCount"].toInt(), 25);
    int jpegs = 0;
    // Tags with code 21 are counted as JPEG pictures. One of them for 25 frames shows that the map
    // is stored once and not again for each frame.
    for (const auto& tag : check["tags"].toArray())
        if (tag.toObject()["code"].toInt() == 21)
            ++jpegs;
    EXPECT_EQ(jpegs, 1);  // the map picture
}

} // namespace
