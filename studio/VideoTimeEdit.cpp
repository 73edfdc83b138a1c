/*
 * Keeps one film time in two forms, the digits in a masked line edit and Time, and moves between
 * them through Show and ReadBack. While the user types, the text is the newer form, so a spin step
 * and the end of editing first read it back, then clamp it to Limit and show the result. Setting a
 * time goes the other way and replaces Limit as well. TimeChanged goes out after each spin step,
 * but on leaving the edit only when the time differs.
 */
#include "studio/VideoTimeEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>

#include "base/RangeError.h"
#include "platform/widgets/SpinButton.h"

namespace {

// Positions of the digits in the shown text "mm:ss.ff".
constexpr int kDigitPositions[6] = {0, 1, 3, 4, 6, 7};
// A caret at 6 or later is on the frames, one at 0 or 1 on the minutes; 2 to 5 belong to the
// seconds, both separators included.
constexpr int kFramesStart = 6;
constexpr int kSecondsStart = 2;

int32_t RoundedRate(double rate) { return checked::Round(rate); }
// A rate of 29.97 gives 30, so the highest frame number is 29.
int32_t RateRoundedUp(double rate) { return checked::FromDouble<int32_t>(std::ceil(rate), "frame rate"); }

} // namespace

TVideoTimeFrame::TVideoTimeFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("VideoTimeFrame");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Edit = new QLineEdit(this);
    Edit->setObjectName("Edit");
    Edit->setInputMask("99:99.99; ");
    Edit->setMaxLength(8);
    QFont font = Edit->font();
    font.setPixelSize(13);
    Edit->setFont(font);
    Edit->setText("000000");
    Edit->setFixedWidth(Edit->fontMetrics().horizontalAdvance("00:00.00") + 12);
    Edit->installEventFilter(this);
    SpinButton = new TSpinButton(this);
    SpinButton->setObjectName("SpinButton");
    row->addWidget(Edit);
    row->addWidget(SpinButton);
    connect(SpinButton, &TSpinButton::UpClicked, this, [this] { Spin(+1); });
    connect(SpinButton, &TSpinButton::DownClicked, this, [this] { Spin(-1); });
    Limit = Unlimited(Time.FrameRate);
    FitSpinHeight();
}

TVideoTime TVideoTimeFrame::Unlimited(double frameRate)
{
    TVideoTime limit;
    limit.FrameRate = frameRate;
    limit.Seconds = 3599;
    limit.Frames = std::max(RateRoundedUp(frameRate) - 1, 0);
    return limit;
}

void TVideoTimeFrame::FitSpinHeight() { SpinButton->setFixedHeight(Edit->sizeHint().height()); }

void TVideoTimeFrame::Show() { Edit->setText(QString::fromStdString(Time.ToText())); }

void TVideoTimeFrame::ReadBack()
{
    const QString shown = Edit->displayText();
    std::string digits;
    // A blank counts as 0 in its own place, so the later digits do not shift: "01: 5.30" gives
    // 010530.
    for (int p : kDigitPositions)
        digits += p < shown.size() && shown[p].isDigit() ? char(shown[p].toLatin1()) : '0';
    Time.FromText(digits);
}

void TVideoTimeFrame::SetTime(const TVideoTime& time, const TVideoTime& limit)
{
    // Setting the text moves the caret, so its place is read first.
    const int caret = Edit->cursorPosition();
    Time.Assign(time);
    Show();
    if (!CaretSet) {
        Edit->setCursorPosition(kFramesStart);
        CaretSet = true;
    } else {
        Edit->setCursorPosition(caret);
    }
    Limit.Assign(limit);
}

void TVideoTimeFrame::SetTimeUnlimited(const TVideoTime& time) { SetTime(time, Unlimited(time.FrameRate)); }

const TVideoTime& TVideoTimeFrame::GetTime()
{
    ReadBack();
    return Time;
}

void TVideoTimeFrame::SetFrameRate(double rate)
{
    Time.FrameRate = rate;
    // Going from 50 to 25 frames per second turns frame 40 into 24. The text and Limit stay as
    // they are until Redisplay.
    Time.Frames = std::min(Time.Frames, std::max(RateRoundedUp(rate) - 1, 0));
}

void TVideoTimeFrame::Redisplay() { SetTimeUnlimited(Time); }

void TVideoTimeFrame::ClampToLimit()
{
    if (Limit.GetTotalFrames() < Time.GetTotalFrames())
        Time.Assign(Limit);
}

void TVideoTimeFrame::EditExit()
{
    // ReadBack overwrites Time, so the old value is copied for the comparison after clamping.
    const TVideoTime before = Time;
    ReadBack();
    ClampToLimit();
    Show();
    if (!before.Equals(Time))
        emit TimeChanged();
}

bool TVideoTimeFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit && event->type() == QEvent::FocusOut)
        EditExit();
    return QFrame::eventFilter(watched, event);
}

void TVideoTimeFrame::Spin(int step)
{
    Edit->setFocus();
    const bool selected = Edit->hasSelectedText();
    // Show replaces the text, so the selection or caret is remembered here and put back at the
    // end; repeated clicks then step the same part.
    const int start = selected ? Edit->selectionStart() : Edit->cursorPosition();
    const int length = selected ? int(Edit->selectedText().size()) : 0;
    ReadBack();

    const int32_t rate = RoundedRate(Time.FrameRate);
    // Stepping below zero stops at zero and clears the frames too: 00:30.10 less a minute gives
    // 00:00.00.
    auto resetNegativeSeconds = [this] {
        if (Time.Seconds < 0) {
            Time.Seconds = 0;
            Time.Frames = 0;
        }
    };
    if (start >= kFramesStart) {
        Time.Frames += step;
        // At 25 frames per second, 10.24 stepped up becomes 11.00, and 11.00 stepped down becomes
        // 10.24.
        if (Time.Frames >= Time.FrameRate) {
            Time.Frames -= rate;
            Time.Seconds += 1;
        } else if (Time.Frames < 0) {
            Time.Frames += rate;
            Time.Seconds -= 1;
            resetNegativeSeconds();
        }
    } else if (start < kSecondsStart) {
        Time.Seconds += 60 * step;
        resetNegativeSeconds();
    } else {
        Time.Seconds += step;
        resetNegativeSeconds();
    }
    ClampToLimit();
    Show();
    if (length > 0)
        Edit->setSelection(start, length);
    else
        Edit->setCursorPosition(start);
    emit TimeChanged();
}
