#include "studio/StudioForm.h"

#include <QApplication>

TOrmelindStudioForm::TOrmelindStudioForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("OrmelindStudioForm");
    resize(849, 493);
}

void TOrmelindStudioForm::UpdateCaption()
{
    setWindowTitle(StudioProductTitle);
    if (qApp)
        qApp->setApplicationDisplayName(StudioProductTitle);
}
