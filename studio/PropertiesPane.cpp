/*
 * Links the picked objects' clones to their entries in the document's animation list and turns
 * mouse, box and slider input into edits of those entries. ShowObjects refills the pane boxes
 * first, because the later steps read the shown property and curve type back from the boxes. An
 * edit copies the list, changes the entries, then hands both lists to RecordObjectsChange, so the
 * copy must come before the first change. Dragging a curve point works on the graph's vectors
 * until the button is released, while dragging the range writes to the entries at once and is
 * recorded when the slider reports Changed.
 */
#include "studio/PropertiesPane.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/graphics/ResourceManager.h"
#include "core/graphics/ResourcePictures.h"
#include "core/objects/VectorObject.h"
#include "core/settings/Localization.h"
#include "studio/Animation.h"
#include "studio/Captions.h"
#include "studio/Chrono.h"
#include "studio/PropertiesPanel.h"
#include "studio/RangeSlider.h"
#include "studio/Timeline.h"
#include "studio/WorkFlow.h"

namespace {

constexpr int PanelWidth = 278;
constexpr int PointCursor = 10;    // over a curve point: the point moves
constexpr int AddPointCursor = 13; // over the value line: a point is added

// A film fraction as the range slider's step (0..maximum).
int32_t FractionToStep(double fraction, int32_t maximum)
{
    // Rounds to the nearest step: 0.2504 of 1000 steps gives 250. RangeMoved does the reverse
    // division.
    return int32_t(std::lrint(std::clamp(fraction, 0.0, 1.0) * maximum));
}

} // namespace

TPropertiesFrame::TPropertiesFrame(QWidget* parent) : TBaseFrame(parent), workflow_(&WorkFlow())
{
    setObjectName("PropertiesFrame");
    auto* row = new QHBoxLayout(Client);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    PanelFrame = new TPropertiesPanelFrame(Client);
    PanelFrame->setFixedWidth(PanelWidth);
    PanelFrame->hide();
    row->addWidget(PanelFrame);
    TimelineFrame = new TTimelineFrame(Client);
    TimelineFrame->hide();
    row->addWidget(TimelineFrame, 1);
    // The zoom controls stay disabled until UpdateControls first runs with an open document.
    for (QWidget* w : {static_cast<QWidget*>(PanelFrame->ZoomOutButton), static_cast<QWidget*>(PanelFrame->ZoomBar),
                       static_cast<QWidget*>(PanelFrame->ZoomInButton), static_cast<QWidget*>(PanelFrame->FitInButton)})
        w->setEnabled(false);
    ShowCaption();

    // The activated signal comes from the user's choice only, so filling the boxes from code does
    // not start an edit.
    connect(PanelFrame->PropertyBox, &QComboBox::activated, this, &TPropertiesFrame::PanelFramePropertyBoxSelect);
    connect(PanelFrame->ChronoBox, &QComboBox::activated, this, &TPropertiesFrame::PanelFrameChronoBoxSelect);
    // The zoom goes by way of the manager instead of straight to this pane's TimelineZoomChanged.
    connect(PanelFrame, &TPropertiesPanelFrame::ZoomChanged, this, [this] { workflow_->TimelineZoomChanged(); });
    TTimelineGraph* graph = TimelineFrame->TimelineGraph;
    connect(graph, &TTimelineGraph::GraphMouseDown, this, &TPropertiesFrame::TimelineFrameTimelineGraphMouseDown);
    connect(graph, &TTimelineGraph::GraphMouseMove, this, &TPropertiesFrame::TimelineFrameTimelineGraphMouseMove);
    connect(graph, &TTimelineGraph::GraphMouseUp, this, &TPropertiesFrame::TimelineFrameTimelineGraphMouseUp);
    connect(graph, &TTimelineGraph::MarkerPositionChanged, this,
            &TPropertiesFrame::TimelineFrameTimePositionMarkerPositionChanged);
    TRangeSlider* slider = TimelineFrame->RangeSlider;
    connect(slider, &TRangeSlider::MinPosChanged, this, &TPropertiesFrame::TimelineFrameRangeSliderMinPosChange);
    connect(slider, &TRangeSlider::MaxPosChanged, this, &TPropertiesFrame::TimelineFrameRangeSliderMaxPosChange);
    connect(slider, &TRangeSlider::Changed, this, &TPropertiesFrame::TimelineFrameRangeSliderChange);
    connect(TimelineFrame, &TTimelineFrame::Resized, this, &TPropertiesFrame::FrameResize);
}

