#pragma once
// Help requests of the Help buttons and F1: the help topic of a context number.
#include <cstdint>

void ShowHelpContext(int32_t context);
