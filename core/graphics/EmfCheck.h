#pragma once
// The checks an enhanced metafile passes before the converter (libemf2svg)
// sees it: the converter trusts the file's lengths and offsets and reads past
// its buffer for a lying header (a description string that starts at the end,
// a total length beyond the data) or a record that runs past the end.
#include <cstdint>
#include <vector>

// Whether the bytes are an enhanced metafile whose header, description and
// record chain (each record a multiple of 4 bytes, at least 8, inside the
// file's stated length, ending with the end-of-file record) lie inside the data.
bool IsWellFormedEmf(const std::vector<uint8_t>& bytes);