TPropertiesFrame::~TPropertiesFrame() = default;

QSize TPropertiesFrame::sizeHint() const { return {TBaseFrame::sizeHint().width(), 200}; }

void TPropertiesFrame::SetAnimation(TAnimation* document)
{
    document_ = document;
    // A drag under way belongs to the previous document. Dropping both flags keeps a late mouse
    // release or slider signal from recording it against the new one.
    DraggingPoint = false;
    SnapshotTaken = false;
    Objects.Clear();
    ShowObjects(Objects);
}

void TPropertiesFrame::LoadGlyphs()
{
    for (QToolButton* b : {PanelFrame->ZoomOutButton, PanelFrame->ZoomInButton}) {
        // Pictures are looked up by the button's object name, so renaming a button also changes
        // which picture it gets. A button without a picture keeps its present look.
        const QImage picture = ResourceButtonPicture(b->objectName());
        if (!picture.isNull())
            b->setIcon(QIcon(QPixmap::fromImage(picture)));
    }
}

bool TPropertiesFrame::DocumentOpen() const { return document_ && workflow_->DocumentOpen; }

const TVideoTime& TPropertiesFrame::Duration() const
{
    // Static, because the method returns a reference that must outlive the call when there is no
    // document.
    static const TVideoTime none;
    return document_ ? document_->Settings.Duration : none;
}

// The pane holds clones, so the entry is looked up by the clone's id on each call. The result is
// null for an object that has no entry in the list, and callers must check for that.
TAnimationObject* TPropertiesFrame::FirstEntry() const
{
    if (!document_ || Objects.Count() == 0)
        return nullptr;
    return document_->List.FindById(Objects.GetObject(0).GetId());
}

// Compares each object with the first. An empty or single selection counts as the same kind, so
// callers that go on to read object 0 test the count first.
bool TPropertiesFrame::SameKinds() const
{
    for (int32_t i = 1; i < Objects.Count(); ++i)
        if (Objects.GetObject(i).GetKind() != Objects.GetObject(0).GetKind())
            return false;
    return true;
}

// An empty box reports -1, which becomes 0 here. The result can still lie beyond an entry's
// properties, so users of it compare it with PropertyCount.
int32_t TPropertiesFrame::ShownProperty() const { return std::max(PanelFrame->PropertyBox->currentIndex(), 0); }

int32_t TPropertiesFrame::ShownChronoType() const { return PanelFrame->ChronoBox->currentIndex(); }

bool TPropertiesFrame::FreeCurveShown() const { return Chrono().IsFreeCurve(ShownChronoType()); }

void TPropertiesFrame::ShowObjects(const TObjectList& objects)
{
    // SetAnimation passes the pane's own list, which must not be copied onto itself.
    if (&objects != &Objects)
        Objects.CopyFrom(objects);
    DraggingPoint = false;
    ShowCaption();
    FillBoxes();
    UpdateControls();
    ShowTimeline();
    ShowPositionMarker();
    ShowRange();
    SnapshotTaken = false;
}

void TPropertiesFrame::ShowCaptionBar(bool visible) { CaptionFrame->setVisible(visible); }

void TPropertiesFrame::ShowCaption()
{
    std::string text = Translate("ste___ObjectAnimation") + " - ";
    if (Objects.Count() == 0)
        text += Translate("steNoObjectSelected");
    else if (!SameKinds())
        text += Translate("steDifferentObjects");
    else
        text += Translate(Objects.GetObject(0).GetKindName());
    CaptionFrame->GradientLabel->setText(QString::fromStdString(text));
}

