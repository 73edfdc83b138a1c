// Entry point of every test program: a QApplication (offscreen unless the caller
// chose a platform) so that widget tests and QPainter on QImage both work.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/widgets/ProgramChannel.h"
#include "platform/RuntimeFolder.h"

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::EnsureRuntimeFolder();
    QApplication app(argc, argv);
    // Programs started by a test listen on channels no running program uses.
    if (const char* ns = std::getenv("ORMELIND_CHANNEL_NAMESPACE"))
        platform::SetChannelNamespace(ns);
    else
        platform::SetChannelNamespace("ormelind-test-" + std::to_string(QCoreApplication::applicationPid()));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
