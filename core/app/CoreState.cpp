#include "core/app/CoreState.h"

#include "core/geodata/GeoData.h"
#include "core/mapdraw/MapDrawModule.h"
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
    } catch (...) {
        StopCoreState();
        throw;
    }
}

void StopCoreState()
{
    StopMapDrawModule();
    StopObjectModule();
    ClearGlobalGeoData();
    FinalizeSystemData();
}
