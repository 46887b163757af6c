// Fuzz target for the readers of typed amounts, quantities and numbers. The
// first byte chooses the business's format, the rest is the text. Checks the
// amount cap, the shape of accepted numbers, that a normalised amount reads
// back as the same value, and that no text outgrows its buffer.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LDateFormat.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LQuantityFormat.h"

namespace {

void Check(bool bHolds) {
  if (!bHolds) std::abort();
}

LProfileNumberFormat FormatFor(uint8_t selector) {
  LProfileNumberFormat format;
  const bool bComma = selector & 1;
  LStrCopyN(format.DecimalSymbol, bComma ? "," : ".", kLTextSize);
  LStrCopyN(format.ThousandsSymbol, (selector & 2) ? "" : (bComma ? "." : ","), kLTextSize);
  LStrCopyN(format.CurrencySymbol, (selector & 4) ? "\xE2\x82\xAC" : ((selector & 8) ? "kr" : "$"), kLTextSize);
  format.CurrencyOrder = (selector >> 4) & 3;
  format.CurrencyDigits = (selector >> 6) & 3;
  return format;
}

// Accepted numbers are an optional '-' and digits with at most one decimal character.
bool IsPlainNumber(const char* text, char decimal) {
  if (*text == '-') ++text;
  int decimals = 0;
  for (; *text; ++text) {
    if (*text == decimal) {
      ++decimals;
    } else if (*text < '0' || *text > '9') {
      return false;
    }
  }
  return decimals <= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const LProfileNumberFormat format = FormatFor(data[0]);
  char text[kLTextSize];
  const size_t length = size - 1 < kLTextSize - 1 ? size - 1 : kLTextSize - 1;
  std::memcpy(text, data + 1, length);
  text[length] = 0;

  u64 digits = 0;
  const i64 value = ParseMoney(&format, text, &digits);
  Check(value <= kLMaxCurrencyMinorUnits && value >= -kLMaxCurrencyMinorUnits);
  Check(digits <= 5 || digits == static_cast<u64>(format.CurrencyDigits));

  // Normalised text reads back as the amount at the currency's digits.
  LProfileNumberFormat plain = format;
  plain.CurrencyOrder = 0;
  char normalised[kLTextSize];
  std::memcpy(normalised, text, length + 1);
  NormalizeMoneyText(&plain, normalised);
  Check(std::strlen(normalised) < kLTextSize);
  u64 backDigits = 0;
  Check(ParseMoney(&plain, normalised, &backDigits) ==
        RescaleAmount(value, static_cast<i32>(digits), format.CurrencyDigits));

  char number[kLTextSize];
  std::memcpy(number, text, length + 1);
  if (ValidateNumberText(&format, number)) Check(IsPlainNumber(number, format.DecimalSymbol[0]));
  Check(std::strlen(number) <= length);

  char money[kLTextSize];
  std::memcpy(money, text, length + 1);
  (void)ValidateMoneyText(&format, money);
  Check(std::strlen(money) <= length);

  char quantity[kLTextSize];
  FormatQuantity(&format, quantity, ParseQuantity(&format, text));
  Check(std::strlen(quantity) < kLTextSize);
  FormatMoney(&format, value, quantity, text, static_cast<i32>(digits), true, true);
  Check(std::strlen(quantity) < kLTextSize);

  char plainNumber[kLTextSize];
  std::memcpy(plainNumber, text, length + 1);
  if (NormalizeNumberText(&format, plainNumber) && format.ThousandsSymbol[0]) {
    // Thousands marks are dropped, except one that is the decimal mark (a
    // thousands mark of '.' or of the decimal character).
    const char thousands = format.ThousandsSymbol[0];
    const char* first = std::strchr(plainNumber, thousands);
    Check(first == nullptr || ((thousands == '.' || thousands == format.DecimalSymbol[0]) &&
                               std::strrchr(plainNumber, thousands) == first));
  }
  if (IsNumericText(text)) Check(std::strpbrk(text, "0123456789") != nullptr);

  (void)ParseIntegerText(text);
  double rate = 0;
  (void)ParseTaxRateField(text, &rate);
  char date[kLTextSize];
  FormatDate(data[0] & 3, (data[0] >> 2) & 3, '/', text, date);
  return 0;
}
