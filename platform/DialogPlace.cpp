#include "platform/DialogPlace.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {
QPointer<QWidget> mainWindow;
}

void SetProgramMainWindow(QWidget* window) { mainWindow = window; }

QWidget* ProgramMainWindow() { return mainWindow.data(); }

void CentreOnMainWindow(QWidget* window)
{
    if (!window)
        return;
    window->ensurePolished();
    QSize size = window->size();
    if (!window->testAttribute(Qt::WA_Resized))
        size = window->sizeHint().expandedTo(window->minimumSize());
    const QWidget* over = mainWindow && mainWindow->isVisible() && !mainWindow->isMinimized() ? mainWindow.data() : nullptr;
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QPoint centre = over ? over->frameGeometry().center() : area.center();
    // The frame's size once it has been shown (a window manager's frame is not known
    // before); the frame's top left corner is what a move places.
    const QSize frame = window->frameGeometry().size().expandedTo(size);
    int x = centre.x() - frame.width() / 2;
    int y = centre.y() - frame.height() / 2;
    x = std::max(area.left(), std::min(x, area.right() + 1 - frame.width()));
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - frame.height()));
    window->move(x, y);
}

} // namespace platform
