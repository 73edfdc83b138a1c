/*
 * Draws one animated property as a curve of percent over seconds, and lets the user drag a
 * position marker along it. Painting, hit tests and dragging share the same four conversions
 * between pixels and values, so what is seen and what is hit agree. Mouse actions that do not
 * concern the marker leave the graph as signals. The frame around it scrolls the graph, sizes it
 * by the zoom factor and fills its vectors from an animation object. The size has to be set first,
 * because the axis steps and the range slider are worked out from it.
 */
#include "studio/Timeline.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "studio/AnimationObjects.h"
#include "studio/RangeSlider.h"
#include "studio/VideoTime.h"

namespace {

const QColor SeriesColor(0, 0, 255);
const QColor MarkerColor(255, 0, 0);

// Ticks i x step for i from the first at or after `from` to the last at or
// before `to` (indices, so that no sum of steps drifts).
template <typename Each>
void ForEachTick(double step, double from, double to, Each each)
{
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(step > 0))
        return;
    const double first = std::max(std::ceil(from / step - 1e-9), 0.0);
    // The small allowance keeps a tick that rounding puts just short of a whole index: 0.3 / 0.1
    // comes out slightly below 3, and without it the tick at 0.3 would be lost.
    const double last = std::floor(to / step + 1e-9);
    for (double i = first; i <= last; ++i)
        each(i * step, i);
}

// Seconds as the time axis shows them: plain seconds for short steps, else
// minutes and seconds (and hours).
QString TimeLabel(double seconds, double labelStep)
{
    const long long s = std::llrint(seconds);
    // With labels every 20 seconds, 80 shows as "80" and 100 as "1:40"; 3725 shows as "1:02:05".
    if (labelStep < 60 && seconds < 100)
        return QString::number(s);
    const long long h = s / 3600;
    const long long m = (s / 60) % 60;
    const long long r = s % 60;
    if (h > 0)
        return QString("%1:%2:%3").arg(h).arg(m, 2, 10, QChar('0')).arg(r, 2, 10, QChar('0'));
    return QString("%1:%2").arg(m).arg(r, 2, 10, QChar('0'));
}

} // namespace

