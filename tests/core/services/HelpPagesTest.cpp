// The help folders as shipped: every page in both languages, every link and
// anchor between them, every help context number the windows pass, and the
// control texts the pages name (set in bold), which must be the very texts the
// windows show in the page's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "core/services/HelpTopics.h"
#include "core/settings/Localization.h"
#include "base/Win1252.h"

namespace fs = std::filesystem;

namespace {

const fs::path kHelp = fs::path(ORMELIND_SOURCE_DIR) / "help";
const fs::path kSource = fs::path(ORMELIND_SOURCE_DIR);

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> PagesOf(const fs::path& folder)
{
    std::set<std::string> pages;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".html")
            pages.insert(entry.path().filename().string());
    return pages;
}

std::vector<std::string> Captures(const std::string& text, const std::regex& pattern, int group = 1)
{
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.push_back((*it)[group].str());
    return found;
}

// The places a page can be opened at: name="..." and id="...".
std::set<std::string> AnchorsOf(const std::string& html)
{
    static const std::regex anchor(R"re(\s(?:name|id)="([^"]+)")re");
    const std::vector<std::string> all = Captures(html, anchor);
    return {all.begin(), all.end()};
}

struct TLink {
    std::string Page;  // empty: the same page
    std::string Anchor;
};

// Links to pages of the help folder; web and mail addresses are left out.
std::vector<TLink> LinksOf(const std::string& html)
{
    static const std::regex href(R"re(href="([^"]*)")re");
    std::vector<TLink> links;
    for (const std::string& target : Captures(html, href)) {
        if (target.find(':') != std::string::npos)
            continue;
        const size_t hash = target.find('#');
        links.push_back({target.substr(0, hash), hash == std::string::npos ? "" : target.substr(hash + 1)});
    }
    return links;
}

std::string DecodeEntities(std::string text)
{
    static const std::pair<const char*, const char*> entities[] = {
        {"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities)
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), plain);
    return text;
}

// A control's text as the reader sees it: without the accelerator mark, and
// without the colon or the dots after it.
std::string ShownText(std::string text)
{
    std::erase(text, '&');
    for (bool trimmed = true; trimmed && !text.empty();) {
        trimmed = false;
        for (const std::string tail : {"...", ":", " "})
            if (text.size() >= tail.size() && text.ends_with(tail)) {
                text.resize(text.size() - tail.size());
                trimmed = true;
            }
    }
    return text;
}

// The shown texts of the localisation table in one language (German or English).
std::set<std::string> TableTexts(bool german)
{
    std::set<std::string> texts;
    std::ifstream in(kSource / "data" / "Locale" / "Locale.CSV", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        TLocale entry;
        ParseLocaleLine(win1252::ToUtf8(line), entry);
        texts.insert(ShownText(german ? entry.German : entry.English));
    }
    // The template categories are named by the program itself.
    const uint8_t language = Language;
    Language = german ? 1 : 0;
    for (int32_t group = 1; group <= 5; ++group) {
        std::string name;
        GetTemplateGroupName(group, name);
        texts.insert(name);
    }
    Language = language;
    return texts;
}

// The help context numbers a group of source files passes to the help: the
// named context constants, the literal numbers of help calls and the per-page
// context tables.
std::set<int32_t> ContextsIn(const std::vector<fs::path>& files)
{
    static const std::regex constant(R"re(HelpContexts?\s*(?:\[\d*\])?\s*=\s*\{?\s*([\d,\s]+)\}?)re");
    static const std::regex call(R"re((?:ShowHelpContext|SetHelpContext)\((?:[^,()]+,\s*)?(\d+)\s*\))re");
    static const std::regex number(R"re(\d+)re");
    std::set<int32_t> contexts;
    for (const fs::path& file : files) {
        const std::string text = ReadText(file);
        std::vector<std::string> lists = Captures(text, constant);
        for (const std::string& n : Captures(text, call))
            lists.push_back(n);
        for (const std::string& list : lists)
            for (const std::string& n : Captures(list, number, 0))
                contexts.insert(std::stoi(n));
    }
    return contexts;
}

std::vector<fs::path> SourcesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h")
            files.push_back(entry.path());
    return files;
}

// The folders of the dialogs and notices both programs share.
const std::vector<fs::path>& SharedFolders()
{
    static const std::vector<fs::path> folders{kSource / "ui", kSource / "core" / "services"};
    return folders;
}

// The shared dialogs a program's own sources include (ui/X.h brings in X.cpp).
std::vector<fs::path> SharedDialogsUsedBy(const fs::path& folder)
{
    static const std::regex include(R"re(#include "(?:ui|core/services)/(\w+)\.h")re");
    std::set<std::string> units;
    for (const fs::path& file : SourcesIn(folder))
        for (const std::string& unit : Captures(ReadText(file), include))
            units.insert(unit);
    std::vector<fs::path> files;
    for (const std::string& unit : units)
        for (const fs::path& shared : SharedFolders())
            for (const char* ext : {".h", ".cpp"})
                if (fs::exists(shared / (unit + ext)))
                    files.push_back(shared / (unit + ext));
    return files;
}

std::set<int32_t> TopicContexts(const THelpBook& book)
{
    std::set<int32_t> contexts;
    for (const THelpTopic& topic : book.Topics)
        contexts.insert(topic.Context);
    return contexts;
}

constexpr const char* kLanguages[] = {"Help", "Hilfe"};

} // namespace

TEST(HelpPages, BothLanguagesHoldTheSamePagesEachInItsLanguage)
{
    const std::set<std::string> english = PagesOf(kHelp / "Help");
    EXPECT_EQ(english, PagesOf(kHelp / "Hilfe"));
    EXPECT_TRUE(english.contains("index.html"));
    for (const std::string& page : english) {
        EXPECT_NE(ReadText(kHelp / "Help" / page).find("<html lang=\"en\">"), std::string::npos) << page;
        EXPECT_NE(ReadText(kHelp / "Hilfe" / page).find("<html lang=\"de\">"), std::string::npos) << page;
        // A page is found by the same anchors in both languages, so a context opens the same place.
        EXPECT_EQ(AnchorsOf(ReadText(kHelp / "Help" / page)), AnchorsOf(ReadText(kHelp / "Hilfe" / page))) << page;
    }
}

TEST(HelpPages, EveryLinkLeadsToAPageAndAnAnchorThatExist)
{
    for (const char* language : kLanguages) {
        const fs::path folder = kHelp / language;
        std::map<std::string, std::set<std::string>> anchors;
        for (const std::string& page : PagesOf(folder))
            anchors[page] = AnchorsOf(ReadText(folder / page));
        for (const auto& [page, pageAnchors] : anchors) {
            const std::vector<TLink> links = LinksOf(ReadText(folder / page));
            EXPECT_FALSE(links.empty()) << language << "/" << page << " leads nowhere";
            for (const TLink& link : links) {
                const std::string target = link.Page.empty() ? page : link.Page;
                ASSERT_TRUE(anchors.contains(target)) << language << "/" << page << " links to " << target;
                if (!link.Anchor.empty()) {
                    EXPECT_TRUE(anchors[target].contains(link.Anchor))
                        << language << "/" << page << " links to " << target << "#" << link.Anchor;
                }
            }
        }
    }
}

TEST(HelpPages, EveryPageIsReachableFromTheEditorsContents)
{
    for (const char* language : kLanguages) {
        const fs::path folder = kHelp / language;
        std::set<std::string> reached{EditorHelpBook().ContentsPage};
        std::deque<std::string> open{EditorHelpBook().ContentsPage};
        while (!open.empty()) {
            const std::string page = open.front();
            open.pop_front();
            for (const TLink& link : LinksOf(ReadText(folder / page)))
                if (!link.Page.empty() && fs::is_regular_file(folder / link.Page) && reached.insert(link.Page).second)
                    open.push_back(link.Page);
        }
        EXPECT_EQ(reached, PagesOf(folder)) << language;
    }
}

TEST(HelpPages, EveryContextTheProgramsPassHasATopicWhosePageAndAnchorExist)
{
    // The studio shows some of the shared dialogs too (the geodata notices), so
    // its book must answer their numbers as well.
    std::vector<fs::path> editorFiles = SourcesIn(kSource / "editor");
    for (const fs::path& shared : SharedFolders())
        for (const fs::path& file : SourcesIn(shared))
            editorFiles.push_back(file);
    std::vector<fs::path> studioFiles = SourcesIn(kSource / "studio");
    for (const fs::path& file : SharedDialogsUsedBy(kSource / "studio"))
        studioFiles.push_back(file);

    const std::set<int32_t> editor = ContextsIn(editorFiles);
    const std::set<int32_t> studio = ContextsIn(studioFiles);
    // The search itself must see the numbers it is meant to see.
    ASSERT_TRUE(editor.contains(10) && editor.contains(150) && editor.contains(250));
    ASSERT_TRUE(studio.contains(20) && studio.contains(50) && studio.contains(80));

    for (const auto& [book, used] : {std::pair{&EditorHelpBook(), editor}, std::pair{&StudioHelpBook(), studio}}) {
        // Every number has its topic, and no topic waits for a number nobody passes.
        EXPECT_EQ(TopicContexts(*book), used) << book->ContentsPage;
        for (const char* language : kLanguages) {
            const fs::path folder = kHelp / language;
            ASSERT_TRUE(fs::is_regular_file(folder / book->ContentsPage));
            for (const THelpTopic& topic : book->Topics) {
                ASSERT_TRUE(fs::is_regular_file(folder / topic.Page)) << language << "/" << topic.Page;
                const std::string html = ReadText(folder / topic.Page);
                if (*topic.Anchor) {
                    EXPECT_TRUE(AnchorsOf(html).contains(topic.Anchor)) << language << "/" << topic.Page;
                }
                // Every page of a book leads back to that book's contents.
                bool toContents = false;
                for (const TLink& link : LinksOf(html))
                    toContents = toContents || link.Page == book->ContentsPage;
                EXPECT_TRUE(toContents) << language << "/" << topic.Page;
            }
        }
    }
}

TEST(HelpPages, TheWindowAndItsControlsAreNamedByTheirShownTextsInThePagesLanguage)
{
    static const std::regex bold(R"re(<b>([^<]*)</b>)re");
    static const std::regex heading(R"re(<h1>([^<]*)</h1>)re");
    for (const bool german : {false, true}) {
        const std::set<std::string> texts = TableTexts(german);
        const std::set<std::string> otherTexts = TableTexts(!german);
        const fs::path folder = kHelp / (german ? "Hilfe" : "Help");
        for (const std::string& page : PagesOf(folder)) {
            const std::string html = ReadText(folder / page);
            // The heading is the window's own title (or the help menu item of a contents page).
            const std::vector<std::string> title = Captures(html, heading);
            ASSERT_EQ(title.size(), 1u) << folder.filename() << "/" << page;
            EXPECT_TRUE(texts.contains(ShownText(DecodeEntities(title[0]))))
                << folder.filename() << "/" << page << ": heading \"" << title[0] << "\" is no window title";
            const std::vector<std::string> named = Captures(html, bold);
            // A page explains the controls of its window by the names they show.
            EXPECT_FALSE(named.empty()) << folder.filename() << "/" << page << " names no control";
            for (const std::string& raw : named) {
                const std::string text = ShownText(DecodeEntities(raw));
                EXPECT_TRUE(texts.contains(text))
                    << folder.filename() << "/" << page << ": \"" << text << "\" is not a text of the windows"
                    << (otherTexts.contains(text) ? " in this language" : "");
            }
        }
    }
}
