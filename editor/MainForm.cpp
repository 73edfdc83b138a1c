#include "editor/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>

#include "editor/EditorIni.h"

TNormalBounds NormalBounds;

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

void TOrmelindMainForm::TrackNormalBounds()
{
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QScreen* display = screen();
    if (!display)
        return;
    const QRect screenRect = display->geometry();
    const QRect bounds = geometry();
    if (bounds.width() >= screenRect.width() || bounds.height() >= screenRect.height())
        return;
    NormalBounds = {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
}

void TOrmelindMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    TrackNormalBounds();
}

void TOrmelindMainForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    TrackNormalBounds();
}

void TOrmelindMainForm::closeEvent(QCloseEvent* event)
{
    ShutDownProgram(*this);
    event->accept();
}
