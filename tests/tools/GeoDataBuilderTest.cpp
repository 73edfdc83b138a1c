// The builder's output: deterministic, and consistent in itself (every index
// record has its detail file inside its box, towns are numbered and sorted).
#include "BuildSteps.h"
#include "DataFolderSwap.h"
#include "FixtureData.h"
#include "NameCodePage.h"

#include "core/geodata/AscFile.h"
#include "core/geodata/GeoData.h"
#include "core/geodata/GeoDataFileNames.h"
#include "core/geodata/GeoFileIO.h"
#include "tests/support/GeoDataFolders.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <map>

namespace {

// Maps every file's path below the folder to the SHA-256 of its bytes, so two folders give equal
// maps just when they hold the same files with the same content. Directories themselves are not
// listed, so an empty one makes no difference.
std::map<QString, QByteArray> HashFolder(const QString& folder)
{
    std::map<QString, QByteArray> hashes;
    // Hidden files are listed too, so a dot file left in one folder shows up as a difference.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        // The key keeps its leading slash: "/tmp/x/Vec/a" in folder "/tmp/x" becomes "/Vec/a". The
        // folder must therefore come without a slash at its end, or its keys would match no other
        // folder's.
        hashes[path.mid(folder.size())] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return hashes;
}

// X is the longitude and Y the latitude. Edges count as inside, with 1e-5 degrees of slack on each
// side for rounding: with LonMax 10, a point at 10.000005 passes and one at 10.00002 fails.
bool Contains(const TGeoBoundsRec& box, const TAscPoint& p)
{
    const double eps = 1e-5;
    return p.X >= box.LonMin - eps && p.X <= box.LonMax + eps && p.Y >= box.LatMin - eps && p.Y <= box.LatMax + eps;
}

// Works for lakes, rivers and borders alike: the table type brings its own Count, and fileName
// turns a record number into the path of its detail file. A failed ASSERT leaves only this
// function, so the caller still goes on to the next table.
template <typename Table>
void CheckVectors(const std::string& data, const Table& table, std::string (*fileName)(int32_t), int minCount)
{
    int count = 0;
    for (int32_t i = 1; i <= Table::Count; ++i) {
        // Id -1 marks an unused record, which needs no file. Gaps in the numbering are allowed.
        if (table[i].Id == -1)
            continue;
        ++count;
        // A used record carries its own index as Id. The file name is built from that index, so a
        // shifted numbering would pair a record with another one's points.
        ASSERT_EQ(table[i].Id, i);
        std::vector<TAscPoint> pts;
        ASSERT_TRUE(ReadAscFile(geofile::Join(data, fileName(i)), pts)) << fileName(i);
        ASSERT_GE(pts.size(), 2u) << fileName(i);
        ASSERT_LE(pts.size(), 100001u) << fileName(i) << ": more points than a drawing takes";
        for (const TAscPoint& p : pts)
            ASSERT_TRUE(Contains(table[i].Box, p)) << fileName(i);
    }
    // Without a lower limit an empty table would pass, since the loop would have found nothing to
    // check.
    EXPECT_GE(count, minCount);
}

} // namespace

