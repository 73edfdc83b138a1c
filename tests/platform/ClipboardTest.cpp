/*
 * Checks that a picture put on the Qt clipboard comes back with its size and a half-transparent
 * pixel intact, and that Clipboard() returns the service installed last.
 */
#include "platform/Clipboard.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(Clipboard, TheQtClipboardCarriesAPictureWithAlpha)
{
    QtClipboard cb;
    QImage img(5, 4, QImage::Format_ARGB32);
    img.fill(qRgba(10, 20, 30, 128));
    if (!cb.SetImage(img) || !cb.HasImage())
        GTEST_SKIP() << "this Qt platform has no clipboard";
    const QImage back = cb.Image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), img.size());
    EXPECT_EQ(back.pixel(2, 2), img.pixel(2, 2));
}

TEST(Clipboard, TheInstalledClipboardIsUsedUntilRemoved)
{
    MemoryClipboard memory;
    SetClipboardService(&memory);
    EXPECT_EQ(&Clipboard(), &memory);
    EXPECT_FALSE(Clipboard().HasImage());
    // Null takes the service out while memory still lives; left installed, it would dangle after
    // the test.
    SetClipboardService(nullptr);
    EXPECT_NE(&Clipboard(), &memory);
}
