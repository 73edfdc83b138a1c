/*
 * Finds and runs outside programs for the tests and turns their output into values to compare.
 * RunTool() looks programs up through FindTool() and reports failure in its result; the two video
 * helpers at the end build on it. A missing checking tool fails the test or just prints a note,
 * depending on the CI variable, and CheckResultsWithCi() swaps that variable to observe either
 * outcome.
 */
#include "ExternalTools.h"

#include <gtest/gtest-spi.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// An absolute path is checked as it stands and never searched for; a bare name is looked up in
// PATH. An empty string means not found.
QString FindTool(const QString& program)
{
    if (QFileInfo(program).isAbsolute())
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

ToolResult RunTool(const QString& program, const QStringList& args, int timeoutMs)
{
    ToolResult r;
    const QString exe = FindTool(program);
    if (exe.isEmpty()) {
        r.Err = program + " not found";
        return r;
    }
    QProcess p;
    p.start(exe, args);
    // The limit applies to starting and to finishing separately, so a call can take up to twice
    // timeoutMs before it gives up.
    if (!p.waitForStarted(timeoutMs) || !p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        p.waitForFinished();
        r.Err = program + " did not finish";
        return r;
    }
    r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.Err = QString::fromLocal8Bit(p.readAllStandardError());
    // After a crash exitCode() has no meaning, so -1 stands in for it.
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// Just the exact text "true" counts; an unset variable or "1" does not.
bool CheckingToolsRequired()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

// Takes the caller's file and line so that the failure is shown at the test that needs the tool.
bool HaveCheckingTool(const QString& program, const char* file, int line)
{
    if (!FindTool(program).isEmpty())
        return true;
    if (CheckingToolsRequired())
        ADD_FAILURE_AT(file, line) << "checking tool " << program.toStdString()
                                   << " is not installed (scripts/setup.sh installs it)";
    else
        std::fprintf(stderr, "note: checking tool %s is not installed; its check is left out\n",
                     program.toLocal8Bit().constData());
    return false;
}

std::vector<testing::TestPartResult::Type> CheckResultsWithCi(const std::function<void()>& check,
                                                              const char* ci)
{
    // Kept apart from the value, because qgetenv() returns an empty array both for an unset and
    // for an empty variable.
    const bool hadCi = qEnvironmentVariableIsSet("CI");
    const QByteArray oldCi = qgetenv("CI");
    if (ci)
        qputenv("CI", ci);
    else
        qunsetenv("CI");
    testing::TestPartResultArray results;
    {
        // The inner block ends the interception before the results are read, so later failures
        // reach the real test again.
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        check();
    }
    if (hadCi)
        qputenv("CI", oldCi);
    else
        qunsetenv("CI");
    std::vector<testing::TestPartResult::Type> types;
    for (int n = 0; n < results.size(); ++n)
        types.push_back(results.GetTestPartResult(n).type());
    return types;
}

std::map<std::string, std::string> ProbeVideoStream(const QString& file)
{
    const ToolResult r = RunTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                             "-show_entries",
                                             "stream=codec_name,codec_tag_string,width,height,r_frame_rate,nb_read_frames",
                                             "-of", "default=nw=1", file});
    EXPECT_TRUE(r.Ok()) << r.Err.toStdString();
    std::map<std::string, std::string> values;
    for (const QString& line : r.Out.split('\n', Qt::SkipEmptyParts)) {
        // Splits at the first equals sign, so "width=1280" gives the key "width" and the value
        // "1280", and a value may itself contain the sign.
        const qsizetype eq = line.indexOf('=');
        values[line.left(eq).toStdString()] = line.mid(eq + 1).trimmed().toStdString();
    }
    return values;
}

QStringList FrameSums(const QString& file)
{
    const ToolResult r = RunTool("ffmpeg", {"-v", "error", "-i", file, "-f", "framemd5", "-"});
    EXPECT_TRUE(r.Ok()) << r.Err.toStdString();
    QStringList sums;
    // Lines starting with # are headers; in the others the checksum is the last field after a
    // comma.
    for (const QString& line : r.Out.split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith('#'))
            sums << line.section(',', -1).trimmed();
    return sums;
}
