#include "editor/MainForm.h"

#include <QApplication>

TOrmelindMainForm::TOrmelindMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("OrmelindMainForm");
    resize(750, 515);
}

void TOrmelindMainForm::UpdateMainCaption()
{
    setWindowTitle(ProductTitle);
    if (qApp)
        qApp->setApplicationDisplayName(ProductTitle);
}
