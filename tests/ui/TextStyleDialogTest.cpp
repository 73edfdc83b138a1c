/*
 * Drives the text style dialog and the new-text form through their own widgets and checks the
 * record or text that comes back. A test that opens the dialog hands Run a callback, which Run
 * queues before it enters the blocking Execute, so the steps act on the open dialog and the style
 * is checked after it has closed. The fixture makes a new dialog for each test and puts back the
 * global file chooser that some tests replace. Whole records are compared byte by byte, which
 * works because the sample style starts from zeroed memory.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <functional>

#include "ui/SmoothButton.h"
#include "ui/StyleFiles.h"
#include "ui/TextStyleDialog.h"
#include "core/graphics/TextArtRender.h"
#include "core/settings/Folders.h"
#include "platform/widgets/BMSpinEdit.h"
#include "platform/widgets/ColorPickCombo.h"
#include "tests/support/CoreFixture.h"

namespace {

// Compares padding and unused bytes as well as the fields, so it is stricter than a comparison
// field by field. Both records must therefore come from zeroed memory or be copies of one another.
bool SameBytes(const TTextArtRec& a, const TTextArtRec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TTextArtRec SampleStyle()
{
    TTextArtRec s;
    // Zeroing comes before InitTextArt so that bytes no field covers are defined. Without it two
    // sample styles with equal fields could fail SameBytes.
    std::memset(&s, 0, sizeof s);
    InitTextArt(s);
    s.Text.set("Ormelind");
    s.Font.Name.set("Arial");
    s.Font.Size = 20;
    s.Font.Color = clRed;
    s.Font.Alignment = 2;
    s.Font.PixelAspect = 1.0;
    s.Kind = TextKindOutlined;
    s.OutlineSize = 3;
    s.OutlineColor = clWhite;
    return s;
}

class TextStyleDialogTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        dialog = std::make_unique<TTextAuswahlDialog>();
        // Kept because tests assign their own chooser to this shared object, and a later test must
        // not inherit it.
        savedChooser = StyleFileChooser();
    }
    void TearDown() override
    {
        // The choosers set by tests hold references to locals of the test body, which are gone by
        // now. The dialog goes next, before the base fixture it was built on.
        StyleFileChooser() = savedChooser;
        dialog.reset();
        CoreFixture::TearDown();
    }

    // Opens the dialog on the style, runs the steps once it shows, and returns its result.
    int Run(TTextArtRec& style, const std::function<void()>& steps, bool allButton = false)
    {
        // The timer cannot fire before an event loop runs, and that loop is the one inside
        // Execute. Capturing steps by reference works because Execute does not return until the
        // dialog is closed.
        QTimer::singleShot(0, dialog.get(), [&] {
            steps();
            // Steps that leave the dialog open would keep Execute waiting for ever, so it is
            // cancelled for them and Run returns 2.
            if (dialog->isVisible())
                dialog->CancelButton->click();
        });
        return dialog->Execute(style, allButton);
    }

    // Types a size as a user would: enter the field, replace its text, leave it. The enter and
    // exit handlers are called directly, so the result does not hang on real focus changes.
    void TypeSize(const QString& text)
    {
        dialog->FontSizeComboBox->setFocus();
        QApplication::processEvents();
        dialog->FontSizeComboBoxEnter();  // offscreen windows may not take the focus
        // With the old size selected, the first key replaces it: typing 36 over 20 gives 36, not
        // 2036. An empty text sends no key, so the old size stays.
        dialog->FontSizeComboBox->lineEdit()->selectAll();
        QTest::keyClicks(dialog->FontSizeComboBox->lineEdit(), text);
        dialog->FontSizeComboBoxExit();
    }

    std::unique_ptr<TTextAuswahlDialog> dialog;
    TStyleFileChooser savedChooser;
};

} // namespace

TEST_F(TextStyleDialogTest, CancelLeavesTheStyleByteEqualAndOkWritesTheEdits)
{
    // One style goes through all four runs, so a change that leaks out of a cancelled run is still
    // there to fail the later byte comparisons.
    TTextArtRec style = SampleStyle();
    const TTextArtRec before = style;
    // Execute answers 2 for Cancel, 1 for OK and 10 for the button that applies to all towns.
    EXPECT_EQ(Run(style, [&] {
                  dialog->TextTypeComboBox->setCurrentIndex(3);
                  dialog->BoldSpeedButton->click();
                  dialog->CancelButton->click();
              }),
              2);
    EXPECT_TRUE(SameBytes(style, before));

    // Closing the window counts as Cancel.
    EXPECT_EQ(Run(style, [&] {
                  dialog->ItalicSpeedButton->click();
                  dialog->reject();
              }),
              2);
    EXPECT_TRUE(SameBytes(style, before));

    // OK with nothing touched keeps every byte.
    EXPECT_EQ(Run(style, [&] { dialog->OKButton->click(); }), 1);
    EXPECT_TRUE(SameBytes(style, before));

    EXPECT_EQ(Run(style, [&] {
                  dialog->TextTypeComboBox->setCurrentIndex(2);
                  dialog->FrameShapeComboBox->setCurrentIndex(1);
                  // The record holds whole percents, so 55.4 is stored as 55 below.
                  dialog->FrameTransparencyBMSpinEdit->SetValue(55.4);
                  dialog->FrameSizeSpinEdit->setValue(7);
                  dialog->OKButton->click();
              }),
              1);
    EXPECT_EQ(style.Kind, TextKindFramed);
    EXPECT_EQ(style.FrameShape, 1);
    EXPECT_EQ(style.FillOpacity, 55);
    EXPECT_EQ(style.FrameSize, 7);
    // These fields were not edited, and must come through an OK that rewrote others.
    EXPECT_EQ(style.Text.bytes(), "Ormelind");
    EXPECT_EQ(style.Font.PixelAspect, 1.0);
    EXPECT_EQ(style.Font.Name.bytes(), "Arial");
}

TEST_F(TextStyleDialogTest, UseForAllTownsReturnsTenWithTheEditsAndIsShownOnlyWhenAsked)
{
    TTextArtRec style = SampleStyle();
    // Starts as true so that the check for false below can pass only if the steps really ran.
    bool shown = true;
    // The steps press no button, so Run cancels and the result is 2.
    EXPECT_EQ(Run(style, [&] { shown = dialog->AllButton->isVisible(); }), 2);
    EXPECT_FALSE(shown);
    EXPECT_EQ(Run(
                  style,
                  [&] {
                      shown = dialog->AllButton->isVisible();
                      dialog->UnderLineSpeedButton->click();
                      dialog->AllButton->click();
                  },
                  true),
              10);
    EXPECT_TRUE(shown);
    EXPECT_EQ(style.Font.Style, TextStyleUnderline);
}

TEST_F(TextStyleDialogTest, FontSizeBadInputRestoresAndLargeSizesAreCapped)
{
    // Sizes below 1 and text that is no number bring back the sample's 20, and sizes above 512
    // become 512. The entries 1, 512 and 513 sit on the two limits.
    struct Case {
        const char* typed;
        int32_t stored;
    } cases[] = {{"0", 20}, {"abc", 20}, {"-4", 20}, {"", 20}, {"900", 512}, {"513", 512}, {"512", 512}, {"1", 1}, {"36", 36}};
    for (const Case& c : cases) {
        // A new style for each case puts the size back to 20, so that "restored" means the same
        // number each time.
        TTextArtRec style = SampleStyle();
        QString shown;
        Run(style, [&] {
            TypeSize(c.typed);
            // Read after the field is left and before OK, so it shows what the user would see in
            // the field.
            shown = dialog->FontSizeComboBox->currentText();
            dialog->OKButton->click();
        });
        EXPECT_EQ(style.Font.Size, c.stored) << "typed " << c.typed;
        if (c.stored == 20) {
            EXPECT_EQ(shown, "20") << "typed " << c.typed;
        }
    }
}

TEST_F(TextStyleDialogTest, FontStyleButtonsAndAlignmentAreIndependent)
{
    TTextArtRec style = SampleStyle();
    // Two bits are set beforehand to show that toggling a third leaves them alone.
    style.Font.Style = TextStyleBold | TextStyleStrikeOut;
    Run(style, [&] {
        dialog->ItalicSpeedButton->click();
        dialog->RightButton->click();
        dialog->OKButton->click();
    });
    EXPECT_EQ(style.Font.Style, TextStyleBold | TextStyleItalic | TextStyleStrikeOut);
    EXPECT_EQ(style.Font.Alignment, 1);
    // The second run loads the result of the first into the same dialog. This checks that the
    // buttons show the stored state, and that a second click on italic takes its bit away again.
    Run(style, [&] {
        EXPECT_TRUE(dialog->RightButton->isChecked());
        EXPECT_FALSE(dialog->CenterButton->isChecked());
        dialog->ItalicSpeedButton->click();
        dialog->LeftButton->click();
        dialog->OKButton->click();
    });
    EXPECT_EQ(style.Font.Style, TextStyleBold | TextStyleStrikeOut);
    EXPECT_EQ(style.Font.Alignment, 0);
}

TEST_F(TextStyleDialogTest, KindFramesFollowTheKindList)
{
    TTextArtRec style = SampleStyle();
    Run(style, [&] {
        // Ordered so that frame f belongs to kind f + 1. Kind 0 has no match and must show none of
        // the three.
        const QWidget* frames[] = {dialog->TextAuswahlOutlinedFrame, dialog->TextAuswahlFrameFrame,
                                   dialog->TextAuswahl3DFrame};
        for (int kind = 0; kind < 4; ++kind) {
            dialog->TextTypeComboBox->setCurrentIndex(kind);
            for (int f = 0; f < 3; ++f)
                EXPECT_EQ(frames[f]->isVisible(), kind == f + 1) << kind << " " << f;
            EXPECT_EQ(dialog->SettingsGroupBox->title(), dialog->TextTypeComboBox->currentText());
        }
    });
}

TEST_F(TextStyleDialogTest, PreviewDrawsTheStyleOnlyWhenActive)
{
    TTextArtRec style = SampleStyle();
    // A plain, large text has broad strokes in the font colour with no outline over them, which
    // gives the pixel search below solid red to find.
    style.Kind = TextKindPlain;
    style.Font.Size = 36;
    Run(style, [&] {
        // Images of different size are never equal, so these numbers must match the preview's
        // picture or the comparison after switching it off fails.
        const QImage background = PreviewBackground(425, 114);
        EXPECT_NE(dialog->PreviewPaintBox->Picture, background);
        // Red text pixels in the middle of the box.
        bool red = false;
        // Searches row 57, half of the height of 114, across the middle of the 425 pixels. The
        // limits accept slightly blended red, but not white or grey, whose green is as high as
        // their red.
        for (int x = 150; x < 275 && !red; ++x)
            red = dialog->PreviewPaintBox->Picture.pixelColor(x, 57).red() > 200 &&
                  dialog->PreviewPaintBox->Picture.pixelColor(x, 57).green() < 80;
        EXPECT_TRUE(red);
        // The first click empties the preview and the second brings the text back, so the box must
        // start out checked.
        dialog->ActivityCheckBox->click();
        EXPECT_EQ(dialog->PreviewPaintBox->Picture, background);
        dialog->ActivityCheckBox->click();
        EXPECT_NE(dialog->PreviewPaintBox->Picture, background);
    });
}

TEST_F(TextStyleDialogTest, LoadKeepsTheTextAndSaveRoundTrips)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Label.OTX");
    TTextArtRec saved = SampleStyle();
    // Differs from the sample's text, so the check after loading can tell a kept text from a
    // loaded one.
    saved.Text.set("From the file");
    saved.Kind = TextKind3D;
    saved.Font.Name.set("Courier New");
    saved.Font.Color = clBlack;
    saved.Altitude3D = 4;
    saved.ShadowType3D = 2;
    saved.ShadowOpacity3D = 40;
    SaveTextArtFile(file.toStdString(), saved);

    QString title, folder;
    // Stands in for the file window: it records what was asked for and answers at once. The locals
    // it refers to outlive the runs below.
    StyleFileChooser() = [&](QWidget*, const TStyleFileRequest& r) {
        title = r.Title;
        folder = r.Folder;
        return file;
    };
    // This folder need not exist, since it is only passed to the chooser. After the load it must
    // have become the folder of the chosen file, with a closing slash.
    TextTemplatesFolder = "/nowhere/Templates/Text/";
    TTextArtRec style = SampleStyle();
    EXPECT_EQ(Run(style, [&] {
                  dialog->LoadButton->click();
                  EXPECT_TRUE(dialog->TextAuswahl3DFrame->isVisible());
                  dialog->OKButton->click();
              }),
              1);
    EXPECT_EQ(title, "steLoadText");
    EXPECT_EQ(folder, "/nowhere/Templates/Text/");
    EXPECT_EQ(TextTemplatesFolder, dir.path().toStdString() + "/");
    EXPECT_EQ(style.Text.bytes(), "Ormelind");
    EXPECT_EQ(style.Kind, TextKind3D);
    EXPECT_EQ(style.Font.Name.bytes(), "Courier New");
    EXPECT_EQ(style.Font.Color, clBlack);
    EXPECT_EQ(style.ShadowType3D, 2);
    EXPECT_EQ(style.ShadowOpacity3D, 40);
    EXPECT_EQ(style.Altitude3D, 4);

    // Saving writes what the controls hold, the text included; loading it again gives it back.
    const QString second = dir.filePath("Second.OTX");
    StyleFileChooser() = [&](QWidget*, const TStyleFileRequest& r) {
        title = r.Title;
        return second;
    };
    // Cancel follows the save, so the file is written by the save button itself, and style stays
    // as it was for the comparison.
    Run(style, [&] {
        dialog->SaveButton->click();
        dialog->CancelButton->click();
    });
    EXPECT_EQ(title, "steSaveText");
    TTextArtRec reread;
    // Zeroed like the sample, so that a byte the load leaves alone cannot spoil the byte
    // comparison.
    std::memset(&reread, 0, sizeof reread);
    ASSERT_TRUE(LoadTextArtFile(second.toStdString(), reread));
    EXPECT_TRUE(SameBytes(reread, style));
}

TEST_F(TextStyleDialogTest, ABrokenOrMissingFileIsReportedAndChangesNothing)
{
    QTemporaryDir dir;
    // A folder of that name exists but cannot be read as a file.
    const QString empty = dir.filePath("Folder.OTX");
    QDir().mkpath(empty);
    for (const QString& file : {empty, dir.filePath("Missing.OTX")}) {
        StyleFileChooser() = [&](QWidget*, const TStyleFileRequest&) { return file; };
        TTextArtRec style = SampleStyle();
        const TTextArtRec before = style;
        // Drops the report from the previous file, so that the count below belongs to this one.
        messages->Shown.clear();
        Run(style, [&] {
            dialog->LoadButton->click();
            // OK rather than Cancel, because Cancel would hide damage that the failed load had
            // done to the controls.
            dialog->OKButton->click();
        });
        EXPECT_TRUE(SameBytes(style, before)) << file.toStdString();
        ASSERT_EQ(messages->Shown.size(), 1u) << file.toStdString();
    }
}

TEST_F(TextStyleDialogTest, ArialSwapsWithArialNarrowWhenTheAspectCrosses119)
{
    // The real installed families: Liberation Sans Narrow stands in for "Arial Narrow".
    ASSERT_TRUE(dialog->FontInstalled("Arial"));
    ASSERT_TRUE(dialog->FontInstalled("Arial Narrow"));
    EXPECT_FALSE(dialog->FontInstalled("No Such Face"));

    // AdaptFontToScale works on a font record alone, so the dialog is never opened here. The call
    // also stores the new aspect in the record, and the next call takes it as the old one.
    TTextArtFontRec font = SampleStyle().Font;
    dialog->AdaptFontToScale(font, 1.2);
    EXPECT_EQ(font.Name.bytes(), "Arial Narrow");
    EXPECT_EQ(font.PixelAspect, 1.2);
    dialog->AdaptFontToScale(font, 1.3);  // no crossing
    EXPECT_EQ(font.Name.bytes(), "Arial Narrow");
    dialog->AdaptFontToScale(font, 1.0);
    EXPECT_EQ(font.Name.bytes(), "Arial");
    // Exactly 1.19 already belongs to the narrow side.
    dialog->AdaptFontToScale(font, 1.19);
    EXPECT_EQ(font.Name.bytes(), "Arial Narrow");

    // A face outside the Arial pair keeps its name over the same crossing.
    TTextArtFontRec other = SampleStyle().Font;
    other.Name.set("Times New Roman");
    dialog->AdaptFontToScale(other, 1.5);
    EXPECT_EQ(other.Name.bytes(), "Times New Roman");
}

TEST_F(TextStyleDialogTest, AFontThatIsNotInstalledStaysTheStyles)
{
    TTextArtRec style = SampleStyle();
    style.Font.Name.set("Some Face Not Here");
    Run(style, [&] {
        // Another edit is made so that OK has something to write, and the missing face must not be
        // replaced by one from the list while it does.
        dialog->BoldSpeedButton->click();
        dialog->OKButton->click();
    });
    EXPECT_EQ(style.Font.Name.bytes(), "Some Face Not Here");
    EXPECT_EQ(style.Font.Style, TextStyleBold);
}

TEST_F(TextStyleDialogTest, ChoosingAFontInTheListChangesOnlyTheFont)
{
    TTextArtRec style = SampleStyle();
    TTextArtRec before = style;
    Run(style, [&] {
        dialog->scFontComboBox->SetFontName("Times New Roman");
        dialog->OKButton->click();
    });
    EXPECT_EQ(style.Font.Name.bytes(), "Times New Roman");
    // The expected record is the old one with this single change, so the byte comparison rules out
    // side effects on the other fields.
    before.Font.Name.set("Times New Roman");
    EXPECT_TRUE(SameBytes(style, before));
}

TEST(NewTextForm, StaysWithinTheAreaAndLineBreaksAloneCountAsEmpty)
{
    const QRect area(0, 0, 1280, 770);
    // The form is pushed back just far enough: 1280 - 218 = 1062 and 770 - 120 = 650. Negative
    // positions move to 0, and a position that fits stays.
    EXPECT_EQ(TNewTextForm::PlaceWithin({1270, 760}, {218, 120}, area), QPoint(1062, 650));
    EXPECT_EQ(TNewTextForm::PlaceWithin({-40, -5}, {218, 120}, area), QPoint(0, 0));
    EXPECT_EQ(TNewTextForm::PlaceWithin({100, 200}, {218, 120}, area), QPoint(100, 200));

    TNewTextForm form;
    QString text = "old";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTimer::singleShot(0, &form, [&] {
        EXPECT_TRUE(screen.contains(form.geometry()))
            << qPrintable(QString("%1,%2 %3x%4 in %5,%6 %7x%8")
                              .arg(form.geometry().x()).arg(form.geometry().y()).arg(form.geometry().width())
                              .arg(form.geometry().height()).arg(screen.x()).arg(screen.y()).arg(screen.width())
                              .arg(screen.height()));
        QTest::keyClicks(form.Memo, "Hamburg");
        QTest::keyClick(form.Memo, Qt::Key_Return);
        QTest::keyClicks(form.Memo, "Hafen");
        QTest::keyClick(form.Memo, Qt::Key_Return);
        form.OKButton->click();
    });
    // Five pixels from the far corner there is no room for the form, so it has to move to pass the
    // check in the callback. The last Return typed there must not show up in the text.
    EXPECT_TRUE(form.Execute(screen.right() - 5, screen.bottom() - 5, text));
    EXPECT_EQ(text, "Hamburg\nHafen");

    QTimer::singleShot(0, &form, [&] {
        // The memo starts empty although text still holds the two lines of the first run.
        EXPECT_TRUE(form.Memo->toPlainText().isEmpty());
        QTest::keyClick(form.Memo, Qt::Key_Return);
        QTest::keyClick(form.Memo, Qt::Key_Return);
        form.OKButton->click();
    });
    // OK was pressed, but two line breaks without a letter count as no text.
    EXPECT_FALSE(form.Execute(10, 10, text));

    QTimer::singleShot(0, &form, [&] {
        QTest::keyClicks(form.Memo, "Bremen");
        QTest::keyClick(form.Memo, Qt::Key_Escape);
    });
    EXPECT_FALSE(form.Execute(10, 10, text));
}

TEST_F(TextStyleDialogTest, AMultiObjectEditCopiesOnlyTheChangedField)
{
    // The first text is edited; the others take only what the user changed.
    TTextArtRec first = SampleStyle();
    TTextArtRec other = SampleStyle();
    other.Text.set("Bremen");
    other.Font.Size = 14;
    other.Font.Color = clWhite;
    other.OutlineSize = 1;
    // The state before the edit is needed later, because only the difference between it and first
    // is carried over to the other text.
    const TTextArtRec initial = first;
    Run(first, [&] {
        QTest::mouseClick(dialog->BoldSpeedButton, Qt::LeftButton);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    TTextArtRec expected = other;
    expected.Font.Style = first.Font.Style;
    // Makes sure the click changed something. If it had not, the comparison below would pass
    // without proving anything.
    ASSERT_NE(expected.Font.Style, other.Font.Style);
    EXPECT_TRUE(ApplyTextArtChanges(initial, first, other));
    EXPECT_TRUE(SameBytes(other, expected));
}

TEST_F(TextStyleDialogTest, TypedHalvesOfTheOpacitiesRoundToEven)
{
    TTextArtRec style = SampleStyle();
    EXPECT_EQ(Run(style, [&] {
                  dialog->TextTypeComboBox->setCurrentIndex(2);
                  // Both values lie exactly between two whole numbers: 54.5 goes to 54 and 32.5 to
                  // 32, where rounding halves up would give 55 and 33. The shadow value is stored
                  // although the kind is framed.
                  dialog->FrameTransparencyBMSpinEdit->Edit()->setText("54.5 %");
                  dialog->ShadowTransparencyBMSpinEdit->Edit()->setText("32.5 %");
                  dialog->OKButton->click();
              }),
              1);
    EXPECT_EQ(style.FillOpacity, 54);
    EXPECT_EQ(style.ShadowOpacity3D, 32);
}
