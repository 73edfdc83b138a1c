/*
 * Drives the settings file class on a file in a temporary folder: values are changed in memory and
 * reach the disk with UpdateFile. The tests put raw bytes there and read them back without the
 * class, so they pin down line ends, encoding, spacing and foreign lines as well as values. A
 * second object on the same path shows what a later start of the program would read. Failed reads
 * and failed saves are provoked through folders that are in the way or missing.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using platform::IniFile;
using platform::IniFileError;

namespace {

// Each test gets its own folder, and path names a file that does not exist until the test writes
// it. A test without WriteBytes therefore begins with a missing file, which counts as empty and
// not as a failed read.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = QDir(dir.path()).filePath("Ormelind.INI").toStdString();
    }
    // A failed ASSERT only leaves this helper: the test is marked as failed, but its caller goes
    // on.
    void WriteBytes(const std::string& bytes)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // A file that cannot be opened gives the same empty text as an empty file.
    std::string ReadBytes() const
    {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll().toStdString();
    }

    QTemporaryDir dir;
    std::string path;
};

TEST_F(IniFileTest, RoundTripKeepsCaseBackslashesAndTypes)
{
    {
        IniFile ini(path);
        EXPECT_FALSE(ini.ReadFailed());
        ini.WriteBool("MainWindow", "Maximized", true);
        ini.WriteInteger("MainWindow", "Left", -123456);
        ini.WriteString("Path", "Maps", "C:\\Prog\\Maps\\");
        ini.WriteString("Path", "PicturesSymbol", "/home/user/My Pictures/Symbole/");
        ini.WriteString("Preferences", "Empty", "");
        ini.WriteBool("Dialogs", "GeoData", false);
        ini.WriteString("Dialogs", "NoGeoData", "1");
        EXPECT_TRUE(ini.Modified());
        ini.UpdateFile();
        EXPECT_FALSE(ini.Modified());
    }
    // Sections and keys stand in the order they were first written, with a blank line between
    // sections. Switches are stored as 1 and 0, and backslashes are not escaped, even at the end
    // of a value.
    EXPECT_EQ(ReadBytes(),
              "[MainWindow]\r\nMaximized=1\r\nLeft=-123456\r\n\r\n"
              "[Path]\r\nMaps=C:\\Prog\\Maps\\\r\nPicturesSymbol=/home/user/My Pictures/Symbole/\r\n\r\n"
              "[Preferences]\r\nEmpty=\r\n\r\n"
              "[Dialogs]\r\nGeoData=0\r\nNoGeoData=1\r\n");

    IniFile ini(path);
    EXPECT_TRUE(ini.ReadBool("MainWindow", "Maximized", false));
    EXPECT_EQ(ini.ReadInteger("MainWindow", "Left", 0), -123456);
    EXPECT_EQ(ini.ReadString("Path", "Maps", ""), "C:\\Prog\\Maps\\");
    EXPECT_EQ(ini.ReadString("Path", "PicturesSymbol", ""), "/home/user/My Pictures/Symbole/");
    EXPECT_EQ(ini.ReadString("Preferences", "Empty", "default"), "");  // present, empty
    EXPECT_FALSE(ini.ReadBool("Dialogs", "GeoData", true));
    // Written as the text "1" and read as a switch: the type lies in the reading call, not in the
    // file.
    EXPECT_TRUE(ini.ReadBool("Dialogs", "NoGeoData", false));
    EXPECT_EQ(ini.ReadSections(),
              (std::vector<std::string>{"MainWindow", "Path", "Preferences", "Dialogs"}));
    EXPECT_EQ(ini.ReadSection("dialogs"), (std::vector<std::string>{"GeoData", "NoGeoData"}));
}

TEST_F(IniFileTest, LookupIgnoresCaseAndWritesKeepTheFirstSpelling)
{
    // The bytes are Windows-1252. The literals are split because a hex escape takes in every hex
    // digit after it, and the "be" of "bersicht" would become part of it.
    WriteBytes("[MainWindow]\r\nLeft=10\r\n[\xdc" "bersicht]\r\nGr\xf6\xdf" "e=3\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("mainwindow", "LEFT", 0), 10);
    EXPECT_TRUE(ini.SectionExists("MAINWINDOW"));
    EXPECT_TRUE(ini.ValueExists("MainWindow", "left"));
    EXPECT_FALSE(ini.ValueExists("MainWindow", "Top"));
    EXPECT_EQ(ini.ReadInteger("\u00fcbersicht", "GR\u00d6\u00dfE", 0), 3);  // beyond ASCII too

    ini.WriteInteger("mainWINDOW", "left", 20);
    ini.WriteInteger("MAINWINDOW", "Top", 5);
    ini.UpdateFile();
    // Left is changed in its old line and keeps its spelling, while the new key Top is added at
    // the end of the section that was found, not in a second one named MAINWINDOW.
    EXPECT_EQ(ReadBytes(),
              "[MainWindow]\r\nLeft=20\r\nTop=5\r\n[\xdc" "bersicht]\r\nGr\xf6\xdf" "e=3\r\n");
}

TEST_F(IniFileTest, UnknownLinesCommentsAndSpacingSurviveASave)
{
    const std::string original =
        "; settings of the map editor\r\n"
        "stray=before any section\r\n"
        "\r\n"
        "[Path]\r\n"
        "  Maps = /data/maps/  \r\n"
        "no equals sign here\r\n"
        "\r\n"
        "; next comes the window\r\n"
        "[MainWindow]\r\n"
        "Left=1\r\n";
    WriteBytes(original);
    IniFile ini(path);
    // Blanks around the key and the value are left out when reading, yet the line itself must keep
    // them in the file.
    EXPECT_EQ(ini.ReadString("Path", "Maps", ""), "/data/maps/");
    EXPECT_EQ(ini.ReadString("", "stray", "none"), "none");  // keys outside sections are not read
    // No value has been changed so far, so the bytes must be the same as before.
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(), original);

    ini.WriteString("Path", "Import", "/data/import/");
    ini.UpdateFile();
    // The new key follows the last key of its section. Put at the section's very end, it would
    // land below the comment that introduces the next section.
    EXPECT_EQ(ReadBytes(),
              "; settings of the map editor\r\nstray=before any section\r\n\r\n"
              "[Path]\r\n  Maps = /data/maps/  \r\nImport=/data/import/\r\nno equals sign here\r\n\r\n"
              "; next comes the window\r\n[MainWindow]\r\nLeft=1\r\n");
}

TEST_F(IniFileTest, FirstSectionAndFirstKeyWin)
{
    WriteBytes("[A]\nk=1\nK=2\r[a]\rk=3\n");  // lone LF and lone CR end lines too
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("A", "k", 0), 1);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(ini.ReadSection("A"), (std::vector<std::string>{"k"}));
    // The write must hit k=1, the entry that reading finds; changing a later twin would leave the
    // result at 1.
    ini.WriteInteger("a", "K", 9);
    EXPECT_EQ(ini.ReadInteger("A", "k", 0), 9);
}

TEST_F(IniFileTest, NumbersAndSwitches)
{
    WriteBytes("[N]\r\n"
               "dec=42\r\nneg= -7 \r\nhex=0x1F\r\ndollar=$10\r\nword=abc\r\nhuge=99999999999\r\n"
               "empty=\r\ntail=12abc\r\nmin=-2147483648\r\n"
               "one=1\r\nzero=0\r\ntwo=2\r\nyes=True\r\nno=FALSE\r\nother=maybe\r\n");
    IniFile ini(path);
    struct Int { const char* key; int32_t expected; };
    // 0x1F and $10 are both hexadecimal, giving 31 and 16. A number beyond 32 bits or with letters
    // behind it gives the default, not a clipped or partial value, while the smallest 32-bit
    // number still fits.
    for (const Int& c : {Int{"dec", 42}, Int{"neg", -7}, Int{"hex", 31}, Int{"dollar", 16},
                         Int{"word", -1}, Int{"huge", -1}, Int{"empty", -1}, Int{"tail", -1},
                         Int{"min", INT32_MIN}, Int{"missing", -1}})
        EXPECT_EQ(ini.ReadInteger("N", c.key, -1), c.expected) << c.key;

    struct Bool { const char* key; bool def; bool expected; };
    // "other" is asked with both defaults, which shows that an unknown word gives the caller's
    // default and not a fixed answer.
    for (const Bool& c : {Bool{"one", false, true}, Bool{"zero", true, false}, Bool{"two", false, true},
                          Bool{"yes", false, true}, Bool{"no", true, false},
                          Bool{"other", true, true}, Bool{"other", false, false},
                          Bool{"missing", true, true}})
        EXPECT_EQ(ini.ReadBool("N", c.key, c.def), c.expected) << c.key;
}

TEST_F(IniFileTest, Windows1252OnDiskAndUtf8WhenNeeded)
{
    {
        IniFile ini(path);
        ini.WriteString("Path", "Maps", "/home/J\u00fcrgen/Karten/");
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadBytes(), "[Path]\r\nMaps=/home/J\xfcrgen/Karten/\r\n");

    {
        IniFile ini(path);
        EXPECT_EQ(ini.ReadString("Path", "Maps", ""), "/home/J\u00fcrgen/Karten/");
        ini.WriteString("Path", "Import", "/home/\u0416\u0435\u043d\u044f/");
        ini.UpdateFile();
    }
    const std::string bytes = ReadBytes();
    // The Cyrillic letters have no code in Windows-1252, so the whole file turns to UTF-8, marked
    // by these three bytes at its start. The older value must survive the change of encoding.
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Path", "Maps", ""), "/home/J\u00fcrgen/Karten/");
    EXPECT_EQ(ini.ReadString("Path", "Import", ""), "/home/\u0416\u0435\u043d\u044f/");
}

TEST_F(IniFileTest, BadNamesAreRefusedAndLineBreaksCannotSplitAValue)
{
    IniFile ini(path);
    // Any of these names would be read back as a different key, section or line. The write throws
    // before it changes anything, so Modified stays false below.
    EXPECT_THROW(ini.WriteString("Path", "a=b", "x"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("Path", "", "x"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("Path", "[Other]", "x"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("Path", "two\nlines", "x"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("Pa]th", "Maps", "x"), std::invalid_argument);
    EXPECT_FALSE(ini.Modified());

    ini.WriteString("Path", "Maps", "/a\r\n[Evil]\r\nk=v");
    ini.UpdateFile();
    IniFile again(path);
    EXPECT_FALSE(again.SectionExists("Evil"));
    // Each line break character becomes one blank, so "\r\n" leaves two and the value stays on its
    // line.
    EXPECT_EQ(again.ReadString("Path", "Maps", ""), "/a  [Evil]  k=v");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    WriteBytes("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n");
    IniFile ini(path);
    ini.DeleteKey("A", "X");
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    EXPECT_TRUE(ini.ValueExists("A", "y"));
    ini.EraseSection("a");  // every section of that name
    EXPECT_FALSE(ini.SectionExists("A"));
    // Deleting from a section that does not exist neither throws nor adds that section to the
    // file.
    ini.DeleteKey("Missing", "x");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(), "[B]\r\nz=3\r\n");
}

TEST_F(IniFileTest, UnreadableFileIsNeverReplaced)
{
    // Opening a folder as a file fails for root too, which taking away read rights would not
    // achieve.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Ormelind.INI"));  // a folder where the file should be
    IniFile ini(path);
    EXPECT_TRUE(ini.ReadFailed());
    EXPECT_EQ(ini.ReadInteger("MainWindow", "Left", 7), 7);
    // Changes are still accepted in memory after a failed read; it is UpdateFile that refuses, so
    // that settings nobody could read are not overwritten.
    ini.WriteInteger("MainWindow", "Left", 1);
    try {
        ini.UpdateFile();
        FAIL() << "an unreadable file was replaced";
    } catch (const IniFileError& e) {
        EXPECT_EQ(e.FileName(), path);
    }
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isDir());
}

TEST_F(IniFileTest, SaveIntoAMissingFolderFailsNamingTheFile)
{
    const std::string nowhere = QDir(dir.path()).filePath("gone/Ormelind.INI").toStdString();
    IniFile ini(nowhere);
    // A missing file is no failed read, even when its folder is missing as well. Saving is
    // therefore attempted and fails on the disk.
    EXPECT_FALSE(ini.ReadFailed());
    ini.WriteInteger("A", "b", 1);
    try {
        ini.UpdateFile();
        FAIL() << "no error";
    } catch (const IniFileError& e) {
        EXPECT_EQ(e.FileName(), nowhere);
        EXPECT_NE(std::string(e.what()).find(nowhere), std::string::npos);
    }
    // The changes still count as unsaved after the failure, so they are not taken for stored.
    EXPECT_TRUE(ini.Modified());
}

} // namespace
