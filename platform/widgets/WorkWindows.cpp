/*
 * Places and stacks top-level windows that stay usable during work, and finds the window a message
 * box should belong to. ShowAboveOwner stamps a rising number on the window it shows, and
 * MessageBoxOwner compares those numbers among the registered windows that are visible.
 * PlaceBeside and KeepOnScreen measure with the frame but resize by the inner size, so both carry
 * the border difference along.
 */
#include "platform/widgets/WorkWindows.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// The QPointers turn null when their widget is destroyed, so no call to unregister is needed; the
// next RegisterWorkWindow drops the null entries.
std::vector<QPointer<QWidget>>& WorkWindows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

// The window the shown window has to stay above and usable with.
QWidget* StackingParent(QWidget* window, QWidget* owner)
{
    // An open modal dialog wins over the owner, because it would block a window that is not
    // stacked on it. The comparison with window keeps a dialog from becoming its own parent.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window && modal->isVisible())
        return modal->window();
    return owner ? owner->window() : nullptr;
}

} // namespace

void CentreOn(QWidget* window, const QWidget* host)
{
    QRect area = window->geometry();
    area.moveCenter(host->geometry().center());
    window->setGeometry(area);
}

void PlaceBeside(QWidget* window, const QWidget* host, int minWidth)
{
    if (!window || !host)
        return;
    QScreen* screen = host->screen() ? host->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect beside = host->frameGeometry();
    // The frame adds its borders around the window's own size (none before a first show).
    const QRect frame = window->frameGeometry();
    const int extraW = frame.width() - window->width(), extraH = frame.height() - window->height();
    const int gap = 4;
    // QRect::right() is the last pixel inside. With a screen of 0 to 1919 and a host frame of 200
    // to 1199, the right has 1919 - 1203 = 716 pixels and the left 196, so a frame 700 wide goes
    // to x = 1204.
    const int roomRight = area.right() - (beside.right() + gap);
    const int roomLeft = (beside.left() - gap) - area.left();
    int width = frame.width();
    int x = 0;
    if (width <= roomRight) {
        x = beside.right() + 1 + gap;
    } else if (width <= roomLeft) {
        // The last frame pixel then lies just before the gap at the host's left edge.
        x = beside.left() - gap - width;
    } else if (std::max(roomRight, roomLeft) >= minWidth + extraW) {
        // minWidth is an inner width, so the borders are added for the test. In the example above
        // a frame 800 wide is cut to 716 if minWidth plus borders fits in that.
        width = std::max(roomRight, roomLeft);
        x = roomRight >= roomLeft ? beside.right() + 1 + gap : beside.left() - gap - width;
        window->resize(width - extraW, window->height());
    } else {
        CentreOn(window, host);
        KeepOnScreen(window);
        return;
    }
    const int height = std::min(frame.height(), area.height());
    if (height != frame.height())
        window->resize(window->width(), height - extraH);
    // Lines the tops up, unless the window would then run past the bottom of the screen.
    const int y = std::clamp(beside.top(), area.top(), std::max(area.top(), area.bottom() + 1 - height));
    // move() places the frame's top left corner.
    window->move(x, y);
}

void KeepOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    const QSize inner = window->size();
    // A window larger than the screen is shrunk to it first.
    const int extraW = frame.width() - inner.width(), extraH = frame.height() - inner.height();
    if (frame.width() > area.width() || frame.height() > area.height()) {
        window->resize(std::min(inner.width(), area.width() - extraW),
                       std::min(inner.height(), area.height() - extraH));
        // Read again because a minimum size can keep the window larger than asked.
        frame = window->frameGeometry();
    }
    QPoint topLeft = frame.topLeft();
    // std::clamp needs ordered bounds. The max keeps them so when the frame is still too wide, and
    // the left edge then stays on the screen.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    if (topLeft != frame.topLeft())
        window->move(window->pos() + (topLeft - frame.topLeft()));
}

void ShowAboveOwner(QWidget* window, QWidget* owner, bool centre)
{
    if (!window)
        return;
    QWidget* above = StackingParent(window, owner);
    if (above == window)
        above = nullptr;
    static long long shown = 0;
    // MessageBoxOwner reads this number; a window shown again gets a higher one and counts as
    // topmost.
    window->setProperty("workShownOrder", ++shown);
    if (centre && above)
        CentreOn(window, above);
    // Forces the native window into being, since windowHandle() can be null before that and the
    // transient parent should be set before the window appears.
    window->winId();
    if (QWindow* handle = window->windowHandle()) {
        QWindow* parentHandle = above ? above->windowHandle() : nullptr;
        if (handle->transientParent() != parentHandle)
            handle->setTransientParent(parentHandle);
    }
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    // Comes after showing, because before a first show the frame has no borders to measure.
    KeepOnScreen(window);
    window->raise();
    window->activateWindow();
}

void RegisterWorkWindow(QWidget* window)
{
    auto& windows = WorkWindows();
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
                  windows.end());
    if (window && std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.emplace_back(window);
}

QWidget* MessageBoxOwner()
{
    // The last one shown lies on top; a film's progress can show above a drawing's.
    QWidget* top = nullptr;
    // Registered but hidden windows are passed over. With a drawing's window stamped 3 and a
    // film's stamped 4, the film's owns the box until it is hidden.
    for (const QPointer<QWidget>& w : WorkWindows())
        if (w && w->isVisible() && (!top || w->property("workShownOrder").toLongLong() >
                                                 top->property("workShownOrder").toLongLong()))
            top = w;
    if (top)
        return top;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace platform
