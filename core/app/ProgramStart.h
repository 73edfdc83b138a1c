#pragma once
// The start-up routine of the map core, run once by each program after its
// windows exist. The editor passes its own steps in; inside the studio
// (HostedInStudio set) they are skipped and only the map core's half runs.
#include <cstdint>
#include <functional>

struct TProgramStartHooks {
    // The program's windows the core asks through (the object style dialogs), put in
    // place first; run inside the studio too. Headless programs pass none.
    std::function<void()> InstallWindows;
    // Splash window, help file, tool-button pictures and the map-edge buttons.
    std::function<void()> PrepareEditorWindows;
    // The editor's own windows, localised before the core's windows, each with
    // LocalizeForm in this order: the main window, the new-map, extract template,
    // map size, extract borders, projection and map type dialogs, the symbol and
    // text style dialogs, object import and export, the file-load window, the
    // object properties, the new-text window, the picture and path style
    // dialogs, the town search, printing, the about box and the text viewer.
    // The developer test window stays as it is.
    std::function<void()> LocaliseEditorForms;
    // Caption, INI file, window layout, the map named on the command line, splash closed.
    std::function<void()> FinishEditorStart;
};

void StartProgram(const TProgramStartHooks& hooks = {});

// The steps of StartProgram.
void InitProgramBasics();
void LocaliseAllForms(const TProgramStartHooks& hooks);
