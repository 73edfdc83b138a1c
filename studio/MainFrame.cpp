/*
 * Builds the bordered pane with its caption bar and switches it between normal and maximised. The
 * caption's buttons and a double-click on it all end in Maximize or Restore, which hide or show
 * the other controls, keep PaneState and the buttons in step, and emit a signal.
 */
#include "studio/MainFrame.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "studio/Captions.h"

TBaseFrame::TBaseFrame(QWidget* parent) : QFrame(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    Panel->setFrameShape(QFrame::Box);
    Panel->setLineWidth(1);
    outer->addWidget(Panel);
    auto* inner = new QVBoxLayout(Panel);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(0);
    CaptionFrame = new TCaptionFrame(Panel);
    inner->addWidget(CaptionFrame);
    Client = new QWidget(Panel);
    Client->setObjectName("Client");
    inner->addWidget(Client, 1);
    // The list is read at the click, so SetOtherControls may be called after construction.
    connect(CaptionFrame->MaximizeButton, &QToolButton::clicked, this, [this] { Maximize(others_); });
    connect(CaptionFrame->RestoreButton, &QToolButton::clicked, this, [this] { Restore(others_); });
    connect(CaptionFrame->GradientLabel, &TGradientLabel::DoubleClicked, this,
            &TBaseFrame::CaptionFrameGradientLabelDblClick);
}

void TBaseFrame::Maximize(const QList<QWidget*>& others)
{
    for (QWidget* w : others)
        w->hide();
    SavedWidth = width();
    SavedHeight = height();
    // With the button off, a second click cannot save the maximised size over the normal one.
    CaptionFrame->MaximizeButton->setEnabled(false);
    CaptionFrame->RestoreButton->setEnabled(true);
    PaneState = 2;
    emit Maximized();
}

void TBaseFrame::Restore(const QList<QWidget*>& others)
{
    // Needs an earlier Maximize, since the saved size starts at 0 x 0.
    resize(SavedWidth, SavedHeight);
    for (QWidget* w : others)
        w->show();
    CaptionFrame->MaximizeButton->setEnabled(true);
    CaptionFrame->RestoreButton->setEnabled(false);
    PaneState = 0;
    emit Restored();
}

void TBaseFrame::CaptionFrameGradientLabelDblClick()
{
    // Clicking the button takes the same path as the user, with the pane's own list of others.
    if (IsMaximized())
        CaptionFrame->RestoreButton->click();
    else
        CaptionFrame->MaximizeButton->click();
}
