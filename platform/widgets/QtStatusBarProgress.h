#pragma once
// The status bar's progress bar as the progress window mirrors every report into
// it: a QProgressBar 0..100 of the main window's status bar, which keeps it.
#include "platform/ProgressDisplay.h"

class QProgressBar;

class TQtStatusBarProgress : public TStatusBarProgress {
public:
    // The bar stays the status bar's; it must outlive this object's use.
    explicit TQtStatusBarProgress(QProgressBar* bar);
    int Position() const override;
    void SetPosition(int percent) override;

private:
    QProgressBar* bar_;
};
