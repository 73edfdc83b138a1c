#pragma once
// Work over the rows of a picture split into bands, one band a thread. Each
// band writes only its own rows, so the result is the same with one core or
// many. An exception thrown in a band reaches the caller after every band ended.
#include <cstddef>
#include <cstdint>
#include <functional>

// The cores there are (at least 1).
int32_t AvailableCores();
// Calls work(y0, y1) for disjoint bands [y0, y1) covering 0..rows, on at most
// `threads` threads (0: every core); one band runs on the calling thread.
void ForEachRowBand(int32_t rows, int32_t threads, const std::function<void(int32_t y0, int32_t y1)>& work);
// Sets every byte of `rows` rows of `rowBytes` bytes each, stored one after the
// other from `data`, to value. A block of 4 MB and more is set in row bands on
// every core, which also touch its pages there first.
void FillRowBands(void* data, size_t rowBytes, int32_t rows, uint8_t value);
