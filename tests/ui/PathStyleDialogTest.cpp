/*
 * Operates the path style dialog with mouse and keys as a user would and checks the style it hands
 * back. Run queues the steps of a test and then opens the dialog, whose modal loop carries them
 * out; the style is compared after it has closed. Further tests look at the pixels of the preview
 * and of the samples in the lists, and at how a change is passed on to a second path. The preview
 * must be compared while the dialog is still open, hence the checks inside the steps.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "ui/PathSampleCombo.h"
#include "ui/PathStyleDialog.h"
#include "platform/BinaryStream.h"
#include "platform/widgets/BMSpinEdit.h"
#include "platform/widgets/ColorPickCombo.h"
#include "tests/support/CoreFixture.h"

namespace {

// Size of the preview in pixels. The background made from it is compared with the shown picture as
// a whole, and images of different size are never equal.
constexpr int kW = 433;
constexpr int kH = 106;

// The common starting style: a full path, with the rest colour set but invisible at opacity 0.
// Tests alter single fields of it, so an unexpected difference stands out.
TPath Route()
{
    TPath p;
    p.Color = clRed;
    p.Width = 6;
    p.Smoothing = 1.5;
    p.Progress = 100;
    p.StartCap = pckRound;
    p.EndCap = pckArrowAnchor;
    p.RestColor = clWhite;
    p.RestOpacity = 0;
    return p;
}

// Comparing the written form needs no tolerance, so a number that was merely rounded for display
// shows up as a change.
QByteArray Bytes(const TPath& style)
{
    BinaryStream out;
    WritePathStyle(out, style);
    return out.Data();
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

void Type(QSpinBox* spin, const QString& text)
{
    // With everything selected the first key replaces the old value instead of being added to it.
    spin->selectAll();
    QTest::keyClicks(spin, text);
}

void Type(TBMSpinEdit* spin, const QString& text)
{
    spin->Edit()->selectAll();
    QTest::keyClicks(spin->Edit(), text);
}

// A value with one decimal the way a user types it into a spin edit that shows
// one decimal: the whole part (the edit shows "37.0 %" at once), past the
// separator, the 0 deleted, the decimal.
void TypeDecimal(TBMSpinEdit* spin, const QString& whole, const QString& decimal)
{
    Type(spin, whole);
    // After "37" the edit shows "37.0 %" with the cursor behind the 7. Right passes the separator,
    // Delete takes the 0 away, and typing 5 gives "37.5 %".
    QTest::keyClick(spin->Edit(), Qt::Key_Right);
    QTest::keyClick(spin->Edit(), Qt::Key_Delete);
    QTest::keyClicks(spin->Edit(), decimal);
}

// Chooses a list entry the way a user does: open the list, click the entry.
void Choose(QComboBox* combo, int entry)
{
    // The entry's rectangle is asked for once the list is open and laid out.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const QRect r = view->visualRect(view->model()->index(entry, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    // A list still open would catch the clicks and keys meant for the dialog.
    if (view->isVisible())
        combo->hidePopup();
}

// Counts the preview's pixels near a colour.
int CountNear(const QImage& picture, QColor c, int tolerance = 40)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor p = picture.pixelColor(x, y);
            // The differences of the three channels are added up: (240, 10, 10) is 35 from pure
            // red and counts, (230, 10, 10) is 45 away and does not.
            n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) <
                 tolerance;
        }
    return n;
}

class PathStyleDialogTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        dialog = std::make_unique<TPathAuswahlDialog>();
    }
    void TearDown() override
    {
        dialog.reset();
        CoreFixture::TearDown();
    }

    // Returns what Execute gives, 1 for OK and 2 for Cancel. The lambda may hold references to the
    // arguments because it runs while Execute is still blocking here.
    int Run(TPath& style, const std::function<void()>& steps)
    {
        QTimer::singleShot(0, dialog.get(), [&] {
            steps();
            // Steps that leave the dialog open end in Cancel, otherwise the modal loop would not
            // return.
            if (dialog->isVisible())
                Click(dialog->CancelButton);
        });
        return dialog->Execute(style);
    }

    std::unique_ptr<TPathAuswahlDialog> dialog;
};

} // namespace

TEST_F(PathStyleDialogTest, CancelKeepsTheStyleAndOkUntouchedWritesItBackEqual)
{
    // Values the controls show rounded or as another entry come back as stored.
    TPath style = Route();
    style.Progress = 300.0 / 7;  // 42.857.. shown as 42.9 %
    style.Smoothing = 1.234;
    style.DashKind = 9;          // drawn dash-dot-dot
    style.StartCap = 7;          // drawn as an arrow
    const QByteArray before = Bytes(style);
    EXPECT_EQ(Run(style,
                  [&] {
                      EXPECT_EQ(dialog->ProgressSpinEdit->Text(), "42.9 %");
                      EXPECT_EQ(dialog->StyleComboBox->currentIndex(), pdkDashDotDot);
                      EXPECT_EQ(dialog->BeginComboBox->currentIndex(), pckArrowAnchor);
                      // These changes precede Cancel and must not reach the style.
                      Type(dialog->WidthSpinEdit, "40");
                      Choose(dialog->StyleComboBox, 1);
                      Click(dialog->CancelButton);
                  }),
              2);
    EXPECT_EQ(Bytes(style), before);
    EXPECT_FALSE(dialog->Path);
    // Closing without a button counts as Cancel.
    EXPECT_EQ(Run(style, [&] { dialog->reject(); }), 2);
    EXPECT_EQ(Bytes(style), before);
    // OK with nothing touched must keep 42.857.. and not store the 42.9 on show; the same goes for
    // the dash kind and the cap that are drawn as another entry.
    EXPECT_EQ(Run(style, [&] { Click(dialog->OKButton); }), 1);
    EXPECT_EQ(Bytes(style), before);

    // Typing the shown text anew takes what it says.
    Run(style, [&] {
        TypeDecimal(dialog->ProgressSpinEdit, "42", "5");
        Click(dialog->OKButton);
    });
    EXPECT_EQ(style.Progress, 42.5);
    // Changing one field must not make the others take over what their controls show.
    EXPECT_EQ(style.DashKind, 9);
}

TEST_F(PathStyleDialogTest, TheControlsWriteEveryField)
{
    TPath style = Route();
    Run(style, [&] {
        Type(dialog->WidthSpinEdit, "12");
        // One step of the button is 0.1; the sum of binary fractions is why the result is compared
        // with a tolerance.
        Click(dialog->SmoothingSpinEdit->UpButton());  // 1.5 -> 1.6
        TypeDecimal(dialog->ProgressSpinEdit, "37", "5");
        Choose(dialog->StyleComboBox, pdkDot);
        Choose(dialog->BeginComboBox, pckSquare);
        Choose(dialog->EndComboBox, pckRoundAnchor);
        Type(dialog->BorderSizeSpinEdit, "3");
        Type(dialog->AltitudeSpinEdit, "4");
        Type(dialog->ShadowTransparencyBMSpinEdit, "70");
        Type(dialog->RestOpacitySpinEdit, "45");
        // The combo needs the focus to get the key. Up moves to a neighbouring colour, so the
        // check asks merely that it is no longer white.
        dialog->RestColorPickCombo->setFocus();
        QTest::keyClick(dialog->RestColorPickCombo, Qt::Key_Up);
        Click(dialog->OKButton);
    });
    EXPECT_EQ(style.Width, 12);
    EXPECT_NEAR(style.Smoothing, 1.6, 1e-9);
    EXPECT_EQ(style.Progress, 37.5);
    EXPECT_EQ(style.DashKind, pdkDot);
    EXPECT_EQ(style.StartCap, pckSquare);
    EXPECT_EQ(style.EndCap, pckRoundAnchor);
    EXPECT_EQ(style.BorderSize, 3);
    EXPECT_EQ(style.ShadowDistance, 4);
    EXPECT_EQ(style.ShadowOpacity, 70);
    EXPECT_EQ(style.RestOpacity, 45);
    EXPECT_NE(style.RestColor, clWhite);
    // No step touched the main colour, so it must be as before.
    EXPECT_EQ(style.Color, clRed);

    // The ranges: width 1..99, smoothing up to 4 (from 3.95 one step gives 4).
    style.Smoothing = 3.95;
    Run(style, [&] {
        // Zero is below the range; whichever way the edit turns it down, the stored width must not
        // fall under 1.
        Type(dialog->WidthSpinEdit, "0");
        Click(dialog->SmoothingSpinEdit->UpButton());
        Click(dialog->OKButton);
    });
    EXPECT_EQ(style.Smoothing, 4.0);
    EXPECT_GE(style.Width, 1);
}

TEST_F(PathStyleDialogTest, PreviewShowsTheDrawnPartAndTheRestPath)
{
    TPath style = Route();
    style.Width = 8;
    style.Progress = 37.5;
    // Blue is the high byte in this colour layout, the reverse of the usual RGB notation.
    style.RestColor = 0xFF0000;  // blue
    style.RestOpacity = 100;
    Run(style, [&] {
        const QImage background = PreviewBackground(kW, kH);
        // A reference to the live picture, so the counts are taken before the controls below cause
        // it to be drawn again.
        const QImage& shown = dialog->RGImage->Picture;
        const int red = CountNear(shown, Qt::red);
        const int blue = CountNear(shown, Qt::blue);
        EXPECT_GT(red, 100);
        EXPECT_GT(blue, red);  // the rest is the longer part
        // The drawn part is the first: left of the middle.
        int redLeft = 0;
        // Counts red pixel by pixel left of x = 216. If that equals the count for the whole
        // picture, there is no red in the right half.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW / 2; ++x)
                redLeft += CountNear(shown.copy(x, y, 1, 1), Qt::red);
        EXPECT_EQ(redLeft, red);

        // A rest opacity of 0 shows only the drawn part.
        Type(dialog->RestOpacitySpinEdit, "0");
        // The background may hold bluish pixels of its own, so its count is the yardstick, not
        // zero.
        EXPECT_EQ(CountNear(dialog->RGImage->Picture, Qt::blue), CountNear(background, Qt::blue));
        EXPECT_GT(CountNear(dialog->RGImage->Picture, Qt::red), 100);

        // Unticked: only the thumbnail.
        Click(dialog->ActivityCheckBox);
        EXPECT_EQ(dialog->RGImage->Picture, background);
        Click(dialog->ActivityCheckBox);
        EXPECT_NE(dialog->RGImage->Picture, background);
    });
}

TEST_F(PathStyleDialogTest, TheSampleIsTheZigzagOfEightPoints)
{
    // The points are fractions of the size rounded to whole pixels; the last x is 0.85 x 433 =
    // 368.05, giving 368.
    const TPolyLinePoints p = TPathAuswahlDialog::SamplePoints(kW, kH);
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p.front(), (TPolyLinePoint{65, 21}));  // 0.15 x 433 = 64.95, 0.2 x 106 = 21.2
    EXPECT_EQ(p[4], (TPolyLinePoint{195, 64}));     // 194.85, 63.6
    EXPECT_EQ(p.back(), (TPolyLinePoint{368, 53}));  // 368.05, 53
}

TEST(PathSampleComboTest, ListsDrawTheFiveDashesAndCapsAtTheirEnds)
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, Qt::darkBlue);
    palette.setColor(QPalette::HighlightedText, Qt::yellow);
    auto sample = [&](TPathSampleKind kind, int entry, bool selected = false) {
        // A new QImage has undefined pixels, so the equalities below hold only if the painter
        // covers the whole rectangle.
        QImage image(120, 18, QImage::Format_RGB32);
        QPainter painter(&image);
        PaintPathSample(painter, image.rect(), kind, entry, selected, palette);
        return image;
    };
    auto part = [](const QImage& image, int x0, int x1) { return image.copy(x0, 0, x1 - x0, 18); };
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j) {
            // Start caps differ at the left end only, end caps at the right end only.
            const QImage si = sample(TPathSampleKind::Start, i), sj = sample(TPathSampleKind::Start, j);
            EXPECT_NE(part(si, 0, 30), part(sj, 0, 30)) << i << j;
            // The half away from the cap must match exactly; the stretch from 30 to 60 is left
            // unchecked.
            EXPECT_EQ(part(si, 60, 120), part(sj, 60, 120)) << i << j;
            const QImage ei = sample(TPathSampleKind::End, i), ej = sample(TPathSampleKind::End, j);
            EXPECT_NE(part(ei, 90, 120), part(ej, 90, 120)) << i << j;
            EXPECT_EQ(part(ei, 0, 60), part(ej, 0, 60)) << i << j;
            EXPECT_NE(sample(TPathSampleKind::Dash, i), sample(TPathSampleKind::Dash, j)) << i << j;
        }
    // Solid: the middle row is black from end to end; a dash line has gaps.
    auto gaps = [](const QImage& image) {
        int white = 0;
        // Row 9 runs through the middle of the 18 rows. Ten pixels at either end are left out, so
        // 100 are looked at.
        for (int x = 10; x < 110; ++x)
            white += image.pixelColor(x, 9) == QColor(Qt::white);
        return white;
    };
    EXPECT_EQ(gaps(sample(TPathSampleKind::Dash, pdkSolid)), 0);
    for (int i = 1; i < 5; ++i)
        EXPECT_GT(gaps(sample(TPathSampleKind::Dash, i)), 5) << i;
    // A selected entry: highlight behind, highlighted text colour for the line.
    const QImage selected = sample(TPathSampleKind::Dash, pdkSolid, true);
    // The corner lies off the line and shows the background, while the point at 60, 9 lies on it.
    EXPECT_EQ(selected.pixelColor(2, 2), QColor(Qt::darkBlue));
    EXPECT_EQ(selected.pixelColor(60, 9), QColor(Qt::yellow));
}

TEST_F(PathStyleDialogTest, AMultiObjectEditCopiesOnlyTheChangedField)
{
    TPath first = Route();
    TPath other = Route();
    other.Color = TColor(0xFF0000);
    other.Width = 20;
    other.Progress = 80;
    // Copied before the dialog runs, as first is overwritten and the change is found by comparing
    // the two.
    const TPath initial = first;
    Run(first, [&] {
        Type(dialog->ProgressSpinEdit, "25");
        Click(dialog->OKButton);
    });
    // Progress went from 100 to 25, so it alone is carried over: the other path drops its 80 for
    // 25 and keeps its own colour and width.
    EXPECT_TRUE(ApplyPathChanges(initial, first, other));
    EXPECT_EQ(other.Progress, 25.0);
    EXPECT_EQ(other.Color, TColor(0xFF0000));
    EXPECT_EQ(other.Width, 20);
    TPath expected = Route();
    expected.Color = TColor(0xFF0000);
    expected.Width = 20;
    expected.Progress = 25;
    EXPECT_TRUE(other.Equals(expected));
}

TEST_F(PathStyleDialogTest, TypedHalvesOfTheOpacitiesRoundToEven)
{
    TPath style = Route();
    Run(style, [&] {
        // The text is set directly, since these edits show whole percents. Both halves lie above
        // an even number, so 32.5 gives 32 and 44.5 gives 44; rounding halves up would give 33 and
        // 45.
        dialog->ShadowTransparencyBMSpinEdit->Edit()->setText("32.5 %");
        dialog->RestOpacitySpinEdit->Edit()->setText("44.5 %");
        Click(dialog->OKButton);
    });
    EXPECT_EQ(style.ShadowOpacity, 32);
    EXPECT_EQ(style.RestOpacity, 44);
}
