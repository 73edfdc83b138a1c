/*
 * Stores what it is told in plain fields and appends percentage, segment and status bar values to
 * histories, so a test can read both the last state and the steps that led to it. Cancel runs the
 * other way: the handler given to SetCancelHandler is kept until PressCancel calls it.
 */
#include "platform/HeadlessProgressDisplay.h"

void THeadlessProgressDisplay::SetCaption(const std::string& text) { Caption = text; }
void THeadlessProgressDisplay::SetCancelText(const std::string& text) { CancelText = text; }
void THeadlessProgressDisplay::SetDownloadLabel(const std::string& text) { DownloadLabel = text; }

void THeadlessProgressDisplay::SetPercentLabel(const std::string& text)
{
    PercentLabel = text;
    PercentHistory.push_back(text);
}

void THeadlessProgressDisplay::SetSegmentLabel(const std::string& text)
{
    SegmentLabel = text;
    SegmentHistory.push_back(text);
}

void THeadlessProgressDisplay::SetCancelEnabled(bool enabled) { CancelEnabled = enabled; }
void THeadlessProgressDisplay::SetCancelShown(bool shown) { CancelShown = shown; }
void THeadlessProgressDisplay::SetDownloadVisible(bool visible) { DownloadVisible = visible; }
void THeadlessProgressDisplay::SetDownloadPosition(int percent) { DownloadPosition = percent; }

void THeadlessProgressDisplay::ShowWindow()
{
    Visible = true;
    ++ShowCount;
}

void THeadlessProgressDisplay::HideWindow()
{
    Visible = false;
    ++HideCount;
}

void THeadlessProgressDisplay::SetCancelHandler(std::function<void()> handler)
{
    cancelHandler_ = std::move(handler);
}

void THeadlessProgressDisplay::PressCancel()
{
    // Nothing happens while the button is disabled or hidden, or without a handler; calling an
    // empty std::function would throw.
    if (CancelEnabled && CancelShown && cancelHandler_)
        cancelHandler_();
}

void THeadlessStatusBarProgress::SetPosition(int percent)
{
    position_ = percent;
    History.push_back(percent);
}
