#pragma once
// JPEG helpers of the movie's bitmap characters: the picture size read from the
// start-of-frame marker, and progressive JPEGs rewritten as baseline ones
// (players of old movie versions know only baseline JPEG data).
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class TJPEGError : public std::runtime_error {
public:
    explicit TJPEGError(const std::string& what) : std::runtime_error(what) {}
};

// Scans the markers for a baseline or extended start of frame (C0, C1) and
// takes its height and width. False (sizes untouched) when the data does not
// start with FF D8, ends first, or holds only a progressive frame.
bool ReadJPEGSize(std::span<const uint8_t> data, int32_t& width, int32_t& height);
// The same for a file; a file that cannot be opened finds nothing.
bool ReadJPEGSize(const std::string& fileName, int32_t& width, int32_t& height);

// The picture re-encoded as baseline JPEG without a new loss: the DCT
// coefficients are copied (a baseline picture comes out equivalent). Broken
// data and pictures above 65535 pixels a side or 2^28 pixels raise TJPEGError.
std::vector<uint8_t> JPEGToBaseline(std::span<const uint8_t> data, int32_t& width, int32_t& height);

// Whether the data is a progressive JPEG (its first frame marker is C2).
bool IsProgressiveJPEG(std::span<const uint8_t> data);
