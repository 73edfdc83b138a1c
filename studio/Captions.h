#pragma once
// The caption bar of a studio pane: a bold title on a gradient from the
// button-shadow colour to the button-face colour, and the Maximize and
// Restore buttons at its right end.
#include <QFrame>
#include <QLabel>

class QToolButton;

// A label that paints its text over a horizontal gradient.
class TGradientLabel : public QLabel {
    Q_OBJECT
public:
    explicit TGradientLabel(QWidget* parent = nullptr);

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TCaptionFrame : public QFrame {
    Q_OBJECT
public:
    explicit TCaptionFrame(QWidget* parent = nullptr);

    QFrame* Panel;
    TGradientLabel* GradientLabel;
    QToolButton* MaximizeButton;
    QToolButton* RestoreButton;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FrameResize();
};