void TPropertiesFrame::FillBoxes()
{
    QComboBox* properties = PanelFrame->PropertyBox;
    QComboBox* chrono = PanelFrame->ChronoBox;
    // Clearing and refilling would otherwise send index changes for half-filled boxes.
    const QSignalBlocker b1(properties);
    const QSignalBlocker b2(chrono);
    properties->clear();
    chrono->clear();
    if (Objects.Count() == 0) {
        PanelFrame->hide();
        return;
    }
    PanelFrame->show();
    std::vector<std::string> names;
    int32_t selected = 0;
    // Mixed kinds get a single item at index 0, so edits then go to property 0 of each picked
    // object.
    if (!SameKinds()) {
        TVectorObject::AddOpacityPropertyName(names);
    } else {
        const TVectorObject& first = Objects.GetObject(0);
        first.GetAnimPropertyNames(names);
        // Brings back the property last chosen for the leading object, which
        // PanelFramePropertyBoxSelect stores in the entries.
        if (document_)
            selected = document_->List.GetPropertyIndex(first.GetId());
    }
    for (const std::string& n : names)
        properties->addItem(QString::fromStdString(n));
    properties->setCurrentIndex(std::clamp(selected, 0, int32_t(names.size()) - 1));
    QStringList types;
    Chrono().ListTypes(types);
    chrono->addItems(types);
    const TAnimationObject* entry = FirstEntry();
    const int32_t shown = ShownProperty();
    // Must follow the choice in the property box, since ShownProperty reads it from there. Without
    // an entry, or with too few properties, the first curve type is shown.
    chrono->setCurrentIndex(entry && shown < entry->PropertyCount() ? entry->Property(shown).ChronoType : 0);
}

void TPropertiesFrame::UpdateControls()
{
    if (!DocumentOpen())
        return;
    TPropertiesPanelFrame* panel = PanelFrame;
    const int zoom = panel->ZoomBar->value();
    // Each button is off where it would do nothing: zooming out at the bar's minimum, zooming in
    // at its maximum, and fitting at the default zoom.
    panel->ZoomOutButton->setEnabled(zoom > panel->ZoomBar->minimum());
    panel->ZoomInButton->setEnabled(zoom < panel->ZoomBar->maximum());
    panel->ZoomBar->setEnabled(true);
    panel->FitInButton->setEnabled(zoom != TPropertiesPanelFrame::DefaultZoom);
    const int32_t t = ShownChronoType();
    const bool free = Chrono().IsFreeCurve(t);
    const bool range = t >= 0 && Chrono().IsRangeCurve(t);
    TTimelineGraph* graph = TimelineFrame->TimelineGraph;
    // Just one of the two curves is visible: the editable points for a free curve, the plain
    // series for the other types.
    graph->SeriesVisible = !free;
    graph->EditSeriesVisible = free;
    graph->TopAxisVisible = range;
    // Reserves the slider's height above the plot, so that the range slider does not cover the
    // curve.
    graph->TopGap = range ? TRangeSlider::SliderHeight : 0;
    TimelineFrame->RangeSlider->setVisible(range);
    graph->update();
}

void TPropertiesFrame::ShowTimeline()
{
    if (Objects.Count() == 0 || !FirstEntry()) {
        TimelineFrame->hide();
        return;
    }
    if (TimelineFrame->isHidden()) {
        TimelineFrame->show();
        // Lay the newly shown timeline out now, so that it has its width.
        Client->layout()->activate();
        TimelineFrame->layout()->activate();
    }
    // Comes after the layouts were activated, because the graph's width is worked out for a frame
    // that already has its real size.
    LayoutTimeline();
    TimelineFrame->PropertyLabel->setText(PanelFrame->PropertyBox->currentText() + " [%]");
    TimelineFrame->SetPropAxisTicks();
    ShowObjectCurve();
    ShowRange();
    TimelineFrame->TimelineGraph->update();
    TimelineFrame->PlaceRangeSlider(Duration().GetSeconds());
}

