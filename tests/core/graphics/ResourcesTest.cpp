/*
 * Loads the program's built-in pictures by name and checks sizes, colours and transparency at
 * chosen pixels. Buttons come with alpha through LoadTIFRG or as a QImage, balls and path marks
 * through LoadBitmapRG, and LoadResourceGlyph gives a button already blended over the face colour.
 * Cursors are process-wide: ScreenCursor gives an arrow until LoadCursors has run, so the cursor
 * test needs to start before anything else in the process installs them.
 */
#include "core/graphics/ResourceManager.h"

#include "core/graphics/RasterImage.h"
#include "core/graphics/ResourcePictures.h"
#include "core/graphics/SystemColors.h"

#include <QCursor>
#include <QSet>

#include <cmath>

#include <gtest/gtest.h>

TEST(ResourcesTest, EveryToolButtonPictureLoadsWithTransparency)
{
    const QStringList names = ResourceButtonNames();
    for (const char* name : {"CitySearchButton", "CopyButton",  "CutButton",       "DeleteButton",    "HelpButton",
                             "MapExtractButton", "MapSizeButton", "MapTypeButton", "ModeExtractButton",
                             "ModeObjectButton", "ModeScrollButton", "ModeZoomButton", "NewButton",
                             "OneToOneButton",   "OpenButton",  "PasteButton",     "PathEditButton",  "PathNewButton",
                             "PictureButton",    "PrintButton", "RedoButton",      "SaveButton",      "StudioButton",
                             "SymbolButton",     "TextButton",  "UndoButton"}) {
        EXPECT_TRUE(names.contains(name)) << name;
        TRG raster;
        ASSERT_NO_THROW(RessourceManager().LoadTIFRG(raster, name)) << name;
        EXPECT_EQ(raster.Width(), 24) << name;
        // Something is drawn and something is left transparent.
        int opaque = 0, clear = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // Partly transparent edge pixels count on neither side, so smooth outlines do not
                // disturb the two totals.
                const int a = raster.GetAlpha(x, y);
                opaque += a == 255;
                clear += a == 0;
            }
        EXPECT_GT(opaque, 10) << name;
        EXPECT_GT(clear, 10) << name;
    }
    // No two buttons look the same, except zoom in and the zoom mode.
    QSet<QByteArray> seen;
    for (const QString& name : names) {
        if (name == "ZoomInButton")
            continue;
        const QImage image = ResourceButtonPicture(name);
        // The byte array copies the pixels, so the set stays valid after the image is gone. Alpha
        // is part of the bytes, so pictures that differ only in transparency count as different.
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_FALSE(seen.contains(bytes)) << name.toStdString();
        seen.insert(bytes);
    }
}

TEST(ResourcesTest, NamesCompareWithoutCaseAndUnknownNamesFail)
{
    TRG raster;
    EXPECT_NO_THROW(RessourceManager().LoadTIFRG(raster, "savebutton"));
    EXPECT_EQ(raster.Width(), 24);
    EXPECT_THROW(RessourceManager().LoadTIFRG(raster, "NoSuchButton"), ResourceError);
    EXPECT_EQ(raster.Width(), 24);   // unchanged
    // The two loaders do not share their names: SaveButton loads as a button picture above but is
    // unknown as a bitmap.
    EXPECT_THROW(RessourceManager().LoadBitmapRG(raster, "SaveButton"), ResourceError);
}

TEST(ResourcesTest, GlyphIsBlendedOverTheButtonFace)
{
    QImage glyph;
    LoadResourceGlyph(glyph, "DeleteButton");
    ASSERT_EQ(glyph.width(), 24);
    // The face may be a system colour, so it is resolved to plain RGB first. A TColor holds red in
    // the low byte and blue in the third, which is why the channels are shifted out in that order
    // for qRgba.
    const TColor face = SysColorToRGB(SystemColor(sciButtonFace));
    // A corner is transparent in the picture: it shows the face colour, opaque.
    EXPECT_EQ(glyph.pixel(0, 0), qRgba(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF, 255));
    // A name that is no resource leaves the glyph as it was.
    QImage kept(3, 3, QImage::Format_RGB32);
    kept.fill(Qt::green);
    LoadResourceGlyph(kept, "NotThere");
    EXPECT_EQ(kept.width(), 3);
    EXPECT_EQ(kept.pixel(1, 1), QColor(Qt::green).rgb());
}

