/*
 * A number field with up and down buttons, a gauge bar below it and a button that pops up a track
 * bar. The text in the field is the value: Value parses it on each call, and lastValue_ only
 * serves to tell whether a change has to be reported. Buttons, arrow keys, gauge and track bar all
 * end in Write, which limits, formats and shows the value and emits Changed when it differs.
 * Typing comes in through Typed, which calls Write only when a unit is set and the number ends in
 * a digit. The gauge and the pop-up read and set the value through their owner.
 */
#include "platform/widgets/BMSpinEdit.h"

#include "platform/SpinEditText.h"

#include <QApplication>
#include <QCursor>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int ButtonWidth = 13;
}

// ---- gauge

TBMAGauge::TBMAGauge(TBMSpinEdit* owner) : QWidget(owner), owner_(owner)
{
    setObjectName("Gauge");
    setCursor(Qt::SizeHorCursor);
}

void TBMAGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // One pixel on each side stays free as a border, so the drawing starts at pixel 1.
    const int w = width() - 2;
    const int h = height() - 2;
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.fillRect(1, 1, w, h, owner_->Edit()->palette().color(QPalette::Base));
    const spinedit::TGaugeRange range =
        spinedit::GaugeRange(owner_->GaugeMinValue, owner_->GaugeMaxValue, owner_->MinValue(), owner_->MaxValue());
    // ShownValue and not Value, because Value may rewrite the text of the field, which painting
    // must not do.
    const double value = owner_->ShownValue();
    const double centre = owner_->GaugeAroundCenter;
    const QColor begin = owner_->GuageBeginColor.isValid() ? owner_->GuageBeginColor : palette().color(QPalette::Highlight);
    const QColor colour = QColor::fromRgb(spinedit::GaugeColour(value, range, centre, begin.rgb() & 0xFFFFFF,
                                                                owner_->GuageEndColor.rgb() & 0xFFFFFF));
    const int v = spinedit::GaugeBarEnd(value, w, range);
    if (spinedit::CentreInside(centre, range)) {
        const int c = spinedit::GaugeCentrePixel(centre, w, range);
        // The bar runs between centre and value. With w = 101, range 0..100 and centre 50, c is
        // 51; the value 75 fills pixels 52 to 76 and the value 25 fills 27 to 51.
        if (value != centre)
            p.fillRect(QRect(QPoint(1 + std::min(c, v), 1), QPoint(std::max(c, v), h)), colour);
        // Drawn after the bar so that the centre line stays visible on top of it.
        p.fillRect(1 + c - 1, 1, 1, h, palette().color(QPalette::WindowText));
    } else if (v > 0) {
        p.fillRect(1, 1, v, h, colour);
    }
}

void TBMAGauge::SetFromMouse(int x)
{
    const spinedit::TGaugeRange range =
        spinedit::GaugeRange(owner_->GaugeMinValue, owner_->GaugeMaxValue, owner_->MinValue(), owner_->MaxValue());
    // The full width is passed, as GaugeValueAt takes off the border itself. Dragging past an end
    // gives a value outside the range, which SetValue limits; an empty range leaves the value as
    // it is.
    if (const auto value = spinedit::GaugeValueAt(x, width(), range, owner_->IncrementGauge))
        owner_->SetValue(*value);
}

void TBMAGauge::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Only a left press starts a drag, so moving with another button held changes nothing.
    dragging_ = true;
    owner_->Edit()->setFocus();
    // No selection while dragging; the release selects the text again when AutoSelect is on.
    owner_->Edit()->deselect();
    SetFromMouse(event->position().toPoint().x());
}

void TBMAGauge::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        SetFromMouse(event->position().toPoint().x());
}

void TBMAGauge::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
    if (owner_->AutoSelect)
        owner_->Edit()->selectAll();
}

// ---- pop-up

