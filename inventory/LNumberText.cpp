#include "inventory/LNumberText.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LInvariantNumbers.h"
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
//
// Amounts are written with at most two marks (the thousands and the millions;
// "1234,567,890.00"), so a leading group of more than three digits is taken
// when exactly two groups follow it: an amount a dialog shows reads back.
//
// A leading group of zeros is never a thousands grouping: nobody writes five
// hundred as "0.500", and a person who types "0.500" means a half. Such a
// text is then no grouped number; it is read as the decimal number it is
// where its mark is one the reader takes as a decimal mark (the business's
// own, and for a quantity also the '.' every business reads: "0.500" and
// "00.500" are 0.5 in a business writing "1.234,5"), and refused where it
// is not ("0,500" where ',' only groups thousands, "0.500,5" anywhere).
// Every road reads typed quantities here, and the browser pages' script
// keeps the same rule, so no road takes such a text as a thousand times it.
bool IsGroupedByThousands(const char* body, char groupingMark, char decimalMark, char thousandsChar) {
  if (thousandsChar && groupingMark != thousandsChar) return false;
  i32 run = 0;
  i32 marks = 0;
  i32 leading = 0;
  bool bLeadingZeros = true;
  for (const char* p = body; *p && !(decimalMark && *p == decimalMark); ++p) {
    if (IsDigit(*p)) {
      if (marks == 0 && *p != '0') bLeadingZeros = false;
      ++run;
      continue;
    }
    if (marks == 0) {
      if (run < 1 || bLeadingZeros) return false;
      leading = run;
    } else if (run != 3) {
      return false;
    }
    ++marks;
    run = 0;
  }
  if (marks == 0 || run != 3) return false;
  return leading <= 3 || marks == 2;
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

// The check of a number whose marks are one byte each.
bool ValidateOneByteMarks(char decimalChar, char thousandsChar, char text[kLTextSize]) {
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
  return ValidateDigits(decimalChar, thousandsChar, body);
}

// A mark of several bytes (a narrow no-break space U+202F as the thousands
// mark, say) stands in the text as one of these while it is checked; they
// are control characters no number contains.
constexpr char kWideDecimalMark = '\x1e';
constexpr char kWideThousandsMark = '\x1f';

bool IsWide(const char* symbol) {
  return symbol[0] && symbol[1];
}

// The text with every whole wide mark of the business replaced by its stand-in.
// False when the text holds a stand-in itself.
bool StandInWideMarks(const LProfileNumberFormat* pProfile, const char* text, char out[kLTextSize]) {
  const char* decimal = IsWide(pProfile->DecimalSymbol) ? pProfile->DecimalSymbol : nullptr;
  const char* thousands = IsWide(pProfile->ThousandsSymbol) ? pProfile->ThousandsSymbol : nullptr;
  const u64 decimalLength = decimal ? std::strlen(decimal) : 0;
  const u64 thousandsLength = thousands ? std::strlen(thousands) : 0;
  u64 length = 0;
  for (const char* p = text; *p && length + 1 < kLTextSize;) {
    if (*p == kWideDecimalMark || *p == kWideThousandsMark) return false;
    if (decimal && std::strncmp(p, decimal, decimalLength) == 0) {
      out[length++] = kWideDecimalMark;
      p += decimalLength;
    } else if (thousands && std::strncmp(p, thousands, thousandsLength) == 0) {
      out[length++] = kWideThousandsMark;
      p += thousandsLength;
    } else {
      out[length++] = *p++;
    }
  }
  out[length] = 0;
  return true;
}

}  // namespace

