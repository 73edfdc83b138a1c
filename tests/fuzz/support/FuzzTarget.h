#pragma once
// What every fuzz target shares. A target is one small file in tests/fuzz:
//
//     #include "tests/fuzz/support/FuzzTarget.h"
//     ORMELIND_FUZZ_TARGET(data) { DecodePicture(data, "fuzz"); }
//
// and one line in tests/fuzz/CMakeLists.txt: ormelind_fuzz_target(fuzz_NAME NAMEFuzz.cpp).
// `data` is the input as a QByteArray (no copy). An error that a reader raises for bad
// input (any std::exception but std::bad_alloc) is the expected end of an input; a
// crash, a sanitizer report, an exception of another kind, running out of memory or
// time is a finding. Seeds go in tests/fuzz/corpus/fuzz_NAME/, inputs that once failed
// in tests/fuzz/regressions/fuzz_NAME/; the normal test run replays both.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Runs one input through the target's body, ending it quietly at an expected error.
void RunOne(const uint8_t* bytes, size_t size, void (*body)(const QByteArray&));

// For readers that take a file name: the input written to a file of that name (with
// its extension, which some readers go by) in a folder of this process, replaced on
// each call. Returns the path.
std::string InputFile(const QByteArray& data, const std::string& fileName);
// The folder of InputFile, ending in '/' (for readers that take a data folder).
const std::string& InputFolder();

} // namespace fuzz

#define ORMELIND_FUZZ_TARGET(data)                                                       \
    static void OrmelindFuzzBody(const QByteArray& data);                                \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)             \
    {                                                                                    \
        fuzz::RunOne(bytes, size, OrmelindFuzzBody);                                     \
        return 0;                                                                        \
    }                                                                                    \
    static void OrmelindFuzzBody(const QByteArray& data)