TPopupForm::TPopupForm(TBMSpinEdit* owner) : QFrame(owner, Qt::Popup), owner_(owner)
{
    setObjectName("PopupForm");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    trackBar_ = new QSlider(Qt::Horizontal, this);
    trackBar_->setObjectName("TrackBar");
    // The same 0..1000 scale that TrackPosition and TrackValue use; change them together.
    trackBar_->setRange(0, 1000);
    trackBar_->setTickInterval(50);
    trackBar_->setTickPosition(QSlider::TicksAbove);
    // The keyboard focus stays in the edit field while the pop-up is open.
    trackBar_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(trackBar_);
    connect(trackBar_, &QSlider::sliderMoved, owner_, &TBMSpinEdit::SetFromTrack);
    connect(trackBar_, &QSlider::sliderReleased, owner_, &TBMSpinEdit::CloseUp);
    // The pop-up takes the mouse over the track bar too.
    trackBar_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

namespace {
// Asks the style where the groove or the handle lies. The option is filled by hand because
// QSlider's own initStyleOption is protected.
QRect SliderPart(const QSlider* slider, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    // A vertical QSlider has its minimum at the bottom unless inverted, so the flag is the other
    // way round there. DropDown inverts the vertical bar, which makes this false and puts 0 at the
    // top.
    option.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance()
                                                                 : !slider->invertedAppearance();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, part, slider);
}
} // namespace

int TPopupForm::PositionAt(QPoint popupPos) const
{
    const QPoint p = trackBar_->mapFrom(this, popupPos);
    const QRect groove = SliderPart(trackBar_, QStyle::SC_SliderGroove);
    const QRect handle = SliderPart(trackBar_, QStyle::SC_SliderHandle);
    const bool vertical = trackBar_->orientation() == Qt::Vertical;
    const int thumb = vertical ? handle.height() : handle.width();
    const int start = vertical ? groove.top() : groove.left();
    // The distance the thumb can travel, which is shorter than the groove by the thumb itself.
    const int span = (vertical ? groove.height() : groove.width()) - thumb;
    // Half the thumb is taken off so that its middle follows the mouse. With a groove of 211
    // pixels from 0 and a thumb of 11, the span is 200; a mouse at 105 gives offset 100 and
    // position 500.
    const int offset = (vertical ? p.y() : p.x()) - start - thumb / 2;
    // Positions count from the left, or from the top (TrackValue reads a vertical bar
    // from the bottom).
    return QStyle::sliderValueFromPosition(0, 1000, std::clamp(offset, 0, std::max(span, 0)), std::max(span, 1));
}

void TPopupForm::CentreThumbAt(QPoint globalPos)
{
    const QRect handle = SliderPart(trackBar_, QStyle::SC_SliderHandle);
    const QPoint centre = trackBar_->mapToGlobal(handle.center());
    // Moves the whole pop-up by the distance from thumb to mouse, leaving the slider's value
    // untouched. Near a screen edge the clamping wins and the thumb may end up beside the mouse.
    QPoint at = pos() + (globalPos - centre);
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // The inner max keeps the bounds in order when the pop-up is larger than the screen; its
        // left edge then stays visible.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(at);
}

void TPopupForm::mouseMoveEvent(QMouseEvent* event)
{
    const int position = PositionAt(event->position().toPoint());
    trackBar_->setValue(position);
    // The owner is told directly, since setValue on a slider that is not held down emits no
    // sliderMoved. When the value changes, Write moves the thumb again, to the place of the
    // rounded value.
    owner_->SetFromTrack(position);
}

void TPopupForm::mouseReleaseEvent(QMouseEvent*) { owner_->CloseUp(); }

void TPopupForm::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Qt can also close a pop-up without CloseUp, for example on a click outside, and the button
    // must come up then too.
    owner_->DropButton()->setDown(false);
}

// ---- spin edit

