#include "inventory/LNumberText.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LQuantityFormat.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void RemoveFirst(char* text) {
  std::memmove(text, text + 1, std::strlen(text));
}

// A number with grouping marks is written as people write thousands: the
// business's own thousands character, one to three digits before the first
// mark and exactly three between marks and after the last (up to the decimal
// mark). Anything else ("12,50" or "1,5" in a business with a decimal point,
// "12.5.3") is not a number of this business: it is refused rather than read
// as another amount.
bool IsGroupedByThousands(const char* body, char groupingMark, char decimalMark, char thousandsChar) {
  if (thousandsChar && groupingMark != thousandsChar) return false;
  i32 run = 0;
  bool bFirst = true;
  for (const char* p = body; *p && !(decimalMark && *p == decimalMark); ++p) {
    if (IsDigit(*p)) {
      ++run;
      continue;
    }
    if (bFirst ? (run < 1 || run > 3) : run != 3) return false;
    bFirst = false;
    run = 0;
  }
  return !bFirst && run == 3;
}

// Checks and rewrites an unsigned number (separators only, no sign).
bool ValidateDigits(char decimalChar, char thousandsChar, char* body) {
  char decimalMark = 0;
  char groupingMark = 0;
  for (const char* p = body; *p; ++p) {
    const char c = *p;
    if (IsDigit(c)) continue;
    const bool bSeparator =
        c == '.' || c == ',' || (decimalChar && c == decimalChar) || (thousandsChar && c == thousandsChar);
    if (!bSeparator) return false;
    if (!decimalMark && !groupingMark) {
      if (thousandsChar && c == thousandsChar) {
        groupingMark = c;
      } else {
        decimalMark = c;
      }
    } else if (decimalMark && !groupingMark) {
      groupingMark = decimalMark;
      decimalMark = c == groupingMark ? 0 : c;
    } else if (groupingMark && !decimalMark) {
      if (c != groupingMark) decimalMark = c;
    } else {
      return false;
    }
  }
  if (decimalMark && decimalMark != '.' && decimalMark != ',' && decimalMark != decimalChar) return false;
  if (groupingMark && groupingMark != '.' && groupingMark != ',' && groupingMark != thousandsChar) return false;
  if (groupingMark && !IsGroupedByThousands(body, groupingMark, decimalMark, thousandsChar)) return false;

  const char newDecimal = decimalChar ? decimalChar : '.';
  char* write = body;
  for (const char* read = body; *read; ++read) {
    if (groupingMark && *read == groupingMark) continue;
    *write++ = (decimalMark && *read == decimalMark) ? newDecimal : *read;
  }
  *write = 0;
  return true;
}

}  // namespace

bool ValidateNumberText(const LProfileNumberFormat* pProfile, char text[kLTextSize]) {
  LTrimSpaces(text);
  char* body = text;
  if (*body == '-') {
    ++body;
  } else if (*body == '+') {
    RemoveFirst(body);
  }
  // Separators without a digit are no number (an empty text or a sign alone
  // still passes: the callers read it as 0 or ask for a value).
  if (*body && std::strpbrk(body, "0123456789") == nullptr) return false;
  return ValidateDigits(pProfile->DecimalSymbol[0], pProfile->ThousandsSymbol[0], body);
}

bool ValidateMoneyText(const LProfileNumberFormat* pProfile, char text[kLTextSize]) {
  LTrimSpaces(text);
  char* rest = text;
  if (*rest == '-') {
    ++rest;
  } else if (*rest == '+') {
    RemoveFirst(rest);
  }
  const char* symbol = pProfile->CurrencySymbol;
  const u64 symbolLength = std::strlen(symbol);
  if (std::strncmp(rest, symbol, symbolLength) == 0) return ValidateNumberText(pProfile, rest + symbolLength);

  const u64 restLength = std::strlen(rest);
  if (restLength >= symbolLength && std::strcmp(rest + restLength - symbolLength, symbol) == 0) {
    rest[restLength - symbolLength] = 0;
    const bool bValid = ValidateNumberText(pProfile, rest);
    // The number never grows, so the symbol fits where it was.
    std::memcpy(rest + std::strlen(rest), symbol, symbolLength + 1);
    return bValid;
  }
  return ValidateNumberText(pProfile, rest);
}

bool AmountFitsRecords(i64 value) {
  return value < kLMaxCurrencyMinorUnits && value > -kLMaxCurrencyMinorUnits;
}

