#pragma once
// Running the outside programs that check our output (picture decoders and
// the like). scripts/setup.sh installs every one of them, so in CI (CI=true) a
// missing program fails the test; elsewhere the test skips with a clear message.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct ToolResult {
    int ExitCode = -1;
    QString Out;
    QString Err;
    bool Ok() const { return ExitCode == 0; }
};

// The program's path on PATH (or the path itself when absolute), empty when missing.
QString FindTool(const QString& program);
ToolResult RunTool(const QString& program, const QStringList& args, int timeoutMs = 60000);
// ffprobe's count of the first video stream's frames with its codec name and tag, size
// and rate, as "key" -> value (codec_name, codec_tag_string, width, height,
// r_frame_rate, nb_read_frames). A failing run fails the test and gives what was read.
std::map<std::string, std::string> ProbeVideoStream(const QString& file);
// The MD5 sum of every decoded frame of the film's video, in order (ffmpeg's framemd5).
QStringList FrameSums(const QString& file);
// Whether the checks must run: true in CI.
bool CheckingToolsRequired();

// Ends the test when the program is missing: a failure in CI, a skip elsewhere.
#define REQUIRE_TOOL(program)                                                            \
    do {                                                                                 \
        if (FindTool(program).isEmpty()) {                                               \
            if (CheckingToolsRequired())                                                 \
                FAIL() << "checking tool " << QString(program).toStdString()             \
                       << " is not installed (scripts/setup.sh installs it)";            \
            GTEST_SKIP() << "checking tool " << QString(program).toStdString()           \
                         << " is not installed (scripts/setup.sh installs it)";          \
        }                                                                                \
    } while (0)

// For a check in the middle of a test: whether the program is there. A missing
// one leaves the check out, and in CI that is a failure of the test.
#define HAVE_TOOL(program) HaveCheckingTool(program, __FILE__, __LINE__)
bool HaveCheckingTool(const QString& program, const char* file, int line);

// What a tool check reports when run with the CI variable set as given (nullptr:
// unset), for testing the checks themselves; the variable is restored afterwards.
std::vector<testing::TestPartResult::Type> CheckResultsWithCi(const std::function<void()>& check,
                                                              const char* ci);