TBMSpinEdit::TBMSpinEdit(QWidget* parent) : QWidget(parent)
{
    edit_ = new QLineEdit(this);
    edit_->setObjectName("Edit");
    // Lets eventFilter see the field's keys and focus changes before the field does.
    edit_->installEventFilter(this);
    up_ = new QToolButton(this);
    up_->setObjectName("UpButton");
    up_->setArrowType(Qt::UpArrow);
    up_->setAutoRepeat(true);
    down_ = new QToolButton(this);
    down_->setObjectName("DownButton");
    down_->setArrowType(Qt::DownArrow);
    down_->setAutoRepeat(true);
    drop_ = new QToolButton(this);
    drop_->setObjectName("DropButton");
    drop_->setArrowType(Qt::DownArrow);
    gauge_ = new TBMAGauge(this);
    popup_ = new TPopupForm(this);
    // A click on a button must not take the focus from the field, which would run the FocusOut
    // handling.
    for (QToolButton* b : {up_, down_, drop_})
        b->setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, &TBMSpinEdit::StepUp);
    connect(down_, &QToolButton::clicked, this, &TBMSpinEdit::StepDown);
    // The track bar opens on the press, so the same press drags it.
    connect(drop_, &QToolButton::pressed, this, &TBMSpinEdit::DropDown);
    // textEdited and not textChanged: it comes only from the user's edits, so the setText in Write
    // does not lead back into Typed.
    connect(edit_, &QLineEdit::textEdited, this, &TBMSpinEdit::Typed);
    edit_->setText(QString::fromStdString(spinedit::FormatValue(0, precision_, {}, Separator())));
    // The height of 0 is raised to the needed minimum by Relayout.
    resize(121, 0);
    Relayout();
}

char TBMSpinEdit::Separator() const
{
    const QString s = locale().decimalPoint();
    // The parser works with a single char, so a decimal point that is longer or outside ASCII
    // falls back to ".".
    return s.size() == 1 && s[0].unicode() < 0x80 ? char(s[0].unicode()) : '.';
}

double TBMSpinEdit::Value() const
{
    const auto parsed = spinedit::ParseValue(edit_->text().toStdString(), unit_.toStdString(), Separator());
    // An empty text is tested on its own because ParseValue would read it as 0, while the minimum
    // is wanted here. The text is replaced without emitting Changed. A readable number is returned
    // as typed, even outside the limits.
    if (edit_->text().isEmpty() || !parsed) {
        // The text shows the minimum from now on.
        edit_->setText(
            QString::fromStdString(spinedit::FormatValue(minValue_, precision_, unit_.toStdString(), Separator())));
        return minValue_;
    }
    return *parsed;
}

double TBMSpinEdit::ShownValue() const
{
    // The same reading as Value, but it leaves the text alone, so it suits painting and other
    // callers that must not change the field.
    const auto parsed = spinedit::ParseValue(edit_->text().toStdString(), unit_.toStdString(), Separator());
    return edit_->text().isEmpty() || !parsed ? minValue_ : *parsed;
}

void TBMSpinEdit::SetValue(double value) { Write(value); }

void TBMSpinEdit::Write(double value, bool keepCaret)
{
    value = spinedit::LimitValue(value, minValue_, maxValue_);
    // setText moves the caret to the end; Typed asks to keep it so that the user can go on typing
    // in the middle of the number.
    const int caret = edit_->cursorPosition();
    edit_->setText(QString::fromStdString(spinedit::FormatValue(value, precision_, unit_.toStdString(), Separator())));
    if (keepCaret)
        edit_->setCursorPosition(std::min(caret, int(edit_->text().size())));
    // lastValue_ keeps the unrounded number while the text holds the rounded one: at precision 1,
    // 1.26 is stored here but shown, and later read by Value, as 1.3.
    if (value != lastValue_) {
        lastValue_ = value;
        gauge_->update();
        if (popup_->isVisible()) {
            // Keeps the slider from signalling while the thumb follows the value.
            const QSignalBlocker block(popup_->TrackBar());
            popup_->TrackBar()->setValue(spinedit::TrackPosition(
                value, spinedit::GaugeRange(GaugeMinValue, GaugeMaxValue, minValue_, maxValue_),
                TrackBarOrientation == TOrientation::Vertical));
        }
        // lastValue_ is already updated at this point, so a value set while Loading is not
        // reported afterwards either.
        if (!Loading)
            emit Changed();
    }
}

