/*
 * Reads a title into the caller's buffer and then overrules it there; the comparison is exact, so
 * a differently cased title stays.
 */
#include "render/DocumentSettings.h"

#include <cstring>

#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"

void ReadDocumentColumnTitle(const LRecord& orderSettings, const char* field, const char* replaced,
                             const char* fallback, char out[kLTextSize]) {
  orderSettings.GetString(field, fallback, out);
  if (!out[0] || std::strcmp(out, replaced) == 0) LStrCopyN(out, fallback, kLTextSize);
}
