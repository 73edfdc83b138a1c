#pragma once
// Opening the builder's source files: every reader goes through these, so a
// missing source names its file and the script that fetches it.
#include <string>

// Raises std::runtime_error naming the file when it is absent.
void RequireFile(const std::string& path);

// The whole file as bytes; raises std::runtime_error naming the file when it
// is absent or cannot be read.
std::string ReadSourceBytes(const std::string& path);
