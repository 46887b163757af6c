#pragma once

#include <string>

#include "foundation/LTypes.h"
#include "views/LGuiColor.h"

// A text as the frame's 260-byte fields keep it: at most 259 bytes, cut
// before a UTF-8 sequence that would not fit whole.
std::string LCutText(const char* text);

// A colour from 8-bit channels (each stored in both bytes of its 16-bit
// channel, so that the high byte reads the value back).
LRGBColor LRgb8(int r, int g, int b);