// Checks that hold for every data folder the builder writes.
void CheckDataFolderConsistency(const std::string& data, int minVectors)
{
    // Fills the global tables that the checks below read, so it has to come first.
    LoadGlobalGeoData(data);
    CheckVectors(data, LakeTable, LakeFileName, minVectors);
    CheckVectors(data, RiverTable, RiverFileName, minVectors);
    CheckVectors(data, BorderTable, BorderFileName, minVectors);
    // One flag for each lake, set when another lake names it as parent; slot 0 stays unused so
    // that ParentId can be the index. A lake 5 with ParentId 2 sets named[2], so lake 2 must have
    // HasNested 1. The comparison works both ways: a HasNested without any nested lake fails as
    // well.
    std::vector<uint8_t> named(kLakeRecords + 1, 0);
    for (int32_t i = 1; i <= kLakeRecords; ++i)
        if (LakeTable[i].Id != -1 && LakeTable[i].ParentId > 0)
            named[size_t(LakeTable[i].ParentId)] = 1;
    for (int32_t i = 1; i <= kLakeRecords; ++i)
        if (LakeTable[i].Id != -1)
            EXPECT_EQ(LakeTable[i].HasNested, named[size_t(i)]) << "lake " << i;
    for (int32_t i = 1; i <= kLakeRecords; ++i) {
        const TLakeIndexRec& l = LakeTable[i];
        // ParentId 0 means the lake lies in no other, so there is no outer box to compare with.
        if (l.Id == -1 || l.ParentId == 0)
            continue;
        ASSERT_GT(l.ParentId, 0);  // no river areas are built
        EXPECT_NE(LakeTable[l.ParentId].Id, -1);
        EXPECT_EQ(LakeTable[l.ParentId].HasNested, 1) << i;
        // The nested lake's box must lie inside its parent's, with the same 1e-5 degrees of slack
        // that Contains gives to points.
        EXPECT_GE(l.Box.LonMin, LakeTable[l.ParentId].Box.LonMin - 1e-5) << i;
        EXPECT_LE(l.Box.LonMax, LakeTable[l.ParentId].Box.LonMax + 1e-5) << i;
        EXPECT_GE(l.Box.LatMin, LakeTable[l.ParentId].Box.LatMin - 1e-5) << i;
        EXPECT_LE(l.Box.LatMax, LakeTable[l.ParentId].Box.LatMax + 1e-5) << i;
    }
    // A system's box holds every member, so that a system is in view wherever one of them is.
    auto holds = [](const TGeoBoundsRec& outer, const TGeoBoundsRec& inner) {
        // No slack here, unlike the checks above: a member's box may touch the system's edge but
        // not pass it by any amount.
        return inner.LonMin >= outer.LonMin && inner.LonMax <= outer.LonMax && inner.LatMin >= outer.LatMin &&
               inner.LatMax <= outer.LatMax;
    };
    for (int32_t s = 1; s <= kRiverSystemRecords; ++s) {
        const TRiverSystemRec& sys = RiverSystemTable[s];
        // -1 in the first slot marks an unused system record. In a later slot the same value would
        // be read as lake 1.
        if (sys.Members[0] == -1)
            continue;
        double size = 0;
        for (int32_t m : sys.Members) {
            // The sign picks the table: 12 is river 12, -7 is lake 7, and 0 is an empty slot that
            // is passed over. Only rivers add to the size; lakes count for the box alone.
            if (m > 0) {
                ASSERT_NE(RiverTable[m].Id, -1);
                size += RiverTable[m].Size;
                EXPECT_TRUE(holds(sys.Box, RiverTable[m].Box)) << "system " << s << ", river " << m;
            } else if (m < 0) {
                ASSERT_NE(LakeTable[-m].Id, -1);
                EXPECT_TRUE(holds(sys.Box, LakeTable[-m].Box)) << "system " << s << ", lake " << -m;
            }
        }
        // The tolerance grows with the sum: for a size of 500, a difference of up to 0.0005
        // passes.
        EXPECT_NEAR(sys.Size, size, 1e-6 * size) << s;
        // Checked with ASSERT because the number is used as an index just below; 0 means that the
        // system is no section of another.
        ASSERT_TRUE(sys.ParentSystem >= 0 && sys.ParentSystem <= kRiverSystemRecords);
        EXPECT_GE(sys.InflowSize, 0);
        if (sys.ParentSystem > 0) {
            // A section of a longer river is tested as the whole river.
            const TRiverSystemRec& whole = RiverSystemTable[sys.ParentSystem];
            // The parent has no parent of its own, so one step from any section reaches the whole
            // river and no chain has to be followed.
            EXPECT_EQ(whole.ParentSystem, 0);
            // The whole river counts at least as much as any of its sections; 1e-9 allows for sums
            // added up in another order.
            EXPECT_GE(whole.Size + whole.InflowSize, sys.Size + sys.InflowSize - 1e-9);
        }
    }
    // The largest value lets the first town pass whatever its population.
    int32_t previous = INT32_MAX;
    // The first record with Number 0 ends the list, so the towns stand without gaps from record 1.
    for (int32_t t = 1; t <= kCityRecords && CityTable[t].Number != 0; ++t) {
        const TCityRec& c = CityTable[t];
        ASSERT_EQ(c.Number, t);
        // Equal populations pass; the order among them is not checked here.
        ASSERT_LE(c.Population, previous) << "towns sorted largest first";
        previous = c.Population;
        // Index 0 is accepted for the native name but not for the country, which every town must
        // have. The range is settled before the country table is read with it.
        ASSERT_TRUE(c.NativeNameIndex >= 0 && c.NativeNameIndex <= kNativeNameRecords);
        ASSERT_TRUE(c.CountryIndex >= 1 && c.CountryIndex <= kCountryRecords) << c.Name;
        ASSERT_FALSE(CountryTable[c.CountryIndex].EnglishName1.str().empty()) << c.Name;
        ASSERT_TRUE(std::abs(c.Latitude) <= 90 && std::abs(c.Longitude) <= 180) << c.Name;
    }
    ClearGlobalGeoData();
}

