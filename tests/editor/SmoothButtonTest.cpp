/*
 * Assigning GlyphName makes a button load its icon from a file below ProgramFolder; the test
 * examines the pixels of four such icons, then checks that a failed load leaves a previously set
 * icon in place.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include "core/settings/Folders.h"
#include "ui/SmoothButton.h"

TEST(SmoothButton, TheGlyphFileReplacesThePictureAndAMissingFileKeepsIt)
{
    // ProgramFolder is global, so it is put back at the end for the tests that follow.
    const std::string saved = ProgramFolder;
    ProgramFolder = std::string(ORMELIND_PROGRAM_DIR) + "/";
    for (const char* name : {"Bold", "Italic", "Underline", "StrikeOut"}) {
        TSmoothButton button;
        button.GlyphName = QString("Data/Ressource/Icons/%1.tif").arg(name);
        EXPECT_TRUE(button.Loaded()) << name;
        const QImage glyph = button.icon().pixmap(20, 20).toImage();
        // Transparent pixels show the button face, the letter is dark.
        EXPECT_EQ(glyph.pixelColor(0, 0).rgb(), button.palette().color(QPalette::Button).rgb()) << name;
        // One pixel with a grey value below 80 is enough to show that a letter was drawn.
        bool dark = false;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                dark = dark || qGray(glyph.pixel(x, y)) < 80;
        EXPECT_TRUE(dark) << name;
    }
    TSmoothButton missing;
    QPixmap formPicture(8, 8);
    formPicture.fill(Qt::green);
    missing.setIcon(QIcon(formPicture));
    missing.GlyphName = "Data/Ressource/Icons/NoSuch.tif";
    EXPECT_FALSE(missing.Loaded());
    EXPECT_EQ(missing.icon().pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::green));
    ProgramFolder = saved;
}
