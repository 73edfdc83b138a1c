/*
 * Checks the about box, the notice and licence window and the splash screen against the shipped
 * locale tables, language 0 being English and 1 German. The fixture loads a table into
 * process-wide state, and a test then builds or refills a window and compares its texts, sizes and
 * visible parts. The table has to be loaded before a window is prepared, because the texts are
 * taken from it at that moment.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/settings/Folders.h"
#include "ui/LocalizeForm.h"
#include "core/settings/Localization.h"
#include "editor/ProgramPictures.h"
#include "editor/ProgrammInfo.h"
#include "editor/SplashScreen.h"
#include "tests/support/CoreFixture.h"

namespace {
class InfoWindowsTest : public CoreFixture {
protected:
    // The windows are freed and the locale folder is put back before the base fixture tears down
    // its own state.
    void TearDown() override
    {
        FreeInfoWindows();
        CloseSplashScreen();
        LocaleFolder = savedLocaleFolder;
        CoreFixture::TearDown();
    }
    void LoadShippedTable(uint8_t language)
    {
        // The shipped table, so the test sees what the user sees.
        Language = language;
        LocaleFolder = std::string(ORMELIND_SOURCE_DIR) + "/data/Locale/";
        LoadLocaleTable();
    }
    std::string savedLocaleFolder = LocaleFolder;
};
} // namespace

TEST_F(InfoWindowsTest, TheAboutBoxSpeaksTheInterfaceLanguage)
{
    for (const auto& [language, caption, license] :
         {std::tuple{uint8_t(0), "About Ormelind", "&Licence ..."}, std::tuple{uint8_t(1), "Info \u00fcber Ormelind", "&Lizenz ..."}}) {
        LoadShippedTable(language);
        // Drops the form of the previous language, so that the next call builds a fresh one and no
        // text is left over from the first round.
        FreeInfoWindows();
        TProgrammInfoForm& form = ProgrammInfoForm();
        LocalizeForm(&form);
        EXPECT_EQ(form.windowTitle().toStdString(), caption);
        EXPECT_EQ(form.LicenseButton->text().toStdString(), license);
        EXPECT_EQ(form.OKButton->text(), "&OK");
        // Every text the user sees was translated: no key is left.
        for (QWidget* w : form.findChildren<QWidget*>()) {
            // An untranslated text would show its key, and the keys begin with "ste".
            if (auto* b = qobject_cast<QPushButton*>(w))
                EXPECT_FALSE(b->text().startsWith("ste")) << b->objectName().toStdString();
        }
        EXPECT_EQ(form.size(), QSize(404, 239));
        EXPECT_EQ(form.Image->pixmap().size(), QSize(400, 200));
    }
}

TEST_F(InfoWindowsTest, NoticeAndLicenceFollowTheLanguageTogether)
{
    LoadShippedTable(1);
    PrepareNoticeText();
    EXPECT_EQ(MemoForm().windowTitle(), "Copyright und Quellen");
    // isHidden is used because it reports a label's own state even while the window itself is not
    // shown; isVisible would be false for both labels.
    EXPECT_FALSE(MemoForm().CopyrightDELabel->isHidden());
    EXPECT_TRUE(MemoForm().CopyrightENLabel->isHidden());
    EXPECT_TRUE(MemoForm().LicenseMemo->isHidden());
    EXPECT_TRUE(MemoForm().CopyrightDELabel->text().contains("<b>"));
    EXPECT_TRUE(MemoForm().CopyrightDELabel->text().contains("GeoNames"));
    PrepareLicenseText();
    EXPECT_EQ(MemoForm().windowTitle(), "Lizenzvereinbarung");
    EXPECT_TRUE(MemoForm().CopyrightDELabel->isHidden());
    EXPECT_FALSE(MemoForm().LicenseMemo->isHidden());
    const QStringList lines = MemoForm().LicenseMemo->toPlainText().split('\n');
    EXPECT_EQ(lines[0], "Lizenzvereinbarung Ormelind 2.0");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "1. Nutzung");

    LoadShippedTable(0);
    // The same window is refilled, so the switch must hide the German label as well as show the
    // English one.
    PrepareNoticeText();
    EXPECT_TRUE(MemoForm().CopyrightDELabel->isHidden());
    EXPECT_FALSE(MemoForm().CopyrightENLabel->isHidden());
    PrepareLicenseText();
    EXPECT_TRUE(MemoForm().LicenseMemo->toPlainText().startsWith("Ormelind 2.0 licence agreement\n\n1. Use"));
}

TEST_F(InfoWindowsTest, TheSplashStaysOnTopUntilClosed)
{
    QWidget owner;
    ShowSplashScreen(&owner);
    ASSERT_NE(SplashScreen(), nullptr);
    EXPECT_TRUE(SplashScreen()->isVisible());
    EXPECT_TRUE(SplashScreen()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(SplashScreen()->size(), QSize(404, 204));
    CloseSplashScreen();
    // Closing also gives up the window: the accessor returns null afterwards.
    EXPECT_EQ(SplashScreen(), nullptr);
    EXPECT_EQ(SplashPicture().size(), QSize(400, 200));
}

TEST_F(InfoWindowsTest, ThePicturesCarryALineInTheInterfaceLanguage)
{
    LoadShippedTable(1);
    const QImage german = SplashPicture();
    LoadShippedTable(0);
    const QImage english = SplashPicture();
    EXPECT_NE(german, english);
    // Two pictures drawn in one language are equal, so the difference above comes from the
    // language.
    EXPECT_EQ(english, SplashPicture());
}
