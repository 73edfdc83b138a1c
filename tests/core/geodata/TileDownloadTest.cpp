// Tile downloads against a real HTTP server on 127.0.0.1: the index and its
// lookups, the mirror list and its hostile lines, a tile fetched and stored, a
// wrong size, a failed transfer retried, a refused retry for the run or the
// session, Cancel during a transfer and a stalled server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "core/services/GeoDataDialogs.h"
#include "core/services/ProgressWindow.h"
#include "core/services/Web.h"
#include "core/geodata/GeoServer.h"
#include "core/geodata/TileIndexFile.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "core/settings/ProgramRandom.h"
#include "platform/CheckBoxPrompts.h"
#include "tests/support/CoreFixture.h"
#include "tools/dev_mirror/LoopbackHttpServer.h"

namespace {

// Answers like the headless prompts, and runs a step before answering the retry
// question (the test changes the server there, as if it came back meanwhile).
class TScriptedPrompts : public THeadlessCheckBoxPrompts {
public:
    TCheckBoxAnswer Ask(const TCheckBoxPrompt& prompt) override
    {
        if (BeforeRetryAnswer && prompt.Text == Translate("steDownloadFailed"))
            BeforeRetryAnswer();
        return THeadlessCheckBoxPrompts::Ask(prompt);
    }
    int Count(const std::string& textKey) const
    {
        int n = 0;
        for (const TCheckBoxPrompt& p : Shown)
            n += p.Text == Translate(textKey);
        return n;
    }
    std::function<void()> BeforeRetryAnswer;
};

std::string Bytes(size_t n, char seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char(seed + char(i * 7));
    return s;
}

TGeoIndex IndexOf(std::initializer_list<TGeoIndexEntry> entries)
{
    TGeoIndex index(kTileIndexEntries);
    size_t i = 0;
    for (const TGeoIndexEntry& e : entries)
        index[i++] = e;
    return index;
}

class TileDownloadTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        savedDataFolder = DataFolder;
        savedSettings = Web().Settings;
        DataFolder = dir.path().toStdString() + "/";
        auto p = std::make_unique<TScriptedPrompts>();
        prompts = p.get();
        InstallGeoDataPrompts(std::move(p));
        ASSERT_TRUE(server.Start());
        Web().Settings.MakerHost = server.BaseAddress() + "/";
        Web().Settings.AllowPlainHttp = true;
        Web().Settings.ConnectTimeoutSeconds = 3;
        Web().Settings.LowSpeedSeconds = 2;
        ProcessManager->ShowGeoDataDialog = 1;
        ProcessManager->ShowNoGeoDataDialog = 1;
        ProcessManager->InternetAccessAllowed = 1;
        ProcessManager->BeginMapRun();
        SetMirrorList("01" + server.BaseAddress() + "\r\n");
        tile = Bytes(3000, 'a');
        GeoServer().SetIndex(IndexOf({{"topogr123", 1, int32_t(tile.size())}, {"Topokl5", 2, 10}}));
        server.SetReply("/Topo/Topogr123.F01", {200, tile});
    }

    void TearDown() override
    {
        server.Stop();
        GeoServer().DeleteMirrorList();
        GeoServer().SetIndex({});
        InstallGeoDataPrompts(nullptr);
        Web().Settings = savedSettings;
        DataFolder = savedDataFolder;
        ProcessManager->InternetAccessAllowed = 1;
        CoreFixture::TearDown();
    }

    void SetMirrorList(const std::string& text) { server.SetReply("/Data/OL20/Path.txt", {200, text}); }
    QString Local(const std::string& rel) const { return dir.path() + "/" + QString::fromStdString(rel); }
    std::string ReadLocal(const std::string& rel) const
    {
        QFile f(Local(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
    bool Ensure(std::string name = "Topogr123") { return GeoServer().EnsureFile(DataFolder, "Topo/", name); }
    int TileRequests() const
    {
        int n = 0;
        for (const std::string& r : server.Requests())
            n += r == "/Topo/Topogr123.F01";
        return n;
    }

    QTemporaryDir dir;
    TLoopbackHttpServer server;
    TScriptedPrompts* prompts = nullptr;
    std::string tile;
    std::string savedDataFolder;
    TWebSettings savedSettings;
};

TEST(TileIndex, LookupIgnoresCaseAndTheFirstEntryWins)
{
    TGeoServer server;
    server.SetIndex(IndexOf({{"topogr7", 3, 100}, {"Topogr7", 1, 200}, {"Veggr7", 5, 300}}));
    std::string name = "Topogr7";
    int32_t size = 0;
    ASSERT_TRUE(server.LookupFile(name, size));
    EXPECT_EQ(name, "Topogr7.F03");
    EXPECT_EQ(size, 100);
    name = "Topogr8";
    EXPECT_FALSE(server.LookupFile(name, size));
    EXPECT_EQ(name, "Topogr8");
    EXPECT_EQ(size, -1);
}

TEST(TileIndex, FileRoundTripsAndBadEntriesAreLeftEmpty)
{
    const TGeoIndex index = IndexOf({{"Topogr1", 1, 1000}, {"Vegkl1295", 5, 77}});
    std::string bytes = WriteTileIndex(index);
    ASSERT_EQ(bytes.size(), size_t(kTileIndexBytes));
    TGeoIndex back = ReadTileIndex(bytes);
    EXPECT_EQ(back[0].Name, "Topogr1");
    EXPECT_EQ(back[1].Format, 5);
    EXPECT_EQ(back[1].Size, 77);
    EXPECT_EQ(WriteTileIndex(back), bytes);

    // Entry 0: length byte past its field; 1: format digit 9; then a size that
    // is negative and one past the largest tile; a file cut midway through
    // entry 4 keeps the entries before it; a longer file is read to its size.
    std::string hostile = bytes;
    hostile[0] = char(200);
    hostile[20 + 13] = 9;
    const TGeoIndex more = IndexOf({{"A", 1, 1}, {"B", 1, 1}, {"C", 1, -5}, {"D", 1, kMaxTileFileSize + 1}, {"E", 2, 9}});
    const std::string tail = WriteTileIndex(more).substr(40, 60);
    hostile.replace(40, 60, tail);
    back = ReadTileIndex(hostile);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(back[size_t(i)].Name.empty()) << i;
    EXPECT_EQ(back[4].Name, "E");
    EXPECT_TRUE(ReadTileIndex(hostile.substr(0, 95))[4].Name.empty());
    EXPECT_EQ(ReadTileIndex(hostile.substr(0, 100))[4].Name, "E");
    EXPECT_EQ(ReadTileIndex(bytes + std::string(5000, 'x'))[0].Name, "Topogr1");
}

TEST(MirrorList, HostileLinesAreDroppedBeforeThePick)
{
    struct Case {
        std::string line;
        bool http;
        std::string base;  // empty: dropped
    } const cases[] = {
        {"01https://mirror.example/tiles/", false, "https://mirror.example/tiles"},
        {"xxhttp://127.0.0.1:8000", true, "http://127.0.0.1:8000"},
        {"01http://127.0.0.1:8000", false, ""},
        {"01file:///etc", true, ""},
        {"01ftp://mirror.example", true, ""},
        {"01https://user:secret@mirror.example", true, ""},
        {"01https://mirror.example/?x=1", true, ""},
        {"01https://mirror.example/#top", true, ""},
        {"01https://mirror.example/../etc", true, ""},
        {"01https://mirror.example/%2e%2e/etc", true, ""},
        {"01https://mirror.example/a b", true, ""},
        {"01https:///nohost", true, ""},
        {"01", true, ""},
        {"01https://mirror.example/" + std::string(3000, 'a'), true, ""},
    };
    for (const Case& c : cases) {
        const auto got = ParseMirrorList(c.line + "\r\n", c.http);
        if (c.base.empty())
            EXPECT_TRUE(got.empty()) << c.line.substr(0, 80);
        else
            EXPECT_EQ(got, std::vector<std::string>{c.base}) << c.line;
    }
    std::string many;
    for (int i = 0; i < 1500; ++i)
        many += "01https://m" + std::to_string(i) + ".example\n";
    EXPECT_EQ(ParseMirrorList(many, false).size(), size_t(kMaxMirrorListLines));
}

TEST_F(TileDownloadTest, ThreeMirrorsArePickedAlike)
{
    QDir().mkpath(Local("Server"));
    QFile list(Local("Server/Path.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("01https://a.example\r\n02https://b.example/\r\n03https://c.example\r\n");
    list.close();
    SeedProgramRandom(7);
    std::map<std::string, int> picks;
    for (int i = 0; i < 600; ++i)
        ++picks[Web().PickMirror(GeoServer().GetMirrorListFileName())];
    ASSERT_EQ(picks.size(), 3u);
    for (const auto& [base, n] : picks) {
        EXPECT_TRUE(base == "https://a.example" || base == "https://b.example" || base == "https://c.example");
        EXPECT_GT(n, 150) << base;
    }
}

TEST_F(TileDownloadTest, ATileOnDiskIsUsedWithoutIndexOrNetwork)
{
    QDir().mkpath(Local("Topo"));
    QFile f(Local("Topo/Topogr123.F04"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    std::string name = "Topogr123";
    EXPECT_TRUE(GeoServer().EnsureFile(DataFolder, "Topo/", name));
    EXPECT_EQ(name, "Topogr123.F04");
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(prompts->Shown.empty());
}

TEST_F(TileDownloadTest, AMissingTileIsFetchedFromTheMirrorAndKept)
{
    std::string name = "Topogr123";
    ASSERT_TRUE(GeoServer().EnsureFile(DataFolder, "Topo/", name));
    EXPECT_EQ(name, "Topogr123.F01");
    EXPECT_EQ(ReadLocal("Topo/Topogr123.F01"), tile);
    EXPECT_FALSE(QFile::exists(Local("Topo/Topogr123.F01.part")));
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/Data/OL20/Path.txt", "/Topo/Topogr123.F01"}));
    EXPECT_EQ(prompts->Count("steGeoDataNeeded"), 1);
    EXPECT_TRUE(progress->DownloadVisible);
    EXPECT_EQ(progress->DownloadPosition, 100);
    // Found on disk from now on; the notice comes once a run.
    ASSERT_TRUE(Ensure());
    EXPECT_EQ(TileRequests(), 1);
    server.SetReply("/Topo/Topokl5.F02", {200, "0123456789"});
    ASSERT_TRUE(Ensure("Topokl5"));
    EXPECT_EQ(prompts->Count("steGeoDataNeeded"), 1);
    // A tile the index does not list is given up without a word.
    EXPECT_FALSE(Ensure("Topogr999"));
    EXPECT_EQ(prompts->Shown.size(), 1u);
    // The mirror list goes with the run of the program.
    EXPECT_TRUE(QFile::exists(Local("Server/Path.txt")));
    GeoServer().Done();
    EXPECT_FALSE(QFile::exists(Local("Server/Path.txt")));
}

TEST_F(TileDownloadTest, AWrongSizeIsRefusedAndTheFileRemoved)
{
    for (const std::string& body : {tile.substr(0, 2000), tile + "tail"}) {
        ProcessManager->BeginMapRun();
        prompts->Shown.clear();
        server.SetReply("/Topo/Topogr123.F01", {200, body});
        prompts->Answers = {{true, false}, {false, false}};  // the notice, then No
        EXPECT_FALSE(Ensure()) << body.size();
        EXPECT_FALSE(QFile::exists(Local("Topo/Topogr123.F01")));
        EXPECT_FALSE(QFile::exists(Local("Topo/Topogr123.F01.part")));
        EXPECT_EQ(prompts->Count("steDownloadFailed"), 1);
        EXPECT_EQ(prompts->Count("steGeoDataNotLoaded"), 1);
        EXPECT_EQ(ProcessManager->DownloadAllowed, 0);
        // The rest of the run's tiles are given up silently.
        EXPECT_FALSE(Ensure());
        EXPECT_EQ(prompts->Count("steDownloadFailed"), 1);
        EXPECT_EQ(prompts->Count("steGeoDataNotLoaded"), 1);
    }
    EXPECT_EQ(TileRequests(), 2);
}

TEST_F(TileDownloadTest, AFailedTransferIsRetriedOnYes)
{
    server.SetReply("/Topo/Topogr123.F01", {500, "busy"});
    prompts->Answers = {{true, false}, {true, false}};  // the notice, then Yes
    prompts->BeforeRetryAnswer = [this] { server.SetReply("/Topo/Topogr123.F01", {200, tile}); };
    ASSERT_TRUE(Ensure());
    EXPECT_EQ(ReadLocal("Topo/Topogr123.F01"), tile);
    EXPECT_EQ(TileRequests(), 2);
    EXPECT_EQ(prompts->Count("steDownloadFailed"), 1);
    EXPECT_EQ(prompts->Count("steGeoDataNotLoaded"), 0);
}

TEST_F(TileDownloadTest, NoAccessForTheSessionGivesUpEveryLaterTile)
{
    server.SetReply("/Topo/Topogr123.F01", {404, "gone"});
    // After the notice, the retry question with its box checked: Yes cannot be pressed.
    prompts->Answers = {{true, false}, {true, true}};
    EXPECT_FALSE(Ensure());
    EXPECT_EQ(ProcessManager->InternetAccessAllowed, 0);
    EXPECT_EQ(TileRequests(), 1);
    for (int run = 0; run < 2; ++run) {
        ProcessManager->BeginMapRun();
        prompts->Shown.clear();
        EXPECT_FALSE(Ensure());
        EXPECT_FALSE(Ensure("Topokl5"));
        EXPECT_EQ(prompts->Count("steDownloadFailed"), 0);
        EXPECT_EQ(prompts->Count("steGeoDataNotLoaded"), 1) << "once a run";
    }
    EXPECT_EQ(TileRequests(), 1);
    // Switched off in the notice: not shown again.
    ProcessManager->BeginMapRun();
    prompts->Shown.clear();
    prompts->Answers = {{true, true}};
    EXPECT_FALSE(Ensure());
    ProcessManager->BeginMapRun();
    EXPECT_FALSE(Ensure());
    EXPECT_EQ(prompts->Shown.size(), 1u);
}

TEST_F(TileDownloadTest, CancelStopsTheTransfer)
{
    server.SetReply("/Topo/Topogr123.F01", {200, Bytes(200 * 1024, 'c'), -1, false, 20});
    GeoServer().SetIndex(IndexOf({{"Topogr123", 1, 200 * 1024}}));
    KartenZeichnenInfoFenster->Oeffnen(true, false);
    // The user presses Cancel while the transfer keeps the window's messages going.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { progress->PressCancel(); }, Qt::QueuedConnection);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Ensure());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(Web().GivenUp, 1);
    EXPECT_EQ(Web().Transferring, 0);
    EXPECT_EQ(ProcessManager->Cancelled, 1);
    EXPECT_FALSE(QFile::exists(Local("Topo/Topogr123.F01")));
    EXPECT_FALSE(QFile::exists(Local("Topo/Topogr123.F01.part")));
    EXPECT_EQ(prompts->Count("steDownloadFailed"), 0);
    ProcessManager->Cancelled = 0;
}

TEST_F(TileDownloadTest, AStalledServerIsEndedByTheTimeout)
{
    server.SetReply("/Topo/Topogr123.F01", {200, tile, -1, true});
    Web().Settings.LowSpeedSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Ensure());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(prompts->Count("steDownloadFailed"), 1);
    EXPECT_FALSE(QFile::exists(Local("Topo/Topogr123.F01")));
    EXPECT_FALSE(QFile::exists(Local("Topo/Topogr123.F01.part")));
}

TEST_F(TileDownloadTest, AHostileOrEmptyMirrorListFetchesNothing)
{
    // Only lines that must be dropped: the download fails without a question.
    SetMirrorList("01file:///etc/passwd\r\n02https://user:pw@evil.example\r\n03http://127.0.0.1:1/?q\r\n");
    EXPECT_FALSE(Ensure());
    EXPECT_EQ(prompts->Count("steDownloadFailed"), 0);
    EXPECT_EQ(TileRequests(), 0);
    // A huge list is cut at its limit and counts as a failed transfer.
    GeoServer().DeleteMirrorList();
    SetMirrorList(std::string(kMaxMirrorListBytes + 10, 'x'));
    ProcessManager->BeginMapRun();
    EXPECT_FALSE(Ensure());
    EXPECT_EQ(prompts->Count("steDownloadFailed"), 1);
    EXPECT_FALSE(QFile::exists(Local("Server/Path.txt")));
    EXPECT_EQ(TileRequests(), 0);
}

TEST_F(TileDownloadTest, TheHomePageFollowsTheLanguage)
{
    std::string opened;
    const auto browser = Web().OpenURL;
    Web().OpenURL = [&](const std::string& url) { opened = url; };
    Web().Settings.MakerHost = "https://www.maker.example/";
    Web().OpenHomePage();
    std::string code;
    GetLanguageCode(code);
    Web().OpenURL = browser;
    EXPECT_EQ(opened, "https://www.maker.example/" + code + "/index.html");
    EXPECT_EQ(Web().MirrorListURL(), "https://www.maker.example/Data/OL20/Path.txt");
}

} // namespace