void TPropertiesFrame::ShowObjectCurve()
{
    const TAnimationObject* entry = FirstEntry();
    if (!entry)
        return;
    // A copy, so that choosing the property to draw leaves the document's entry untouched. The
    // index is held to the last property: 4 with three properties becomes 2.
    TAnimationObject view = *entry;
    view.PropertyIndex = std::min(ShownProperty(), view.PropertyCount() - 1);
    // The slider's new maximum may clip its thumbs: that is no drag.
    const bool updating = UpdatingRange;
    UpdatingRange = true;
    TimelineFrame->ShowObject(view, Duration());
    UpdatingRange = updating;
}

void TPropertiesFrame::ShowRange()
{
    const TAnimationObject* entry = FirstEntry();
    if (!entry || ShownProperty() >= entry->PropertyCount())
        return;
    // Makes RangeMoved ignore the thumb movements caused here. Otherwise showing a range would be
    // taken for a drag and written back, rounded to slider steps.
    UpdatingRange = true;
    TRangeSlider* slider = TimelineFrame->RangeSlider;
    const TAnimationProperty& p = entry->Property(ShownProperty());
    const int32_t min = FractionToStep(p.Start, slider->Maximum());
    const int32_t max = FractionToStep(p.End, slider->Maximum());
    // Twice, so that neither thumb is held back by the other's old place.
    for (int i = 0; i < 2; ++i) {
        slider->SetMinPosition(min);
        slider->SetMaxPosition(max);
    }
    UpdatingRange = false;
}

// Keeps the visible part as fractions of the graph's width, which stay meaningful after a zoom:
// position 200 in a frame of 500 on a graph of 1000 gives 0.2 to 0.7. The width counts as at least
// 1 to avoid dividing by zero.
void TPropertiesFrame::SaveScrollWindow()
{
    const double range = std::max(TimelineFrame->TimelineGraph->width(), 1);
    const int position = TimelineFrame->HorzScrollBar()->value();
    ScrollFrom = position / range;
    ScrollTo = (position + TimelineFrame->FrameWidth()) / range;
}

void TPropertiesFrame::LayoutTimeline()
{
    TimelineFrame->SetGraphWidth(PanelFrame->ZoomFactor());
    TimelineFrame->SetTimeAxisTicks(Duration());
    TimelineFrame->PlaceRangeSlider(Duration().GetSeconds());
}

void TPropertiesFrame::ScrollToPosition()
{
    if (!document_)
        return;
    const double range = TimelineFrame->TimelineGraph->width();
    const double width = TimelineFrame->FrameWidth();
    // The whole graph fits into the frame, so there is nothing to scroll.
    if (range <= width)
        return;
    const double p = double(document_->Position.GetTotalFrames()) / Duration().GetFrameCount();
    // A position that was in view before the zoom is centred, otherwise the old middle is. With
    // the window 0.2 to 0.7, a graph now 2000 wide and a frame of 500, position 0.5 scrolls to
    // 1000 - 250 = 750. Position 0.9 was out of view, so the scroll goes to (0.9 * 2000 - 500) / 2
    // = 650, where 0.9 is the sum 0.2 + 0.7.
    const double value = p >= ScrollFrom && p <= ScrollTo ? range * p - width / 2
                                                          : ((ScrollFrom + ScrollTo) * range - width) / 2;
    TimelineFrame->HorzScrollBar()->setValue(int(std::lrint(std::clamp(value, 0.0, range))));
}

void TPropertiesFrame::ShowPositionMarker()
{
    if (!document_)
        return;
    // This writes to the document: a position past the end of the film is pulled back here, not
    // just drawn differently.
    document_->Position.ClampTo(Duration());
    TimelineFrame->TimelineGraph->MarkerSeconds = document_->Position.GetSeconds();
    TimelineFrame->TimelineGraph->update();
}

void TPropertiesFrame::TimelineZoomChanged()
{
    // Has to come first, since LayoutTimeline changes the graph's width that the saved fractions
    // are based on.
    SaveScrollWindow();
    LayoutTimeline();
    UpdateControls();
    ScrollToPosition();
}

