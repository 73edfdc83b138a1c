// The studio's three file dialogs: what each asks (title, folder, preset name,
// filter, map preview) and what an answer or a cancel gives, answered by a
// test's dialogs; and Qt's dialogs themselves, driven as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "platform/BinaryStream.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "platform/widgets/ImageDialogs.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "studio/FileDialogs.h"
#include "tests/support/DialogDriving.h"
#include "studio/FileOperations.h"
#include "studio/StudioFileChoices.h"
#include "tests/support/CoreFixture.h"

namespace {

// Dialogs that record each request and hand back a preset answer let the first fixture test
// compare the questions field by field, without a window. The fixture points the global folders at
// a temporary directory and puts the old ones back in TearDown. The last fixture test uses the Qt
// dialogs instead: since those block until closed, the callback that will work in the dialog is
// queued first, then the choosing call is made, and the callback ends it with Return or Escape.
struct TAnsweringDialogs : TFileDialogs {
    std::vector<TFileDialogRequest> Asked;
    std::vector<bool> Saves;
    std::string Answer;
    std::string ChooseOpenFile(const TFileDialogRequest& request) override { return Record(request, false); }
    std::string ChooseSaveFile(const TFileDialogRequest& request) override { return Record(request, true); }
    // Both lists grow together, so Asked[i] and Saves[i] describe the same call. An empty Answer
    // plays the part of a cancelled dialog.
    std::string Record(const TFileDialogRequest& request, bool save)
    {
        Asked.push_back(request);
        Saves.push_back(save);
        return Answer;
    }
};

class FileDialogsTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The folders are read after the base SetUp and put back before the base TearDown, so the
        // base class sees its own values at both ends.
        savedMaps = MapsFolder;
        savedAnimations = AnimationsFolder;
        // The trailing slash matters, because the tests append bare file names to these folders.
        // Neither folder is created here; the first test depends on the animations folder being
        // absent.
        MapsFolder = dir.path().toStdString() + "/maps/";
        AnimationsFolder = dir.path().toStdString() + "/films/";
        // Each row holds a key, the German text and the English text. With Language 0 the tests
        // expect the English column.
        LocaleTable = {{"steOpenMap", "Karte öffnen", "Open map"},
                       {"steOpenAnimation", "Animation öffnen", "Open animation"},
                       {"steSaveAnimation", "Animation speichern", "Save animation"},
                       {"stePreview", "Vorschau", "Preview"},
                       {"steFileFilterMap", "Karten (*.OLR;*.TIF)|*.OLR;*.TIF", "Maps (*.OLR;*.TIF)|*.OLR;*.TIF"}};
        Language = 0;
    }
    void TearDown() override
    {
        MapsFolder = savedMaps;
        AnimationsFolder = savedAnimations;
        CoreFixture::TearDown();
    }

    QTemporaryDir dir;
    TAnsweringDialogs answering;
    std::string savedMaps, savedAnimations;
};

TEST_F(FileDialogsTest, EachDialogAsksItsOwnAndAnswersOrCancels)
{
    const struct {
        const char* title;
        std::string folder;
        const char* filter;
        bool preview, save;
        // The three choosers share one signature, so one loop can run them all. The string goes in
        // as the present name and comes out as the chosen path.
        std::function<bool(std::string&, TFileDialogs&)> choose;
    } cases[] = {
        {"Open map", MapsFolder, "Maps (*.OLR;*.TIF)|*.OLR;*.TIF", true, false, TFileModule::ChooseMapFile},
        {"Open animation", AnimationsFolder, TFileModule::AnimationFilter, false, false,
         TFileModule::ChooseAnimationFile},
        {"Save animation", AnimationsFolder, TFileModule::AnimationFilter, false, true, TFileModule::ChooseSaveFile},
    };
    // If the folder existed already, the check in the save case that it is a directory would prove
    // nothing.
    ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(AnimationsFolder)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Without clearing, index 0 would still hold the request of the previous case, and the
        // size check of 1 would fail from the second case on.
        answering.Asked.clear();
        answering.Saves.clear();
        answering.Answer = "/somewhere/Chosen.OLA";
        std::string name = "Tour";
        ASSERT_TRUE(c.choose(name, answering));
        EXPECT_EQ(name, "/somewhere/Chosen.OLA");
        ASSERT_EQ(answering.Asked.size(), 1u);
        const TFileDialogRequest& asked = answering.Asked[0];
        EXPECT_EQ(asked.Title, c.title);
        EXPECT_EQ(asked.Folder, c.folder);
        EXPECT_EQ(asked.Filter, c.filter);
        EXPECT_EQ(asked.MapPreview, c.preview);
        EXPECT_EQ(answering.Saves[0], c.save);
        // Only the save dialog presets a name.
        EXPECT_EQ(asked.FileName, c.save ? "Tour" : "");
        // The save dialog opens in the animations folder, made when it was not there.
        if (c.save)
            EXPECT_TRUE(QFileInfo(QString::fromStdString(AnimationsFolder)).isDir());

        // An empty answer must give false and leave the caller's name as it was, so a cancel never
        // wipes out the current file name.
        answering.Answer.clear();
        name = "Tour";
        EXPECT_FALSE(c.choose(name, answering));
        EXPECT_EQ(name, "Tour");
    }
    // With three bytes, position 0 is not the end, while position 3, just past the last byte, is.
    BinaryStream stream(QByteArray("abc"));
    EXPECT_FALSE(TFileModule::IsEndOfStream(stream));
    stream.Seek(3);
    EXPECT_TRUE(TFileModule::IsEndOfStream(stream));
}