bool ValidateNumberText(const LProfileNumberFormat* pProfile, char text[kLTextSize]) {
  const char decimalChar = pProfile->DecimalSymbol[0];
  if (!IsWide(pProfile->DecimalSymbol) && !IsWide(pProfile->ThousandsSymbol)) {
    return ValidateOneByteMarks(decimalChar, pProfile->ThousandsSymbol[0], text);
  }
  char marked[kLTextSize];
  if (!StandInWideMarks(pProfile, text, marked)) return false;
  if (!ValidateOneByteMarks(IsWide(pProfile->DecimalSymbol) ? kWideDecimalMark : decimalChar,
                            IsWide(pProfile->ThousandsSymbol) ? kWideThousandsMark : pProfile->ThousandsSymbol[0],
                            marked)) {
    return false;
  }
  // The readers of the rewritten text (ParseQuantity, ParseMoney) take the
  // decimal symbol's first byte as the decimal mark. The text only shrank.
  for (char* p = marked; *p; ++p) {
    if (*p == kWideDecimalMark) *p = decimalChar;
  }
  std::memcpy(text, marked, std::strlen(marked) + 1);
  return true;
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

namespace {

// The trimmed text with its sign taken off: "-12.50" gives "-" and "12.50".
void SplitSign(const char* text, bool* bNegative, char number[kLTextSize]) {
  LStrCopyN(number, text ? text : "", kLTextSize);
  LTrimSpaces(number);
  *bNegative = number[0] == '-';
  if (number[0] == '-' || number[0] == '+') RemoveFirst(number);
}

// Whether the text is a plain number as every business also reads it: digits
// with at most one "." and no grouping, no sign of its own.
bool IsPointNumber(const char* number) {
  return (IsDigit(number[0]) || number[0] == '.') && IsNumericText(number);
}

}  // namespace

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

LEnteredNumber ReadEnteredQuantityText(const LProfileNumberFormat* pProfile, const char* text, char plain[kLTextSize]) {
  LStrCopyN(plain, "0", kLTextSize);
  char checked[kLTextSize];
  LStrCopyN(checked, text ? text : "", sizeof checked);
  char number[kLTextSize];
  bool bNegative = false;
  if (ValidateNumberText(pProfile, checked)) {
    // Digits and the business's decimal character are left, after a sign.
    const char decimal = pProfile->DecimalSymbol[0] ? pProfile->DecimalSymbol[0] : '.';
    bNegative = checked[0] == '-';
    u64 length = 0;
    for (const char* p = checked + (bNegative ? 1 : 0); *p; ++p) number[length++] = *p == decimal ? '.' : *p;
    number[length] = 0;
    if (std::strpbrk(number, "0123456789") == nullptr) return LEnteredNumber::kValid;
  } else {
    // "2.5" is two and a half also where "." groups thousands (and "2.5" is
    // no such grouping): the plain number the quantity boxes have always
    // taken.
    SplitSign(text, &bNegative, number);
    if (!IsPointNumber(number)) return LEnteredNumber::kNotANumber;
  }
  double value = 0;
  const LEnteredNumber read = ReadPlainNumber(number, &value);
  if (read == LEnteredNumber::kValid) LFormatToBuffer(plain, kLTextSize, "%s%s", bNegative ? "-" : "", number);
  return read;
}

LEnteredNumber ReadEnteredQuantity(const LProfileNumberFormat* pProfile, const char* text, double* value) {
  *value = 0;
  char plain[kLTextSize];
  const LEnteredNumber read = ReadEnteredQuantityText(pProfile, text, plain);
  if (read == LEnteredNumber::kValid) (void)ReadPlainNumber(plain, value);
  return read;
}

LQuantityReading ReadQuantityAsStored(const LProfileNumberFormat* pProfile, const char* text, double* value) {
  *value = 0;
  char plain[kLTextSize];
  const LEnteredNumber read = ReadEnteredQuantityText(pProfile, text, plain);
  if (read == LEnteredNumber::kNotANumber) return LQuantityReading::kNotANumber;
  if (read == LEnteredNumber::kTooLarge) return LQuantityReading::kTooLarge;
  switch (FitStoredQuantityText(pProfile, plain, value)) {
    case LQuantityFit::kFits:
      return LQuantityReading::kValid;
    case LQuantityFit::kTooLarge:
      return LQuantityReading::kTooLarge;
    case LQuantityFit::kRoundsToZero:
      return LQuantityReading::kRoundsToZero;
  }
  return LQuantityReading::kNotANumber;
}

void ShowQuantityAsStored(const LProfileNumberFormat* pProfile, const char* typed, char out[kLTextSize]) {
  double value = 0;
  if (ReadQuantityAsStored(pProfile, typed, &value) == LQuantityReading::kValid) {
    LLocaleFormatFloatToText(pProfile, out, value);
  } else {
    LStrCopyN(out, typed, kLTextSize);
  }
}

bool ReadDialogQuantity(const LProfileNumberFormat* pProfile, const char* text, double* quantity,
                        char message[kLTextSize]) {
  message[0] = 0;
  switch (ReadQuantityAsStored(pProfile, text, quantity)) {
    case LQuantityReading::kValid:
      return true;
    case LQuantityReading::kRoundsToZero:
      LFormatToBuffer(message, kLTextSize, kEnteredValueTooSmall, text);
      return false;
    case LQuantityReading::kNotANumber:
    case LQuantityReading::kTooLarge:
      break;
  }
  LStrCopyN(message, kWrongNumberFormat, kLTextSize);
  return false;
}

bool ReadDialogAmount(const LProfileNumberFormat* pProfile, const char* text, i64* minorUnits,
                      char message[kLTextSize]) {
  message[0] = 0;
  i64 value = 0;
  u64 digits = 0;
  *minorUnits = 0;
  if (ReadEnteredAmount(pProfile, text, &value, &digits) != LEnteredNumber::kValid) {
    LFormatToBuffer(message, kLTextSize, kEnteredValueInvalid, text);
    return false;
  }
  *minorUnits = RescaleAmount(value, static_cast<i32>(digits), pProfile->CurrencyDigits);
  return true;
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
  // Every digit counts, converted exactly as the nearest double.
  double magnitude = 0;
  (void)LReadDoubleInvariant(p, &magnitude);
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
