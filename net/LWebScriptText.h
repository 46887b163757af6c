#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Text placed inside the JavaScript of a page or of an AJAX answer. A text
// taken from a record, a request or a setting goes through this escape before
// it sits between quotes in a script: quotes, backslash, line breaks and every
// other control byte become escapes, and "</" becomes "<\/" so that no text
// can close the script element it stands in. The result fits between single
// or double quotes alike.
void LWebAppendScriptString(LStringLong* pOut, const char* szText);

// Text-area content: only "&", "<", ">" and the double quote are escaped, so
// that a value with line breaks and apostrophes comes back unchanged.
void LWebAppendTextAreaEscaped(LStringLong* pOut, const char* szText);
