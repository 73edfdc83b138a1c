#pragma once
// The left part of the property pane: which property is shown, which timing
// curve it follows, and the timeline's horizontal zoom.
#include <QFrame>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QToolButton;

class TPropertiesPanelFrame : public QFrame {
    Q_OBJECT
public:
    static constexpr int DefaultZoom = 30;
    static constexpr int ZoomStep = 10;

    explicit TPropertiesPanelFrame(QWidget* parent = nullptr);

    QLabel* PropertyLabel;
    QComboBox* PropertyBox;
    QLabel* ChronoLabel;
    QComboBox* ChronoBox;
    QCheckBox* FocusBox;  // hidden
    QToolButton* ZoomOutButton;
    QSlider* ZoomBar;
    QToolButton* ZoomInButton;
    QToolButton* FitInButton;

    // 1.5 ^ ((bar - 30) / 10): 1 at the default, 1.5 one step up.
    double ZoomFactor() const;
    void ZoomInButtonClick();
    void ZoomOutButtonClick();
    void FitInButtonClick();

signals:
    // The zoom bar moved (by the user or the buttons).
    void ZoomChanged();
};
