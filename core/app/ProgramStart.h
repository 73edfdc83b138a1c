#pragma once
// The start-up routine of the map core, run once by each program after its
// windows exist. The editor passes its own steps in; inside the studio
// (HostedInStudio set) they are skipped and only the map core's half runs.
#include <cstdint>
#include <functional>

struct TProgramStartHooks {
    // Splash window, help file, tool-button pictures and the map-edge buttons.
    std::function<void()> PrepareEditorWindows;
    // The editor's own windows, localised before the core's windows.
    std::function<void()> LocaliseEditorForms;
    // Caption, INI file, window layout, the map named on the command line, splash closed.
    std::function<void()> FinishEditorStart;
};

void StartProgram(const TProgramStartHooks& hooks = {});

// The steps of StartProgram.
void InitProgramBasics();
void LocaliseAllForms(const TProgramStartHooks& hooks);
