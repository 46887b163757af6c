#pragma once

#include "foundation/LStringLongTemplate.h"

// Text put into a script as a string literal: in double quotes, with quotes,
// backslashes, line breaks, other control bytes and "<" escaped, so that no
// text (a record's, a request's) can end the string, the line or the
// surrounding <script> element.
void LWebAppendJsString(LStringLong* pOut, const char* szText);
