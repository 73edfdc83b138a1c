#include "core/objects/ProcessManager.h"

#include "core/app/HostedInStudio.h"

void TProcessManager::MapDrawn()
{
    MapWasDrawn = 1;
    Refresh();
}

void TProcessManager::BeginMapRun()
{
    Batch = 1;
    GeoDataDialogPending = 1;
    DownloadAllowed = 1;
    NoGeoDataDialogPending = 1;
}

void TProcessManager::EndMapRun()
{
    Batch = 0;
}

void TProcessManager::Refresh()
{
    if (HostedInStudio)
        return;
    if (refreshHandler_)
        refreshHandler_();
}

void TProcessManager::SetMode(TToolMode mode)
{
    ToolMode = mode;
    Refresh();
}