TEST(GeoDataBuilder, FixtureIsDeterministic)
{
    QTemporaryDir a, b;
    for (QTemporaryDir* d : {&a, &b}) {
        // A new data set for each round, so that nothing from the first build can carry over into
        // the second.
        TGeoDataSet data;
        BuildFixtureData(data);
        WriteDataFolder(data, d->path().toStdString());
    }
    const auto ha = HashFolder(a.path()), hb = HashFolder(b.path());
    // Two empty folders would compare equal too, so the number of files is checked first.
    EXPECT_GT(ha.size(), 15u);
    EXPECT_EQ(ha, hb);
    // The shared fixture folder must match a fresh build as well. Its path ends in a slash, which
    // is cut off so that the keys have the same form as those of the temporary folders.
    EXPECT_EQ(ha, HashFolder(QString::fromStdString(FixtureDataFolder()).chopped(1)));
}

TEST(GeoDataBuilder, RebuildReplacesEarlierFilesAndKeepsOtherContent)
{
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    // Stands for the output of an earlier build: a lake file that the fixture does not write and
    // that must be gone afterwards.
    geofile::WriteFile(data + "/Vec/See/9/See9.ASC", "1;2\r\n");
    // Content the builder does not own, which has to survive the rebuild.
    geofile::WriteFile(data + "/Locale/Locale.CSV", "steX\tx\tx\r\n");
    TGeoDataSet set;
    BuildFixtureData(set);
    WriteDataFolder(set, data);
    // A size of -1 means that there is no such file.
    EXPECT_EQ(geofile::FileSize(data + "/Vec/See/9/See9.ASC"), -1);
    EXPECT_GT(geofile::FileSize(data + "/Locale/Locale.CSV"), 0);
    EXPECT_EQ(geofile::FileSize(data + "/.geodata-staging"), -1);
}

TEST(GeoDataBuilder, FixtureIsConsistent) { CheckDataFolderConsistency(FixtureDataFolder(), 2); }

namespace {
// The unpacked source packages, where fetch_sources.sh puts them.
std::string SourcesFolder()
{
    // Tried in this order: the folder named by the environment, the shared cache, then the one in
    // the home directory. The first with a ".complete" marker wins; a folder without it is passed
    // over even if it holds files. An empty result means none was found.
    std::vector<std::string> candidates;
    if (const char* c = std::getenv("ORMELIND_GEODATA_CACHE"))
        candidates.push_back(std::string(c) + "/sources");
    candidates.push_back("/var/cache/ormelind-geodata/sources");
    if (const char* home = std::getenv("HOME"))
        candidates.push_back(std::string(home) + "/.cache/ormelind-geodata/sources");
    for (const std::string& c : candidates)
        if (std::filesystem::exists(c + "/.complete"))
            return c;
    return {};
}
} // namespace

