// Terrain drawn ahead on its own thread, with a stand-in drawing: the drawing of
// the settings asked for is handed over, those queued before it are dropped,
// what a drawing throws reaches the taker, a Cancel, a drop or the end stop the
// drawing under way, and one that keeps the taker waiting long is given up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/mapdraw/TerrainAhead.h"

namespace {

using namespace std::chrono_literals;

TMapSettingsRec SettingsAt(double lonMin)
{
    TMapSettingsRec s{};
    s.MapWidth = 4;
    s.MapHeight = 2;
    s.Projection = 5;
    s.Extract = TGeoBoundsRec{lonMin, lonMin + 180, -90, 90};
    return s;
}

// Draws a 4 x 2 raster whose first pixel tells the extract's western edge, and
// notes what it drew. Settings at lonMin 666 throw; at 999 it runs until stopped.
struct TStandIn {
    std::mutex Mutex;
    std::vector<double> Drawn;
    std::atomic<bool> Running{false};
    std::atomic<bool> SawStop{false};

    TTerrainDraw Draw()
    {
        return [this](const TMapSettingsRec& s, bool, const std::function<bool()>& cancelled, TTerrainDrawn& d) {
            const double lon = s.Extract.LonMin;
            if (lon == 666)
                throw std::runtime_error("Topo/TopoArr.bin: damaged");
            Running = true;
            if (lon == 999) {
                const auto until = std::chrono::steady_clock::now() + 20s;
                while (!cancelled() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(1ms);
                SawStop = cancelled();
            }
            d.Raster.Allocate(s.MapWidth, s.MapHeight, rgkRGB);
            d.Raster.SetPixelColor(0, 0, TColor(uint32_t(lon) & 0xFFFFFF));
            d.Bounds = s.Extract;
            const std::lock_guard<std::mutex> lock(Mutex);
            Drawn.push_back(lon);
            Running = false;
        };
    }
    void WaitUntilRunning()
    {
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!Running && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(Running);
    }
};

TEST(TerrainAhead, HandsOverTheDrawingOfTheSettingsAndDropsThoseBefore)
{
    TStandIn standIn;
    TTerrainAhead ahead(standIn.Draw());
    ahead.SetPatience(std::chrono::hours(1));  // however busy the machine
    for (const double lon : {10.0, 20.0, 30.0})
        ahead.Queue(SettingsAt(lon), true);
    EXPECT_EQ(ahead.Pending(), 3);

    TTerrainDrawn drawn;
    // Another extract, or the same without cross-fade: nothing to take, nothing dropped.
    EXPECT_FALSE(ahead.Take(SettingsAt(15), true, drawn));
    EXPECT_FALSE(ahead.Take(SettingsAt(20), false, drawn));
    EXPECT_EQ(ahead.Pending(), 3);

    ASSERT_TRUE(ahead.Take(SettingsAt(20), true, drawn));
    EXPECT_EQ(drawn.Raster.Width(), 4);
    EXPECT_EQ(drawn.Raster.GetPixelColor(0, 0), TColor(20));
    EXPECT_EQ(drawn.Bounds.LonMin, 20);
    EXPECT_EQ(drawn.Bounds.LonMax, 200);
    EXPECT_EQ(ahead.Pending(), 1);
    // The one queued before is gone; the one after is still to come.
    EXPECT_FALSE(ahead.Take(SettingsAt(10), true, drawn));
    ASSERT_TRUE(ahead.Take(SettingsAt(30), true, drawn));
    EXPECT_EQ(drawn.Raster.GetPixelColor(0, 0), TColor(30));
    EXPECT_EQ(ahead.Pending(), 0);
    EXPECT_EQ(ahead.Taken(), 2);
    const std::lock_guard<std::mutex> lock(standIn.Mutex);
    EXPECT_EQ(standIn.Drawn.back(), 30);
}

TEST(TerrainAhead, WhatADrawingThrowsReachesTheTaker)
{
    TStandIn standIn;
    TTerrainAhead ahead(standIn.Draw());
    ahead.SetPatience(std::chrono::hours(1));  // however busy the machine
    ahead.Queue(SettingsAt(666), true);
    ahead.Queue(SettingsAt(40), true);
    TTerrainDrawn drawn;
    try {
        ahead.Take(SettingsAt(666), true, drawn);
        FAIL() << "the drawing's error was not thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Topo/TopoArr.bin: damaged");
    }
    // The next drawing is not harmed.
    ASSERT_TRUE(ahead.Take(SettingsAt(40), true, drawn));
    EXPECT_EQ(drawn.Raster.GetPixelColor(0, 0), TColor(40));
}

TEST(TerrainAhead, TheTakerIsServedAndItsCancelStopsTheDrawing)
{
    TStandIn standIn;
    TTerrainAhead ahead(standIn.Draw());
    ahead.SetPatience(std::chrono::hours(1));  // however busy the machine
    ahead.Queue(SettingsAt(999), true);
    int32_t served = 0;
    bool cancel = false;
    TTerrainDrawn drawn;
    // Cancel is pressed while the window is served: the drawing stops and is
    // taken as it stands.
    ASSERT_TRUE(ahead.Take(SettingsAt(999), true, drawn, [&] { cancel = ++served == 2; }, [&] { return cancel; }));
    EXPECT_GE(served, 2);
    EXPECT_TRUE(standIn.SawStop);
    EXPECT_EQ(drawn.Raster.Width(), 4);
}

TEST(TerrainAhead, DropAndTheEndStopTheDrawingUnderWay)
{
    TStandIn standIn;
    {
        TTerrainAhead ahead(standIn.Draw());
        ahead.Queue(SettingsAt(999), true);
        ahead.Queue(SettingsAt(50), true);
        standIn.WaitUntilRunning();
        ahead.Drop();
        // Drop returns once the drawing under way has ended; the one after it never begins.
        EXPECT_TRUE(standIn.SawStop);
        EXPECT_FALSE(standIn.Running);
        EXPECT_EQ(ahead.Pending(), 0);
        TTerrainDrawn drawn;
        EXPECT_FALSE(ahead.Take(SettingsAt(50), true, drawn));

        standIn.SawStop = false;
        ahead.Queue(SettingsAt(999), true);
        standIn.WaitUntilRunning();
    }
    // The end waited for it too.
    EXPECT_TRUE(standIn.SawStop);
    const std::lock_guard<std::mutex> lock(standIn.Mutex);
    EXPECT_EQ(standIn.Drawn, (std::vector<double>{999, 999}));
}

TEST(TerrainAhead, ADrawingThatKeepsTheTakerWaitingLongIsGivenUp)
{
    TStandIn standIn;
    TTerrainAhead ahead(standIn.Draw());
    EXPECT_FALSE(ahead.Hurried());
    // Never done by itself (a drawing starved of the cores): after a while the
    // taker draws its own, and the drawing is stopped.
    ahead.Queue(SettingsAt(999), true);
    ahead.Queue(SettingsAt(60), true);
    TTerrainDrawn drawn;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ahead.Take(SettingsAt(999), true, drawn));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_TRUE(ahead.Hurried());
    // The one after it is drawn on the common threads and handed over.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (ahead.Pending() == 1 && std::chrono::steady_clock::now() < until) {
        {
            const std::lock_guard<std::mutex> lock(standIn.Mutex);
            if (!standIn.Drawn.empty() && standIn.Drawn.back() == 60)
                break;
        }
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(standIn.SawStop);
    ASSERT_TRUE(ahead.Take(SettingsAt(60), true, drawn));
    EXPECT_EQ(drawn.Raster.GetPixelColor(0, 0), TColor(60));
    // Hurried, a drawing not yet begun is given up at once; the next film starts calm.
    EXPECT_TRUE(ahead.Hurried());
    ahead.Queue(SettingsAt(999), true);
    standIn.WaitUntilRunning();
    ahead.Queue(SettingsAt(70), true);
    const auto atOnce = std::chrono::steady_clock::now();
    EXPECT_FALSE(ahead.Take(SettingsAt(70), true, drawn));
    EXPECT_LT(std::chrono::steady_clock::now() - atOnce, 100ms);
    ahead.Drop();
    ahead.Calm();
    EXPECT_FALSE(ahead.Hurried());
}

} // namespace
