/*
 * Spreads progress reports over the window's labels, the editor's status bar and a listener.
 * Oeffnen decides whether the listener is served and shows the window if progress is wanted;
 * reports then come in through FortschrittsAnzeige or, for a transfer,
 * FortschrittsAnzeigeDownload, until Schliessen hides the window and returns progress to 0. The
 * two text members remember what the labels were last given, so an unchanged text is not sent
 * again.
 */
#include "core/services/ProgressWindow.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "core/settings/HostedInStudio.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Localization.h"
#include "base/RangeError.h"
#include "platform/BusyCursor.h"
#include "platform/ProgressDisplay.h"

TKartenZeichnenInfoFenster* KartenZeichnenInfoFenster = nullptr;

namespace {
// The percentage with one decimal in the number format of the user's locale.
std::string PercentWithOneDecimal(double percent)
{
    return QLocale::system().toString(percent, 'f', 1).toStdString() + "%";
}
} // namespace

TKartenZeichnenInfoFenster::TKartenZeichnenInfoFenster(TProgressDisplay& display)
    : display_(display)
{
    display_.SetCaption("steGenerateMap");
    display_.SetCancelText("ste&Cancel");
    display_.SetDownloadLabel("steDownload_dp");
    segmentText_ = "ste(Segment)";
    display_.SetSegmentLabel(segmentText_);
    display_.SetDownloadVisible(false);
    // The handler captures this, so the display must not call it once this object is gone.
    display_.SetCancelHandler([this] { AbbruchButtonClick(); });
}

void TKartenZeichnenInfoFenster::Localise()
{
    display_.SetCaption(Translate("steGenerateMap"));
    display_.SetCancelText(Translate("ste&Cancel"));
    display_.SetDownloadLabel(Translate("steDownload_dp"));
    // The prefix marks a text that is still a key; a segment text set by a report in the meantime
    // is kept.
    if (segmentText_.rfind("ste", 0) == 0) {
        segmentText_ = Translate(segmentText_);
        display_.SetSegmentLabel(segmentText_);
    }
}

void TKartenZeichnenInfoFenster::Oeffnen(bool allowCancel, bool progressToHost)
{
    forward_ = progressToHost;
    display_.SetCancelEnabled(allowCancel);
    display_.SetCancelShown(allowCancel);
    // While the window is hidden this resets the status bar and the listener but skips the labels,
    // so the percent label is written separately below.
    FortschrittsAnzeige("", 0);
    if (ProcessManager->ShowProgress) {
        percentText_ = Translate("steProgress_dp") + " " + PercentWithOneDecimal(0);
        display_.SetPercentLabel(percentText_);
        platform::ShowDefaultCursor();
        display_.ShowWindow();
    }
}

void TKartenZeichnenInfoFenster::FortschrittsAnzeige(const std::string& text, double percent)
{
    display_.SetDownloadVisible(false);
    if (percent > 100)
        percent = 100;
    // With -1 or NaN the status bar and the percentage stay put, but the text and the listener are
    // still served.
    const bool hasPercent = percent != -1 && std::isfinite(percent);
    if (!HostedInStudio && hasPercent && statusBar_) {
        const int position = checked::Round(percent);
        if (statusBar_->Position() != position)
            statusBar_->SetPosition(position);
    }
    if (ProcessManager->ShowProgress && display_.IsWindowVisible()) {
        if (hasPercent)
            ShowPercent(percent);
        if (text != segmentText_) {
            segmentText_ = text;
            display_.SetSegmentLabel(segmentText_);
        }
    }
    if (forward_ && listener_)
        listener_(text, percent);
}

void TKartenZeichnenInfoFenster::ShowPercent(double percent)
{
    const std::string label = Translate("steProgress_dp") + " " + PercentWithOneDecimal(percent);
    // Compared after rounding: 42.31 and 42.34 give the same label, so the second causes no
    // update.
    if (label != percentText_) {
        percentText_ = label;
        display_.SetPercentLabel(percentText_);
    }
}

void TKartenZeichnenInfoFenster::FortschrittsAnzeigeDownload(double percent)
{
    display_.SetDownloadVisible(true);
    if (!std::isfinite(percent))
        return;
    display_.SetDownloadPosition(checked::Round(std::clamp(percent, 0.0, 100.0)));
}

void TKartenZeichnenInfoFenster::Schliessen()
{
    // The 100 goes out while the window can still show it; the 0 follows after hiding, so it
    // clears the status bar without the label jumping back in view.
    FortschrittsAnzeige("", 100);
    if (ProcessManager->ShowProgress)
        display_.HideWindow();
    FortschrittsAnzeige("", 0);
}

void TKartenZeichnenInfoFenster::AbbruchButtonClick()
{
    // The flag below is set even when no transfer is running, so Cancel also counts between
    // downloads.
    if (cancelDownload_)
        cancelDownload_();
    ProcessManager->Cancelled = 1;
}
