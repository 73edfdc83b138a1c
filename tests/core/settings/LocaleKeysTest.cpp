// The localisation table that ships must hold every key the program uses, with a text
// in both languages, and be a Windows-1252 file with CR LF line ends.
#include "LocaleFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The build must define ORMELIND_SOURCE_DIR as a string literal. The table path below is built
// from this constant and so has to follow it.
const std::string kSourceDir = ORMELIND_SOURCE_DIR;
const std::string kTablePath = kSourceDir + "/data/Locale/Locale.CSV";

// Binary mode keeps CR LF as two bytes on Windows as well, which the line-end checks rely on. A
// file that cannot be opened gives an empty string, so callers test for that.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines of the shipped table cut at CR LF (the last CR LF ends the last line).
std::vector<std::string> TableLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        // A rest without CR LF still counts as a line; start then moves past the end of the text
        // and the loop stops.
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The "ste" keys among the string literals of a source text: "ste" and then anything
// but a small letter, up to the closing quote (accelerator marks, underscores,
// parentheses, digits, "%" and "-" are all parts of keys).
std::set<std::string> KeysInSourceText(const std::string& text)
{
    // At least one character must follow "ste", and it may not be a small letter, which rules out
    // "stereo" and "steps.h". Literals containing white space or a backslash do not match at all.
    // The expression is static so that it is compiled once and not for each source file.
    static const std::regex literal("\"(ste[^a-z\"\\\\\\s][^\"\\\\\\s]*)\"");
    std::set<std::string> keys;
    // Group 1 is the literal without its quotes; the default-constructed iterator marks the end of
    // the matches.
    for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m)
        keys.insert((*m)[1].str());
    return keys;
}

// Every "ste..." string literal of the program's sources, with one place it is used.
std::map<std::string, std::string> KeysUsedInSources()
{
    static const std::set<std::string> extensions = {".h", ".hpp", ".cpp", ".cc", ".c", ".ui"};
    std::map<std::string, std::string> keys;
    for (const char* top : {"core", "platform", "editor", "studio", "flash", "tools"}) {
        const fs::path dir = fs::path(kSourceDir) / top;
        // Iterating over a folder that does not exist would throw, so absent ones are passed over.
        if (!fs::is_directory(dir))
            continue;
        for (const auto& item : fs::recursive_directory_iterator(dir)) {
            if (!item.is_regular_file() || !extensions.count(item.path().extension().string()))
                continue;
            // emplace keeps the first place found for a key and ignores later ones.
            for (const std::string& key : KeysInSourceText(ReadBytes(item.path().string())))
                keys.emplace(key, fs::relative(item.path(), kSourceDir).string());
        }
    }
    return keys;
}

TEST(LocaleKeys, EveryFormOfKeyIsFoundInTheSources)
{
    // The last line holds the near misses: "ste" alone, "stereo" and "steps.h" must not be
    // reported. The keys in this sample do not count as used, since the tests folder is not among
    // those scanned.
    const std::string source = R"src(
        AddAction("ModeExtractAction", "steModeMapExtract_(M)", {}, nullptr);
        const char* const curves[] = {"steAlways0%", "steAlways100%"};
        PlacedLabel(this, "ste(MinSecFrames)", QRect(1, 2, 3, 4));
        Filter("steAVI-File", "ste&Cancel", "steOpacity(Visibility)", "steNumber_dp", "steBeam3D");
        if (key.rfind("ste", 0) == 0 && text != "stereo" && name == "steps.h") {}
    )src";
    const std::set<std::string> expected = {"steModeMapExtract_(M)", "steAlways0%", "steAlways100%",
                                            "ste(MinSecFrames)", "steAVI-File", "ste&Cancel",
                                            "steOpacity(Visibility)", "steNumber_dp", "steBeam3D"};
    EXPECT_EQ(KeysInSourceText(source), expected);
}

TEST(LocaleKeys, EveryKeyInTheSourcesHasBothTexts)
{
    const std::vector<std::string> lines = TableLines(ReadBytes(kTablePath));
    ASSERT_FALSE(lines.empty()) << kTablePath;
    std::map<std::string, TLocale> table;
    for (const std::string& line : lines) {
        TLocale entry;
        ParseLocaleLine(line, entry);
        table.emplace(entry.Key, entry);  // the first line of a key counts
    }

    const auto used = KeysUsedInSources();
    // Without this check a wrong source folder would give no keys and the test would pass without
    // having compared anything.
    ASSERT_FALSE(used.empty()) << "no keys found below " << kSourceDir;
    // Gaps are gathered into one text, so a single run names all of them.
    std::string missing;
    for (const auto& [key, where] : used) {
        const auto hit = table.find(key);
        if (hit == table.end())
            missing += "\n  " + key + " (used in " + where + ") has no line";
        else if (hit->second.German.empty() || hit->second.English.empty())
            missing += "\n  " + key + " (used in " + where + ") lacks a German or English text";
    }
    EXPECT_TRUE(missing.empty()) << kTablePath << ":" << missing;
}

