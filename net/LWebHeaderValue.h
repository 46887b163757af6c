#pragma once

#include "foundation/LTypes.h"

// Reply header values never carry a line break: a value taken from a file
// name, a setting or a request could otherwise end the header and add its own.

// Copies text into out (size bytes, terminated), leaving out CR, LF and every
// other control byte, and turning '"' into '\'' so that the value also fits
// between quotes.
void LWebCleanHeaderValue(char* out, const char* szText, u64 size);
// True when the text holds no control byte (CR, LF, NUL-free by definition).
[[nodiscard]] bool LWebIsCleanHeaderValue(const char* szText);