TTimelineGraph::TTimelineGraph(QWidget* parent) : QWidget(parent)
{
    setObjectName("TimelineGraph");
    // Move events arrive without a pressed button too, so GraphMouseMove also reports hovering.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double TTimelineGraph::SecondsToX(double seconds) const
{
    // With TimeMax() at 20 and a plot 400 pixels wide, 5 seconds lie 100 pixels right of
    // PlotLeft(). Nothing is clamped: times outside the range fall outside the plot.
    return PlotLeft() + seconds / TimeMax() * PlotWidth();
}

// The values keep off the plot's frame, so that a curve at 0 % or 100 % (an
// "Always" curve) is not drawn under the axis lines.
double TTimelineGraph::PercentToY(double percent) const
{
    // With a plot 220 pixels high and an inset of 10, 50 % lies 10 + 0.5 * 200 = 110 pixels above
    // the bottom.
    return PlotBottom() - ValueInset - percent / 100.0 * (PlotHeight() - 2 * ValueInset);
}

double TTimelineGraph::XToSeconds(double x) const
{
    // The inverse of SecondsToX, with 0 for a plot without width. An x left of the plot gives
    // negative seconds, which callers have to limit themselves.
    return PlotWidth() > 0 ? (x - PlotLeft()) / PlotWidth() * TimeMax() : 0.0;
}

double TTimelineGraph::YToPercent(double y) const
{
    const int span = PlotHeight() - 2 * ValueInset;
    // The inverse of PercentToY; a y within the insets comes out below 0 or above 100.
    return span > 0 ? (PlotBottom() - ValueInset - y) / span * 100.0 : 0.0;
}

int32_t TTimelineGraph::PointAt(QPoint p) const
{
    int32_t best = -1;
    double bestDistance = PointRadius + 0.5;
    // Only complete pairs count, should the two vectors differ in length.
    const size_t n = std::min(TimeEditVector.size(), PropEditVector.size());
    for (size_t i = 0; i < n; ++i) {
        const double d = std::hypot(SecondsToX(TimeEditVector[i]) - p.x(), PercentToY(PropEditVector[i]) - p.y());
        // The limit shrinks to the nearest point found so far. At equal distance the later point
        // wins, which is also the one painted on top.
        if (d <= bestDistance) {
            bestDistance = d;
            best = int32_t(i);
        }
    }
    return best;
}

int32_t TTimelineGraph::ValueLineAt(QPoint p) const
{
    const size_t n = std::min(TimeVector.size(), PropVector.size());
    if (n == 0 || p.y() < PlotTop() - LineDistance || p.y() > PlotBottom() + LineDistance)
        return -1;
    const double t = XToSeconds(p.x());
    // Half a frame of tolerance at either end, 0.02 seconds at 25 frames per second, so that the
    // first and last frames can be hit from both sides.
    if (t < -0.5 / FrameRate || t > TimeVector[n - 1] + 0.5 / FrameRate)
        return -1;
    // The binary search needs TimeVector in ascending order.
    const auto it = std::lower_bound(TimeVector.begin(), TimeVector.begin() + ptrdiff_t(n), t);
    size_t j = size_t(it - TimeVector.begin());
    // Picks the nearer neighbour. With frames at 0, 0.04 and 0.08 and t = 0.05 the search stops at
    // index 2, and 0.01 against 0.03 moves it back to 1. Past the last frame, j == n falls back to
    // n - 1.
    if (j == n || (j > 0 && t - TimeVector[j - 1] < TimeVector[j] - t))
        j = j == 0 ? 0 : j - 1;
    // Near the line: the distance to the segments on either side of the frame.
    auto segmentDistance = [&](size_t a, size_t b) {
        const QPointF pa(SecondsToX(TimeVector[a]), PercentToY(PropVector[a]));
        const QPointF pb(SecondsToX(TimeVector[b]), PercentToY(PropVector[b]));
        const QPointF d = pb - pa;
        const double len2 = QPointF::dotProduct(d, d);
        // The foot of the perpendicular as a share of the segment, held to 0..1 so that it cannot
        // leave the segment. A segment without length gives 0, and so the distance to its one
        // point.
        const double u = len2 > 0 ? std::clamp(QPointF::dotProduct(QPointF(p) - pa, d) / len2, 0.0, 1.0) : 0.0;
        const QPointF q = pa + u * d;
        return std::hypot(q.x() - p.x(), q.y() - p.y());
    };
    // Starts with the frame's own point, which is all there is in a series of one frame. The
    // neighbouring segments matter on steep curves, where the line runs far from either end point.
    double distance = segmentDistance(j, j);
    if (j > 0)
        distance = std::min(distance, segmentDistance(j - 1, j));
    if (j + 1 < n)
        distance = std::min(distance, segmentDistance(j, j + 1));
    return distance <= LineDistance ? int32_t(j) : -1;
}

bool TTimelineGraph::NearMarker(QPoint p) const
{
    // Three pixels to either side of the marker, and only within the plot's height, so a press on
    // the time axis does not grab it.
    return std::abs(SecondsToX(MarkerSeconds) - p.x()) <= 3 && p.y() >= PlotTop() && p.y() <= PlotBottom();
}

double TTimelineGraph::SnapToSeries(double t) const
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const double clamped = std::clamp(t, 0.0, std::max(DurationSeconds, 0.0));
    // Without a series the time goes to the nearest whole frame: at 25 frames per second 0.05
    // becomes 1.25 frames, then 1, then 0.04 seconds. Without a frame rate it stays as it is.
    if (TimeVector.empty())
        return FrameRate > 0 ? std::nearbyint(clamped * FrameRate) / FrameRate : clamped;
    const auto it = std::lower_bound(TimeVector.begin(), TimeVector.end(), clamped);
    if (it == TimeVector.end())
        return TimeVector.back();
    // Halfway between two frames the later one is taken.
    if (it != TimeVector.begin() && clamped - *(it - 1) < *it - clamped)
        return *(it - 1);
    return *it;
}

