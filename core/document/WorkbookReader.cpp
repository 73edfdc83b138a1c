/*
 * Runs a separate program on the workbook and collects what it writes to standard output.
 * ReadWorkbook finds the program through WorkbookReaderProgram, polls it until it ends, and
 * decodes the answer once the exit checks have passed. The early ways out of the polling call Stop
 * first.
 */
#include "core/document/WorkbookReader.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

#include "platform/ProgramPath.h"

namespace {

constexpr int PollMs = 40;

// Ends the reader for good: killed, and waited for, so no process is left behind.
void Stop(QProcess& reader)
{
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished(5000);
    }
}

} // namespace

TWorkbookReaderSettings& WorkbookReaderSettings()
{
    static TWorkbookReaderSettings settings;
    return settings;
}

// An empty result means that the running program's own path is unknown. ReadWorkbook reports that
// in the same way as a file that is not executable.
std::string WorkbookReaderProgram()
{
    if (!WorkbookReaderSettings().Program.empty())
        return WorkbookReaderSettings().Program;
    const std::string exe = platform::ProgramFilePath();
    if (exe.empty())
        return {};
    return QFileInfo(QString::fromStdString(exe)).absolutePath().toStdString() + "/OrmelindWorkbookReader";
}

std::optional<workbook::TWorkbook> ReadWorkbook(const std::string& path, const std::function<bool()>& keepGoing)
{
    const TWorkbookReaderSettings& settings = WorkbookReaderSettings();
    const std::string program = WorkbookReaderProgram();
    if (program.empty() || !QFileInfo(QString::fromStdString(program)).isExecutable())
        throw std::runtime_error("the workbook reader program is missing");
    QProcess reader;
    reader.setProgram(QString::fromStdString(program));
    reader.setArguments({QString::fromStdString(path)});
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(10000)) {
        Stop(reader);
        throw std::runtime_error("the workbook reader cannot be started");
    }
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // False means either no output within PollMs or the end of the reader, so the loop is left
        // only when the process is also no longer running.
        const bool more = reader.waitForReadyRead(PollMs);
        answer += reader.readAllStandardOutput();
        if (answer.size() > settings.MaxAnswerBytes) {
            Stop(reader);
            throw std::runtime_error("the workbook is too large to import");
        }
        if (!more && reader.state() == QProcess::NotRunning)
            break;
        // The time counts from the start, not from the last output, so a reader that keeps writing
        // is stopped too.
        if (clock.elapsed() > settings.TimeoutMs) {
            Stop(reader);
            throw std::runtime_error("reading the workbook took too long");
        }
        if (keepGoing && !keepGoing()) {
            Stop(reader);
            return std::nullopt;
        }
    }
    // Picks up output that arrived after the last read in the loop. The size is tested again
    // because this part has not been counted yet.
    answer += reader.readAllStandardOutput();
    if (answer.size() > settings.MaxAnswerBytes)
        throw std::runtime_error("the workbook is too large to import");
    // This test must come before the switch, since the exit code has a meaning only after a normal
    // exit.
    if (reader.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error("the workbook is damaged (its reader stopped)");
    switch (reader.exitCode()) {
    case 0:
        break;
    case 2:
        throw std::runtime_error("not an Excel workbook");
    default:
        throw std::runtime_error("the workbook cannot be read");
    }
    return workbook::Decode(std::string_view(answer.constData(), size_t(answer.size())));
}
