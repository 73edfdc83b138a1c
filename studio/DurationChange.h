#pragma once
// The question after the film's length changed: do the existing timings keep
// their absolute times, or their positions relative to the film's length?
#include <QDialog>

#include "studio/VideoTime.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TAnimationList;

class TDurationChangeForm : public QDialog {
    Q_OBJECT
public:
    explicit TDurationChangeForm(QWidget* parent = nullptr);

    static constexpr int HelpContext = 50;

    // After the duration went from oldDuration to newDuration: the timings of
    // the list follow. Only a changed length with timings asks (unless
    // withoutAsking); a changed frame rate alone rescales relatively. False
    // when the user cancelled (the list is then untouched).
    bool AdjustTimings(TAnimationList& list, const TVideoTime& oldDuration, const TVideoTime& newDuration,
                       bool withoutAsking);

    QLabel* DurationChangeLabel;
    QRadioButton* RelativeButton;
    QRadioButton* AbsoluteButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
};
