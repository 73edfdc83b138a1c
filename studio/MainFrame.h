#pragma once
// The base of the studio's three panes: a bordered panel under a caption bar,
// and maximising one pane over the window (the others hidden) and restoring it.
#include <QFrame>
#include <QList>

#include <cstdint>

class TCaptionFrame;

class TBaseFrame : public QFrame {
    Q_OBJECT
public:
    explicit TBaseFrame(QWidget* parent = nullptr);

    // The controls a maximised pane hides (the other panes and splitters);
    // the caption's buttons then maximise and restore over them.
    void SetOtherControls(const QList<QWidget*>& others) { others_ = others; }

    bool IsMaximized() const { return PaneState == 2; }
    void Maximize(const QList<QWidget*>& others);
    void Restore(const QList<QWidget*>& others);
    // Double-click on the caption: restore when maximised, else maximise.
    void CaptionFrameGradientLabelDblClick();

    QFrame* Panel;
    TCaptionFrame* CaptionFrame;
    // The contents below the caption.
    QWidget* Client;
    int32_t PaneState = 0;  // 0 normal, 2 maximised
    int32_t SavedWidth = 0;
    int32_t SavedHeight = 0;

signals:
    void Maximized();
    void Restored();

private:
    QList<QWidget*> others_;
};

// The base of the selection and preview panes.
class TBaseVertFrame : public TBaseFrame {
    Q_OBJECT
public:
    using TBaseFrame::TBaseFrame;
};
