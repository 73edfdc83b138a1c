#include "platform/widgets/DialogPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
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

namespace {

void Centre(QWidget* window)
{
    window->ensurePolished();
    // A layout that fixes the window's size sets it when it is activated.
    if (QLayout* layout = window->layout())
        layout->activate();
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

// Centres the window once more as it shows: a layout that fixes the window's
// size to its contents (or contents changed after the first centring) gives
// the real size only then, and the window is moved before it appears.
class TCentreOnShow : public QObject {
public:
    static constexpr const char* Name = "centreOnShow";
    explicit TCentreOnShow(QWidget* window) : QObject(window) { setObjectName(Name); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            watched->removeEventFilter(this);
            Centre(static_cast<QWidget*>(watched));
            deleteLater();
        }
        return false;
    }
};

} // namespace

void CentreOnMainWindow(QWidget* window)
{
    if (!window)
        return;
    Centre(window);
    if (!window->isVisible() && !window->findChild<QObject*>(TCentreOnShow::Name, Qt::FindDirectChildrenOnly)) {
        auto* again = new TCentreOnShow(window);
        window->installEventFilter(again);
    }
}

} // namespace platform
