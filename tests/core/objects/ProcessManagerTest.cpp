/*
 * Drives the program-wide flags and the tool mode of TProcessManager on local instances. The tests
 * call its methods, then read the public fields and count the refreshes that reach a handler they
 * install. Whether that handler runs depends on the global HostedInStudio. It outlives each local
 * manager, so a test that clears it sets it back to true at its end.
 */
#include <gtest/gtest.h>

#include "core/settings/HostedInStudio.h"
#include "core/objects/ProcessManager.h"

TEST(ProcessManager, StartsWithOnlyProgressAndInternetAccessSet)
{
    const TProcessManager pm;
    EXPECT_EQ(pm.ShowProgress, 1);
    EXPECT_EQ(pm.InternetAccessAllowed, 1);
    EXPECT_EQ(pm.ToolMode, ToolExtract);
    for (uint8_t flag : {pm.Modified, pm.MapWasDrawn, pm.ModifiedForAsking, pm.StartupDone,
                         pm.UndoAvailable, pm.RedoAvailable, pm.CutCopyAvailable,
                         pm.SelectionPresent, pm.PasteAvailable, pm.ArrangeAvailable, pm.MapDrawing,
                         pm.Batch, pm.ApplyingUndo, pm.Cancelled, pm.ShowGeoDataDialog,
                         pm.ShowNoGeoDataDialog, pm.GeoDataDialogPending, pm.DownloadAllowed,
                         pm.NoGeoDataDialogPending})
        EXPECT_EQ(flag, 0);
}

TEST(ProcessManager, MapRunRearmsOncePerRunFlagsAndEndClearsOnlyBatch)
{
    TProcessManager pm;
    pm.InternetAccessAllowed = 0;  // once cleared, it stays cleared for the program run
    pm.BeginMapRun();
    EXPECT_EQ(pm.Batch, 1);
    EXPECT_EQ(pm.GeoDataDialogPending, 1);
    EXPECT_EQ(pm.DownloadAllowed, 1);
    EXPECT_EQ(pm.NoGeoDataDialogPending, 1);
    EXPECT_EQ(pm.InternetAccessAllowed, 0);
    pm.DownloadAllowed = 0;  // the user declined a retry during the run
    pm.EndMapRun();
    EXPECT_EQ(pm.Batch, 0);
    EXPECT_EQ(pm.GeoDataDialogPending, 1);
    EXPECT_EQ(pm.DownloadAllowed, 0);
    // The refusal survives EndMapRun, and the next run sets the flag to 1 again.
    pm.BeginMapRun();
    EXPECT_EQ(pm.DownloadAllowed, 1);
}

TEST(ProcessManager, RefreshReachesTheEditorWindowOnlyOutsideTheStudio)
{
    TProcessManager pm;
    int refreshes = 0;
    pm.SetRefreshHandler([&] { ++refreshes; });

    // In the studio MapDrawn still sets MapWasDrawn, but the handler isn't called.
    HostedInStudio = true;
    pm.MapDrawn();
    EXPECT_EQ(pm.MapWasDrawn, 1);
    EXPECT_EQ(refreshes, 0);

    HostedInStudio = false;
    pm.MapDrawn();
    EXPECT_EQ(refreshes, 1);
    HostedInStudio = true;
}

TEST(ProcessManager, ModeSettersSetTheToolModeInOrderAndRefresh)
{
    TProcessManager pm;
    int refreshes = 0;
    pm.SetRefreshHandler([&] { ++refreshes; });
    HostedInStudio = false;
    // An entry's place in the array is the ToolMode value expected from it, so a changed order
    // fails the check below.
    void (TProcessManager::*setters[])() = {
        &TProcessManager::SetModeExtract, &TProcessManager::SetModeObject,
        &TProcessManager::SetModeScroll,  &TProcessManager::SetModeZoom,
        &TProcessManager::SetModeCity,    &TProcessManager::SetModeText,
        &TProcessManager::SetModeSymbol,  &TProcessManager::SetModePicture,
        &TProcessManager::SetModePathNew, &TProcessManager::SetModePathEdit};
    // Going down, each call after the first asks for a mode other than the current one. Ten calls
    // give ten refreshes.
    for (int mode = 9; mode >= 0; --mode) {
        (pm.*setters[mode])();
        EXPECT_EQ(pm.ToolMode, mode);
    }
    EXPECT_EQ(refreshes, 10);
    HostedInStudio = true;
}
