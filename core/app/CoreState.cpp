#include "core/app/CoreState.h"

#include "core/geodata/GeoData.h"
#include "core/geodata/GeoServer.h"
#include "core/graphics/FontSubstitution.h"
#include "core/graphics/GraphicsModule.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/objects/ObjectModule.h"
#include "core/settings/Folders.h"

void StartCoreState(const std::string& programFile)
{
    if (programFile.empty())
        InitSystemData();
    else
        InitSystemData(programFile);
    // Styles name the classic faces; text drawing finds their stand-ins through Qt.
    RegisterFontSubstitutes();
    StartGraphicsModule();
    StartObjectModule();
    try {
        StartMapDrawModule();
        StartTerrainBackground();
        StartVectorLayers();
    } catch (...) {
        StopCoreState();
        throw;
    }
}

void StopCoreState()
{
    // The mirror list is fetched at most once a run.
    GeoServer().Done();
    StopVectorLayers();
    StopTerrainBackground();
    StopMapDrawModule();
    StopObjectModule();
    StopGraphicsModule();
    ClearGlobalGeoData();
    FinalizeSystemData();
}
