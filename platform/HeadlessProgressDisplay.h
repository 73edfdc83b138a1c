#pragma once
// A progress display without a window: it keeps the state a window would show
// and records every change, so tests can check what the user would have seen.
#include "platform/ProgressDisplay.h"

#include <string>
#include <vector>

class THeadlessProgressDisplay : public TProgressDisplay {
public:
    void SetCaption(const std::string& text) override;
    void SetCancelText(const std::string& text) override;
    void SetDownloadLabel(const std::string& text) override;
    void SetPercentLabel(const std::string& text) override;
    void SetSegmentLabel(const std::string& text) override;
    void SetCancelEnabled(bool enabled) override;
    void SetCancelShown(bool shown) override;
    void SetDownloadVisible(bool visible) override;
    void SetDownloadPosition(int percent) override;
    void ShowWindow() override;
    void HideWindow() override;
    bool IsWindowVisible() const override { return Visible; }
    void SetCancelHandler(std::function<void()> handler) override;

    // What the user does: press the Cancel button (only when it is enabled).
    void PressCancel();

    std::string Caption, CancelText, DownloadLabel, PercentLabel, SegmentLabel;
    bool CancelEnabled = false;
    bool CancelShown = true;
    bool DownloadVisible = false;
    int DownloadPosition = 0;
    bool Visible = false;
    int ShowCount = 0;
    int HideCount = 0;
    // Every percentage text and segment text in the order they were shown.
    std::vector<std::string> PercentHistory;
    std::vector<std::string> SegmentHistory;

private:
    std::function<void()> cancelHandler_;
};

class THeadlessStatusBarProgress : public TStatusBarProgress {
public:
    int Position() const override { return position_; }
    void SetPosition(int percent) override;
    std::vector<int> History;

private:
    int position_ = 0;
};
