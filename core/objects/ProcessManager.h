#pragma once
// The process state of the editing session: whether a map run is going on or
// was cancelled, the switches of the geodata dialogs and of the tile download,
// the document's modified state, the available commands and the mouse tool.
// Byte fields are booleans (0 false, 1 true).
#include <cstdint>
#include <functional>

#include "core/objects/WorkListResult.h"

class TObjectList;
class TObjectListGenEdit;
class TWorkList;
struct TMapSettingsHolder;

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

    // The document's state. A new map is unsaved work; a loaded or saved one
    // is not (saving keeps the undo history, loading and a new map clear it).
    void NewDocument();
    void DocumentLoaded();
    void DocumentSaved();
    void SetModified();
    // The same as SetModified with only the commands' availability updated.
    void MarkModified();

    // Empties the undo history and the map view's own undo store.
    void ClearHistory();

    // Lets the editor's main window update its controls from the state, then
    // the commands' availability. Does nothing inside the studio.
    void Refresh();
    // Recomputes which commands are available (undo, redo, selection, cut and
    // copy, arrange) and lets the main window enable its actions from them.
    void UpdateActions();
    void ViewChanged() { UpdateActions(); }
    void MapMouseDown() { UpdateActions(); }
    void SelectionChanged() { UpdateActions(); }
    void RefreshAll() { Refresh(); }
    void CopyDone();
    void SetPasteAvailable(bool available);
    // The editor's main window installs what a refresh does to its controls,
    // and how it enables its actions.
    void SetRefreshHandler(std::function<void()> handler) { refreshHandler_ = std::move(handler); }
    void SetActionsHandler(std::function<void()> handler) { actionsHandler_ = std::move(handler); }

    // Recording undo steps; each marks the document modified. The settings
    // steps take the edit lists the two records hold.
    void RecordSettingsChange(const TMapSettingsHolder& before, const TMapSettingsHolder& after);
    void ExtractChanged(const TMapSettingsHolder& before, const TMapSettingsHolder& after);
    void MapSizeChanged(const TMapSettingsHolder& before, const TMapSettingsHolder& after);
    void BorderChanged(const TMapSettingsHolder& before, const TMapSettingsHolder& after);
    void MapTypeChanged(const TMapSettingsHolder& before, const TMapSettingsHolder& after);
    void ObjectsInserted(const TObjectList& objects, const TObjectListGenEdit& genEditBefore,
                         const TObjectListGenEdit& genEditAfter);
    void ObjectsInsertedLinked(const TObjectList& objects, const TObjectListGenEdit& genEditBefore,
                               const TObjectListGenEdit& genEditAfter, bool undoLinked, bool redoLinked);
    void ObjectsChanged(const TObjectList& before, const TObjectList& after, const TObjectListGenEdit& genEdit);
    void ObjectsChangedLinked(const TObjectList& before, const TObjectList& after, const TObjectListGenEdit& genEdit,
                              bool undoLinked, bool redoLinked);
    // Folds the change into the last step (held arrow keys, repeated edits of
    // one property). When that step is not the one the user just made (it was
    // undone, or is no object change), a new step is recorded instead, so the
    // redo tail is never edited.
    void ObjectsChangedMerge(const TObjectList& before, const TObjectList& after, const TObjectListGenEdit& genEdit);
    void ObjectsDeleted(const TObjectList& objects, const TObjectListGenEdit& genEditBefore,
                        const TObjectListGenEdit& genEditAfter);
    void ObjectsDeletedLinked(const TObjectList& objects, const TObjectListGenEdit& genEditBefore,
                              const TObjectListGenEdit& genEditAfter, bool undoLinked, bool redoLinked);
    // Stacking order: a snapshot of the view before, and after with its step.
    void SaveViewSnapshot();
    void ViewArranged();

    // Undo and redo: run the step at (after) the position into the given
    // settings and object list; false when there is none. The main window
    // applies the result and then steps the position.
    bool Undo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result);
    bool Redo(TMapSettingsHolder& settings, TObjectList& objects, TWorkListResultRec& result);
    void StepBack();
    void StepForward();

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
    std::function<void()> actionsHandler_;
};

// The one instance, from StartObjectModule to StopObjectModule.
extern TProcessManager* ProcessManager;
// The undo history, from StartObjectModule to StopObjectModule.
extern TWorkList* WorkList;
