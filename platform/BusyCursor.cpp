#include "platform/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {
namespace {

// Whether one override cursor of ours is on Qt's stack. Only that one entry is ever
// popped, so cursors pushed by others stay where they are.
bool overridePushed = false;
bool busyShown = false;

bool HaveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void ShowBusyCursor()
{
    busyShown = true;
    if (!HaveGuiApplication() || overridePushed)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    overridePushed = true;
}

void ShowDefaultCursor()
{
    busyShown = false;
    if (!overridePushed)
        return;
    overridePushed = false;
    if (HaveGuiApplication())
        QGuiApplication::restoreOverrideCursor();
}

bool BusyCursorShown() { return busyShown; }

} // namespace platform
