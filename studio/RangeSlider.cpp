/*
 * Lets the user set a range of whole steps by dragging two thumbs, and converts between steps and
 * pixels for both painting and hit testing. A press picks a thumb and remembers where it was
 * gripped, moves pass through DragTo to the position setters, and the release ends the drag. The
 * setters do the clipping and signalling for mouse and program alike, so 0 <= minimum <= maximum
 * position <= maximum_ holds once a call has finished.
 */
#include "studio/RangeSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

TRangeSlider::TRangeSlider(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(MinimumWidth, 10);
    resize(MinimumWidth, SliderHeight);
    setCursor(Qt::ArrowCursor);
}

void TRangeSlider::SetMaximum(int32_t maximum)
{
    // A maximum of at least 1 keeps the division in StepToPixel valid. The upper thumb moves
    // first, since it bounds the lower one: shrinking to 40 with thumbs at 60 and 80 gives 40 and
    // 40.
    maximum_ = std::max(maximum, 1);
    SetMaxPosition(std::min(maxPosition_, maximum_));
    SetMinPosition(std::min(minPosition_, maxPosition_));
    update();
}

void TRangeSlider::SetMinPosition(int32_t position)
{
    const int32_t p = std::clamp(position, 0, std::max(maxPosition_, 0));
    // An unchanged position emits nothing, so a listener that writes the same value back causes no
    // loop.
    if (p == minPosition_)
        return;
    minPosition_ = p;
    update();
    emit MinPosChanged(p);
}

void TRangeSlider::SetMaxPosition(int32_t position)
{
    // While SetMaximum shrinks the range, minPosition_ can still lie above maximum_; taking the
    // smaller keeps the lower bound of clamp from exceeding the upper one.
    const int32_t p = std::clamp(position, std::min(minPosition_, maximum_), maximum_);
    if (p == maxPosition_)
        return;
    maxPosition_ = p;
    update();
    emit MaxPosChanged(p);
}

int TRangeSlider::StepToPixel(int32_t step) const
{
    // For a width of 222 the track has 200 pixels, so step 25 of 100 lies at 11 + 50 = 61.
    const int track = std::max(width() - 2 * ThumbWidth, 1);
    return ThumbWidth + int(std::lrint(double(step) * track / maximum_));
}

int32_t TRangeSlider::PixelToStep(int x) const
{
    const int track = std::max(width() - 2 * ThumbWidth, 1);
    const double step = double(x - ThumbWidth) * maximum_ / track;
    // The inner clamp works on the double, so a pointer far outside the widget can't overflow the
    // conversion to int32_t.
    return std::clamp(int32_t(std::lrint(std::clamp(step, -1.0, double(maximum_) + 1))), 0, maximum_);
}

TRangeSlider::Thumb TRangeSlider::ThumbAt(int x) const
{
    const int minX = StepToPixel(minPosition_);
    const int maxX = StepToPixel(maxPosition_);
    const bool onMin = x >= minX - ThumbWidth && x <= minX;
    const bool onMax = x >= maxX && x <= maxX + ThumbWidth;
    // Both hold just when the two steps share a pixel and x is on it; the maximum thumb then gets
    // the press.
    if (onMin && onMax)
        return x - minX < 0 ? Thumb::Min : Thumb::Max;
    if (onMin)
        return Thumb::Min;
    if (onMax)
        return Thumb::Max;
    return Thumb::None;
}

void TRangeSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int mid = height() / 2;
    const int left = StepToPixel(0);
    const int right = StepToPixel(maximum_);
    const int minX = StepToPixel(minPosition_);
    const int maxX = StepToPixel(maxPosition_);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Mid));
    p.drawRect(QRect(left, mid - 2, right - left, 4));
    p.setBrush(QColor(40, 90, 200));
    p.drawRect(QRect(minX, mid - 2, maxX - minX, 4));
    const int top = 1;
    const int bottom = height() - 2;
    auto bracket = [&](int x, int dir) {
        QPainterPath path;
        path.moveTo(x, top);
        path.lineTo(x + dir * ThumbWidth, top);
        path.lineTo(x + dir * ThumbWidth, bottom - 4);
        path.lineTo(x, bottom);
        path.closeSubpath();
        p.setPen(QPen(palette().color(QPalette::Dark), 1));
        p.setBrush(dragged_ != Thumb::None && ((dir < 0) == (dragged_ == Thumb::Min))
                       ? palette().color(QPalette::Highlight)
                       : palette().color(QPalette::Button));
        p.drawPath(path);
    };
    bracket(minX, -1);
    bracket(maxX, 1);
}

void TRangeSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int x = int(event->position().x());
    dragged_ = ThumbAt(x);
    if (dragged_ == Thumb::None) {
        // A click on the track takes the nearer thumb there.
        const int minX = StepToPixel(minPosition_);
        const int maxX = StepToPixel(maxPosition_);
        // With both thumbs on one step the distances tie. The test against maxX gives a click on
        // the right to the maximum thumb, as the minimum thumb could not move there.
        dragged_ = std::abs(x - minX) <= std::abs(x - maxX) && x <= maxX ? Thumb::Min : Thumb::Max;
        grabOffset_ = 0;
        DragTo(x);
    } else {
        // Keeps the thumb from jumping to the pointer: gripped at 55 with its step at 61 the
        // offset is -6, so a pointer at 65 puts the thumb at 71.
        grabOffset_ = x - StepToPixel(dragged_ == Thumb::Min ? minPosition_ : maxPosition_);
    }
    update();
}

void TRangeSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (dragged_ != Thumb::None)
        DragTo(int(event->position().x()));
}

void TRangeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || dragged_ == Thumb::None)
        return;
    // DragTo acts on dragged_, so the last position must be applied before it is cleared. Changed
    // follows even if the thumb did not move.
    DragTo(int(event->position().x()));
    dragged_ = Thumb::None;
    update();
    emit Changed();
}

void TRangeSlider::DragTo(int x)
{
    const int32_t step = PixelToStep(x - grabOffset_);
    if (dragged_ == Thumb::Min)
        SetMinPosition(step);
    else if (dragged_ == Thumb::Max)
        SetMaxPosition(step);
}
