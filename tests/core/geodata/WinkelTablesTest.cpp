/*
 * Checks the two table files of the Winkel tripel projection: WK.dat with a longitude and latitude
 * per grid point, WG.dat with the outline's x and y ranges. Made-up tables pin the byte layout,
 * the refusal of bad files and loading from a folder. Computed tables are then held against the
 * projection's own Forward and InverseIterated. The fixture folder's files must equal freshly
 * computed tables bit for bit, so a change in the computed values means building that folder
 * again.
 */
#include "core/geodata/WinkelTableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include "core/geodata/GeoData.h"
#include "core/geodata/GeoDataError.h"
#include "core/geodata/WinkelTableMaker.h"
#include "tests/support/GeoDataFolders.h"
#include "core/settings/projections/WinkelTripel.h"

namespace {

// Both values depend on both indices, so swapped indices or a swapped pair show up: (7, 5) holds
// about 2.105 and 0.9993, (5, 7) about 1.507 and 1.3995.
std::unique_ptr<TWinkelInverseTable> SampleInverse()
{
    auto t = std::make_unique<TWinkelInverseTable>();
    for (int i = 0; i < TWinkelInverseTable::Columns; ++i)
        for (int k = 0; k < TWinkelInverseTable::Rows; ++k)
            t->Set(i, k, float(i * 0.3 + k * 1e-3), float(k * 0.2 - i * 1e-4));
    return t;
}

// The sign tells minimum from maximum and the factor tells x from y: entry 10 is -1, 1, -0.1 and
// 0.1 in the four arrays, so exchanged arrays cannot compare equal.
std::unique_ptr<TWinkelOutlineTable> SampleOutline()
{
    auto t = std::make_unique<TWinkelOutlineTable>();
    for (int e = 0; e < TWinkelOutlineTable::YEntries; ++e) {
        t->XMinAtY[e] = -e * 0.1;
        t->XMaxAtY[e] = e * 0.1;
    }
    for (int e = 0; e < TWinkelOutlineTable::XEntries; ++e) {
        t->YMinAtX[e] = -e * 0.01;
        t->YMaxAtX[e] = e * 0.01;
    }
    return t;
}

// A failed ASSERT_TRUE leaves only this helper, and the calling test runs on. The file closes with
// f, so the bytes are written out before the caller reads them.
void WriteBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(WinkelTables, RoundTripWithTheLayoutOfTheFiles)
{
    QTemporaryDir dir;
    const std::string wk = dir.filePath("WK.dat").toStdString(), wg = dir.filePath("WG.dat").toStdString();
    const auto inv = SampleInverse();
    const auto out = SampleOutline();
    WriteWinkelInverseTable(wk, *inv);
    WriteWinkelOutlineTable(wg, *out);
    // 721 columns x 361 rows x 8 bytes.
    EXPECT_EQ(QFileInfo(QString::fromStdString(wk)).size(), 2082248);
    // Two arrays of 1,801 doubles by y and two of 3,601 by x: 10,804 x 8.
    EXPECT_EQ(QFileInfo(QString::fromStdString(wg)).size(), 86432);

    // Entry (i, k) at byte (i * 361 + k) * 8: longitude, then latitude.
    QFile f(QString::fromStdString(wk));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    float lonLat[2];
    // Looking at the raw bytes catches a writer and reader that agree on a wrong layout, which the
    // round trip below cannot.
    std::memcpy(lonLat, bytes.constData() + (7 * 361 + 5) * 8, 8);
    EXPECT_EQ(lonLat[0], inv->Lon(7, 5));
    EXPECT_EQ(lonLat[1], inv->Lat(7, 5));
    // The outline's third array starts at byte 28,816.
    QFile g(QString::fromStdString(wg));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray gb = g.readAll();
    double v;
    std::memcpy(&v, gb.constData() + 28816 + 10 * 8, 8);
    EXPECT_EQ(v, out->YMinAtX[10]);

    auto inv2 = std::make_unique<TWinkelInverseTable>();
    auto out2 = std::make_unique<TWinkelOutlineTable>();
    ReadWinkelInverseTable(wk, *inv2);
    ReadWinkelOutlineTable(wg, *out2);
    EXPECT_EQ(std::memcmp(inv.get(), inv2.get(), sizeof(TWinkelInverseTable)), 0);
    EXPECT_EQ(std::memcmp(out.get(), out2.get(), sizeof(TWinkelOutlineTable)), 0);
}

TEST(WinkelTables, DamagedFilesAreRefusedByNameAndLeaveTheTableAlone)
{
    QTemporaryDir dir;
    const auto sample = SampleOutline();
    auto table = std::make_unique<TWinkelOutlineTable>(*sample);
    // The error must carry the exact path, and the table must still equal the sample afterwards: a
    // reader that filled it before checking the whole file would fail here.
    auto expectRefused = [&](const QString& file, const char* what) {
        try {
            ReadWinkelOutlineTable(file.toStdString(), *table);
            ADD_FAILURE() << what << ": no error";
        } catch (const GeoDataFileError& e) {
            EXPECT_EQ(e.FileName, file.toStdString()) << e.what();
        }
        EXPECT_EQ(std::memcmp(table.get(), sample.get(), sizeof(TWinkelOutlineTable)), 0) << what;
    };
    expectRefused(dir.filePath("missing.dat"), "missing");
    const QString shortFile = dir.filePath("short.dat");
    WriteBytes(shortFile, QByteArray(86431, '\0'));
    expectRefused(shortFile, "short");
    const QString nanFile = dir.filePath("nan.dat");
    QByteArray nan(86432, '\0');
    const double q = std::numeric_limits<double>::quiet_NaN();
    // Byte 57,624 = (2 x 1,801 + 3,601) x 8 is the first entry of the fourth array, so the check
    // has to reach past the first three. The length is right, so size alone cannot refuse this
    // file.
    std::memcpy(nan.data() + 57624, &q, 8);
    WriteBytes(nanFile, nan);
    expectRefused(nanFile, "not a number");
}

TEST(WinkelTables, LoadReadsBothFilesOfTheDataFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Math"));
    const auto inv = SampleInverse();
    const auto out = SampleOutline();
    WriteWinkelInverseTable(dir.filePath("Math/WK.dat").toStdString(), *inv);
    WriteWinkelOutlineTable(dir.filePath("Math/WG.dat").toStdString(), *out);
    // The folder is given once with a closing slash and once without; both forms must work.
    LoadWinkelInverseTable(dir.path().toStdString() + "/");
    LoadWinkelOutlineTable(dir.path().toStdString());
    EXPECT_EQ(WinkelInverseTable().Lon(720, 360), inv->Lon(720, 360));
    EXPECT_EQ(WinkelOutlineTable().YMaxAtX[3600], out->YMaxAtX[3600]);
}

TEST(WinkelTables, ComputedOutlineEndsAtTheEquatorAndThePoleLine)
{
    // Entry e of the arrays by y stands for y = (e - 900) / 10, from -90 to 90; entry e of the
    // arrays by x stands for x = (e - 1800) / 10, from -180 to 180.
    auto t = std::make_unique<TWinkelOutlineTable>();
    ComputeWinkelOutlineTable(*t);
    EXPECT_NEAR(t->XMaxAtY[900], 180, 1e-9);  // y = 0: the equator's end
    EXPECT_NEAR(t->XMinAtY[900], -180, 1e-9);
    EXPECT_NEAR(t->YMaxAtX[1800], 94.5, 1e-9); // x = 0: under the pole line
    EXPECT_NEAR(t->YMaxAtX[3600], 0, 1e-9);    // x = 180
    EXPECT_EQ(t->XMaxAtY[0], t->XMaxAtY[1800]); // symmetric
    // Every entry lies on the 180-degree meridian (or the end of the pole line).
    for (int e = 0; e < TWinkelOutlineTable::YEntries; e += 97) {
        const double y = (e - 900) / 10.0;
        double lo = 0, hi = 90;
        // Bisects for the latitude on the 180-degree meridian that projects to height |y|. Forward
        // overwrites its arguments, so it works on a copy of mid. A hundred halvings of 90 degrees
        // go below the resolution of a double.
        for (int n = 0; n < 100; ++n) {
            const double mid = (lo + hi) / 2;
            double x = 180, py = mid;
            winkel_tripel::Forward(x, py);
            (py < std::fabs(y) ? lo : hi) = mid;
        }
        double x = 180, py = lo;
        winkel_tripel::Forward(x, py);
        EXPECT_NEAR(t->XMaxAtY[e], x, 1e-6) << y;
    }
}

TEST(WinkelTables, TheOutlineIsWhereTheIteratedInverseLeavesTheWorld)
{
    auto t = std::make_unique<TWinkelOutlineTable>();
    ComputeWinkelOutlineTable(*t);
    // Just inside the x range of a row the iterated inverse stays on the world, just
    // outside it passes the date line.
    for (int e = 0; e < TWinkelOutlineTable::YEntries; e += 37) {
        const double y = (e - 900) / 10.0;
        for (double side : {1.0, -1.0}) {
            const double edge = side > 0 ? t->XMaxAtY[e] : t->XMinAtY[e];
            // Minus side * 0.02 moves towards the middle on both sides: 180 becomes 179.98 and
            // -180 becomes -179.98. The inverse replaces the point by longitude and latitude, so
            // both are set afresh for the outer point.
            double x = edge - side * 0.02, py = y;
            winkel_tripel::InverseIterated(x, py, 1e-9);
            EXPECT_LT(std::fabs(x), 180) << y;
            EXPECT_LE(std::fabs(py), 90) << y;
            x = edge + side * 0.02, py = y;
            winkel_tripel::InverseIterated(x, py, 1e-9);
            EXPECT_GT(std::fabs(x), 180) << y;
        }
    }
    // Likewise the y range of a column, beside the pole line.
    for (int e = 0; e < TWinkelOutlineTable::XEntries; e += 53) {
        const double x = (e - 1800) / 10.0;
        // Under the pole line the edge is a pole, not the date line, so longitude is no measure
        // there. At x = 180 the y range shrinks to the single value 0, and a point 0.02 inside one
        // edge would already be outside the other.
        if (std::fabs(x) < 91 || std::fabs(x) > 179.9)
            continue; // under the pole line; the last tenth before the equator's end
        for (double side : {1.0, -1.0}) {
            const double edge = side > 0 ? t->YMaxAtX[e] : t->YMinAtX[e];
            double px = x, y = edge - side * 0.02;
            winkel_tripel::InverseIterated(px, y, 1e-9);
            EXPECT_LT(std::fabs(px), 180) << x;
            px = x, y = edge + side * 0.02;
            winkel_tripel::InverseIterated(px, y, 1e-9);
            EXPECT_GT(std::fabs(px), 180) << x;
        }
    }
}

TEST(WinkelTables, TheBuiltInverseTableIsTheIteratedInverse)
{
    // The builder's file holds the computed table, and each entry inverts its grid
    // point: projected forward again it lands there (to the float's resolution).
    auto computed = std::make_unique<TWinkelInverseTable>();
    ComputeWinkelInverseTable(*computed);
    auto read = std::make_unique<TWinkelInverseTable>();
    ReadWinkelInverseTable(FixtureDataFolder() + "Math/WK.dat", *read);
    EXPECT_EQ(std::memcmp(computed.get(), read.get(), sizeof(TWinkelInverseTable)), 0);
    int onWorld = 0;
    for (int i = 0; i < TWinkelInverseTable::Columns; i += 7)
        for (int k = 0; k < TWinkelInverseTable::Rows; k += 5) {
            double lon = read->Lon(i, k), lat = read->Lat(i, k);
            if (std::fabs(lon) > 180 || std::fabs(lat) > 90)
                continue; // beyond the outline: the iteration's continuation
            ++onWorld;
            winkel_tripel::Forward(lon, lat);
            // Forward has turned lon and lat into x and y. Floats between 128 and 256 are about
            // 1.5e-5 apart, which the tolerance has to cover.
            EXPECT_NEAR(lon, i * TWinkelInverseTable::Step, 5e-5) << i << " " << k;
            EXPECT_NEAR(lat, k * TWinkelInverseTable::Step, 5e-5) << i << " " << k;
        }
    // Of 103 x 73 = 7,519 sampled points enough must be on the world, or the loop could pass by
    // skipping them.
    EXPECT_GT(onWorld, 3000);
}

TEST(WinkelTables, TheBuiltDataFolderHoldsTheComputedTablesAndStartUpNeedsThem)
{
    // The builder writes the tables computed from our projection code.
    auto computed = std::make_unique<TWinkelOutlineTable>();
    ComputeWinkelOutlineTable(*computed);
    auto read = std::make_unique<TWinkelOutlineTable>();
    ReadWinkelOutlineTable(FixtureDataFolder() + "Math/WG.dat", *read);
    EXPECT_EQ(std::memcmp(computed.get(), read.get(), sizeof(TWinkelOutlineTable)), 0);

    QTemporaryDir dir;
    const std::string data = dir.path().toStdString() + "/Data/";
    std::filesystem::copy(FixtureDataFolder(), data, std::filesystem::copy_options::recursive);
    for (const char* name : {"Math/WK.dat", "Math/WG.dat"}) {
        const std::string path = data + name;
        std::filesystem::resize_file(path, std::filesystem::file_size(path) - 8);
        try {
            LoadGlobalGeoData(data);
            ADD_FAILURE() << name << " cut short was accepted";
        } catch (const GeoDataFileError& e) {
            EXPECT_EQ(e.FileName, path);
        }
        // copy_file fails if its target exists, hence the removal. The whole file must be back
        // before the next round, so that only the other one is damaged then.
        std::filesystem::remove(path);
        std::filesystem::copy_file(FixtureDataFolder() + name, path);
    }
    // With both files restored the same folder loads, so the refusals above came from the cuts.
    LoadGlobalGeoData(data);
    ClearGlobalGeoData();
}
