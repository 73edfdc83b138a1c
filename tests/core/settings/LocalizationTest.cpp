/*
 * Checks the text table and the functions around it, mostly against a Locale.CSV written into a
 * temporary folder. The tests and the tested code meet in globals: LocaleFolder says where the
 * table file is, LocaleTable holds the entries, and Language picks the column, 0 for English and 1
 * for German. Some tests fill LocaleTable directly to exercise lookup alone. Others write raw
 * bytes with WriteTable, call LoadLocaleTable and then inspect the entries, Translate or
 * CompassWords. Language has to be set before loading where compass words are checked, because
 * loading fills them in the language of that moment.
 */
#include "LocaleFixture.h"

#include "base/Win1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LocalizationTest : public LocaleStateTest {
protected:
    void SetUp() override
    {
        LocaleStateTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The slash is needed because file paths are formed by plain concatenation, LocaleFolder +
        // "Locale.CSV", and absolutePath() returns the folder without one.
        LocaleFolder = QDir(dir.path()).absolutePath().toStdString() + "/";
    }
    // Writes the table file byte for byte.
    void WriteTable(const std::string& bytes)
    {
        // Opened without the Text flag, so "\r\n" and "\n" reach the disk unchanged on every
        // platform. The destructor closes the file on return, so a following load sees all bytes.
        // A failed assertion here leaves only this helper, not the calling test.
        QFile file(QString::fromStdString(LocaleFolder + "Locale.CSV"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // Each test gets a fresh, empty folder, so the table file is missing until WriteTable runs.
    QTemporaryDir dir;
};

TEST_F(LocalizationTest, TranslateLooksUpOnlyExactSteKeys)
{
    // The columns are key, German, English.
    LocaleTable = {{"ste&OK", "&Gut", "&OK"},
                   {"steOK", "Gut", "Fine"},
                   {"steOK", "Zweiter", "Second"},  // a later duplicate never counts
                   {"steEmptyEnglish", "Nur deutsch", ""},
                   {"steProgress_dp", "Fortschritt:", "Progress:"}};
    Language = 0;
    EXPECT_EQ(Translate("ste&OK"), "&OK");
    EXPECT_EQ(Translate("steOK"), "Fine");
    EXPECT_EQ(Translate("steProgress_dp"), "Progress:");
    EXPECT_EQ(Translate("steProgress"), "steProgress");   // suffixes are part of the key
    EXPECT_EQ(Translate("steok"), "steok");               // case counts
    EXPECT_EQ(Translate("SteOK"), "SteOK");               // no search without "ste"
    EXPECT_EQ(Translate("OK"), "OK");
    // An empty text falls back to the key, not to the other language.
    EXPECT_EQ(Translate("steEmptyEnglish"), "steEmptyEnglish");
    EXPECT_EQ(Translate("steMissing"), "steMissing");
    EXPECT_EQ(Translate(""), "");

    Language = 1;
    EXPECT_EQ(Translate("ste&OK"), "&Gut");
    EXPECT_EQ(Translate("steOK"), "Gut");
    EXPECT_EQ(Translate("steEmptyEnglish"), "Nur deutsch");

    LocaleTable.clear();
    EXPECT_EQ(Translate("ste&OK"), "ste&OK");
}

TEST_F(LocalizationTest, ParseLocaleLineFieldRules)
{
    struct Case {
        const char* line;
        const char* key;
        const char* german;
        const char* english;
    };
    // A missing field copies the one before it, while a field that is present but empty stays
    // empty. So "steA\tD\t" has an empty English text, but "steA\t" has an empty German one that
    // English then copies.
    const Case cases[] = {
        {"steA\tDeutsch\tEnglish", "steA", "Deutsch", "English"},
        {"steA\tNur deutsch", "steA", "Nur deutsch", "Nur deutsch"},
        {"whole line", "whole line", "whole line", "whole line"},
        {"steA\tD\tE\textra\tmore", "steA", "D", "E"},
        {"steA\t\tE", "steA", "", "E"},
        {"steA\tD\t", "steA", "D", ""},
        {"steA\t", "steA", "", ""},
        {"\tD\tE", "", "D", "E"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        // The non-empty start values expose any field that parsing leaves unset.
        TLocale entry{"x", "y", "z"};
        ParseLocaleLine(c.line, entry);
        EXPECT_EQ(entry.Key, c.key) << c.line;
        EXPECT_EQ(entry.German, c.german) << c.line;
        EXPECT_EQ(entry.English, c.english) << c.line;
    }
}

TEST_F(LocalizationTest, LoadReadsEveryLineAndDecodesWindows1252)
{
    // The literal is split after \xdf because the following "e" is a hex digit and would be read
    // as part of the escape.
    WriteTable("steOK\tGut\tFine\r\n"
               "steOnlyGerman\tGr\xfc\xdf" "e\r\n"
               "\r\n"
               "steEuro\t\x80 und \x84Zitat\x93\tEuro\r\n"
               "steLastWithoutLineEnd\tD\tE");
    Language = 1;
    LoadLocaleTable();
    ASSERT_EQ(LocaleTable.size(), 5u);
    // This line has no English field, so the decoded German text stands in.
    EXPECT_EQ(LocaleTable[1].English, "Gr\u00fc\u00dfe");
    EXPECT_EQ(LocaleTable[2].Key, "");  // empty lines are entries with an empty key
    EXPECT_EQ(Translate("steEuro"), "\u20ac und \u201eZitat\u201c");
    EXPECT_EQ(Translate("steLastWithoutLineEnd"), "D");
    EXPECT_EQ(CountLocaleLines(), 5);
}

TEST_F(LocalizationTest, LineEndsMayBeCrLfLfOrCr)
{
    // CR LF counts as one line end. The final "\r\n\r\n" therefore closes steC and adds one empty
    // entry, four in all.
    WriteTable("steA\tA\ta\nsteB\tB\tb\rsteC\tC\tc\r\n\r\n");
    LoadLocaleTable();
    ASSERT_EQ(LocaleTable.size(), 4u);
    EXPECT_EQ(LocaleTable[0].English, "a");
    EXPECT_EQ(LocaleTable[1].English, "b");
    EXPECT_EQ(LocaleTable[2].English, "c");
    EXPECT_EQ(LocaleTable[3].Key, "");
}

TEST_F(LocalizationTest, EmptyFileGivesEmptyTable)
{
    // The old entry shows that loading replaces the table rather than appending to it.
    LocaleTable = {{"steOld", "Alt", "Old"}};
    WriteTable("");
    LoadLocaleTable();
    EXPECT_TRUE(LocaleTable.empty());
    EXPECT_EQ(CountLocaleLines(), 0);
}

TEST_F(LocalizationTest, LoadSetsCompassWords)
{
    WriteTable("steNorth\tNord\tNorth\r\nsteEastShort\tO\tE\r\n");
    Language = 1;
    LoadLocaleTable();
    EXPECT_EQ(CompassWords[cwNorth], "Nord");
    EXPECT_EQ(CompassWords[cwEastShort], "O");
    EXPECT_EQ(CompassWords[cwSouth], "steSouth");  // no entry: the key shows
    Language = 0;
    // Changing Language alone does not refresh the stored words; this call does.
    SetCompassWords();
    EXPECT_EQ(CompassWords[cwNorth], "North");
    EXPECT_EQ(CompassWords[cwEastShort], "E");
}

TEST_F(LocalizationTest, MissingTableNamesTheFileAndKeepsTheLoadedOne)
{
    LocaleTable = {{"steOK", "Gut", "Fine"}};
    try {
        LoadLocaleTable();
        FAIL() << "no error for a missing table";
    } catch (const LocaleFileError& e) {
        EXPECT_EQ(e.FileName(), LocaleFolder + "Locale.CSV");
        EXPECT_NE(std::string(e.what()).find("Locale.CSV"), std::string::npos);
    }
    // The failed load must leave the earlier entries usable.
    ASSERT_EQ(LocaleTable.size(), 1u);
    EXPECT_EQ(Translate("steOK"), "Fine");
    // Passes because LocaleFileError can be caught as a platform::FileError.
    EXPECT_THROW(LoadLocaleTable(), platform::FileError);  // what start-up reports

    // A folder of that name is no table either.
    ASSERT_TRUE(QDir(QString::fromStdString(LocaleFolder)).mkdir("Locale.CSV"));
    EXPECT_THROW(LoadLocaleTable(), LocaleFileError);
    EXPECT_EQ(LocaleTable.size(), 1u);
}

TEST_F(LocalizationTest, FileFunctionsNeedAnOpenFile)
{
    std::string line;
    EXPECT_THROW(ReadLocaleLine(line), LocaleFileError);
    EXPECT_THROW(LocaleFileAtEnd(), LocaleFileError);
    WriteTable("one\r\ntwo\r\n");
    OpenLocaleFile();
    EXPECT_FALSE(LocaleFileAtEnd());
    ReadLocaleLine(line);
    EXPECT_EQ(line, "one");
    ReadLocaleLine(line);
    EXPECT_EQ(line, "two");
    // The line end after "two" does not open a third, empty line.
    EXPECT_TRUE(LocaleFileAtEnd());
    CloseLocaleFile();
    EXPECT_THROW(LocaleFileAtEnd(), LocaleFileError);
}

TEST_F(LocalizationTest, LanguageCode)
{
    std::string code;
    Language = 0;
    GetLanguageCode(code);
    EXPECT_EQ(code, "en");
    Language = 1;
    GetLanguageCode(code);
    EXPECT_EQ(code, "de");
}

TEST_F(LocalizationTest, TemplateGroupNamesAreFixedTexts)
{
    const char* english[] = {"World maps", "Continental maps", "National maps", "Pole maps",
                             "Marine charts"};
    const char* german[] = {"Weltkarten", "Kontinentalkarten", "L\u00e4nderkarten", "Polkarten",
                            "Seekarten"};
    LocaleTable = {{"World maps", "Falsch", "Wrong"}};  // not taken from the table
    // Group numbers start at 1, the arrays at 0.
    for (int g = 1; g <= 5; ++g) {
        std::string name;
        Language = 0;
        GetTemplateGroupName(g, name);
        EXPECT_EQ(name, english[g - 1]);
        Language = 1;
        GetTemplateGroupName(g, name);
        EXPECT_EQ(name, german[g - 1]);
    }
    // Numbers outside 1 to 5 leave the output string untouched.
    for (int g : {0, 6, -1}) {
        std::string name = "unchanged";
        GetTemplateGroupName(g, name);
        EXPECT_EQ(name, "unchanged") << g;
    }
}

} // namespace
