/*
 * Decides whether typed text is a number, either in the business's own format or in a plain form
 * with a point. Both checks scan the text once and stop at the first character that does not fit.
 */
#include "webaccess/NumberChecks.h"

#include <cstring>

#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTextRoutines.h"

bool NormalizeNumberText(const LProfileNumberFormat* pFormat, char text[kLTextSize]) {
  const char decimal = pFormat->DecimalSymbol[0];
  const char thousands = pFormat->ThousandsSymbol[0];
  char kept[kLTextSize];
  u64 n = 0;
  bool bMarkSeen = false;
  for (const char* p = text; *p != 0 && n + 1 < sizeof kept; ++p) {
    const char c = *p;
    // With ',' for thousands and '.' as decimal symbol, "1,234.50" becomes "1234.50" and "-5" is
    // refused.
    if (!bMarkSeen && (c == '.' || c == decimal)) {
      bMarkSeen = true;
      kept[n++] = c;
      continue;
    }
    if (thousands != 0 && c == thousands) continue;
    if (c >= '0' && c <= '9') {
      kept[n++] = c;
      continue;
    }
    return false;
  }
  kept[n] = 0;
  LStrCopyN(text, kept, kLTextSize);
  return true;
}

bool IsNumericText(const char* text) {
  if (text == nullptr) return false;
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '-' || *text == '+') ++text;
  // A sign with nothing after it is not a number.
  if (*text == 0) return false;
  int dots = 0;
  for (; *text != 0; ++text) {
    if (*text == '.') {
      if (++dots > 1) return false;
      continue;
    }
    if (*text < '0' || *text > '9') return false;
  }
  return true;
}