void TTimelineGraph::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect r = event->rect();
    p.fillRect(r, palette().color(QPalette::Window));
    const QRect plot(PlotLeft(), PlotTop(), PlotWidth(), PlotHeight());
    p.fillRect(plot.intersected(r), Qt::white);
    PaintPercentAxes(p);
    // Labels are centred on their ticks, so a tick just outside the exposed strip can still have
    // text reaching into it; the extra 40 pixels include such ticks.
    PaintTimeAxes(p, r.left() - 40, r.right() + 40);
    p.save();
    // The clip is a point's radius larger than the plot, so circles on its edge stay whole while
    // the curve is kept off the axis labels.
    p.setClipRect(plot.adjusted(-PointRadius, -PointRadius, PointRadius + 1, PointRadius + 1));
    PaintSeries(p, r.left() - PointRadius, r.right() + PointRadius);
    p.restore();
    // Drawn last, after the clip is lifted, so the marker lies over the curve.
    const double mx = SecondsToX(MarkerSeconds);
    p.setPen(QPen(MarkerColor, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(mx, PlotTop()), QPointF(mx, PlotBottom()));
}

void TTimelineGraph::PaintPercentAxes(QPainter& p) const
{
    const QColor ink = palette().color(QPalette::WindowText);
    p.setPen(ink);
    QFont f = font();
    f.setPixelSize(11);
    // The font stays on the painter and PaintTimeAxes measures and draws its labels with it, so
    // this method has to run first.
    p.setFont(f);
    const QFontMetrics m(f);
    const int left = PlotLeft();
    const int right = PlotRight();
    p.drawLine(left, PlotTop(), left, PlotBottom());
    p.drawLine(right, PlotTop(), right, PlotBottom());
    ForEachTick(PropSteps.MinorStep, 0, 100, [&](double v, double) {
        const int y = int(std::lrint(PercentToY(v)));
        p.drawLine(left - 4, y, left, y);
        p.drawLine(right, y, right + 4, y);
    });
    ForEachTick(PropSteps.LabelStep, 0, 100, [&](double v, double) {
        const int y = int(std::lrint(PercentToY(v)));
        p.drawLine(left - 8, y, left, y);
        p.drawLine(right, y, right + 8, y);
        const QString text = QString::number(v);
        const int h = m.height();
        // The text ends two pixels before the long tick, which starts at left - 8; the right side
        // mirrors this.
        p.drawText(QRect(0, y - h / 2, left - 10, h), Qt::AlignRight | Qt::AlignVCenter, text);
        p.drawText(QRect(right + 10, y - h / 2, PropAxisRightWidth - 10, h), Qt::AlignLeft | Qt::AlignVCenter,
                   text);
    });
    // The caption of the left axis, upright along it.
    p.save();
    // The origin moves to the middle of the axis before the turn, so the text rectangle centred on
    // it rotates in place.
    p.translate(8, (PlotTop() + PlotBottom()) / 2.0);
    p.rotate(-90);
    p.drawText(QRect(-40, -8, 80, 16), Qt::AlignCenter, "%");
    p.restore();
}

void TTimelineGraph::PaintTimeAxes(QPainter& p, int fromX, int toX) const
{
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics m(p.font());
    const int bottom = PlotBottom();
    const int top = PlotTop();
    p.drawLine(PlotLeft(), bottom, PlotRight(), bottom);
    if (TopAxisVisible)
        p.drawLine(PlotLeft(), top, PlotRight(), top);
    // Only ticks near the exposed strip are visited, so scrolling a widely zoomed graph does not
    // draw the whole axis.
    const double from = std::max(XToSeconds(fromX), 0.0);
    const double to = std::min(XToSeconds(toX), TimeMax());
    auto x = [&](double t) { return int(std::lrint(SecondsToX(t))); };
    ForEachTick(TimeSteps.MinorStep, from, to, [&](double t, double) {
        p.drawLine(x(t), bottom, x(t), bottom + 6);
        if (TopAxisVisible)
            p.drawLine(x(t), top, x(t), top + 4);
    });
    ForEachTick(TimeSteps.LabelStep, from, to, [&](double t, double) {
        p.drawLine(x(t), bottom, x(t), bottom + 10);
        if (TopAxisVisible)
            p.drawLine(x(t), top, x(t), top + 8);
        const QString text = TimeLabel(t, TimeSteps.LabelStep);
        const int w = m.horizontalAdvance(text) + 4;
        p.drawText(QRect(x(t) - w / 2, bottom + 11, w, m.height()), Qt::AlignCenter, text);
    });
}