LEnteredNumber ReadEnteredAmount(const LProfileNumberFormat* pProfile, const char* text, i64* value, u64* digits) {
  *value = 0;
  *digits = static_cast<u64>(pProfile->CurrencyDigits < 0 ? 0 : pProfile->CurrencyDigits);
  char checked[kLTextSize];
  LStrCopyN(checked, text ? text : "", sizeof checked);
  if (!ValidateMoneyText(pProfile, checked)) return LEnteredNumber::kNotANumber;
  *value = ParseMoney(pProfile, checked, digits);
  // The reading caps at 10^13 scaled units: an amount there was cut.
  return AmountFitsRecords(*value) ? LEnteredNumber::kValid : LEnteredNumber::kTooLarge;
}

LEnteredNumber ReadEnteredQuantity(const LProfileNumberFormat* pProfile, const char* text, double* value) {
  *value = 0;
  char checked[kLTextSize];
  LStrCopyN(checked, text ? text : "", sizeof checked);
  if (!ValidateNumberText(pProfile, checked)) return LEnteredNumber::kNotANumber;
  *value = ParseQuantity(pProfile, checked);
  return std::isfinite(*value) && std::fabs(*value) < kMaxStoredQuantity ? LEnteredNumber::kValid
                                                                         : LEnteredNumber::kTooLarge;
}

LEnteredNumber ReadPlainNumber(const char* text, double* value) {
  *value = 0;
  if (!IsNumericText(text)) return LEnteredNumber::kNotANumber;
  // IsNumericText leaves digits, one '.' and a sign: strtod in the C locale
  // would read the same, but not under a locale with a decimal comma.
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const bool bNegative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  while (*p == '0' && p[1] >= '0' && p[1] <= '9') ++p;
  u64 wholeDigits = 0;
  while (p[wholeDigits] >= '0' && p[wholeDigits] <= '9') ++wholeDigits;
  if (wholeDigits > 14) return LEnteredNumber::kTooLarge;
  const double magnitude = LParseDoubleInvariant(p);
  *value = bNegative ? -magnitude : magnitude;
  return std::fabs(*value) < kMaxStoredQuantity ? LEnteredNumber::kValid : LEnteredNumber::kTooLarge;
}

bool IsNumericText(const char* text) {
  if (!text) return false;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '-' || *p == '+') ++p;
  bool bDigit = false;
  bool bPoint = false;
  for (; *p; ++p) {
    if (IsDigit(*p)) {
      bDigit = true;
    } else if (*p == '.' && !bPoint) {
      bPoint = true;
    } else {
      return false;
    }
  }
  return bDigit;
}

bool NormalizeNumberText(const LProfileNumberFormat* pProfile, char text[kLTextSize]) {
  const char thousands = pProfile->ThousandsSymbol[0];
  const char decimal = pProfile->DecimalSymbol[0];
  // The first '.' or decimal character is the decimal mark, also where the
  // thousands character is '.': with decimal commas "1.234" stays as typed
  // and "1.234,5" holds two decimal marks. A refused text stays as it was.
  char kept[kLTextSize];
  u64 length = 0;
  bool bDecimalSeen = false;
  for (const char* read = text; *read && length + 1 < sizeof kept; ++read) {
    const char c = *read;
    if (!bDecimalSeen && (c == '.' || (decimal && c == decimal))) {
      bDecimalSeen = true;
    } else if (thousands && c == thousands) {
      continue;
    } else if (!IsDigit(c)) {
      return false;
    }
    kept[length++] = c;
  }
  kept[length] = 0;
  std::memcpy(text, kept, length + 1);
  return true;
}

i64 ParseIntegerText(const char* text) {
  if (!text || !*text) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-') bNegative = *p++ == '-';
  u64 magnitude = 0;
  const u64 limit = bNegative ? static_cast<u64>(INT64_MAX) + 1 : static_cast<u64>(INT64_MAX);
  for (; *p; ++p) {
    if (!IsDigit(*p)) continue;
    const u64 digit = static_cast<u64>(*p - '0');
    magnitude = (magnitude > (limit - digit) / 10) ? limit : magnitude * 10 + digit;
  }
  if (!bNegative) return static_cast<i64>(magnitude);
  return magnitude == static_cast<u64>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<i64>(magnitude);
}

i32 ParseTaxRateField(const char* text, double* pCustomRate) {
  if (!text || !*text) {
    *pCustomRate = 0;
    return -1;
  }
  if (const char* slash = std::strchr(text, '/')) {
    char rate[kLTextSize];
    u64 length = static_cast<u64>(slash - text);
    if (length > kLTextSize - 1) length = kLTextSize - 1;
    std::memcpy(rate, text, length);
    rate[length] = 0;
    *pCustomRate = LParseDoubleInvariant(rate);
    return -1;
  }
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<i32>(value);
}
