/*
 * Builds the bars as nested Qt widgets whose parents own them, each bar being a horizontal row of
 * controls. The constructors create and arrange the controls but connect no signals; the pane that
 * holds a bar does that and switches the controls on. Buttons, time bar and time edit therefore
 * start disabled.
 */
#include "studio/PaneToolBars.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

#include "platform/widgets/SpinButton.h"
#include "studio/StandardBar.h"
#include "studio/VideoTimeEdit.h"

namespace {

// Handing w to the layout's constructor installs the row as w's layout, so later code can reach it
// through layout() and cast it to QHBoxLayout. Call it once per widget, as Qt refuses a second
// layout.
QHBoxLayout* Row(QWidget* w, int spacing = 2)
{
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QToolButton* SmallButton(QWidget* parent, const char* name, const char* picture, const char* hint)
{
    QToolButton* b = MakeStudioButton(parent, picture, hint, 22, 22);
    b->setObjectName(name);
    b->setEnabled(false);
    return b;
}

} // namespace

TToolBarFrame::TToolBarFrame(QWidget* parent) : QFrame(parent)
{
    auto* row = Row(this);
    // Two rows are nested: the outer one lets Panel fill the bar, the inner one takes the
    // controls. Derived bars add to Panel->layout(), which exists by the time their constructors
    // run.
    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    row->addWidget(Panel);
    // The bars are 24 pixels high: room for the 22-pixel buttons.
    Row(Panel, 4)->setContentsMargins(2, 1, 2, 1);
}

TZoomFrame::TZoomFrame(QWidget* parent) : QFrame(parent) { Row(this, 0); }

TMapZoomFrame::TMapZoomFrame(QWidget* parent) : TZoomFrame(parent)
{
    setObjectName("ZoomFrame");
    ZoomOutButton = SmallButton(this, "ZoomOutButton", "ZoomOutButton", "steScaleDown");
    ZoomInButton = SmallButton(this, "ZoomInButton", "ZoomInButton", "steScaleUp");
    OneToOneButton = SmallButton(this, "OneToOneButton", "OneToOneButton", "steOriginalSize");
    FitInButton = SmallButton(this, "FitInButton", "FitInButton", "steFit");
    // Without a picture the button would be blank, so it gets a text instead.
    if (FitInButton->icon().isNull())
        FitInButton->setText("[ ]");
}

TSelectionToolBarFrame::TSelectionToolBarFrame(QWidget* parent) : TToolBarFrame(parent)
{
    setObjectName("SelectionToolBarFrame");
    ZoomFrame = new TSelectionZoomFrame(Panel);
    Panel->layout()->addWidget(ZoomFrame);
    static_cast<QHBoxLayout*>(Panel->layout())->addStretch(1);
}

TPreviewToolBarFrame::TPreviewToolBarFrame(QWidget* parent) : TToolBarFrame(parent)
{
    setObjectName("PreviewToolBarFrame");
    auto* row = static_cast<QHBoxLayout*>(Panel->layout());
    ZoomFrame = new TPreviewZoomFrame(Panel);
    row->addWidget(ZoomFrame);
    // The stretch takes the spare width, which keeps the zoom buttons at the left and pushes the
    // progress label and the box to the right.
    row->addStretch(1);
    ProgressLabel = new QLabel("0%", Panel);
    ProgressLabel->setObjectName("ProgressLabel");
    ProgressLabel->hide();
    row->addWidget(ProgressLabel);
    ActiveBox = new QCheckBox("stePreviewActive", Panel);
    ActiveBox->setObjectName("ActiveBox");
    ActiveBox->setChecked(true);
    ActiveBox->setEnabled(false);
    row->addWidget(ActiveBox);
}

TPreviewActionBaseFrame::TPreviewActionBaseFrame(QWidget* parent) : QFrame(parent) { Row(this, 0); }

TPreviewActionPanelFrame::TPreviewActionPanelFrame(QWidget* parent) : TPreviewActionBaseFrame(parent)
{
    setObjectName("PanelFrame");
    PlayButton = SmallButton(this, "PlayButton", "ControlPlayButton", "stePlay");
    // The pane's click handler reads the checked state to tell a start from a stop.
    PlayButton->setCheckable(true);
    StopButton = SmallButton(this, "StopButton", "ControlStopButton", "steStop");
    SkipBackwardButton = SmallButton(this, "SkipBackwardButton", "ControlSkipBackwardButton", "steSkipBackward");
    SkipForwardButton = SmallButton(this, "SkipForwardButton", "ControlSkipForwardButton", "steSkipForward");
    ReverseButton = SmallButton(this, "ReverseButton", "ControlReverseButton", "steOneReverse");
    ForwardButton = SmallButton(this, "ForwardButton", "ControlForwardButton", "steOneForward");
}

TPreviewActionScrollFrame::TPreviewActionScrollFrame(QWidget* parent) : TPreviewActionBaseFrame(parent)
{
    setObjectName("ScrollFrame");
    TimeBar = new QSlider(Qt::Horizontal, this);
    TimeBar->setObjectName("TimeBar");
    // A starting range; the preview pane sets the maximum to the film's frame count when it shows
    // a position.
    TimeBar->setRange(0, 100);
    TimeBar->setPageStep(10);
    TimeBar->setTickPosition(QSlider::TicksBothSides);
    TimeBar->setTickInterval(10);
    // Neither a click nor the Tab key gives the bar the keyboard focus, so it stays where it was.
    TimeBar->setFocusPolicy(Qt::NoFocus);
    TimeBar->setEnabled(false);
    layout()->addWidget(TimeBar);
}

TPreviewActionFrame::TPreviewActionFrame(QWidget* parent) : TToolBarFrame(parent)
{
    setObjectName("PreviewActionFrame");
    auto* row = static_cast<QHBoxLayout*>(Panel->layout());
    PanelFrame = new TPreviewActionPanelFrame(Panel);
    ScrollFrame = new TPreviewActionScrollFrame(Panel);
    TimeFrame = new TVideoTimeFrame(Panel);
    TimeFrame->setObjectName("TimeFrame");
    // These two do not come from SmallButton, so they have to be disabled here.
    TimeFrame->Edit->setEnabled(false);
    TimeFrame->SpinButton->setEnabled(false);
    row->addWidget(PanelFrame);
    // With the only stretch factor in the row, the time bar takes the width the others leave.
    row->addWidget(ScrollFrame, 1);
    row->addWidget(TimeFrame);
}