// Works in two passes, first over the raw bytes for encoding and line ends, then over the cut
// lines for fields and keys. Faults are collected with their line numbers instead of stopping at
// the first.
TEST(LocaleKeys, TableIsWindows1252WithCrLfAndThreeFieldsALine)
{
    const std::string bytes = ReadBytes(kTablePath);
    ASSERT_FALSE(bytes.empty()) << kTablePath;
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the last line must end in CR LF";

    std::string faults;
    int line = 1;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // As a signed char a byte such as 0x81 would be negative and be taken for a control
        // character.
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::string at = " in line " + std::to_string(line);
        if (c == '\n') {
            // Each half of a line end checks for its partner, so a lone LF and a lone CR are
            // reported separately. Only LF advances the line number.
            if (i == 0 || bytes[i - 1] != '\r')
                faults += "\n  LF without CR" + at;
            ++line;
        } else if (c == '\r') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n')
                faults += "\n  CR without LF" + at;
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            faults += "\n  control character " + std::to_string(c) + at;
        } else if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) {
            faults += "\n  byte " + std::to_string(c) + " is not in Windows-1252" + at;
        } else if (c >= 0xC2 && c <= 0xF4 && i + 1 < bytes.size() &&
                   (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80) {
            // A UTF-8 lead byte followed by a continuation byte: a small u umlaut is C3 BC there,
            // and BC & C0 is 80. In Windows-1252 the same letter is the single byte FC, which lies
            // above the tested range.
            faults += "\n  looks like UTF-8" + at;
        }
    }

    std::set<std::string> keys;
    line = 0;
    for (const std::string& text : TableLines(bytes)) {
        ++line;
        const std::string at = " in line " + std::to_string(line);
        size_t tabs = 0;
        for (char c : text)
            tabs += c == '\t';
        // Tabs separate the fields, so three fields mean exactly two tabs, even when a field is
        // empty.
        if (tabs != 2)
            faults += "\n  " + std::to_string(tabs + 1) + " fields instead of 3" + at;
        TLocale entry;
        ParseLocaleLine(text, entry);
        if (entry.Key.rfind("ste", 0) != 0)
            faults += "\n  key \"" + entry.Key + "\" does not begin with \"ste\"" + at;
        // insert reports false for a key already seen. Because lookup takes the first line of a
        // key, the text of a second one would have no effect.
        if (!keys.insert(entry.Key).second)
            faults += "\n  key \"" + entry.Key + "\" appears twice" + at;
    }
    EXPECT_TRUE(faults.empty()) << kTablePath << ":" << faults;
}

class BuiltProgramFolder : public LocaleStateTest {
protected:
    void TearDown() override
    {
        // The folder names are released before the base class restores LocaleFolder; the other way
        // round, the restored name could be lost again.
        FinalizeSystemData();
        LocaleStateTest::TearDown();
    }
};

TEST_F(BuiltProgramFolder, LoadsTheShippedTable)
{
    // Uses the folder of the built program, not the source tree, to show that the table was copied
    // there and is found by the normal start-up.
    InitSystemData(std::string(ORMELIND_PROGRAM_DIR) + "/Ormelind");
    MakeFoldersAbsolute();
    EXPECT_EQ(LocaleFolder, std::string(ORMELIND_PROGRAM_DIR) + "/Data/Locale/");
    // Has to follow MakeFoldersAbsolute, since the table is looked up in LocaleFolder.
    LoadLocaleTable();

    // Each line of the file must have become one entry, so an outdated copy with fewer or more
    // lines is noticed.
    EXPECT_EQ(LocaleTable.size(), TableLines(ReadBytes(kTablePath)).size())
        << "the program folder's table differs from " << kTablePath;
    Language = 0;
    EXPECT_EQ(Translate("steErrorDuringMapCreation"), "An error occurred while creating the map.");
    EXPECT_EQ(CompassWords[cwNorth], "North");
    Language = 1;
    // The compass words are ready-made texts in an array, so they are filled again after the
    // language changes.
    SetCompassWords();
    EXPECT_EQ(CompassWords[cwSouth], "S\u00fcd");
    EXPECT_EQ(CompassWords[cwEastShort], "O");
}

} // namespace
