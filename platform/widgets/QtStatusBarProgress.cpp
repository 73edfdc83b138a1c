/*
 * Mirrors a percentage into a borrowed QProgressBar, clamped first because the bar ignores values
 * outside its range: 120 shows as 100.
 */
#include "platform/widgets/QtStatusBarProgress.h"

#include <QProgressBar>

#include <algorithm>

TQtStatusBarProgress::TQtStatusBarProgress(QProgressBar* bar) : bar_(bar)
{
    bar_->setRange(0, 100);
    bar_->setValue(0);
}

int TQtStatusBarProgress::Position() const { return bar_->value(); }
void TQtStatusBarProgress::SetPosition(int percent) { bar_->setValue(std::clamp(percent, 0, 100)); }