QString TBMSpinEdit::Text() const { return edit_->text(); }

void TBMSpinEdit::SetText(const QString& text)
{
    edit_->setText(text);
    // setText emits no textEdited, so the handling of typed text is called by hand.
    Typed();
}

void TBMSpinEdit::Typed()
{
    QString text = edit_->text();
    // With a unit, a number ending in a digit is limited and formatted at once: "12" becomes "12
    // %" with the caret still after the 2. After "12," the text is left alone, so that the
    // decimals can follow.
    if (!unit_.isEmpty()) {
        QString number = text;
        const int at = number.indexOf(unit_);
        if (at >= 0)
            number = number.left(at);
        number = number.trimmed();
        if (!number.isEmpty() && number.back().isDigit()) {
            Write(Value(), true);
            return;
        }
    }
    gauge_->update();
    // Here the text stays as typed. A number outside the limits is reported as it is and limited
    // when the field loses the focus.
    const auto parsed = spinedit::ParseValue(text.toStdString(), unit_.toStdString(), Separator());
    if (parsed && *parsed != lastValue_) {
        lastValue_ = *parsed;
        if (!Loading)
            emit Changed();
    }
}

void TBMSpinEdit::SetMinValue(double v)
{
    if (v != minValue_)
        SetRange(v, maxValue_);
}

void TBMSpinEdit::SetMaxValue(double v)
{
    if (v != maxValue_)
        SetRange(minValue_, v);
}

void TBMSpinEdit::SetRange(double minValue, double maxValue)
{
    // The current value is limited to the new range at once.
    const double value = ShownValue();
    minValue_ = minValue;
    maxValue_ = maxValue;
    Write(value);
    // Needed even when the value stays the same: Write repaints only on a change, but the bar's
    // scale may have moved.
    gauge_->update();
}

void TBMSpinEdit::SetValueUnit(const QString& unit)
{
    // Read before the unit changes, because the text still carries the old one and is parsed with
    // it.
    const double v = Value();
    unit_ = unit;
    Write(v);
}

void TBMSpinEdit::SetPrecision(int precision)
{
    // Decimals that are no longer shown are lost for good: 1.26 set to precision 1 reads 1.3, and
    // back at precision 2 it shows "1.30".
    const double v = Value();
    precision_ = spinedit::ClampPrecision(precision);
    Write(v);
}

void TBMSpinEdit::SetGuageHeight(int height)
{
    gaugeHeight_ = std::max(0, height);
    Relayout();
}

// Used by the next DropDown; an open pop-up keeps its size. For a vertical bar this is the height.
void TBMSpinEdit::SetTrackBarWidth(int width) { trackBarWidth_ = std::clamp(width, 50, 300); }

void TBMSpinEdit::SetTrackBarEnabled(bool enabled)
{
    trackBarEnabled_ = enabled;
    Relayout();
}

void TBMSpinEdit::StepUp() { Step(spinedit::StepUp(Value(), Increment, maxValue_)); }
void TBMSpinEdit::StepDown() { Step(spinedit::StepDown(Value(), Increment, minValue_)); }

void TBMSpinEdit::Step(double value)
{
    edit_->setFocus();
    Write(value);
    // Nothing is selected while the mouse holds a step button down and auto-repeat runs; steps by
    // key do select.
    if (AutoSelect && !(QApplication::mouseButtons() & Qt::LeftButton))
        edit_->selectAll();
    gauge_->update();
}

