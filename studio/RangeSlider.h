#pragma once
// A slider with two thumbs on one track: the start and the end of a range of
// whole steps 0..Maximum. The minimum thumb is a bracket left of its step, the
// maximum thumb one right of it, so that both stay reachable on one step; a
// thumb never passes the other. Dragging a thumb reports each new position;
// releasing it reports the end of the change.
#include <QWidget>

#include <cstdint>

class TRangeSlider : public QWidget {
    Q_OBJECT
public:
    // Pixels between the widget's edge and the track's ends (a thumb's width).
    static constexpr int ThumbWidth = 11;
    static constexpr int MinimumWidth = 50;
    static constexpr int SliderHeight = 16;

    explicit TRangeSlider(QWidget* parent = nullptr);

    int32_t Maximum() const { return maximum_; }
    int32_t MinPosition() const { return minPosition_; }
    int32_t MaxPosition() const { return maxPosition_; }
    // The maximum (at least 1) clips both thumbs into 0..maximum.
    void SetMaximum(int32_t maximum);
    // Each thumb is clipped between 0 or the other thumb and the maximum; a
    // new position is reported as a drag would.
    void SetMinPosition(int32_t position);
    void SetMaxPosition(int32_t position);

    // The pixel of a step on the track, and the step nearest a pixel.
    int StepToPixel(int32_t step) const;
    int32_t PixelToStep(int x) const;

signals:
    void MinPosChanged(int32_t position);
    void MaxPosChanged(int32_t position);
    // The user let go of a thumb.
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Thumb { None, Min, Max };
    Thumb ThumbAt(int x) const;
    void DragTo(int x);

    int32_t maximum_ = 100;
    int32_t minPosition_ = 0;
    int32_t maxPosition_ = 100;
    Thumb dragged_ = Thumb::None;
    int grabOffset_ = 0;
};
