#pragma once
// The window that shows the progress of a map drawing and of tile downloads.
// The map core drives it through this narrow view: it decides the texts, the
// display only shows them. A Qt window and a headless recorder implement it.
#include <functional>
#include <string>

class TProgressDisplay {
public:
    virtual ~TProgressDisplay() = default;

    virtual void SetCaption(const std::string& text) = 0;
    virtual void SetCancelText(const std::string& text) = 0;
    virtual void SetDownloadLabel(const std::string& text) = 0;
    virtual void SetPercentLabel(const std::string& text) = 0;
    virtual void SetSegmentLabel(const std::string& text) = 0;

    // The Cancel button: enabled or not, and whether the window is tall enough
    // to show it at all (a drawing without Cancel cuts it off).
    virtual void SetCancelEnabled(bool enabled) = 0;
    virtual void SetCancelShown(bool shown) = 0;

    virtual void SetDownloadVisible(bool visible) = 0;
    virtual void SetDownloadPosition(int percent) = 0;

    // Not modal: the drawing goes on while the window is shown.
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    virtual bool IsWindowVisible() const = 0;

    // Called when the user presses Cancel.
    virtual void SetCancelHandler(std::function<void()> handler) = 0;
};

// The progress bar in the editor's status bar, mirrored by every report.
class TStatusBarProgress {
public:
    virtual ~TStatusBarProgress() = default;
    virtual int Position() const = 0;
    virtual void SetPosition(int percent) = 0;
};
