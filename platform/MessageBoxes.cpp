#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/WorkWindows.h"

namespace {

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

TMessageAnswer ClosedAnswer(TMessageButtons buttons)
{
    switch (buttons) {
    case TMessageButtons::Ok: return TMessageAnswer::Ok;
    case TMessageButtons::YesNo: return TMessageAnswer::No;
    case TMessageButtons::OkCancel:
    case TMessageButtons::YesNoCancel: break;
    }
    return TMessageAnswer::Cancel;
}

TMessageAnswer TMessageBoxes::Ask(TMessageKind kind, const std::string& caption, const std::string& text,
                                 TMessageButtons buttons)
{
    Show(kind, caption, text);
    return ClosedAnswer(buttons);
}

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
    if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (buttons == TMessageButtons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Ok: return TMessageAnswer::Ok;
    case QMessageBox::Yes: return TMessageAnswer::Yes;
    case QMessageBox::No: return TMessageAnswer::No;
    case QMessageBox::Cancel: return TMessageAnswer::Cancel;
    default: break;
    }
    return ClosedAnswer(buttons);
}

void THeadlessMessageBoxes::Show(TMessageKind kind, const std::string& caption, const std::string& text)
{
    Shown.push_back({kind, caption, text, TMessageButtons::Ok});
}

TMessageAnswer THeadlessMessageBoxes::Ask(TMessageKind kind, const std::string& caption,
                                          const std::string& text, TMessageButtons buttons)
{
    Shown.push_back({kind, caption, text, buttons});
    if (Answers.empty())
        return ClosedAnswer(buttons);
    const TMessageAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
}
