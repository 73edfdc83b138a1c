#pragma once
// Running the outside programs that check our output (picture decoders and
// the like). A test skips with a clear message when a program is missing.
#include <QString>
#include <QStringList>

struct ToolResult {
    int ExitCode = -1;
    QString Out;
    QString Err;
    bool Ok() const { return ExitCode == 0; }
};

// The program's path on PATH (or the path itself when absolute), empty when missing.
QString FindTool(const QString& program);
ToolResult RunTool(const QString& program, const QStringList& args, int timeoutMs = 60000);

#define REQUIRE_TOOL(program)                                                        \
    do {                                                                             \
        if (FindTool(program).isEmpty())                                             \
            GTEST_SKIP() << "checking tool " << (program) << " is not installed "    \
                         << "(scripts/setup.sh installs it)";                        \
    } while (0)