TEST(ResourcesTest, BallPicturesShareTheirInsideAndDifferAtTheRim)
{
    TRG white, black;
    RessourceManager().LoadBitmapRG(white, "BallWhite");
    RessourceManager().LoadBitmapRG(black, "BallBlack");
    ASSERT_EQ(white.Width(), 256);
    ASSERT_EQ(white.Height(), 256);
    EXPECT_FALSE(white.HasAlpha());
    EXPECT_EQ(white.GetPixelColor(0, 0), clWhite);
    EXPECT_EQ(black.GetPixelColor(0, 0), clBlack);
    int rim = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // With 256 pixels a side the middle falls between pixels 127 and 128, hence 127.5.
            // Inside radius 120 both balls must be identical. Differences are counted only from
            // 120 up to 126, because further out the white and black backgrounds differ anyway and
            // would make the count meaningless.
            const double dx = x - 127.5, dy = y - 127.5;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r < 120)
                ASSERT_EQ(white.GetPixelColor(x, y), black.GetPixelColor(x, y)) << x << "," << y;
            else if (white.GetPixelColor(x, y) != black.GetPixelColor(x, y) && r < 126)
                ++rim;
        }
    EXPECT_GT(rim, 100);
    // Lit from the upper left: the highlight side is brighter than the centre,
    // which is brighter than the lower right.
    const int highlight = white.GetPixelColor(85, 85) & 0xFF;
    const int centre = white.GetPixelColor(128, 128) & 0xFF;
    const int shadow = white.GetPixelColor(200, 200) & 0xFF;
    EXPECT_GT(highlight, 230);
    EXPECT_GT(centre, 90);
    EXPECT_LT(centre, 180);
    EXPECT_LT(shadow, centre - 40);
    // Grey everywhere.
    const TColor c = white.GetPixelColor(160, 100);
    EXPECT_EQ(c & 0xFF, (c >> 8) & 0xFF);
    EXPECT_EQ(c & 0xFF, (c >> 16) & 0xFF);
}

TEST(ResourcesTest, PathBitmapsAreSmallSquares)
{
    TRG point, none;
    RessourceManager().LoadBitmapRG(point, "PathPoint");
    RessourceManager().LoadBitmapRG(none, "NoRG");
    EXPECT_EQ(point.Width(), 7);
    EXPECT_EQ(point.GetPixelColor(0, 3), clBlack);
    EXPECT_EQ(point.GetPixelColor(3, 3), clWhite);
    EXPECT_EQ(none.Width(), 7);
    EXPECT_EQ(none.GetPixelColor(0, 0), clBlack);
    EXPECT_EQ(none.GetPixelColor(1, 0), clWhite);
}

TEST(ResourcesTest, ThirteenCursorsUnderTheirNumbers)
{
    // Has to come before LoadCursors, since afterwards number 1 is a bitmap cursor.
    EXPECT_EQ(ScreenCursor(1).shape(), Qt::ArrowCursor);   // not yet installed
    LoadCursors();
    for (int i = 1; i <= 13; ++i) {
        // Cursor numbers start at 1 but the name table at 0, so cursor 11 is entry 10, "ZOOM".
        const TCursorPicture picture = ResourceCursor(kCursorNames[i - 1]);
        ASSERT_FALSE(picture.Image.isNull()) << kCursorNames[i - 1];
        EXPECT_EQ(picture.Image.size(), QSize(32, 32));
        const QCursor cursor = ScreenCursor(i);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << i;
        EXPECT_EQ(cursor.hotSpot(), picture.HotSpot) << i;
        // The hot spot lies on the picture.
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(picture.HotSpot));
    }
    EXPECT_EQ(std::string(kCursorNames[0]), "CROSSHAIRS");
    EXPECT_EQ(std::string(kCursorNames[10]), "ZOOM");
    EXPECT_EQ(std::string(kCursorNames[12]), "TLPOINTPLUSSMALL");
    // 0 and 14 lie just outside the valid numbers and fall back to the arrow, even with the
    // cursors installed.
    EXPECT_EQ(ScreenCursor(0).shape(), Qt::ArrowCursor);
    EXPECT_EQ(ScreenCursor(14).shape(), Qt::ArrowCursor);
}
