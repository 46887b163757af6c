#include "inventory/LNumberText.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LTextRoutines.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void RemoveFirst(char* text) {
  std::memmove(text, text + 1, std::strlen(text));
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
  bool bDecimalSeen = false;
  char* write = text;
  for (const char* read = text; *read; ++read) {
    const char c = *read;
    if (thousands && c == thousands) continue;
    if (!IsDigit(c)) {
      if (bDecimalSeen || (c != '.' && c != decimal)) return false;
      bDecimalSeen = true;
    }
    *write++ = c;
  }
  *write = 0;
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