TEST(GeoDataBuilder, RealDataIsDeterministicAndConsistent)
{
    const std::string sources = SourcesFolder();
    if (sources.empty()) {
        // On the build server missing sources are a failure, since a skip there would let the real
        // data go untested unnoticed. FAIL returns from the test, so the skip below is reached
        // only elsewhere.
        if (RunningInCI())
            FAIL() << "the geodata sources are missing (tools/geodata_builder/fetch_sources.sh)";
        GTEST_SKIP() << "the geodata sources are not fetched";
    }
    QTemporaryDir a, b;
    for (QTemporaryDir* d : {&a, &b}) {
        TGeoDataSet data;
        BuildFromSources(data, sources);
        WriteDataFolder(data, d->path().toStdString());
    }
    const auto ha = HashFolder(a.path());
    EXPECT_GT(ha.size(), 10000u);
    EXPECT_EQ(ha, HashFolder(b.path()));
    // The real data must fill at least 400 records in each of the three vector tables; the fixture
    // check asks for 2.
    CheckDataFolderConsistency(a.path().toStdString(), 400);
}

namespace {
TBuiltRiver Line(std::vector<TAscPoint> pts, double size)
{
    TBuiltRiver r;
    r.Points = std::move(pts);
    r.Rec.Size = size;
    return r;
}
// Fills the member slots from the front. The others stay 0, which reads as an empty slot, and the
// list must fit into Members.
TRiverSystemRec System(std::initializer_list<int32_t> members, double size)
{
    TRiverSystemRec s{};
    int k = 0;
    for (int32_t m : members)
        s.Members[k++] = m;
    s.Size = size;
    return s;
}
} // namespace

TEST(LinkContinuedSystems, SectionsOfOneRiverAddUpAndShareTheLastSectionsScale)
{
    // Three sections of one river, upstream to downstream: 1 -> 2 -> 3, listed out of order,
    // a tributary (4) joining section 2 midway, and two sections that flow into each other.
    const std::vector<TBuiltRiver> rivers = {
        Line({{0, 0}, {1, 0}}, 1),  Line({{1, 0}, {2, 0}, {3, 0}}, 2), Line({{3, 0}, {4, 0}}, 4),
        Line({{2, 5}, {2, 0}}, 5),  Line({{9, 9}, {8, 8}}, 1),         Line({{8, 8}, {9, 9}}, 1),
    };
    // Numbers count from 1 but the vector from 0: systems[0] is system 1 and holds river 3, the
    // last section. A ParentSystem of 1 below therefore means systems[0].
    std::vector<TRiverSystemRec> systems = {System({3}, 4), System({1}, 1), System({2}, 2), System({4}, 5),
                                            System({5}, 1), System({6}, 1)};
    LinkContinuedSystems(systems, rivers);
    EXPECT_DOUBLE_EQ(systems[0].InflowSize, 3);  // sections 1 and 2 flow into 3
    EXPECT_DOUBLE_EQ(systems[2].InflowSize, 1);
    EXPECT_DOUBLE_EQ(systems[1].InflowSize, 0);
    EXPECT_EQ(systems[0].ParentSystem, 0);
    EXPECT_EQ(systems[1].ParentSystem, 1);  // tested as the whole river, whose last section is system 1
    EXPECT_EQ(systems[2].ParentSystem, 1);
    // River 4 ends at (2,0), which is the middle point of river 2 and not its start, so it is not
    // taken as a section before it.
    EXPECT_EQ(systems[3].ParentSystem, 0);  // a tributary keeps its own scale
    EXPECT_DOUBLE_EQ(systems[3].InflowSize, 0);
    for (int i : {4, 5}) {  // a loop in the source data is cut, not followed forever
        // 10 - i is the number of the other system in the loop: systems[4] is system 5 and its
        // partner is 6, systems[5] is system 6 and its partner is 5.
        EXPECT_TRUE(systems[size_t(i)].ParentSystem == 0 || systems[size_t(i)].ParentSystem == 10 - i);
        // At most the partner's size of 1, so nothing is added a second time around the loop.
        EXPECT_LE(systems[size_t(i)].InflowSize, 1);
    }
}

