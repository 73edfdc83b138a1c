#pragma once
// A file could not be read or written; the message and FileName name it, so that
// whoever reports the error can tell the user which file it was.
#include <stdexcept>
#include <string>

namespace platform {

class FileError : public std::runtime_error {
public:
    FileError(const std::string& fileName, const std::string& what)
        : std::runtime_error(what + ": " + fileName), fileName_(fileName)
    {
    }
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
};

} // namespace platform
