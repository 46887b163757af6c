#pragma once

#include "foundation/LTypes.h"

// A key as the window layer sees it: the character (bits 0-15), the
// modifiers (Command 0x10000, Shift 0x20000, Option 0x80000, Control
// 0x100000) and, for keys without a character, a virtual key in bits 24-31.
// Caps Lock travels beside the code.
struct LKey {
  u32 code = 0;
  bool capsLock = false;
};

inline constexpr u32 kLKeyCommand = 0x10000;
inline constexpr u32 kLKeyShift = 0x20000;
inline constexpr u32 kLKeyOption = 0x80000;
inline constexpr u32 kLKeyControl = 0x100000;
inline constexpr u32 kLKeyModifierMask = 0x00FF0000;
inline constexpr u32 kLKeyEscape = 0x35000000;  // virtual key 53
