/*
 * Drives the picture style dialog as a user would and checks what reaches the style object
 * afterwards. The steps of a test are queued before the blocking Execute call and run inside its
 * event loop, where they type, click and look at the dialog's working copy. After Execute returns,
 * the test compares the caller's style with its earlier state or with the typed values. File
 * dialogs are replaced through the global StyleFileChooser, which the fixture puts back together
 * with PicturesFolder.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "ui/PictureStyleDialog.h"
#include "ui/StyleFiles.h"
#include "core/graphics/RasterImage.h"
#include "platform/BinaryStream.h"
#include "core/settings/Folders.h"
#include "platform/widgets/BMSpinEdit.h"
#include "platform/widgets/ColorPickCombo.h"
#include "tests/support/CoreFixture.h"

namespace {

// An opaque raster, blue left of the middle and yellow right of it.
std::unique_ptr<TRG> TwoColours(int w, int h)
{
    auto r = std::make_unique<TRG>();
    // Colours are in blue-green-red order: 0x00FFFF is yellow and 0xFF0000 is blue. The yellow
    // fill has to come first, because the blue rectangle then covers the left half of it.
    r->Allocate(w, h, rgkRGB);
    r->Fill(0x00FFFF);
    r->FillRectColor(0, 0, w / 2, h, 0xFF0000);
    return r;
}

// A landscape picture object of 300 x 200 shown at 150 x 100, fixed aspect.
std::unique_ptr<TBild> Landscape(int w = 300, int h = 200)
{
    auto style = std::make_unique<TBild>();
    style->SetRaster(TwoColours(w, h));
    // Has to follow SetRaster, since it concerns the raster just set.
    style->UpdateTransparency();
    style->Width = 150;
    style->Height = 100;
    style->KeepAspect = 1;
    style->NaturalSize = 0;
    // The two sizes, the distance and the opacity all differ, so a control that wrote into a
    // neighbouring field would show up in the comparisons.
    style->FrameSize = 2;
    style->FrameColor = 0x0000FF;
    style->BorderSize = 1;
    style->BorderColor = 0x00FF00;
    style->ShadowDistance = 3;
    style->ShadowOpacity = 40;
    return style;
}

// Serialises the style so that two states can be compared in one step, over all that
// WriteBildStyle writes, instead of field by field.
QByteArray Bytes(const TBild& style)
{
    BinaryStream out;
    WriteBildStyle(out, style);
    return out.Data();
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// Selecting everything first makes the keys replace the old value. Without it, "5" would be added
// to the "2" already there.
void Type(QSpinBox* spin, const QString& text)
{
    spin->selectAll();
    QTest::keyClicks(spin, text);
}

// The keys go to the inner line edit. The selection takes in the " %" suffix too, so "40 %"
// becomes a plain "66", which the control must accept without its unit.
void Type(TBMSpinEdit* spin, const QString& text)
{
    spin->Edit()->selectAll();
    QTest::keyClicks(spin->Edit(), text);
}

// Gives each test a fresh dialog, a temporary folder with a 40 x 80 portrait, and a way to run
// steps while the dialog is open. The globals a test may change are saved in SetUp and restored in
// TearDown.
class PictureStyleDialogTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        dialog = std::make_unique<TBildAuswahlDialog>();
        savedChooser = StyleFileChooser();
        savedFolder = PicturesFolder;
        QImage portrait(40, 80, QImage::Format_RGB32);
        portrait.fill(QColor(200, 30, 30));
        portraitFile = dir.filePath("Portrait.png");
        portrait.save(portraitFile);
    }
    void TearDown() override
    {
        // The chooser set by AnswerPictures holds a pointer to this fixture, so it must be
        // replaced before the fixture goes away.
        StyleFileChooser() = savedChooser;
        PicturesFolder = savedFolder;
        // The dialog was created after the base SetUp and is destroyed before the base TearDown,
        // so it lives entirely within the base fixture's set-up state.
        dialog.reset();
        CoreFixture::TearDown();
    }

    // Shows the dialog for the style, performs the steps in it and returns Execute's result: 1 for
    // OK, 2 for Cancel or closing. The timer must be started before Execute, which does not return
    // until the dialog is closed. Capturing by reference works because the steps run while this
    // call is still active.
    int Run(TBild& style, const std::function<void()>& steps)
    {
        QTimer::singleShot(0, dialog.get(), [&] {
            steps();
            // Steps that do not close the dialog would leave Execute waiting forever. A failed
            // ASSERT inside the steps returns just from their lambda, so it ends up here as well.
            if (dialog->isVisible())
                Click(dialog->CancelButton);
        });
        return dialog->Execute(style);
    }

    // Makes the file dialog answer with this file at once. Requests for style files get the same
    // answer but are not counted.
    void AnswerPictures(const QString& file)
    {
        StyleFileChooser() = [this, file](QWidget*, const TStyleFileRequest& r) {
            if (r.Picture)
                ++pictureRequests;
            return file;
        };
    }

    QTemporaryDir dir;
    QString portraitFile;
    int pictureRequests = 0;
    // One dialog serves all Run calls of a test, so those tests also show that nothing is left
    // over from the previous Execute.
    std::unique_ptr<TBildAuswahlDialog> dialog;
    TStyleFileChooser savedChooser;
    std::string savedFolder;
};

} // namespace

// OK without edits must write back identical bytes, and Cancel must drop both a typed value and a
// newly loaded picture.
TEST_F(PictureStyleDialogTest, OkWithoutChangesAndCancelAfterEditsKeepTheStyle)
{
    auto style = Landscape();
    const QByteArray before = Bytes(*style);
    EXPECT_EQ(Run(*style, [&] { Click(dialog->OKButton); }), 1);
    EXPECT_EQ(Bytes(*style), before);
    EXPECT_FALSE(dialog->Picture);  // the working copy is freed

    AnswerPictures(portraitFile);
    EXPECT_EQ(Run(*style,
                  [&] {
                      Type(dialog->FrameSizeSpinEdit, "7");
                      Click(dialog->LoadGraphicButton);
                      // Shows that the picture really was loaded into the working copy; otherwise
                      // the unchanged style below would prove nothing.
                      EXPECT_EQ(dialog->Picture->PictureWidth(), 40);
                      Click(dialog->CancelButton);
                  }),
              2);
    EXPECT_EQ(Bytes(*style), before);
    EXPECT_EQ(style->Raster->Width(), 300);
    // Closing the window counts as Cancel.
    EXPECT_EQ(Run(*style, [&] { dialog->reject(); }), 2);
    EXPECT_EQ(Bytes(*style), before);
}

// Values typed into the controls must arrive in their own fields, while the untouched border
// colour and object size stay as they were.
TEST_F(PictureStyleDialogTest, TheControlsWriteFrameBorderAndShadow)
{
    auto style = Landscape();
    QColor frame;
    Run(*style, [&] {
        EXPECT_EQ(dialog->FrameSizeSpinEdit->value(), 2);
        EXPECT_EQ(dialog->ShadowTransparencyBMSpinEdit->Text(), "40 %");
        Type(dialog->FrameSizeSpinEdit, "5");
        Type(dialog->BorderSizeSpinEdit, "4");
        Type(dialog->AltitudeSpinEdit, "9");
        Type(dialog->ShadowTransparencyBMSpinEdit, "66");
        dialog->FrameColorPickCombo->setFocus();
        // The Down key moves the colour list to another entry. The colour is read before OK and
        // compared with the style after the dialog has closed.
        QTest::keyClick(dialog->FrameColorPickCombo, Qt::Key_Down);
        frame = dialog->FrameColorPickCombo->SelectedColor();
        Click(dialog->OKButton);
    });
    EXPECT_EQ(style->FrameSize, 5);
    EXPECT_EQ(style->BorderSize, 4);
    EXPECT_EQ(style->ShadowDistance, 9);
    EXPECT_EQ(style->ShadowOpacity, 66);
    EXPECT_NE(frame, QColor(Qt::blue));
    EXPECT_EQ(style->FrameColor, FromQColor(frame));
    EXPECT_EQ(style->BorderColor, 0x00FF00);
    // The working copy has the preview's size while the dialog is open; that size must not be
    // written back.
    EXPECT_EQ(style->Width, 150);
    EXPECT_EQ(style->Height, 100);
}

// Three sizes are involved: the object's 900 x 600, the preview's 120 x 80 and the raster's 3000 x
// 2000. After OK the first and the last must be unchanged.
TEST_F(PictureStyleDialogTest, ALargePictureIsPreviewedSmallAndKeepsItsFullRaster)
{
    auto style = Landscape(3000, 2000);
    style->Width = 900;
    style->Height = 600;
    Run(*style, [&] {
        // The longer side is brought to 120, so the height is 2000 * 120 / 3000 = 80. The reduced
        // raster has twice that size, 240 x 160.
        EXPECT_EQ(dialog->Picture->Width, 120);
        EXPECT_EQ(dialog->Picture->Height, 80);
        EXPECT_EQ(dialog->Picture->PreviewQuality, 1);
        // The preview drew from a raster of 240 on its longer side.
        ASSERT_TRUE(dialog->PreviewReduced);
        EXPECT_EQ(dialog->Picture->Raster->Width(), 240);
        EXPECT_EQ(dialog->Picture->Raster->Height(), 160);
        // The full raster is held apart from the reduced one, which is how OK can give it back.
        EXPECT_EQ(dialog->FullPicture->Raster->Width(), 3000);
        Type(dialog->BorderSizeSpinEdit, "3");
        Click(dialog->OKButton);
    });
    EXPECT_EQ(style->Width, 900);
    EXPECT_EQ(style->Height, 600);
    EXPECT_EQ(style->BorderSize, 3);
    ASSERT_TRUE(style->HasRasterPicture());
    EXPECT_EQ(style->Raster->Width(), 3000);
    EXPECT_EQ(style->Raster->Height(), 2000);
    // The last column lies in the yellow half, so the content is checked as well as the size.
    EXPECT_EQ(style->Raster->GetPixelColor(2999, 0), 0x00FFFF);
    // Quality 1 belongs to the preview and must not get into the style.
    EXPECT_EQ(style->PreviewQuality, 0);

    // A small picture is previewed at its own size and not reduced.
    auto small = Landscape(60, 30);
    Run(*small, [&] {
        EXPECT_EQ(dialog->Picture->Width, 60);
        EXPECT_EQ(dialog->Picture->Height, 30);
        EXPECT_FALSE(dialog->PreviewReduced);
    });
}

TEST_F(PictureStyleDialogTest, ANewPictureWithAFixedAspectKeepsTheWidth)
{
    AnswerPictures(portraitFile);
    // A folder that differs from the picture's, so that the change checked below is visible.
    PicturesFolder = "/nowhere/";
    auto style = Landscape(3000, 2000);
    Run(*style, [&] {
        ASSERT_TRUE(dialog->PreviewReduced);
        Click(dialog->LoadGraphicButton);
        // The portrait fits the preview at its own 40 x 80, so no reduced raster is needed after
        // loading.
        EXPECT_FALSE(dialog->PreviewReduced);
        EXPECT_EQ(dialog->Picture->Width, 40);
        EXPECT_EQ(dialog->Picture->Height, 80);
        Click(dialog->OKButton);
    });
    EXPECT_EQ(pictureRequests, 1);
    // The width stays and the height follows the new picture: 150 * 80 / 40 = 300.
    EXPECT_EQ(style->Width, 150);
    EXPECT_EQ(style->Height, 300);  // the portrait's 1 : 2 at the kept width
    ASSERT_TRUE(style->HasRasterPicture());
    EXPECT_EQ(style->Raster->Width(), 40);
    EXPECT_EQ(style->HasTransparency, 0);
    EXPECT_EQ(PicturesFolder, dir.path().toStdString() + "/");

    // Without a fixed aspect, or shown at its natural size, the size stays.
    for (auto [keep, natural] : {std::pair{0, 0}, std::pair{1, 1}}) {
        auto free = Landscape();
        free->KeepAspect = uint8_t(keep);
        free->NaturalSize = uint8_t(natural);
        Run(*free, [&] {
            Click(dialog->LoadGraphicButton);
            Click(dialog->OKButton);
        });
        EXPECT_EQ(free->Width, 150) << keep << natural;
        EXPECT_EQ(free->Height, 100) << keep << natural;
        EXPECT_EQ(free->Raster->Width(), 40) << keep << natural;
    }
}

// Covers a file that is not there and one that exists but is no image. In both cases one message
// appears, and the old picture, the style and the folder stay.
TEST_F(PictureStyleDialogTest, AMissingOrUnreadablePictureChangesNothing)
{
    QFile broken(dir.filePath("Broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture at all");
    // Closing writes the buffered text to disk before the dialog reads the file.
    broken.close();
    for (const QString& file : {dir.filePath("Missing.png"), broken.fileName()}) {
        // The messages are counted per file, so those of the previous pass must go first.
        messages->Shown.clear();
        AnswerPictures(file);
        PicturesFolder = "/nowhere/";
        auto style = Landscape(3000, 2000);
        const QByteArray before = Bytes(*style);
        Run(*style, [&] {
            Click(dialog->LoadGraphicButton);
            // A preview that is still reduced to 120 wide means that the large old picture is
            // still in place.
            EXPECT_TRUE(dialog->PreviewReduced) << file.toStdString();
            EXPECT_EQ(dialog->Picture->Width, 120);
            Click(dialog->OKButton);
        });
        EXPECT_EQ(messages->Shown.size(), 1u) << file.toStdString();
        EXPECT_EQ(Bytes(*style), before) << file.toStdString();
        EXPECT_EQ(PicturesFolder, "/nowhere/");
    }
}

TEST_F(PictureStyleDialogTest, PreviewShowsThePictureOnlyWhenActive)
{
    auto style = Landscape();
    // Without shadow, border and frame the picture's own edges decide which pixels are covered.
    style->ShadowDistance = 0;
    style->BorderSize = 0;
    style->FrameSize = 0;
    Run(*style, [&] {
        const QImage background = PreviewBackground(379, 154);
        // The picture reaches from x = 129 to 249. The points at 159 and 219 are inside it, one in
        // each half, while 124 is just outside and must show the background.
        const QImage& shown = dialog->PreviewPaintBox->Picture;
        // 120 x 80 centred at (189, 77): blue on the left, yellow on the right.
        EXPECT_EQ(shown.pixelColor(189 - 30, 77), QColor(0, 0, 255));
        EXPECT_EQ(shown.pixelColor(189 + 30, 77), QColor(255, 255, 0));
        EXPECT_EQ(shown.pixelColor(189 - 65, 77), background.pixelColor(189 - 65, 77));
        Click(dialog->ActivityCheckBox);
        EXPECT_EQ(dialog->PreviewPaintBox->Picture, background);
        Click(dialog->ActivityCheckBox);
        EXPECT_EQ(dialog->PreviewPaintBox->Picture.pixelColor(189 - 30, 77), QColor(0, 0, 255));
    });
}

TEST_F(PictureStyleDialogTest, AMultiObjectEditCopiesOnlyTheChangedField)
{
    // The first object is edited; the others take what the user changed.
    auto first = Landscape();
    auto other = Landscape(80, 80);
    other->Width = 70;
    other->Height = 70;
    other->FrameSize = 9;
    other->BorderColor = 0x123456;
    // Must be taken before Run edits the object, because ApplyBildChanges finds the changed fields
    // by comparing these two states.
    const std::unique_ptr<TBild> initial = first->Clone();
    Run(*first, [&] {
        Type(dialog->AltitudeSpinEdit, "12");
        Click(dialog->OKButton);
    });
    // The other object differs in frame size, border colour, size and raster, so copying more than
    // the shadow distance would be noticed.
    EXPECT_TRUE(ApplyBildChanges(*initial, *first, *other));
    EXPECT_EQ(other->ShadowDistance, 12);
    EXPECT_EQ(other->FrameSize, 9);
    EXPECT_EQ(other->BorderColor, 0x123456);
    EXPECT_EQ(other->Width, 70);
    EXPECT_EQ(other->Height, 70);
    EXPECT_EQ(other->Raster->Width(), 80);
}

// 32.5 lies exactly between two whole numbers and goes to the even 32; rounding halves up would
// give 33.
TEST_F(PictureStyleDialogTest, TypedHalvesOfTheShadowOpacityRoundToEven)
{
    auto style = Landscape();
    Run(*style, [&] {
        dialog->ShadowTransparencyBMSpinEdit->Edit()->setText("32.5 %");
        Click(dialog->OKButton);
    });
    EXPECT_EQ(style->ShadowOpacity, 32);
}
