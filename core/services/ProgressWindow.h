#pragma once
// The map-drawing progress window: opened at the start of every map creation
// and closed at its end; the drawing steps and the tile downloader report
// through it. In the editor it also mirrors the progress in the status bar; in
// the studio it forwards every report to the listener the studio installs.
#include <functional>
#include <string>

class TProgressDisplay;
class TStatusBarProgress;

class TKartenZeichnenInfoFenster {
public:
    using TProgressListener = std::function<void(const std::string& text, double percent)>;

    // The display shows the window's texts as keys until Localise runs.
    explicit TKartenZeichnenInfoFenster(TProgressDisplay& display);

    // Turns the window's fixed texts into the interface language.
    void Localise();

    void Oeffnen(bool allowCancel, bool progressToHost);
    // One progress report; a percent of -1 updates the segment text only.
    void FortschrittsAnzeige(const std::string& text, double percent);
    void FortschrittsAnzeigeDownload(double percent);
    void Schliessen();
    void AbbruchButtonClick();

    void SetProgressListener(TProgressListener listener) { listener_ = std::move(listener); }
    const TProgressListener& ProgressListener() const { return listener_; }
    // The editor's status bar; none in the studio.
    void SetStatusBarProgress(TStatusBarProgress* bar) { statusBar_ = bar; }
    // Stops a running tile download; installed by the download module.
    void SetDownloadCanceller(std::function<void()> cancel) { cancelDownload_ = std::move(cancel); }

    bool ForwardsToHost() const { return forward_; }
    TProgressDisplay& Display() { return display_; }

private:
    void ShowPercent(double percent);

    TProgressDisplay& display_;
    TStatusBarProgress* statusBar_ = nullptr;
    TProgressListener listener_;
    std::function<void()> cancelDownload_;
    bool forward_ = false;
    std::string percentText_;
    std::string segmentText_;
};

// The progress window of the program, from StartAppServices to StopAppServices.
extern TKartenZeichnenInfoFenster* KartenZeichnenInfoFenster;
