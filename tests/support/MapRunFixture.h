#pragma once
// A map core ready for whole map runs: the object model, the application services
// on a headless progress display that can press Cancel, the map-draw module and the
// terrain background, optionally the vector layers; map settings reset to a
// 720 x 360 world map. Started in program order and stopped in reverse.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/geodata/GeoData.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "platform/HeadlessProgressDisplay.h"
#include "platform/MessageBoxes.h"

// Whether a data folder holds what a map with terrain, waters and borders reads.
inline bool HasVectorMapData(const std::string& folder)
{
    return std::filesystem::exists(folder + "Topo/TopoArr.bin") && std::filesystem::exists(folder + "Vec/See.BIN") &&
           std::filesystem::exists(folder + "Vec/States.BIN");
}

// Makes the folder the data folder and loads its grids, tables and vector
// indexes, unless loadedFolder says they are loaded already.
inline void LoadVectorMapData(const std::string& folder, std::string& loadedFolder)
{
    DataFolder = folder;
    if (loadedFolder == folder)
        return;
    ClearGlobalGeoData();
    LoadTopoGrid(folder);
    LoadVegGrid(folder);
    LoadWinkelInverseTable(folder);
    LoadWinkelOutlineTable(folder);
    LoadLakeIndex(folder);
    LoadRiverIndex(folder);
    LoadRiverSystemIndex(folder);
    LoadStateBorderIndex(folder);
    loadedFolder = folder;
}

// Presses Cancel as soon as a segment text starts with the one it waits for.
class TCancellingDisplay : public THeadlessProgressDisplay {
public:
    void SetSegmentLabel(const std::string& text) override
    {
        THeadlessProgressDisplay::SetSegmentLabel(text);
        if (!CancelOn.empty() && text.rfind(CancelOn, 0) == 0) {
            CancelOn.clear();
            PressCancel();
        }
    }
    std::string CancelOn;
};

class MapRunFixture : public ::testing::Test {
protected:
    explicit MapRunFixture(bool withVectorLayers = false) : withVectorLayers_(withVectorLayers) {}

    void SetUp() override
    {
        HostedInStudio = true;
        StartObjectModule();
        auto boxes = std::make_unique<THeadlessMessageBoxes>();
        auto shown = std::make_unique<TCancellingDisplay>();
        messages = boxes.get();
        display = shown.get();
        StartAppServices(std::move(boxes), std::move(shown));
        StartMapDrawModule();
        StartTerrainBackground();
        if (withVectorLayers_)
            StartVectorLayers();
        ResetMapSettings(CurrentMapSettings());
        Rec().MapWidth = 720;
        Rec().MapHeight = 360;
    }

    void TearDown() override
    {
        if (withVectorLayers_)
            StopVectorLayers();
        StopTerrainBackground();
        StopMapDrawModule();
        ResetMapSettings(CurrentMapSettings());
        StopAppServices();
        StopObjectModule();
        LocaleTable.clear();
    }

    static TMapSettingsRec& Rec() { return CurrentMapSettings().Rec; }

    // The pixel of a true position (north positive) on the map just drawn, the
    // position taken relative to the rotation and then by the given shift; false
    // when it falls outside the map.
    static bool PixelOf(double lon, double latNorth, int32_t& x, int32_t& y, double shift = 0)
    {
        const TMapSettingsRec& s = Rec();
        double px = lon - s.RotationLon + shift, py = -latNorth - s.RotationLat;
        const TGeoBoundsRec& e = s.Extract;
        ProjectGeoPoint(px, py, s.Projection, (e.LonMin + e.LonMax) / 2, (e.LatMin + e.LatMax) / 2,
                        e.LonMax - e.LonMin, e.LatMax - e.LatMin, s.RotationLat);
        x = int32_t(std::floor((px - e.LonMin) / (e.LonMax - e.LonMin) * s.MapWidth));
        y = int32_t(std::floor((py - e.LatMin) / (e.LatMax - e.LatMin) * s.MapHeight));
        return x >= 0 && y >= 0 && x < s.MapWidth && y < s.MapHeight;
    }

    THeadlessMessageBoxes* messages = nullptr;
    TCancellingDisplay* display = nullptr;

private:
    bool withVectorLayers_;
};
