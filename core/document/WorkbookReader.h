#pragma once
// Reading an Excel workbook through the workbook reader program: the program
// is started beside the running one (never looked up through PATH, no shell,
// the workbook's path a plain argument), bounded in time and in the size of
// its answer, and everything it writes is checked before it is used. A crash,
// a non-zero exit, a timeout or a malformed answer is an error, never the
// caller's crash.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/document/WorkbookStream.h"

struct TWorkbookReaderSettings {
    // The reader program; empty: "OrmelindWorkbookReader" in the running program's folder.
    std::string Program;
    int TimeoutMs = 120000;
    int64_t MaxAnswerBytes = int64_t(128) << 20;
};
// The process-wide settings (tests point them at a program of their own).
TWorkbookReaderSettings& WorkbookReaderSettings();
std::string WorkbookReaderProgram();

// Reads the workbook at path. keepGoing is called every few hundredths of a
// second while the reader runs; when it returns false the reader is killed
// and the result is empty. Throws std::runtime_error with the reason when the
// workbook cannot be read.
std::optional<workbook::TWorkbook> ReadWorkbook(const std::string& path, const std::function<bool()>& keepGoing = {});
