#pragma once
// The three small dialogs of the tile download: the notice before the first
// download of a map run, the retry question after a failed transfer, and the
// notice that some geodata could not be had. They show through the program's
// check-box prompts (a headless twin that answers as closed until the program
// installs its own) and keep their choices in the process state.
#include <memory>

class TCheckBoxPrompts;

// Installs the prompts the dialogs show through; null brings back the headless
// default. Returns the prompts installed before.
std::unique_ptr<TCheckBoxPrompts> InstallGeoDataPrompts(std::unique_ptr<TCheckBoxPrompts> prompts);
TCheckBoxPrompts& GeoDataPrompts();

struct TDialogGeoServerForm {
    // Before the first download of a map run, unless switched off.
    static void ShowOnce();
};

struct TDialogNoGeoDataForm {
    // Once per map run, unless switched off.
    static void ShowIfEnabled();
};

struct TDialogInternetAccessForm {
    // Yes: try again. Anything else switches downloads off for this map run;
    // the check box switches them off for the rest of the session.
    static bool AskRetry();
};
