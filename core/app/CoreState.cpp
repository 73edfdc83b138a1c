#include "core/app/CoreState.h"

#include "core/geodata/GeoData.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "core/objects/ObjectModule.h"
#include "core/settings/Folders.h"

void StartCoreState(const std::string& programFile)
{
    if (programFile.empty())
        InitSystemData();
    else
        InitSystemData(programFile);
    StartObjectModule();
    try {
        StartMapDrawModule();
        StartTerrainBackground();
    } catch (...) {
        StopCoreState();
        throw;
    }
}

void StopCoreState()
{
    StopTerrainBackground();
    StopMapDrawModule();
    StopObjectModule();
    ClearGlobalGeoData();
    FinalizeSystemData();
}
