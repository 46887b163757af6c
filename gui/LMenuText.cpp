/*
 * Copies menu texts without their mnemonic marks, stopping at the buffer limit.
 */
#include "gui/LMenuText.h"

#include "foundation/LTypes.h"

namespace {

void CopyWithoutMnemonics(char* out, const char* text, bool bCutAtTab) {
  u64 n = 0;
  for (const char* p = text ? text : ""; *p && n < kLTextSize - 1; ++p) {
    if (bCutAtTab && *p == '\t') break;
    if (*p == '&') {
      // "&Open" gives "Open" and "A && B" gives "A & B"; a lone "&" at the end is dropped.
      if (p[1] != '&') continue;
      ++p;
    }
    out[n++] = *p;
  }
  out[n] = 0;
}

}  // namespace

void LRemoveMenuMnemonics(char* out, const char* text) {
  CopyWithoutMnemonics(out, text, /*bCutAtTab=*/false);
}

void LMenuTitleFromText(char* out, const char* text) {
  CopyWithoutMnemonics(out, text, /*bCutAtTab=*/true);
}
