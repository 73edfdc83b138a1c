#pragma once
// The bars of the studio's panes: the zoom buttons, the selection and preview
// tool bars, and the preview's navigation (play buttons, time bar, time edit).
#include <QFrame>

class QCheckBox;
class QLabel;
class QSlider;
class QToolButton;
class TVideoTimeFrame;

// A bar filled by a panel.
class TToolBarFrame : public QFrame {
    Q_OBJECT
public:
    explicit TToolBarFrame(QWidget* parent = nullptr);
    QFrame* Panel;
};

class TZoomFrame : public QFrame {
    Q_OBJECT
public:
    explicit TZoomFrame(QWidget* parent = nullptr);
};

// Zoom out, zoom in, original size, fit (disabled until a document is shown).
class TMapZoomFrame : public TZoomFrame {
    Q_OBJECT
public:
    explicit TMapZoomFrame(QWidget* parent = nullptr);
    QToolButton* ZoomOutButton;
    QToolButton* ZoomInButton;
    QToolButton* OneToOneButton;
    QToolButton* FitInButton;
};

class TSelectionZoomFrame : public TMapZoomFrame {
    Q_OBJECT
public:
    using TMapZoomFrame::TMapZoomFrame;
};

class TPreviewZoomFrame : public TMapZoomFrame {
    Q_OBJECT
public:
    using TMapZoomFrame::TMapZoomFrame;
};

class TSelectionToolBarFrame : public TToolBarFrame {
    Q_OBJECT
public:
    explicit TSelectionToolBarFrame(QWidget* parent = nullptr);
    TSelectionZoomFrame* ZoomFrame;
};

class TPreviewToolBarFrame : public TToolBarFrame {
    Q_OBJECT
public:
    explicit TPreviewToolBarFrame(QWidget* parent = nullptr);
    QLabel* ProgressLabel;  // hidden until the preview renders
    TPreviewZoomFrame* ZoomFrame;
    QCheckBox* ActiveBox;
};

class TPreviewActionBaseFrame : public QFrame {
    Q_OBJECT
public:
    explicit TPreviewActionBaseFrame(QWidget* parent = nullptr);
};

// Play (a toggle), stop, skip backward and forward, one frame back and forward.
class TPreviewActionPanelFrame : public TPreviewActionBaseFrame {
    Q_OBJECT
public:
    explicit TPreviewActionPanelFrame(QWidget* parent = nullptr);
    QToolButton* PlayButton;
    QToolButton* StopButton;
    QToolButton* SkipBackwardButton;
    QToolButton* SkipForwardButton;
    QToolButton* ReverseButton;
    QToolButton* ForwardButton;
};

// The film position as 0..100.
class TPreviewActionScrollFrame : public TPreviewActionBaseFrame {
    Q_OBJECT
public:
    explicit TPreviewActionScrollFrame(QWidget* parent = nullptr);
    QSlider* TimeBar;
};

class TPreviewActionFrame : public TToolBarFrame {
    Q_OBJECT
public:
    explicit TPreviewActionFrame(QWidget* parent = nullptr);
    TPreviewActionPanelFrame* PanelFrame;
    TPreviewActionScrollFrame* ScrollFrame;
    TVideoTimeFrame* TimeFrame;
};
