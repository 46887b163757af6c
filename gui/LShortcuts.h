#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "gui/LKey.h"

// One row of a window's key table: the key (only its code is compared) and
// the command it sends.
struct LKeyToCommandMap {
  LKey key;
  u32 command = 0;
};

// The shortcut as a person on this desktop reads it: the modifiers in the
// order Ctrl (the Command key), Alt (Option), Shift, Meta (Control), each
// followed by "+", then the key: its character upper-cased, or its name
// ("Esc", "Backspace", "F5", "Left" ...; "Unknown" for a key without one).
// Shift is left out when the character already shows it (a shifted
// punctuation key names its shifted character). A code of modifiers only
// gives the modifiers without a key; code 0 gives "".
void MakeShortcutText(const LKey* key, LStringLong* out);
// The same into a 260-byte buffer, cut to 259 bytes.
void LMakeShortcutTextBuf(const LKey* key, char* out);
// Whether Shift changes the key's character (no keyboard-layout data is
// available here, so a character key's own character already tells).
bool IsShiftSignificant(const LKey* key);
// The character a key shows: its own, upper-cased; 0 for a key named by a
// virtual key.
u16 KeyDisplayChar(const LKey* key);
// The name of a virtual key (bits 24-31 of a code); "Unknown" when it has
// none.
const char* LKeyName(u32 virtualKey);
