#pragma once

#include "foundation/LTypes.h"

// Numbers as the program itself writes and reads them (data files, settings,
// journals, protocol fields): "." as the decimal point, no grouping, whatever
// the process's locale. Numbers a person reads or types go through the
// business's format (LLocaleNumbers.h), which builds on these. The layering
// check refuses the C library's locale-dependent conversions anywhere else.

// value with exactly `decimals` digits after the point, as "%.*f" writes it in
// the C locale (0 to 30 digits), cut to what fits in size bytes with the
// terminating zero. Returns the length written.
u64 LFormatFixedInvariant(char* out, u64 size, double value, i32 decimals);

// The shortest text that reads back as exactly value (LReadDoubleInvariant),
// cut and terminated as above.
u64 LFormatExactInvariant(char* out, u64 size, double value);

// Reads the number at the start of text as strtod does in the C locale:
// leading blanks and one sign may come first; digits, a "." fraction and an
// exponent are read; the rest is left. 0 when no number begins there.
// *pEnd (may be null) receives where the reading stopped (text itself when
// nothing was read).
double LLeadingDoubleInvariant(const char* text, const char** pEnd = nullptr);

// Reads a text that is one number and nothing else (blanks around allowed).
// False, *pValue untouched, otherwise.
[[nodiscard]] bool LReadDoubleInvariant(const char* text, double* pValue);

// One conversion of the C library's printf family ("%.2f", "%024.4Lf", "%g",
// built by the caller) of a floating value, formatted with this thread in the
// C numeric locale. The text formatter's engine hands its %e/%f/%g here.
int LFormatFloatConversionInvariant(char* out, u64 size, const char* conversion, long double value);
