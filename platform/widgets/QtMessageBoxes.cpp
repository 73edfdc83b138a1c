/*
 * Turns message kinds and button sets into a modal QMessageBox and its result back into a
 * TMessageAnswer. Ask looks up the owner window first, builds the box over it and blocks in exec
 * until the user answers. Show is the same path with a lone Ok button and its answer dropped.
 */
#include "platform/widgets/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/widgets/WorkWindows.h"

namespace {

// Information leaves the switch with values outside the enum, so an icon is returned in either
// case.
QMessageBox::Icon IconOf(TMessageKind kind)
{
    switch (kind) {
    case TMessageKind::Error: return QMessageBox::Critical;
    case TMessageKind::Warning: return QMessageBox::Warning;
    case TMessageKind::Question: return QMessageBox::Question;
    case TMessageKind::Information: break;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButtons ButtonsOf(TMessageButtons buttons)
{
    switch (buttons) {
    case TMessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case TMessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case TMessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case TMessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

} // namespace

void TQtMessageBoxes::Show(TMessageKind kind, const std::string& caption, const std::string& text)
{
    Ask(kind, caption, text, TMessageButtons::Ok);
}

TMessageAnswer TQtMessageBoxes::Ask(TMessageKind kind, const std::string& caption, const std::string& text,
                                    TMessageButtons buttons)
{
    // While work runs the box belongs to its progress window, so it shows above it.
    QWidget* owner = platform::MessageBoxOwner();
    QMessageBox box(IconOf(kind), QString::fromStdString(caption), QString::fromStdString(text),
                    ButtonsOf(buttons), owner);
    // A box without this hint could open beneath an owner that stays on top, as the progress
    // window does.
    if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Esc or closing the box then answers No, as this pair has no Cancel.
    if (buttons == TMessageButtons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Ok: return TMessageAnswer::Ok;
    case QMessageBox::Yes: return TMessageAnswer::Yes;
    case QMessageBox::No: return TMessageAnswer::No;
    case QMessageBox::Cancel: return TMessageAnswer::Cancel;
    default: break;
    }
    // Reached when exec reports none of the four buttons; the answer then depends on the button
    // set.
    return ClosedAnswer(buttons);
}