void TTimelineGraph::PaintSeries(QPainter& p, int fromX, int toX) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const double from = XToSeconds(fromX);
    const double to = XToSeconds(toX);
    auto polyline = [&](const std::vector<double>& ts, const std::vector<double>& vs, bool circles) {
        const size_t n = std::min(ts.size(), vs.size());
        if (n == 0)
            return;
        // Only what lies in the exposed strip, with one point beyond each side.
        size_t a = size_t(std::lower_bound(ts.begin(), ts.begin() + ptrdiff_t(n), from) - ts.begin());
        size_t b = size_t(std::upper_bound(ts.begin(), ts.begin() + ptrdiff_t(n), to) - ts.begin());
        // If the strip lies between points 4 and 5, a and b are both 5 and become 4 and 6, so the
        // segment crossing the strip is still drawn although neither end lies in it.
        a = a > 0 ? a - 1 : 0;
        b = std::min(b + 1, n);
        QPolygonF line;
        line.reserve(qsizetype(b - a));
        for (size_t i = a; i < b; ++i)
            line.append(QPointF(SecondsToX(ts[i]), PercentToY(vs[i])));
        p.setPen(QPen(SeriesColor, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
        if (circles) {
            // Filled after the line is drawn, so the line does not show through the circles.
            p.setBrush(Qt::white);
            for (const QPointF& c : line)
                p.drawEllipse(c, 3.5, 3.5);
        }
    };
    if (SeriesVisible)
        polyline(TimeVector, PropVector, false);
    if (EditSeriesVisible)
        polyline(TimeEditVector, PropEditVector, true);
}

void TTimelineGraph::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // An edit point under the marker takes precedence; otherwise the marker would make it
    // impossible to pick.
    const bool onPoint = EditSeriesVisible && PointAt(pos) >= 0;
    if (!onPoint && event->button() == Qt::LeftButton && NearMarker(pos)) {
        draggingMarker_ = true;
        // The whole drag stays inside the graph: neither this press nor the moves and the release
        // that follow are sent out as GraphMouse signals.
        return;
    }
    emit GraphMouseDown(event->button(), pos);
}

void TTimelineGraph::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (draggingMarker_) {
        const double t = SnapToSeries(XToSeconds(pos.x()));
        // The snapped time changes only from frame to frame, so moves within one frame cause no
        // repaint and no signal.
        if (t != MarkerSeconds) {
            MarkerSeconds = t;
            update();
            emit MarkerPositionChanged(t);
        }
        return;
    }
    emit GraphMouseMove(pos);
}

void TTimelineGraph::mouseReleaseEvent(QMouseEvent* event)
{
    if (draggingMarker_) {
        draggingMarker_ = false;
        return;
    }
    emit GraphMouseUp(event->button(), event->position().toPoint());
}

TTimelineFrame::TTimelineFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("TimelineFrame");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PropertyLabel = new QLabel(this);
    PropertyLabel->setObjectName("PropertyLabel");
    PropertyLabel->setAlignment(Qt::AlignCenter);
    QFont f("Arial");
    f.setPixelSize(16);
    f.setBold(true);
    PropertyLabel->setFont(f);
    column->addWidget(PropertyLabel);
    ScrollArea = new QScrollArea(this);
    ScrollArea->setObjectName("ScrollArea");
    ScrollArea->setFrameShape(QFrame::NoFrame);
    // The graph keeps the size SetGraphWidth gives it; a resizable widget would be fitted to the
    // viewport and the zoom lost.
    ScrollArea->setWidgetResizable(false);
    // A bar that came and went with the zoom would change the viewport's height, which the graph
    // takes over.
    ScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollArea->horizontalScrollBar()->setTracking(true);
    column->addWidget(ScrollArea, 1);
    TimelineGraph = new TTimelineGraph;
    // As a child of the graph the slider scrolls along with it.
    RangeSlider = new TRangeSlider(TimelineGraph);
    RangeSlider->setObjectName("RangeSlider");
    // The scroll area takes ownership of the graph, which was created without a parent.
    ScrollArea->setWidget(TimelineGraph);
    ScrollArea->viewport()->installEventFilter(this);
}

