/*
 * Fills the combo from a fixed list of faces instead of the machine's fonts, then checks what it
 * lists, how chosen fonts collect at the top and where the preview opens. The fixture sets the
 * lister before it calls Fill, so its tests start from the same seven entries. The last test reads
 * the installed fonts themselves and so depends on the machine.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "platform/widgets/FontComboBox.h"

namespace {

// Nine unsorted faces, one with a leading "@" and one of type "R", so that sorting, the dropping
// of vertical variants and the type filter each have something to act on; seven are left.
std::vector<TFontFace> SomeFonts()
{
    return {{"Verdana", "TA"}, {"Arial", "TA"}, {"@MS Gothic", "TA"}, {"Symbol", "TS"}, {"Courier", "R"},
            {"Times New Roman", "TA"}, {"Georgia", "TA"}, {"Tahoma", "TA"}, {"Impact", "TA"}};
}

QStringList Names(const TscFontComboBox& c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

struct FontComboTest : ::testing::Test {
    FontComboTest()
    {
        combo.FontLister = SomeFonts;
        combo.Fill();
    }
    TscFontComboBox combo;
};

} // namespace

TEST_F(FontComboTest, ListsTheWantedTypesSortedWithoutVerticalVariants)
{
    EXPECT_EQ(Names(combo), (QStringList{"Arial", "Georgia", "Impact", "Symbol", "Tahoma", "Times New Roman", "Verdana"}));
    EXPECT_EQ(combo.ItemFullText(0), "Arial=TA");
    EXPECT_EQ(combo.ItemFullText(3), "Symbol=TS");
    combo.FontTypes = TscFontComboBox::ftRaster;
    combo.Fill();
    EXPECT_EQ(Names(combo), QStringList{"Courier"});
    EXPECT_EQ(combo.ItemFullText(0), "Courier=R");
}

TEST_F(FontComboTest, RecentFontsGoToTheTopAtMostFiveOfThem)
{
    combo.SetFontName("Verdana");
    EXPECT_EQ(combo.FontName(), "Verdana");
    // The chosen font is copied to the top and that copy is selected; the sorted list below keeps
    // its own entry.
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.UsedCount(), 1);
    combo.SetFontName("Arial");
    combo.SetFontName("Arial");  // twice: one copy at the top
    EXPECT_EQ(combo.UsedCount(), 2);
    EXPECT_EQ(Names(combo).mid(0, 2), (QStringList{"Arial", "Verdana"}));
    EXPECT_EQ(Names(combo).count("Arial"), 2);  // the top copy and the list's own

    for (const char* f : {"Georgia", "Impact", "Tahoma", "Times New Roman"})
        combo.SetFontName(f);
    // Six different fonts have been chosen by now, so Verdana, chosen longest ago, has dropped out
    // of the five places.
    EXPECT_EQ(combo.UsedCount(), 5);
    EXPECT_EQ(Names(combo).mid(0, 5), (QStringList{"Times New Roman", "Tahoma", "Impact", "Georgia", "Arial"}));
    EXPECT_EQ(combo.count(), 7 + 5);
    // A used font chosen again moves to the first place.
    combo.SetFontName("Georgia");
    EXPECT_EQ(Names(combo).mid(0, 5), (QStringList{"Georgia", "Times New Roman", "Tahoma", "Impact", "Arial"}));
    EXPECT_EQ(combo.FontName(), "Georgia");

    // A name that is not listed changes nothing.
    combo.SetFontName("Nothing");
    EXPECT_EQ(combo.FontName(), "Georgia");
}

TEST_F(FontComboTest, ThePreviewOpensBesideTheListAndShowsTheFont)
{
    const QRect screen(0, 0, 1000, 800);
    // x is 100 + 200 = 300 and y is 100 + 20 = 120, the combo's lower right corner.
    EXPECT_EQ(TscFontComboBox::PreviewPosition(QRect(100, 100, 200, 20), QSize(240, 60), screen), QPoint(300, 120));
    // Near the right edge it opens on the combo's left side, near the bottom above it.
    EXPECT_EQ(TscFontComboBox::PreviewPosition(QRect(700, 100, 200, 20), QSize(240, 60), screen), QPoint(460, 120));
    // The 460 above is 700 - 240, as 900 + 240 would pass 1000. Here 780 + 60 would pass 800, so y
    // is 760 - 60 = 700.
    EXPECT_EQ(TscFontComboBox::PreviewPosition(QRect(100, 760, 200, 20), QSize(240, 60), screen), QPoint(300, 700));

    combo.show();
    combo.setCurrentIndex(1);
    combo.showPopup();
    EXPECT_TRUE(combo.Preview()->isVisible());
    EXPECT_EQ(combo.Preview()->size(), QSize(240, 60));
    EXPECT_EQ(combo.Preview()->PanelFontName->text(), "Georgia");
    EXPECT_EQ(combo.Preview()->PanelPreview->text(), "AaBbYyZz");
    combo.hidePopup();
    EXPECT_FALSE(combo.Preview()->isVisible());
}

TEST(InstalledFonts, TheShippedFacesAreListedAsScalableFonts)
{
    const std::vector<TFontFace> faces = InstalledFontFaces();
    bool liberation = false;
    for (const TFontFace& f : faces) {
        EXPECT_FALSE(f.Name.startsWith('@'));
        if (f.Name == "Liberation Sans")
            liberation = f.Type == "TA";
    }
    EXPECT_TRUE(liberation);
}
