/*
 * Lays out two arrow buttons without a gap and relays their clicks as the widget's own signals,
 * leaving the value to the listener.
 */
#include "platform/widgets/SpinButton.h"

#include <QBoxLayout>
#include <QToolButton>

namespace {

QToolButton* Arrow(QWidget* parent, Qt::ArrowType type, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(type);
    // A held button emits clicked repeatedly, and each click is relayed as one more step.
    b->setAutoRepeat(true);
    // Clicking an arrow leaves the keyboard focus in the field beside it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}

} // namespace

TSpinButton::TSpinButton(QWidget* parent, Qt::Orientation orientation) : QWidget(parent)
{
    const bool vertical = orientation == Qt::Vertical;
    // RightToLeft puts the first widget added, UpButton, on the right, so one adding order serves
    // both orientations.
    auto* layout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::RightToLeft, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    UpButton = Arrow(this, vertical ? Qt::UpArrow : Qt::RightArrow, "UpButton");
    DownButton = Arrow(this, vertical ? Qt::DownArrow : Qt::LeftArrow, "DownButton");
    layout->addWidget(UpButton);
    layout->addWidget(DownButton);
    connect(UpButton, &QToolButton::clicked, this, &TSpinButton::UpClicked);
    connect(DownButton, &QToolButton::clicked, this, &TSpinButton::DownClicked);
}
