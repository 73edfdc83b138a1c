/*
 * Guards and loads the builder's input files: a path that is not a regular file stops the run with
 * a message naming the script to run, before anything tries to open it.
 */
#include "SourceFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

void RequireFile(const std::string& path)
{
    if (!std::filesystem::is_regular_file(path))
        throw std::runtime_error("source file missing: " + path + " (run tools/geodata_builder/fetch_sources.sh)");
}

std::string ReadSourceBytes(const std::string& path)
{
    RequireFile(path);
    // Binary mode keeps the bytes as stored, without newline translation.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("cannot read " + path);
    return bytes;
}
