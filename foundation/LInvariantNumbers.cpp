#include "foundation/LInvariantNumbers.h"

#include <locale.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

constexpr i32 kMaxFixedDecimals = 30;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Room for any double in fixed notation with kMaxFixedDecimals decimals.
constexpr u64 kFullText = 400;

// Copies what to_chars wrote into out, cut to what fits, and terminates it.
u64 CopyCut(char* out, u64 size, const char* text, const std::to_chars_result& result) {
  if (result.ec != std::errc()) {
    out[0] = 0;
    return 0;
  }
  u64 length = static_cast<u64>(result.ptr - text);
  if (length >= size) length = size - 1;
  std::memcpy(out, text, length);
  out[length] = 0;
  return length;
}

// The C locale as an object, for the conversions left to the C library.
locale_t CNumericLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

u64 LFormatFixedInvariant(char* out, u64 size, double value, i32 decimals) {
  if (size == 0) return 0;
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxFixedDecimals) decimals = kMaxFixedDecimals;
  char full[kFullText];
  return CopyCut(out, size, full, std::to_chars(full, full + sizeof full, value, std::chars_format::fixed, decimals));
}

u64 LFormatExactInvariant(char* out, u64 size, double value) {
  if (size == 0) return 0;
  char full[kFullText];
  return CopyCut(out, size, full, std::to_chars(full, full + sizeof full, value));
}

double LLeadingDoubleInvariant(const char* text, const char** pEnd) {
  if (pEnd) *pEnd = text;
  if (!text) return 0;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-') {
    bNegative = *p == '-';
    ++p;
  }
  // from_chars takes no sign of its own beyond "-": read the magnitude.
  if (*p == '-' || *p == '+') return 0;
  double value = 0;
  const std::from_chars_result result = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument) return 0;
  if (result.ec == std::errc::result_out_of_range) {
    // As strtod: an overflow gives infinity, an underflow zero.
    const char* e = p;
    while (*e && (std::strchr("0123456789.", *e) != nullptr)) ++e;
    const bool bTiny = (*e == 'e' || *e == 'E') && e[1] == '-';
    value = bTiny ? 0.0 : HUGE_VAL;
  }
  if (pEnd) *pEnd = result.ptr;
  return bNegative ? -value : value;
}

bool LReadDoubleInvariant(const char* text, double* pValue) {
  const char* end = nullptr;
  const double value = LLeadingDoubleInvariant(text, &end);
  if (!text || end == text) return false;
  while (IsBlank(*end)) ++end;
  if (*end != 0) return false;
  *pValue = value;
  return true;
}

int LFormatFloatConversionInvariant(char* out, u64 size, const char* conversion, long double value) {
  const locale_t c = CNumericLocale();
  const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
  const int length = std::snprintf(out, size, conversion, value);
  if (c) uselocale(previous);
  return length;
}
