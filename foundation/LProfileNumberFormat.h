#pragma once

#include "foundation/LTypes.h"

// The number and currency display settings of a business. The business
// context `LProfile` begins with exactly these fields (it derives from this
// type), so the runtime library can format numbers for a business without
// knowing the rest of the business context. The business options fill them
// when a business is loaded; LLocaleSeparators fills the first three from the
// user's locale.
struct LProfileNumberFormat {
  // Only the first byte is used as the decimal separator.
  char DecimalSymbol[kLTextSize] = ".";
  char ThousandsSymbol[kLTextSize] = ",";
  // Digits shown after the decimal separator for quantities.
  i32 NumberOfDigitsAfterDecimalPoint = 2;
  char CurrencySymbol[kLTextSize] = "";
  // 0 the symbol stands before the amount, 1 after it, any other value no symbol.
  i32 CurrencyOrder = 0;
  // Digits of the currency's minor unit.
  i32 CurrencyDigits = 2;
};
