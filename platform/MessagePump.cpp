/*
 * Runs pending Qt events, or does nothing without an application object.
 */
#include "platform/MessagePump.h"

#include <QCoreApplication>

void ProcessPendingMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
