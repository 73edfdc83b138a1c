#pragma once
// The timeline of the property pane: a chart of one property's value (0 to
// 100 %) over the film's seconds, with the time axis below (labels) and above
// (ticks, for range curves), percent axes on both sides, the value at every
// frame as a line, the points of a free curve as circles, the film position as
// a red marker that can be dragged, and the range slider on the chart's top
// edge. The chart sits in a horizontal scroll area; its width is the visible
// width times the zoom factor.
#include <QFrame>
#include <QPoint>

#include <cstdint>
#include <vector>

#include "studio/TimelineSteps.h"

class QLabel;
class QScrollArea;
class QScrollBar;
class TAnimationObject;
class TRangeSlider;
class TVideoTime;

class TTimelineGraph : public QWidget {
    Q_OBJECT
public:
    static constexpr int PropAxisWidth = 46;       // left percent axis with its caption
    static constexpr int PropAxisRightWidth = 36;  // right percent axis
    static constexpr int TimeAxisHeight = 32;      // time axis with its labels
    static constexpr int TitleGap = 10;            // above the plot, room for the top label
    static constexpr int PointRadius = 5;          // hit distance of a curve point
    static constexpr int ValueInset = 4;           // 0 % and 100 % lie this far inside the plot's frame
    static constexpr int LineDistance = 4;         // hit distance of the value line

    explicit TTimelineGraph(QWidget* parent = nullptr);

    // The value at every frame (seconds, percent) and the curve points.
    std::vector<double> TimeVector, PropVector;
    std::vector<double> TimeEditVector, PropEditVector;
    bool SeriesVisible = true;
    bool EditSeriesVisible = false;
    bool TopAxisVisible = true;
    int TopGap = 0;  // room for the range slider above the plot
    TTimeAxisSteps TimeSteps;
    TPercentAxisSteps PropSteps;
    double FrameRate = 25;
    double DurationSeconds = 0;
    double MarkerSeconds = 0;

    // The time axis runs from 0 to the film length, at least 1 s.
    double TimeMax() const { return DurationSeconds > 1 ? DurationSeconds : 1.0; }
    int PlotLeft() const { return PropAxisWidth; }
    int PlotRight() const { return width() - PropAxisRightWidth; }
    int PlotWidth() const { return PlotRight() - PlotLeft(); }
    int PlotTop() const { return TopGap + TitleGap; }
    int PlotBottom() const { return height() - TimeAxisHeight; }
    int PlotHeight() const { return PlotBottom() - PlotTop(); }
    double SecondsToX(double seconds) const;
    double PercentToY(double percent) const;
    double XToSeconds(double x) const;
    double YToPercent(double y) const;
    // Below the plot, where a click moves the film position.
    bool InTimeAxisBand(QPoint p) const { return p.y() > height() - TimeAxisHeight; }

    // The curve point at p (the nearest within its circle), or -1.
    int32_t PointAt(QPoint p) const;
    // The frame of the value line at p (within a few pixels of the line), or -1.
    int32_t ValueLineAt(QPoint p) const;
    bool NearMarker(QPoint p) const;
    // The seconds of the frame of the value line nearest t (the frame grid
    // without a line), within 0 .. the film length.
    double SnapToSeries(double t) const;

signals:
    void GraphMouseDown(Qt::MouseButton button, QPoint position);
    void GraphMouseMove(QPoint position);
    void GraphMouseUp(Qt::MouseButton button, QPoint position);
    // The marker was dragged to these seconds.
    void MarkerPositionChanged(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PaintPercentAxes(class QPainter& p) const;
    void PaintTimeAxes(class QPainter& p, int fromX, int toX) const;
    void PaintSeries(class QPainter& p, int fromX, int toX) const;
    bool draggingMarker_ = false;
};

class TTimelineFrame : public QFrame {
    Q_OBJECT
public:
    explicit TTimelineFrame(QWidget* parent = nullptr);

    QLabel* PropertyLabel;
    QScrollArea* ScrollArea;
    TTimelineGraph* TimelineGraph;
    TRangeSlider* RangeSlider;

    // The visible width of the chart.
    int FrameWidth() const;
    QScrollBar* HorzScrollBar() const;
    // Chart width := round(visible width x factor); the height fills the view.
    void SetGraphWidth(double factor);
    // Over the plot's width, or the share of it the film takes below one second.
    void PlaceRangeSlider(double durationSeconds);
    void SetPropAxisTicks();
    void SetTimeAxisTicks(const TVideoTime& duration);
    // The entry's current property: its value at every frame and its curve
    // points (a range type shows its chart points, computed on a copy: the
    // entry is not changed); the slider's maximum is the film's frame count.
    void ShowObject(const TAnimationObject& entry, const TVideoTime& duration);

signals:
    // The visible part of the chart changed its size.
    void Resized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double factor_ = 1.0;
};