void TBMSpinEdit::DropDown()
{
    const bool vertical = TrackBarOrientation == TOrientation::Vertical;
    QSlider* track = popup_->TrackBar();
    track->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // Position 0 at the top, as the positions of TrackPosition count.
    track->setInvertedAppearance(vertical);
    track->setTickPosition(vertical ? QSlider::TicksLeft : QSlider::TicksAbove);
    {
        const QSignalBlocker block(track);
        track->setValue(spinedit::TrackPosition(
            Value(), spinedit::GaugeRange(GaugeMinValue, GaugeMaxValue, minValue_, maxValue_), vertical));
    }
    // The extra 8 pixels are the pop-up's layout margins, 4 on each side.
    if (vertical)
        popup_->setFixedSize(track->sizeHint().width() + 8, trackBarWidth_);
    else
        popup_->setFixedSize(trackBarWidth_, track->sizeHint().height() + 8);
    // Below the button (vertical: to its right), kept on the screen.
    QPoint at = vertical ? drop_->mapToGlobal(QPoint(drop_->width(), 0)) : drop_->mapToGlobal(QPoint(0, drop_->height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup_->width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - popup_->height())));
    }
    popup_->move(at);
    edit_->setFocus();
    drop_->setDown(true);
    // Shown before the thumb is centred, because CentreThumbAt measures the slider after its
    // layout is done.
    popup_->show();
    // The thumb under the mouse, so that dragging on from the button moves the value.
    if (drop_->underMouse())
        popup_->CentreThumbAt(QCursor::pos());
}

void TBMSpinEdit::CloseUp()
{
    popup_->hide();
    drop_->setDown(false);
    if (AutoSelect)
        edit_->selectAll();
}

void TBMSpinEdit::SetFromTrack(int position)
{
    Write(spinedit::TrackValue(position, minValue_, maxValue_, TrackBarOrientation == TOrientation::Vertical,
                               IncrementGauge));
}

bool TBMSpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Up) {
                StepUp();
                // The arrow keys end here; the field does not see them.
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                StepDown();
                return true;
            }
            // Cut and paste are swallowed when the field may not be edited.
            const bool cutOrPaste = key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste);
            if (cutOrPaste && (!EditorEnabled || edit_->isReadOnly()))
                return true;
            break;
        }
        case QEvent::FocusIn:
            // Queued so that the selection comes after the field's own handling of the focus. A
            // mouse click is left out, so it can place the caret.
            if (AutoSelect && !(QApplication::mouseButtons() & Qt::LeftButton))
                QMetaObject::invokeMethod(edit_, &QLineEdit::selectAll, Qt::QueuedConnection);
            break;
        case QEvent::FocusOut: {
            // Limits a typed number once the user leaves the field. Unreadable text stays until
            // Value is asked for.
            const auto parsed = spinedit::ParseValue(edit_->text().toStdString(), unit_.toStdString(), Separator());
            if (parsed && spinedit::LimitValue(*parsed, minValue_, maxValue_) != *parsed)
                Write(*parsed);
            break;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TBMSpinEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void TBMSpinEdit::Relayout()
{
    const int editHeight = edit_->sizeHint().height();
    const int minHeight = editHeight + gaugeHeight_ + 3;
    setMinimumHeight(minHeight);
    // The resize comes back here through resizeEvent; the height then suffices, so it ends after
    // one round.
    if (height() < minHeight)
        resize(width(), minHeight);
    // 13 pixels for the step buttons alone, 28 with the drop button and its gap.
    const int buttonsWidth = ButtonWidth + (trackBarEnabled_ ? ButtonWidth + 2 : 0);
    const int top = height() - gaugeHeight_ - 2;
    edit_->setGeometry(0, 0, width(), top);
    const int half = top / 2;
    const int x = width() - buttonsWidth - 2;
    up_->setGeometry(x, 1, ButtonWidth, half);
    // Takes the rest, so an odd height loses no pixel. With top = 22, up covers rows 1 to 11 and
    // down 12 to 20, ending level with the drop button.
    down_->setGeometry(x, 1 + half, ButtonWidth, top - half - 2);
    drop_->setVisible(trackBarEnabled_);
    drop_->setGeometry(x + ButtonWidth + 2, 1, ButtonWidth, top - 2);
    // The buttons lie over the right end of the field; the margin keeps the text from running
    // under them.
    edit_->setTextMargins(0, 0, buttonsWidth + 2, 0);
    // Two pixels more than the bar itself, for the border that paintEvent leaves free.
    gauge_->setGeometry(2, top, width() - 4, gaugeHeight_ + 2);
    gauge_->setVisible(gaugeHeight_ > 0);
}