void TPropertiesFrame::PanelFramePropertyBoxSelect(int index)
{
    if (Objects.Count() == 0 || !document_ || index < 0)
        return;
    TAnimationObject* first = FirstEntry();
    if (first && index != first->PropertyIndex) {
        // The choice is stored in each picked object's entry. Entries with too few properties keep
        // their old one.
        for (int32_t i = 0; i < Objects.Count(); ++i)
            if (TAnimationObject* e = document_->List.FindById(Objects.GetObject(i).GetId());
                e && index < e->PropertyCount())
                e->PropertyIndex = index;
        // UpdateControls and ShowTimeline read the curve type from this box, so it must match the
        // new property before they run.
        const QSignalBlocker block(PanelFrame->ChronoBox);
        if (index < first->PropertyCount())
            PanelFrame->ChronoBox->setCurrentIndex(first->Property(index).ChronoType);
    }
    UpdateControls();
    ShowTimeline();
}

void TPropertiesFrame::PanelFrameChronoBoxSelect(int index)
{
    TAnimationObject* first = FirstEntry();
    const int32_t shown = ShownProperty();
    // Choosing the type already shown ends here and adds no undo step.
    if (!DocumentOpen() || !first || index < 0 || shown >= first->PropertyCount() ||
        first->Property(shown).ChronoType == index) {
        UpdateControls();
        return;
    }
    const TAnimationList before = document_->List;
    const TVideoTime& duration = Duration();
    for (int32_t i = 0; i < Objects.Count(); ++i) {
        TAnimationObject* e = document_->List.FindById(Objects.GetObject(i).GetId());
        // An object that already has the chosen type is skipped, so its existing free curve is not
        // rebuilt.
        if (!e || shown >= e->PropertyCount() || e->Property(shown).ChronoType == index)
            continue;
        TAnimationProperty& p = e->Property(shown);
        if (Chrono().IsFreeCurve(index)) {
            // A free curve starts as the curve that was shown: the chart
            // points of the range type it replaces.
            Chrono().BuildCurvePoints(p.Curve, p.ChronoType, p.Start, p.End, duration);
            Chrono().SeparateSameFramePoints(p.Curve, duration);
        }
        // Assigned last, because the points above are built from the old type.
        p.ChronoType = index;
    }
    workflow_->RecordObjectsChange(before, document_->List, document_->Settings);
    UpdateControls();
    ShowTimeline();
    workflow_->PositionChanged();
}

void TPropertiesFrame::TimelineFrameTimePositionMarkerPositionChanged(double seconds)
{
    if (!DocumentOpen())
        return;
    TVideoTime position = document_->Position;
    // The position takes over the film's frame rate before the seconds are set, so that it counts
    // in the film's frames.
    position.FrameRate = Duration().FrameRate;
    position.SetSeconds(std::clamp(seconds, 0.0, Duration().GetSeconds()));
    position.ClampTo(Duration());
    document_->Position = position;
    workflow_->PositionChanged();
}

void TPropertiesFrame::MovePositionToPixel(int x)
{
    TTimelineGraph* graph = TimelineFrame->TimelineGraph;
    const double t = std::clamp(graph->XToSeconds(x), 0.0, graph->TimeMax());
    TVideoTime position = document_->Position;
    position.FrameRate = Duration().FrameRate;
    position.SetSeconds(t);
    position.ClampTo(Duration());
    document_->Position = position;
    // Read back from the clamped position instead of using t, so the marker stands where the film
    // position really is.
    graph->MarkerSeconds = position.GetSeconds();
    graph->update();
    workflow_->PositionChanged();
}

