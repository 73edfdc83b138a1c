/*
 * Asks the geodata questions through one shared prompts object and turns the answers into
 * ProcessManager flags. A notice appears while both its enabling flag and its pending flag are
 * set; the answer clears the pending flag, so further calls stay silent until other code sets it
 * again. The retry question has no such gate and hands its decision back to the caller.
 */
#include "core/services/GeoDataDialogs.h"

#include "core/services/Help.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Localization.h"
#include "platform/CheckBoxPrompts.h"

namespace {

constexpr int32_t kGeoDataHelpContext = 80;

std::unique_ptr<TCheckBoxPrompts>& Installed()
{
    static std::unique_ptr<TCheckBoxPrompts> prompts;
    return prompts;
}

TCheckBoxPrompt Notice(const char* textKey)
{
    TCheckBoxPrompt p;
    p.Caption = Translate("steGeoData");
    p.Text = Translate(textKey);
    p.CheckText = Translate("steDontShowDialogAgain");
    p.YesText = Translate("ste&OK");
    p.HelpText = Translate("ste&Help");
    p.Help = [] { ShowHelpContext(kGeoDataHelpContext); };
    return p;
}

} // namespace

std::unique_ptr<TCheckBoxPrompts> InstallGeoDataPrompts(std::unique_ptr<TCheckBoxPrompts> prompts)
{
    // The swap leaves the previous prompts in the parameter, so a caller can keep them and install
    // them again later.
    std::swap(Installed(), prompts);
    return prompts;
}

TCheckBoxPrompts& GeoDataPrompts()
{
    static THeadlessCheckBoxPrompts closed;
    if (Installed())
        return *Installed();
    // Emptied at each fetch, so the fallback's list does not grow over a long run.
    closed.Shown.clear();
    return closed;
}

void TDialogGeoServerForm::ShowOnce()
{
    if (!ProcessManager->ShowGeoDataDialog || !ProcessManager->GeoDataDialogPending)
        return;
    const TCheckBoxAnswer a = GeoDataPrompts().Ask(Notice("steGeoDataNeeded"));
    ProcessManager->ShowGeoDataDialog = a.Checked ? 0 : 1;
    ProcessManager->GeoDataDialogPending = 0;
}

void TDialogNoGeoDataForm::ShowIfEnabled()
{
    if (!ProcessManager->ShowNoGeoDataDialog || !ProcessManager->NoGeoDataDialogPending)
        return;
    const TCheckBoxAnswer a = GeoDataPrompts().Ask(Notice("steGeoDataNotLoaded"));
    ProcessManager->ShowNoGeoDataDialog = a.Checked ? 0 : 1;
    ProcessManager->NoGeoDataDialogPending = 0;
}

bool TDialogInternetAccessForm::AskRetry()
{
    TCheckBoxPrompt p;
    p.Caption = Translate("steGeoData");
    p.Text = Translate("steDownloadFailed");
    p.CheckText = Translate("steNoAccessDuringSession");
    p.YesText = Translate("ste&Yes");
    p.NoText = Translate("ste&No");
    p.YesOnlyWhileUnchecked = true;
    const TCheckBoxAnswer a = GeoDataPrompts().Ask(p);
    // A checked box rules out a retry even if Yes came with it, and both flags go to 0. An
    // unchecked answer other than Yes clears DownloadAllowed alone.
    if (a.Checked)
        ProcessManager->InternetAccessAllowed = 0;
    if (a.Yes && !a.Checked)
        return true;
    ProcessManager->DownloadAllowed = 0;
    return false;
}
