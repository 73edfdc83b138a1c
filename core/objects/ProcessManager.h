#pragma once
// The process state of the editing session: whether a map run is going on or
// was cancelled, the switches of the geodata dialogs and of the tile download,
// the document's modified state, the available commands and the mouse tool.
// Byte fields are booleans (0 false, 1 true).
#include <cstdint>
#include <functional>

// Mouse tools of the main window.
enum TToolMode : uint8_t {
    ToolExtract = 0,
    ToolObject = 1,
    ToolScroll = 2,
    ToolZoom = 3,
    ToolCity = 4,
    ToolText = 5,
    ToolSymbol = 6,
    ToolPicture = 7,
    ToolPathNew = 8,
    ToolPathEdit = 9,
};

class TProcessManager {
public:
    TProcessManager() = default;

    // A main map run ended and was not cancelled.
    void MapDrawn();
    // Around each map run: the batch flag keeps the view changes of the run
    // from being recorded as object moves, and the once-per-run dialogs are re-armed.
    void BeginMapRun();
    void EndMapRun();

    void SetModeExtract() { SetMode(ToolExtract); }
    void SetModeObject() { SetMode(ToolObject); }
    void SetModeScroll() { SetMode(ToolScroll); }
    void SetModeZoom() { SetMode(ToolZoom); }
    void SetModeCity() { SetMode(ToolCity); }
    void SetModeText() { SetMode(ToolText); }
    void SetModeSymbol() { SetMode(ToolSymbol); }
    void SetModePicture() { SetMode(ToolPicture); }
    void SetModePathNew() { SetMode(ToolPathNew); }
    void SetModePathEdit() { SetMode(ToolPathEdit); }

    // Lets the editor's main window update its controls from the state. Does
    // nothing inside the studio.
    void Refresh();
    // The editor's main window installs what a refresh does to its controls.
    void SetRefreshHandler(std::function<void()> handler) { refreshHandler_ = std::move(handler); }

    uint8_t Modified = 0;            // since the last save or load; enables Save
    uint8_t MapWasDrawn = 0;         // a main map has been drawn at least once
    uint8_t ModifiedForAsking = 0;   // makes the ask-to-save question ask
    uint8_t StartupDone = 0;         // the start-up routine has finished
    uint8_t UndoAvailable = 0;
    uint8_t RedoAvailable = 0;
    uint8_t CutCopyAvailable = 0;
    uint8_t SelectionPresent = 0;
    uint8_t PasteAvailable = 0;
    uint8_t ArrangeAvailable = 0;
    uint8_t MapDrawing = 0;          // a map run is in progress
    uint8_t Batch = 0;               // a map run places objects into the view
    uint8_t ApplyingUndo = 0;        // an undo or redo step is being applied
    uint8_t ShowProgress = 1;        // the progress window is shown and updated
    uint8_t Cancelled = 0;           // the user pressed Cancel in the progress window
    uint8_t ToolMode = ToolExtract;  // 0..9
    uint8_t ShowGeoDataDialog = 0;   // INI "Dialogs"/"GeoData", read by the editor
    uint8_t ShowNoGeoDataDialog = 0; // INI "Dialogs"/"NoGeoData"
    uint8_t InternetAccessAllowed = 1; // tile downloads, for the rest of the program run
    uint8_t GeoDataDialogPending = 0;  // once per map run
    uint8_t DownloadAllowed = 0;       // once per map run
    uint8_t NoGeoDataDialogPending = 0;// once per map run

private:
    void SetMode(TToolMode mode);
    std::function<void()> refreshHandler_;
};

// The one instance, from StartObjectModule to StopObjectModule.
extern TProcessManager* ProcessManager;