TEST(ToCodePage, KeepsWhatFitsAndStripsAccentsOtherwise)
{
    EXPECT_EQ(ToCodePage("K\xC3\xB6ln"), "K\xF6ln");                 // in the code page
    EXPECT_EQ(ToCodePage("\xC5\x8Csaka"), "Osaka");                  // O with macron
    // The literals are split because a hex escape takes every hex digit that follows: "\xB3d"
    // would be read as one escape.
    EXPECT_EQ(ToCodePage("\xC5\x81\xC3\xB3" "d\xC5\xBA"), "L\xF3" "dz");  // L with stroke
    EXPECT_EQ(ToCodePage("Wroc\xC5\x82" "aw"), "Wroclaw");
    EXPECT_EQ(ToCodePage("Diyarbak\xC4\xB1r"), "Diyarbakir");        // dotless i
    EXPECT_EQ(ToCodePage("\xC4\x90\xC3\xA0 N\xE1\xBA\xB5ng"), "D\xE0 Nang");  // D with stroke, a with breve and tilde
    EXPECT_EQ(ToCodePage("G\xC9\x99nc\xC9\x99"), "Gence");           // schwa
    EXPECT_EQ(ToCodePage("O\xCA\xBBzbekiston"), "O'zbekiston");        // turned comma as apostrophe
    EXPECT_EQ(ToCodePage("Az\xCC\xA7 Z\xCC\xA7" "ahir"), "Az Zahir");        // cedillas apart from their letters
    // One question mark for each character, not for each byte: two letters of two bytes each give
    // two.
    EXPECT_EQ(ToCodePage("\xD0\x9C\xD0\xBE"), "??");                 // another script
    EXPECT_EQ(ToCodePage("\xF0\x9F\x8C\x8D" "x"), "?x");             // outside the basic plane
}

namespace fs = std::filesystem;

TEST(MakeData, KeepsTheGeodataThatOtherClonesLinkTo)
{
    const std::string sources = SourcesFolder();
    if (sources.empty())
        GTEST_SKIP() << "the geodata sources are not fetched";
    QTemporaryDir dir;
    const fs::path cache = fs::path(dir.path().toStdString()) / "cache";
    const fs::path build = fs::path(dir.path().toStdString()) / "build";
    fs::create_directories(cache);
    fs::create_directory_symlink(sources, cache / "sources");
    fs::create_directories(build / "tools/geodata_builder");
    fs::create_symlink(fs::absolute(ORMELIND_PROGRAM_DIR "/../tools/geodata_builder/geodata_builder"),
                       build / "tools/geodata_builder/geodata_builder");
    // Geodata of other builders: four in use today, one left for ten days.
    for (const char* name : {"Data-a", "Data-b", "Data-c", "Data-d", "Data-old"})
        fs::create_directories(cache / name / "Vec");
    // Set after the subfolders are made, because creating "Vec" would renew the folder's time. 240
    // hours are the ten days.
    fs::last_write_time(cache / "Data-old", fs::file_time_type::clock::now() - std::chrono::hours(240));

    // The variable is set for this one command only, and the paths are quoted for the shell. The
    // script's output goes to a log in the temporary cache.
    const std::string command = "ORMELIND_GEODATA_CACHE='" + cache.string() + "' bash '" ORMELIND_SOURCE_DIR
                                "/tools/geodata_builder/make_data.sh' '" + build.string() + "' > '" +
                                (cache / "log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"Data-a", "Data-b", "Data-c", "Data-d"})
        EXPECT_TRUE(fs::exists(cache / name)) << name << " is another clone's geodata";
    EXPECT_FALSE(fs::exists(cache / "Data-old"));
    EXPECT_TRUE(fs::exists(build / "bin/Data/Topo/TopoArr.bin"));
    // The extract templates: the English set in the program folder, the German one
    // beside it (in the program folder it would make the interface German).
    EXPECT_TRUE(fs::exists(build / "bin/Templates/Map Extract/World maps/World (Winkel tripel).OLR"));
    EXPECT_TRUE(fs::exists(build / "Vorlagen/Kartenausschnitt/L\xC3\xA4nderkarten/Deutschland.OLR"));
    EXPECT_FALSE(fs::exists(build / "bin/Vorlagen"));
}
