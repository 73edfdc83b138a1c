#pragma once
// The film-time edit: minutes, seconds and frames (two digits each, shown as
// minutes:seconds.frames) in a masked line edit, with spin buttons that step
// the part under the caret. The time never passes the edit's limit.
#include <QFrame>

#include "studio/VideoTime.h"

class QLineEdit;
class TSpinButton;

class TVideoTimeFrame : public QFrame {
    Q_OBJECT
public:
    explicit TVideoTimeFrame(QWidget* parent = nullptr);

    // The largest time the edit shows: 59:59 and the last frame of a second.
    static TVideoTime Unlimited(double frameRate);

    void FitSpinHeight();
    // Shows the time; the first call puts the caret on the frames, later calls
    // keep it where it was.
    void SetTime(const TVideoTime& time, const TVideoTime& limit);
    void SetTimeUnlimited(const TVideoTime& time);
    // The typed time (owned by the frame).
    const TVideoTime& GetTime();
    // The frames stay below the rate rounded up.
    void SetFrameRate(double rate);
    void Redisplay();
    void ClampToLimit();
    // Steps the part under the caret by step minutes, seconds or frames.
    void Spin(int step);

    QLineEdit* Edit;
    TSpinButton* SpinButton;
    bool CaretSet = false;
    TVideoTime Time;
    TVideoTime Limit;

signals:
    // The time was spun or the edit left with a new time.
    void TimeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    void ReadBack();
    void EditExit();
};
