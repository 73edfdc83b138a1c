/*
 * Checks how the smooth 3D label splits, measures, places and paints its caption. The two text
 * helpers are tested without a label, as they need no font. The other tests share a fixture that
 * sets up one label with a fixed font on white, then look at its geometry, at its laid-out lines
 * or at an image painted by PaintTo.
 */
#include "ui/SmoothLabel3D.h"

#include "core/graphics/Canvas.h"
#include "core/graphics/SmoothText3D.h"
#include "tests/support/LiberationFonts.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Text widths depend on the font, so a known one is set for all tests. Where it cannot be loaded,
// the skip in SetUp also keeps the test body from running.
class SmoothLabel3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!LoadLiberationFonts())
            GTEST_SKIP() << "fonts-liberation is not installed";
        QFont f(QStringLiteral("Liberation Sans"));
        // A size in pixels does not vary with the screen resolution, as one in points would.
        f.setPixelSize(19);
        label.SetLabelFont(f);
        label.SetColor(clWhite);
    }
    TSmoothLabel3D label;
};

// Counts the pixels that differ from the background. The mask removes the alpha byte, so equal
// colours with different alpha count as the same.
int Ink(const QImage& image, QRgb background)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
    return n;
}

} // namespace

TEST(SmoothLabel3DText, AcceleratorsAndWords)
{
    EXPECT_EQ(StripAccelChars("&Datei"), "Datei");
    EXPECT_EQ(StripAccelChars("A&&B"), "A&B");
    EXPECT_EQ(StripAccelChars("plain"), "plain");
    // A slash or dash stays at the end of its word, whereas a space ends the word without
    // belonging to it.
    EXPECT_EQ(NextWordAt("one two/three", 4), "two/");
    EXPECT_TRUE(NextWordAt("one two", 3).isEmpty());   // the space after "one" ends it at once
    EXPECT_EQ(NextWordAt("one two", 0), "one");
    EXPECT_EQ(NextWordAt("a-b", 0), "a-");
    // A start position at the end of the text is allowed and gives an empty word.
    EXPECT_TRUE(NextWordAt("end", 3).isEmpty());
}

TEST_F(SmoothLabel3DTest, OwnsACopyOfItsStyle)
{
    EXPECT_TRUE(label.Font3D().Antialiasing());
    EXPECT_EQ(label.LabelFont().pixelSize(), 19);
    TFont3D mine;
    mine.SetAltitude(7);
    label.SetFont3D(mine);
    // A label that merely kept a reference would now report 1 instead of 7.
    mine.SetAltitude(1);
    EXPECT_EQ(label.Font3D().Altitude(), 7.0);
}

// Auto-size changes the width, and the alignment decides which point stays in place: the right
// edge at 100 + 300 = 400 or the centre at 100 + 150 = 250.
TEST_F(SmoothLabel3DTest, AutoSizeKeepsTheRightEdgeOrTheCentre)
{
    label.SetAutoSize(false);
    label.setGeometry(100, 10, 300, 40);
    label.SetCaption("Objekte");
    label.SetAlignment(TLabelAlignment::taRightJustify);
    label.SetAutoSize(true);
    EXPECT_EQ(label.x() + label.width(), 400);
    TCanvas canvas;
    canvas.Font() = label.LabelFont();
    // The expected size is measured with the label's own font and 3D style, since both affect the
    // result.
    EXPECT_EQ(label.width(), SmoothTextWidth3D(canvas, "Objekte", label.Font3D()));
    EXPECT_EQ(label.height(), SmoothTextHeight3D(canvas, "Objekte", label.Font3D()));

    // With auto-size off the label takes the 300 x 40 box again, so that switching it on has
    // something to fit.
    label.SetAutoSize(false);
    label.setGeometry(100, 10, 300, 40);
    label.SetAlignment(TLabelAlignment::taCenter);
    label.SetAutoSize(true);
    // One pixel of tolerance covers the halving of odd widths in whole numbers.
    EXPECT_LE(std::abs((label.x() + label.width() / 2) - 250), 1);
}

TEST_F(SmoothLabel3DTest, WordWrapBreaksAfterSpacesDashesAndSlashes)
{
    label.SetAutoSize(false);
    label.setGeometry(0, 0, 120, 200);
    label.SetWordWrap(true);
    label.SetCaption("Nord-Ostsee Kanal/Hafen Lange");
    const auto lines = label.LayoutLines();
    ASSERT_GE(lines.size(), 2u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const QString& t = lines[i].Text;
        EXPECT_FALSE(t.endsWith(' ')) << t.toStdString();
        EXPECT_GT(lines[i + 1].Y, lines[i].Y);
    }
    QString joined;
    for (const auto& l : lines)
        joined += l.Text;
    // Nothing is lost but the spaces at the breaks.
    EXPECT_EQ(joined.remove(' '), QString("Nord-Ostsee Kanal/Hafen Lange").remove(' '));
    // A word without a break never breaks.
    label.SetCaption("Donaudampfschifffahrtsgesellschaft");
    EXPECT_EQ(label.LayoutLines().size(), 1u);
    // Lines whose top lies below the label are left out.
    label.setGeometry(0, 0, 40, 5);
    label.SetCaption("a b c d e f");
    for (const auto& l : label.LayoutLines())
        EXPECT_LE(l.Y, 5);
    // Word wrap switches auto-size off.
    label.SetAutoSize(true);
    // Wrapping is already on from above, so it is switched off first to make the next call a real
    // change.
    label.SetWordWrap(false);
    label.SetWordWrap(true);
    EXPECT_FALSE(label.AutoSize());
}

TEST_F(SmoothLabel3DTest, AcceleratorUnderlinesTheMarkedLetter)
{
    label.SetAutoSize(false);
    label.setGeometry(0, 0, 160, 40);
    label.SetCaption("&Datei");
    QImage marked;
    label.PaintTo(marked);
    // The same by hand: "D" underlined, then the other letters one by one.
    QImage manual(160, 40, QImage::Format_RGB32);
    manual.fill(TColorToQColor(clWhite));
    TCanvas canvas(&manual);
    canvas.Font() = label.LabelFont();
    canvas.SetBrushColor(clWhite);
    canvas.SetBrushStyle(Qt::SolidPattern);
    int x = 0;
    for (const char* c : {"D", "a", "t", "e", "i"}) {
        // The underline is set before drawing and measuring, and is cleared again from the second
        // letter on.
        canvas.Font().setUnderline(c[0] == 'D');
        DrawSmoothText3D(canvas, x, 0, c, label.Font3D(), 0);
        // Each letter starts where the measured width of the one before ends. Drawing "Datei" in
        // one call might place the letters differently.
        x += SmoothTextWidth3D(canvas, c, label.Font3D());
    }
    EXPECT_EQ(marked, manual);
    // Without accelerators the "&" is a character of the line.
    label.SetShowAccelChar(false);
    QImage plain;
    label.PaintTo(plain);
    EXPECT_NE(plain, marked);
}

TEST_F(SmoothLabel3DTest, DisabledShowsOnlyTheBackground)
{
    label.SetAutoSize(false);
    label.setGeometry(0, 0, 100, 30);
    label.SetCaption("Text");
    QImage image;
    label.PaintTo(image);
    // Makes sure that text is there at first; otherwise the zero below would say nothing.
    EXPECT_GT(Ink(image, TColorToQRgb(clWhite)), 20);
    label.setEnabled(false);
    // Painting into the same image also shows that the earlier text is cleared.
    label.PaintTo(image);
    EXPECT_EQ(Ink(image, TColorToQRgb(clWhite)), 0);
}