void TPropertiesFrame::TimelineFrameTimelineGraphMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (!DocumentOpen())
        return;
    TTimelineGraph* graph = TimelineFrame->TimelineGraph;
    // Tested before anything else, so a click on the time axis moves the position with any mouse
    // button and any curve type. The rest of the method needs a free curve.
    if (graph->InTimeAxisBand(pos)) {
        MovePositionToPixel(pos.x());
        return;
    }
    TAnimationObject* entry = FirstEntry();
    const int32_t shown = ShownProperty();
    if (!entry || !FreeCurveShown() || shown >= entry->PropertyCount())
        return;
    const int32_t i = graph->PointAt(pos);
    if (i >= 0) {
        if (button == Qt::LeftButton) {
            // Only the start of the drag is noted. The document changes on release, in
            // TimelineFrameTimelineGraphMouseUp.
            DraggingPoint = true;
            DragX = pos.x();
            DragY = pos.y();
            DragIndex = i;
        } else if (button == Qt::RightButton && i < entry->Property(shown).Curve.Count()) {
            BeginCurveEdit();
            TTimelineList& curve = entry->Property(shown).Curve;
            curve.Delete(i);
            // Any point can be deleted, the first and last included, so the ends are seen to
            // before the change is recorded.
            curve.EnsureEnds();
            CommitCurveEdit();
            ShowObjectCurve();
        }
        return;
    }
    // The zero check protects the division by the duration below.
    if (button != Qt::LeftButton || Duration().IsZero())
        return;
    const int32_t j = graph->ValueLineAt(pos);
    if (j < 0)
        return;
    // The graph counts in seconds, the curve in fractions of the film: a click at 3 s in a 12 s
    // film inserts a point at 0.25. The value stays in percent.
    const double x = graph->TimeVector[size_t(j)] / Duration().GetSeconds();
    const double y = graph->PropVector[size_t(j)];
    BeginCurveEdit();
    entry->Property(shown).Curve.InsertSorted(std::clamp(x, 0.0, 1.0), y);
    CommitCurveEdit();
    ShowObjectCurve();
    // The pointer now stands on the new point, so it shows the cursor for moving without waiting
    // for a mouse move.
    graph->setCursor(ScreenCursor(PointCursor));
}

void TPropertiesFrame::TimelineFrameTimelineGraphMouseMove(QPoint pos)
{
    TTimelineGraph* graph = TimelineFrame->TimelineGraph;
    if (DraggingPoint) {
        DragPoint(pos.x(), pos.y());
        return;
    }
    if (!DocumentOpen() || !FirstEntry() || !FreeCurveShown()) {
        graph->unsetCursor();
        return;
    }
    if (graph->PointAt(pos) >= 0)
        graph->setCursor(ScreenCursor(PointCursor));
    else if (graph->ValueLineAt(pos) >= 0)
        graph->setCursor(ScreenCursor(AddPointCursor));
    else
        graph->unsetCursor();
}

// Moves the point in the graph's vectors only. The document keeps the old curve during the drag,
// which lets the release compare the two and record one step.
void TPropertiesFrame::DragPoint(int x, int y)
{
    TTimelineGraph* graph = TimelineFrame->TimelineGraph;
    std::vector<double>& times = graph->TimeEditVector;
    std::vector<double>& values = graph->PropEditVector;
    const int32_t n = int32_t(std::min(times.size(), values.size()));
    if (DragIndex < 0 || DragIndex >= n)
        return;
    const TVideoTime& duration = Duration();
    const double end = duration.GetSeconds();
    const size_t i = size_t(DragIndex);
    double t = graph->XToSeconds(x);
    // The first point stays at 0 and the last at the film's end, so only their values can be
    // dragged.
    if (DragIndex == 0) {
        t = 0;
    } else if (DragIndex == n - 1) {
        t = end;
    } else {
        // Between the neighbours, one frame away from each.
        const double low = AddOneFrame(duration, times[i - 1]);
        const double high = SubtractOneFrame(duration, times[i + 1]);
        // At 25 frames a second with neighbours at 1.00 s and 1.20 s, the point stays between 1.04
        // s and 1.16 s. If the neighbours are less than two frames apart, low exceeds high. This
        // form then yields high, whereas std::clamp would be undefined.
        t = std::min(std::max(t, low), high);
    }
    t = std::clamp(t, 0.0, end);
    SnapSecondsToFrames(t, duration);
    // Clamped again because snapping to a frame can shift the time.
    times[i] = std::clamp(t, 0.0, end);
    values[i] = std::clamp(graph->YToPercent(y), 0.0, 100.0);
    graph->update();
}

