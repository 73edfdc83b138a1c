#pragma once
// The AVI video tag table of the installed FFmpeg: which encoder writes the
// stream a four-character handler code names.
#include <cstdint>
#include <string>

// The name of an installed encoder for the handler code (first character in
// the low byte, letter case as stored); empty when the table has no codec for
// the code or no encoder for that codec is installed.
std::string AviEncoderForHandler(uint32_t fccHandler);
// The handler code the table gives an encoder's codec (0 when none).
uint32_t AviHandlerForEncoder(const std::string& encoderName);
