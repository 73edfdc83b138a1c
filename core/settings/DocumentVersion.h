#pragma once
// The version every map document is written with.
#include <cstdint>

inline int32_t GetDocumentVersion() { return 200; }