void TPropertiesFrame::TimelineFrameTimelineGraphMouseUp(Qt::MouseButton button, QPoint pos)
{
    if (!DraggingPoint)
        return;
    // Releasing another button also ends the drag, but leaves the point where the last move put
    // it.
    if (button == Qt::LeftButton)
        DragPoint(pos.x(), pos.y());
    // Cleared before the checks below, so the drag ends even when they return early.
    DraggingPoint = false;
    TAnimationObject* entry = FirstEntry();
    TTimelineGraph* graph = TimelineFrame->TimelineGraph;
    const int32_t shown = ShownProperty();
    if (!DocumentOpen() || !entry || shown >= entry->PropertyCount() || DragIndex < 0 ||
        size_t(DragIndex) >= graph->TimeEditVector.size())
        return;
    TTimelineList& curve = entry->Property(shown).Curve;
    const double end = Duration().GetSeconds();
    const double x = end > 0 ? graph->TimeEditVector[size_t(DragIndex)] / end : 0.0;
    const double y = graph->PropEditVector[size_t(DragIndex)];
    // A click that did not move the point changes nothing and records nothing.
    if (DragIndex < curve.Count() && (curve[DragIndex].X != x || curve[DragIndex].Y != y)) {
        BeginCurveEdit();
        curve.SetPoint(DragIndex, x, y);
        CommitCurveEdit();
    }
    // Redraws from the document, which also discards the dragged preview if nothing was recorded.
    ShowObjectCurve();
}

// Call with an open document and before touching the curve. CommitCurveEdit needs this copy as the
// state to return to on undo.
void TPropertiesFrame::BeginCurveEdit()
{
    editSnapshot_ = document_->List;
}

void TPropertiesFrame::CommitCurveEdit()
{
    const TAnimationObject* first = FirstEntry();
    const int32_t shown = ShownProperty();
    // The others receive the leader's whole property before recording, so that one undo step
    // covers all picked objects.
    if (first && shown < first->PropertyCount())
        for (int32_t i = 1; i < Objects.Count(); ++i) {
            TAnimationObject* e = document_->List.FindById(Objects.GetObject(i).GetId());
            // The test against first avoids assigning an entry to itself if the same id was picked
            // twice.
            if (e && e != first && shown < e->PropertyCount())
                e->Property(shown).Assign(first->Property(shown));
        }
    workflow_->RecordObjectsChange(editSnapshot_, document_->List, document_->Settings);
    editSnapshot_.Clear();
}

void TPropertiesFrame::RangeMoved(int32_t position, bool start)
{
    if (UpdatingRange || !DocumentOpen())
        return;
    const int32_t shown = ShownProperty();
    const double fraction = double(position) / TimelineFrame->RangeSlider->Maximum();
    for (int32_t i = 0; i < Objects.Count(); ++i) {
        TAnimationObject* e = document_->List.FindById(Objects.GetObject(i).GetId());
        if (!e || shown >= e->PropertyCount())
            continue;
        // Taken once per drag, before the first write, so many small moves end up as one undo
        // step. It sits inside the loop so that a drag that reaches no entry leaves nothing to
        // record.
        if (!SnapshotTaken) {
            UndoSnapshot = document_->List;
            SnapshotTaken = true;
        }
        TAnimationProperty& p = e->Property(shown);
        (start ? p.Start : p.End) = fraction;
    }
    ShowObjectCurve();
}

void TPropertiesFrame::TimelineFrameRangeSliderMinPosChange(int32_t position) { RangeMoved(position, true); }

void TPropertiesFrame::TimelineFrameRangeSliderMaxPosChange(int32_t position) { RangeMoved(position, false); }

void TPropertiesFrame::TimelineFrameRangeSliderChange()
{
    // Without a snapshot no entry was changed, so there is nothing to record. The flag is cleared
    // in either case, so that the next drag takes a new copy.
    if (SnapshotTaken && DocumentOpen()) {
        workflow_->RecordObjectsChange(UndoSnapshot, document_->List, document_->Settings);
        workflow_->PositionChanged();
    }
    SnapshotTaken = false;
    UndoSnapshot.Clear();
}

void TPropertiesFrame::FrameResize()
{
    if (!DocumentOpen())
        return;
    UpdateControls();
    ShowTimeline();
}
