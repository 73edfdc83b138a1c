/*
 * Tests the symbol style dialog from opening to the written-back style, including the picture that
 * a style of the picture kind carries with it. As Execute blocks, the steps are started by a timer
 * and work on the open dialog, while the checks after it look at the caller's style. Records are
 * compared byte by byte, which is why the sample style starts from zeroed memory. File dialogs are
 * answered through the global StyleFileChooser, which the fixture restores after each test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>

#include "ui/StyleFiles.h"
#include "ui/SymbolStyleDialog.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/SymbolRender.h"
#include "core/settings/Folders.h"
#include "platform/widgets/BMSpinEdit.h"
#include "platform/widgets/ColorPickCombo.h"
#include "tests/support/CoreFixture.h"

namespace {

// The common starting point: a red circle of size 24 with a frame, a name and no picture loaded.
TSymbolArt Circle()
{
    TSymbolArt s;
    // SameRecBytes looks at the whole record, including any padding, so bytes that no assignment
    // sets must have a known value.
    std::memset(&s.Rec, 0, sizeof s.Rec);
    InitSymbolArt(s.Rec);
    s.Rec.Kind = SymbolKindCircle;
    s.Rec.Size = 24;
    s.Rec.Color = clRed;
    s.Rec.FrameSize = 2;
    s.Rec.Name.set("Bremen");
    s.Rec.PixelAspect = 1.0;
    return s;
}

// Compares all bytes of the record, so a change in a field that a test does not name is found as
// well. Pictures live outside the record and need their own checks.
bool SameRecBytes(const TSymbolArtRec& a, const TSymbolArtRec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Provides the dialog, a 16 x 12 picture file and a replaceable file dialog. The chooser is saved
// before a test can change it.
class SymbolStyleDialogTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        dialog = std::make_unique<TSymbolAuswahlDialog>();
        savedChooser = StyleFileChooser();
        // A small picture for the picture kind.
        QImage image(16, 12, QImage::Format_ARGB32);
        image.fill(QColor(0, 128, 255));
        picture = dir.filePath("Flag.png");
        image.save(picture);
    }
    void TearDown() override
    {
        // The replaced chooser may point to this fixture or to local variables of the test, so it
        // must not stay installed.
        StyleFileChooser() = savedChooser;
        dialog.reset();
        CoreFixture::TearDown();
    }

    // Runs the steps inside Execute and returns its result, 1 for OK and 2 for Cancel. If the
    // steps leave the dialog open, it is cancelled so that Execute can return.
    int Run(TSymbolArt& style, const std::function<void()>& steps, bool allButton = false)
    {
        QTimer::singleShot(0, dialog.get(), [&] {
            steps();
            if (dialog->isVisible())
                dialog->CancelButton->click();
        });
        return dialog->Execute(style, allButton);
    }

    // The picture dialog answers with the file (empty: cancelled); counts the requests.
    void AnswerPictures(const QString& file)
    {
        // Every request gets the same file, but those for style files are not counted.
        StyleFileChooser() = [this, file](QWidget*, const TStyleFileRequest& r) {
            if (r.Picture)
                ++pictureRequests;
            return file;
        };
    }

    QTemporaryDir dir;
    QString picture;
    // Starts at 0 for each test, since GoogleTest creates a new fixture object every time.
    int pictureRequests = 0;
    std::unique_ptr<TSymbolAuswahlDialog> dialog;
    TStyleFileChooser savedChooser;
};

} // namespace

TEST_F(SymbolStyleDialogTest, CancelLeavesTheStyleAndItsPicturesUntouched)
{
    AnswerPictures(picture);
    TSymbolArt style = Circle();
    ASSERT_TRUE(LoadSymbolArtPicture(picture.toStdString(), style));
    style.Rec.Kind = SymbolKindPicture;
    const TSymbolArtRec before = style.Rec;
    // The address is kept, not a copy: after Cancel the style must still own the very same raster
    // object.
    const TRG* raster = style.Pictures.Raster.get();
    EXPECT_EQ(Run(style, [&] {
                  dialog->SymbolTypeComboBox->setCurrentIndex(SymbolKindStar);
                  dialog->SizeSpinEdit->setValue(80);
                  dialog->CancelButton->click();
              }),
              2);
    EXPECT_TRUE(SameRecBytes(style.Rec, before));
    EXPECT_EQ(style.Pictures.Raster.get(), raster);
    EXPECT_FALSE(TSymbolArtRef(dialog->Style).HasRaster());  // the copy was freed

    // OK without edits must give back the same record and a picture. Here the picture is checked
    // by its width and not by its address.
    EXPECT_EQ(Run(style, [&] { dialog->OKButton->click(); }), 1);
    EXPECT_TRUE(SameRecBytes(style.Rec, before));
    ASSERT_TRUE(style.Pictures.Raster);
    EXPECT_EQ(style.Pictures.Raster->Width(), 16);
}

TEST_F(SymbolStyleDialogTest, APictureKindWithoutAPictureFallsBackToThePreviousKind)
{
    AnswerPictures("");  // the picture dialog is cancelled
    TSymbolArt style = Circle();
    Run(style, [&] {
        // The second attempt shows that the kind was really set back. Choosing an index that is
        // already current sends no change signal, so the file dialog would not be asked again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            dialog->SymbolTypeComboBox->setCurrentIndex(SymbolKindPicture);
            EXPECT_EQ(dialog->SymbolTypeComboBox->currentIndex(), SymbolKindCircle) << attempt;
            EXPECT_TRUE(dialog->ColorPickCombo->isVisible());
            EXPECT_FALSE(dialog->LoadGraphicButton->isVisible());
        }
        // From another kind it returns to that one.
        dialog->SymbolTypeComboBox->setCurrentIndex(SymbolKindStar);
        dialog->SymbolTypeComboBox->setCurrentIndex(SymbolKindPicture);
        EXPECT_EQ(dialog->SymbolTypeComboBox->currentIndex(), SymbolKindStar);
        dialog->OKButton->click();
    });
    // Two attempts from the circle and one from the star make three requests.
    EXPECT_EQ(pictureRequests, 3);
    EXPECT_EQ(style.Rec.Kind, SymbolKindStar);

    // A file that does not exist is reported and counts as no picture.
    AnswerPictures(dir.filePath("Missing.png"));
    style = Circle();
    Run(style, [&] {
        dialog->SymbolTypeComboBox->setCurrentIndex(SymbolKindPicture);
        EXPECT_EQ(dialog->SymbolTypeComboBox->currentIndex(), SymbolKindCircle);
        dialog->OKButton->click();
    });
    // The count covers the whole test, so the three cancelled requests above gave no message and
    // the missing file gave one.
    EXPECT_EQ(messages->Shown.size(), 1u);
    EXPECT_EQ(style.Rec.Kind, SymbolKindCircle);
}

// Choosing the picture kind asks for a file and stores its raster; leaving that kind and pressing
// OK drops it again.
TEST_F(SymbolStyleDialogTest, APictureIsKeptOnlyForThePictureKind)
{
    AnswerPictures(picture);
    TSymbolArt style = Circle();
    SymbolPicturesFolder = "/nowhere/";
    Run(style, [&] {
        dialog->SymbolTypeComboBox->setCurrentIndex(SymbolKindPicture);
        EXPECT_EQ(dialog->SymbolTypeComboBox->currentIndex(), SymbolKindPicture);
        // A picture brings its own colours, so the colour control gives way to the button for
        // loading a file.
        EXPECT_FALSE(dialog->ColorPickCombo->isVisible());
        EXPECT_TRUE(dialog->LoadGraphicButton->isVisible());
        EXPECT_FALSE(dialog->FrameSizeSpinEdit->isVisible());
        dialog->OKButton->click();
    });
    EXPECT_EQ(style.Rec.Kind, SymbolKindPicture);
    ASSERT_TRUE(TSymbolArtRef(style).HasRaster());
    EXPECT_EQ(SymbolPicturesFolder, dir.path().toStdString() + "/");

    Run(style, [&] {
        dialog->SymbolTypeComboBox->setCurrentIndex(SymbolKindStar);
        dialog->OKButton->click();
    });
    EXPECT_EQ(style.Rec.Kind, SymbolKindStar);
    // The raster and the flag in the record must go together, or the record would announce a
    // picture that is not there.
    EXPECT_FALSE(style.Pictures.Raster);
    EXPECT_EQ(style.Rec.HasRaster, 0);
    // Opening the dialog with a picture already present does not ask for a file again, so the
    // count stays at 1.
    EXPECT_EQ(pictureRequests, 1);
}

// The visible controls depend on the kind, and values outside the range or with decimals are
// adjusted before they are stored. Visibility is checked while the dialog is open, because the
// children of a hidden window count as invisible.
TEST_F(SymbolStyleDialogTest, KindControlsAndSizeLimit)
{
    TSymbolArt style = Circle();
    Run(style, [&] {
        dialog->SymbolTypeComboBox->setCurrentIndex(SymbolKindBall);
        EXPECT_FALSE(dialog->BorderSizeSpinEdit->isVisible());
        EXPECT_FALSE(dialog->BorderColorPickCombo->isVisible());
        EXPECT_FALSE(dialog->FrameSizeSpinEdit->isVisible());
        EXPECT_TRUE(dialog->ColorPickCombo->isVisible());
        dialog->SymbolTypeComboBox->setCurrentIndex(SymbolKindTriangle);
        EXPECT_TRUE(dialog->BorderSizeSpinEdit->isVisible());
        EXPECT_TRUE(dialog->FrameColorPickCombo->isVisible());
        dialog->SizeSpinEdit->selectAll();
        QTest::keyClicks(dialog->SizeSpinEdit, "1");
        // Makes the spin box evaluate the typed text at once. The 1 is below the smallest size and
        // ends up as 2.
        dialog->SizeSpinEdit->interpretText();
        // The opacity is stored as a whole number, so 33.6 becomes 34.
        dialog->ShadowTransparencyBMSpinEdit->SetValue(33.6);
        dialog->AltitudeSpinEdit->setValue(5);
        dialog->OKButton->click();
    });
    EXPECT_EQ(style.Rec.Kind, SymbolKindTriangle);
    EXPECT_EQ(style.Rec.Size, 2);
    EXPECT_EQ(style.Rec.ShadowOpacity, 34);
    EXPECT_EQ(style.Rec.ShadowDistance, 5);
    EXPECT_EQ(style.Rec.Name.bytes(), "Bremen");
}

// A style is written by the function and loaded in the dialog, then saved by the dialog and read
// by the function, so both directions are covered.
TEST_F(SymbolStyleDialogTest, StyleFilesRoundTripWithTheirPictures)
{
    TSymbolArt saved = Circle();
    ASSERT_TRUE(LoadSymbolArtPicture(picture.toStdString(), saved));
    saved.Rec.Kind = SymbolKindPicture;
    saved.Rec.ShadowDistance = 3;
    const QString file = dir.filePath("Flag.OSY");
    SaveSymbolArtFile(file.toStdString(), saved);

    StyleFileChooser() = [&](QWidget*, const TStyleFileRequest& r) {
        EXPECT_FALSE(r.Picture);
        return file;
    };
    TSymbolArt style = Circle();
    // A kind that differs from the one in the file, so that the loaded kind can be told from the
    // old one.
    style.Rec.Kind = SymbolKindSquare;
    Run(style, [&] {
        dialog->LoadSymbolButton->click();
        EXPECT_EQ(dialog->SymbolTypeComboBox->currentIndex(), SymbolKindPicture);
        EXPECT_TRUE(dialog->LoadGraphicButton->isVisible());
        // The controls must follow the loaded style: 3 is the shadow distance set before saving.
        EXPECT_EQ(dialog->AltitudeSpinEdit->value(), 3);
        dialog->OKButton->click();
    });
    EXPECT_EQ(style.Rec.Kind, SymbolKindPicture);
    ASSERT_TRUE(TSymbolArtRef(style).HasRaster());
    EXPECT_EQ(SymbolTemplatesFolder, dir.path().toStdString() + "/");

    const QString second = dir.filePath("Second.OSY");
    StyleFileChooser() = [&](QWidget*, const TStyleFileRequest&) { return second; };
    Run(style, [&] {
        dialog->SaveButton->click();
        // Saving takes effect at once, so the file exists even though the dialog is then
        // cancelled.
        dialog->CancelButton->click();
    });
    // Starts as a circle without a picture, so kind, shadow and raster can match only if they came
    // from the file.
    TSymbolArt reread = Circle();
    ASSERT_TRUE(LoadSymbolArtFile(second.toStdString(), reread));
    EXPECT_TRUE(SameSymbolArt(reread, style));
    EXPECT_TRUE(SameRecBytes(StoredSymbolArtRec(reread), StoredSymbolArtRec(style)));
}

TEST_F(SymbolStyleDialogTest, PreviewShowsTheSymbolOnlyWhenActive)
{
    TSymbolArt style = Circle();
    style.Rec.Size = 40;
    Run(style, [&] {
        const QImage background = PreviewBackground(401, 129);
        // The middle of the 401 x 129 preview, where a circle of size 40 covers the background.
        // The limits are loose, so the colour need not be a pure red.
        const QColor centre = dialog->PreviewPaintBox->Picture.pixelColor(200, 64);
        EXPECT_GT(centre.red(), 200);
        EXPECT_LT(centre.green(), 80);
        dialog->ActivityCheckBox->click();
        // Switching the box off must leave the bare background over the whole image, not just at
        // the centre.
        EXPECT_EQ(dialog->PreviewPaintBox->Picture, background);
    });
}

TEST_F(SymbolStyleDialogTest, AMultiObjectEditCopiesOnlyTheChangedField)
{
    TSymbolArt first = Circle();
    TSymbolArt other = Circle();
    other.Rec.Kind = SymbolKindStar;
    other.Rec.Size = 40;
    other.Rec.Color = clWhite;
    other.Rec.Name.set("Hamburg");
    TSymbolArt initial;
    // Copies the state before Run changes it; the difference between the two tells which fields to
    // pass on.
    AssignSymbolArt(initial, first);
    Run(first, [&] {
        dialog->AltitudeSpinEdit->selectAll();
        QTest::keyClicks(dialog->AltitudeSpinEdit, "6");
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    EXPECT_EQ(first.Rec.ShadowDistance, 6);
    // Built from the other object before the changes are applied. As the kind, size, colour and
    // name differ from the first object, the byte comparison would reveal an extra copied field.
    TSymbolArtRec expected = other.Rec;
    expected.ShadowDistance = 6;
    EXPECT_TRUE(ApplySymbolArtChanges(initial, first, other));
    EXPECT_TRUE(SameRecBytes(other.Rec, expected));
}

// Exactly halfway, 32.5 goes to the even neighbour 32 and not up to 33.
TEST_F(SymbolStyleDialogTest, TypedHalvesOfTheShadowOpacityRoundToEven)
{
    TSymbolArt style = Circle();
    Run(style, [&] {
        // The text is set with its unit and not confirmed by a key, so pressing OK has to evaluate
        // it.
        dialog->ShadowTransparencyBMSpinEdit->Edit()->setText("32.5 %");
        dialog->OKButton->click();
    });
    EXPECT_EQ(style.Rec.ShadowOpacity, 32);
}
