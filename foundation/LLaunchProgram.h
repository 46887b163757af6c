#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Splits a program command line into the program's path and the rest. When
// the line begins with a double quote the path is the text up to the next
// double quote (the rest follows that quote); otherwise it is the text up to
// the first blank (the rest follows the blank). The path is cut to 259 bytes.
// False for an empty line or a lone quote.
[[nodiscard]] bool LSplitProgramPath(char path[kLTextSize], LStringLong* arguments, const char* commandLine);
