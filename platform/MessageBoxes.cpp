#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

void TQtMessageBoxes::Show(TMessageKind kind, const std::string& caption, const std::string& text)
{
    QMessageBox box(kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void THeadlessMessageBoxes::Show(TMessageKind kind, const std::string& caption, const std::string& text)
{
    Shown.push_back({kind, caption, text});
}
