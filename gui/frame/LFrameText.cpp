/*
 * Cuts text to what the frame's fields hold and widens 8-bit colours to 16-bit channels.
 */
#include "gui/frame/LFrameText.h"

#include <cstring>

std::string LCutText(const char* text) {
  if (!text) return {};
  u64 length = std::strlen(text);
  if (length <= kLTextSize - 1) return std::string(text, length);
  length = kLTextSize - 1;
  // Back up to the start of a character.
  while (length > 0 && (u8(text[length]) & 0xC0) == 0x80) --length;
  return std::string(text, length);
}

LRGBColor LRgb8(int r, int g, int b) {
  // 238 (0xEE) times 257 is 61166 (0xEEEE).
  return LRGBColor{u16(r * 257), u16(g * 257), u16(b * 257)};
}
