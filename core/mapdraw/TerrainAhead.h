#pragma once
// Terrain drawn ahead of the runs that will need it. A film knows the settings of
// its next frames: while the window's thread draws the layers of one frame, the
// terrain of the next is drawn on a thread of its own, its passes on every core.
// A run whose terrain settings are those of a drawing ahead takes that drawing
// instead of making its own. The drawing is the run's own, bit for bit: the same
// passes over the same settings, starting from the same fresh rasters.
//
// The drawings are made one at a time, in the order they were queued. What one
// throws is kept and thrown again on the thread that takes it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "core/graphics/RasterImage.h"
#include "core/settings/EdgeCoverage.h"
#include "core/settings/GeoBounds.h"
#include "core/settings/MapSettings.h"

// What a terrain drawing leaves: the raster and the land mask, the extent it drew
// (empty: longitude 180..-180) and the outline's edge coverage.
struct TTerrainDrawn {
    TRG Raster;
    TRG Mask;
    TGeoBoundsRec Bounds{180, -180, 90, -90};
    std::unique_ptr<TEdgeCoverageTable> Coverage;
};

// Draws the terrain of the settings into drawn, stopping early once cancelled()
// is true. Called on the drawing-ahead thread.
using TTerrainDraw = std::function<void(const TMapSettingsRec& settings, bool allowCrossFade,
                                        const std::function<bool()>& cancelled, TTerrainDrawn& drawn)>;

class TTerrainAhead {
public:
    explicit TTerrainAhead(TTerrainDraw draw);
    // Stops the drawing under way and waits for it.
    ~TTerrainAhead();
    TTerrainAhead(const TTerrainAhead&) = delete;
    TTerrainAhead& operator=(const TTerrainAhead&) = delete;

    // Draws the terrain of the settings once those queued before are drawn.
    void Queue(const TMapSettingsRec& settings, bool allowCrossFade);
    // The first drawing queued for terrain settings like these (the same geometry
    // and terrain style, the same cross-fade), once it is done; the drawings
    // queued before it are dropped. While it is drawn, whileWaiting is called now
    // and then, and cancelled() asked: once true, the drawing stops where it is
    // and is taken as it stands, as a run's own terrain stops at a Cancel. False
    // when none was queued, when it was dropped before it began or given up
    // (see Hurried): the caller draws its own. What the drawing threw is thrown
    // here.
    bool Take(const TMapSettingsRec& settings, bool allowCrossFade, TTerrainDrawn& drawn,
              const std::function<void()>& whileWaiting = {}, const std::function<bool()>& cancelled = {});
    // Drops every drawing not taken, stopping the one under way and waiting for it.
    void Drop();
    // Drawings queued and not taken (done or not), and drawings taken so far.
    int32_t Pending() const;
    int32_t Taken() const;
    // The drawings are made at the lowest priority, so that they give way to the
    // window's thread, until a taker waits long for one (other programs keep the
    // cores busy): that one is given up, and from then on the drawings take the
    // common threads, until Calm (the next film).
    bool Hurried() const;
    void Calm();
    // How long a taker waits before it gives a drawing up (100 ms).
    void SetPatience(std::chrono::milliseconds patience);

private:
    struct TJob {
        TMapSettingsRec Settings;
        bool CrossFade = false;
        TTerrainDrawn Drawn;
        std::exception_ptr Failure;
        std::atomic<bool> Stop{false};
        bool Started = false;   // under the mutex
        bool Low = false;       // drawn at the lowest priority (under the mutex)
        bool Done = false;      // under the mutex
    };
    void Serve();

    TTerrainDraw draw_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::list<std::shared_ptr<TJob>> jobs_;
    std::shared_ptr<TJob> running_;
    bool ending_ = false;
    int32_t taken_ = 0;
    bool hurried_ = false;  // under the mutex
    std::chrono::milliseconds patience_{100};  // under the mutex
    std::thread thread_;
};