int TTimelineFrame::FrameWidth() const { return ScrollArea->viewport()->width(); }

QScrollBar* TTimelineFrame::HorzScrollBar() const { return ScrollArea->horizontalScrollBar(); }

void TTimelineFrame::SetGraphWidth(double factor)
{
    factor_ = factor;
    // Factor 1 fills the viewport; 2.5 on 800 pixels gives 2000. The lower limit leaves the plot
    // at least one pixel between its two axes.
    const int width = std::max(int(std::lrint(FrameWidth() * factor)),
                               TTimelineGraph::PropAxisWidth + TTimelineGraph::PropAxisRightWidth + 1);
    TimelineGraph->resize(width, ScrollArea->viewport()->height());
}

void TTimelineFrame::PlaceRangeSlider(double durationSeconds)
{
    TTimelineGraph* g = TimelineGraph;
    const int w = g->PlotWidth();
    // Below one second the slider covers only that share of the plot: 0.5 seconds on 400 pixels
    // gives 200, plus a thumb at each end.
    const int width = durationSeconds >= 1 ? w + 2 * TRangeSlider::ThumbWidth
                                           : int(std::lrint(durationSeconds * w)) + 2 * TRangeSlider::ThumbWidth;
    RangeSlider->setGeometry(TTimelineGraph::PropAxisWidth - TRangeSlider::ThumbWidth, 0,
                             std::max(width, TRangeSlider::MinimumWidth), TRangeSlider::SliderHeight);
    if (!(durationSeconds > 0))
        RangeSlider->hide();
}

void TTimelineFrame::SetPropAxisTicks()
{
    TTimelineGraph* g = TimelineGraph;
    const int h = g->height() - TTimelineGraph::TimeAxisHeight - TTimelineGraph::TitleGap - TRangeSlider::SliderHeight;
    g->PropSteps = PercentAxisSteps(h);
    g->update();
}

void TTimelineFrame::SetTimeAxisTicks(const TVideoTime& duration)
{
    TTimelineGraph* g = TimelineGraph;
    g->DurationSeconds = duration.GetSeconds();
    g->FrameRate = duration.FrameRate;
    // The steps depend on the plot's width, so they have to be worked out again after each change
    // of zoom or size.
    g->TimeSteps = TimeAxisSteps(duration.GetSeconds(), duration.GetFrameCount(), duration.FrameRate, g->PlotWidth());
    g->update();
}

void TTimelineFrame::ShowObject(const TAnimationObject& entry, const TVideoTime& duration)
{
    TTimelineGraph* g = TimelineGraph;
    // UpdateCurvePoints works on this copy, so showing an object leaves the caller's entry
    // unchanged.
    TAnimationObject view = entry;
    view.UpdateCurvePoints(duration);
    view.FillValueVectors(g->TimeVector, g->PropVector, duration);
    view.FillPointVectors(g->TimeEditVector, g->PropEditVector, duration);
    // The slider counts in frames, while the graph's vectors hold seconds.
    RangeSlider->SetMaximum(duration.GetFrameCount());
    g->update();
}

bool TTimelineFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ScrollArea->viewport() && event->type() == QEvent::Resize) {
        // Keeps the zoom factor when the viewport changes size. The axis steps and the slider's
        // place are not renewed here; Resized goes out once the graph has its new size.
        SetGraphWidth(factor_);
        emit Resized();
    }
    // The event is passed on, so the viewport still handles its own resize.
    return QFrame::eventFilter(watched, event);
}
