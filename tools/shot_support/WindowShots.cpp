/*
 * Takes pictures of windows and writes them as PNG files. Grab and GrabScreen first let pending
 * events run, then hand their pixmap to Save, which reports the outcome and keeps a failure in
 * failed_ for good. Shoot reaches Grab through a timer.
 */
#include "tools/shot_support/WindowShots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// Several rounds, because handling one event can post others, such as a repaint after a layout
// change.
void SettleEvents()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace

TWindowShots::TWindowShots(const char* tool, const char* folder)
    : tool_(tool), folder_(QFileInfo(QString::fromLocal8Bit(folder)).absoluteFilePath())
{
    QDir().mkpath(folder_);
}

bool TWindowShots::Save(const QPixmap& shot, const QString& name)
{
    const QString file = folder_ + "/" + name + ".png";
    const bool saved = shot.save(file);
    failed_ = failed_ || !saved;
    std::printf("%s: %s %s\n", tool_, qPrintable(file), saved ? "saved" : "NOT saved");
    return saved;
}

bool TWindowShots::Grab(QWidget* window, const QString& name)
{
    SettleEvents();
    return Save(window->grab(), name);
}

bool TWindowShots::GrabScreen(const QString& name, QWidget* frameOf)
{
    SettleEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!frameOf)
        return Save(screen->grabWindow(0), name);
    const QRect frame = frameOf->frameGeometry();
    return Save(screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()), name);
}

void TWindowShots::Shoot(QDialog& dialog, const QString& name, const std::function<void()>& run,
                         const std::function<void()>& steps, int delayMs)
{
    // Armed before run, which blocks in the dialog's own event loop; the timer fires inside that
    // loop, and done ends it so that run can return.
    QTimer::singleShot(delayMs, &dialog, [this, &dialog, name, steps] {
        if (steps)
            steps();
        Grab(&dialog, name);
        dialog.done(2);
    });
    run();
}
