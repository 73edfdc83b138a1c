// Stored file-type filters as the file dialog lists them: each reads as its
// text, with the patterns once in the dialog's form.
#include <gtest/gtest.h>

#include "platform/FileFilters.h"

TEST(FileFilters, EachEntryReadsAsItsTextWithItsPatternsOnce)
{
    struct Case {
        const char* stored;
        QStringList entries;
    } cases[] = {
        {"Object files (*.OOJ)|*.OOJ", {"Object files (*.OOJ)"}},
        {"Text styles (*.OTX)|*.OTX", {"Text styles (*.OTX)"}},
        // The text's list with ";" becomes the dialog's blanks; case twins go once.
        {"Object files, text lists (*.OOJ;*.txt)|*.OOJ;*.ooj;*.txt;*.TXT|All files (*.*)|*",
         {"Object files, text lists (*.OOJ *.txt)", "All files (*)"}},
        // A text without patterns gets them; a note in brackets stays.
        {"TIFF Bitmap (TIF)|*.tif|PaintBrush (PCX)|*.pcx", {"TIFF Bitmap (TIF) (*.tif)", "PaintBrush (PCX) (*.pcx)"}},
        {"Maps|*.OLR", {"Maps (*.OLR)"}},
        // Already in the dialog's form, or nothing at all.
        {"Pictures (*.png *.jpg)", {"Pictures (*.png *.jpg)"}},
        {"", {}},
        // A text without its patterns at the end is left without an entry.
        {"Object files (*.OOJ)|*.OOJ|Dangling", {"Object files (*.OOJ)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(platform::FileDialogFilters(c.stored), c.entries);
    }
    EXPECT_EQ(platform::FileDialogFilter("Object files (*.OOJ)|*.OOJ|All files (*.*)|*"),
              "Object files (*.OOJ);;All files (*)");
}