TEST(QtDialogFilter, PatternsInBothCasesAndTheTextOnce)
{
    // Text and patterns alternate between bars. A pattern list already in the text is replaced
    // rather than repeated, and each pattern is followed by its other letter case, so "*.tif"
    // gives "*.tif *.TIF". A bare "*" has no letters and appears once. Groups are joined by ";;",
    // which Qt expects between filters.
    EXPECT_EQ(QtDialogFilter("Ormelind Animation (*.OLA)|*.OLA"), "Ormelind Animation (*.OLA *.ola)");
    EXPECT_EQ(QtDialogFilter("Maps|*.OLR;*.tif|All|*"), "Maps (*.OLR *.olr *.tif *.TIF);;All (*)");
    EXPECT_EQ(QtDialogFilter(""), "");
}

// Acts on the file dialog as soon as it shows.
void WhenDialogShows(std::function<void(QFileDialog&)> act) { WhenModalShows<QFileDialog>(std::move(act)); }

// Types the name into the dialog's name field and presses Enter.
void TypeAndConfirm(QFileDialog& dialog, const QString& name)
{
    // This is the object name of the name field in Qt's own file dialog. A native system dialog
    // has no such child, and the assertion would then end this helper before it types.
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

TEST_F(FileDialogsTest, QtDialogsOpenInTheFolderWithTheFilterAndTakeTheChosenFile)
{
    TQtFileDialogs dialogs;
    // The dialogs are to open in these folders and files are written into them below, so both must
    // exist first.
    QDir().mkpath(QString::fromStdString(AnimationsFolder));
    QDir().mkpath(QString::fromStdString(MapsFolder));
    const QString film = QString::fromStdString(AnimationsFolder) + "Tour.ola";
    QFile(film).open(QIODevice::WriteOnly);

    // Open: the file typed in any letter case of its extension.
    std::string name;
    // Queued before the blocking call further down, which returns only after this callback has
    // confirmed a name. That is also why capturing locals by reference works.
    WhenDialogShows([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Open animation");
        EXPECT_EQ(dialog.directory().absolutePath() + "/", QString::fromStdString(AnimationsFolder));
        EXPECT_EQ(dialog.nameFilters(), QStringList{"Ormelind Animation (*.OLA *.ola)"});
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        TypeAndConfirm(dialog, "Tour.ola");
    });
    // As the main window asks.
    TQtStudioFileChoices studio(nullptr);
    ASSERT_TRUE(studio.ChooseAnimationFile(name));
    EXPECT_EQ(QString::fromStdString(name), film);

    // Save: the preset name, no question about the existing file (the main window asks).
    WhenDialogShows([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Save animation");
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        // The chooser gets a full path, but the field shows just the file part. Return accepts it,
        // and folder and name are joined to the same full path again.
        EXPECT_EQ(edit->text(), "Tour.ola");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    name = film.toStdString();
    ASSERT_TRUE(TFileModule::ChooseSaveFile(name, dialogs));
    EXPECT_EQ(QString::fromStdString(name), film);

    // The map dialog previews a map document's picture; Escape cancels.
    const QString map = QString::fromStdString(MapsFolder) + "Alps.OLR";
    QFile doc(map);
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    // The length is given explicitly: the byte with value 1 and the four characters of ".PNG" make
    // 5. The preview is expected to lead from this document to Alps.PNG beside it.
    doc.write("\x01.PNG", 5);
    // Closing writes the buffered bytes to disk, so the preview reads a complete document.
    doc.close();
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(MapsFolder) + "Alps.PNG");
    // A TIFF map picture, previewed by the program's own reader.
    TRG tiff;
    // The size differs from the 4 x 4 picture, so the size label tells which of the two pictures
    // is being shown.
    tiff.Allocate(6, 3, rgkRGB);
    tiff.Clear(TColor(0x203040), false);
    SavePictureFile(tiff, QString::fromStdString(MapsFolder) + "Rhine.tif");
    WhenDialogShows([&](QFileDialog& dialog) {
        auto* images = qobject_cast<TOpenImageDialog*>(&dialog);
        ASSERT_NE(images, nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Open map");
        EXPECT_TRUE(images->MapStyle);
        // Called directly rather than by selecting a row, so the check does not wait for the
        // dialog's list to fill.
        images->SelectionChanged(map);
        EXPECT_EQ(images->ShownFile(), QString::fromStdString(MapsFolder) + "Alps.PNG");
        // The preview panel shows the labelled preview switch and the size, nothing unlabelled.
        QStringList shown;
        for (QWidget* w : dialog.findChild<QWidget*>("PreviewPane")->findChildren<QWidget*>())
            if (w->isVisible() && w != images->PreviewLabel)
                shown << w->metaObject()->className();
        // Sorted so that the comparison does not depend on the order in which the children were
        // created.
        shown.sort();
        EXPECT_EQ(shown, (QStringList{"QCheckBox", "QLabel"}));
        EXPECT_EQ(images->PreviewCheck->text(), "Preview");
        EXPECT_EQ(images->SizeLabel->text(), "4 x 4");
        images->SelectionChanged(QString::fromStdString(MapsFolder) + "Rhine.tif");
        EXPECT_EQ(images->SizeLabel->text(), "6 x 3");
        EXPECT_FALSE(images->PreviewLabel->pixmap().isNull());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    name = "kept";
    EXPECT_FALSE(TFileModule::ChooseMapFile(name, dialogs));
    EXPECT_EQ(name, "kept");
}

} // namespace
