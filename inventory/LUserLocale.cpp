#include "inventory/LUserLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <mutex>

#include "foundation/LDateTime.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTextRoutines.h"

namespace {

constexpr u64 kMaxSymbolBytes = 5;

std::mutex gOverrideLock;
bool gbOverride = false;
LUserLocale gOverride;

// Copies text cut to kMaxSymbolBytes without splitting a UTF-8 character.
void CopySymbol(char out[kLTextSize], const char* text) {
  u64 length = text ? std::strlen(text) : 0;
  if (length > kMaxSymbolBytes) {
    length = kMaxSymbolBytes;
    while (length > 0 && (static_cast<u8>(text[length]) & 0xC0) == 0x80) --length;
  }
  if (length) std::memcpy(out, text, length);
  out[length] = 0;
}

// The region of a locale name such as "de_CH.UTF-8@euro": the two letters after "_".
void CountryOfLocaleName(const char* name, char out[3]) {
  const char* underscore = name ? std::strchr(name, '_') : nullptr;
  if (!underscore || !underscore[1] || !underscore[2]) return;
  const char a = underscore[1];
  const char b = underscore[2];
  if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') return;
  out[0] = a;
  out[1] = b;
  out[2] = 0;
}

void ReadRealLocale(LUserLocale* pLocale) {
  *pLocale = LUserLocale();
  LProfileNumberFormat separators;
  LLocaleSeparators(&separators);
  LStrCopyN(pLocale->szDecimal, separators.DecimalSymbol, kLTextSize);
  LStrCopyN(pLocale->szThousands, separators.ThousandsSymbol, kLTextSize);
  pLocale->iDateOrder = LLocaleDateOrder();

  locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (!user) return;
  // localeconv has no per-locale variant: read it with this thread switched to
  // the user's locale, then switch back.
  const locale_t previous = uselocale(user);
  const struct lconv* conventions = localeconv();
  if (conventions) {
    CopySymbol(pLocale->szCurrencySymbol, conventions->currency_symbol);
    const int digits = conventions->frac_digits;
    pLocale->iCurrencyDigits = (digits == CHAR_MAX || digits < 0) ? 0 : digits;
  }
  uselocale(previous);

#ifdef _NL_ADDRESS_COUNTRY_AB2
  const char* country = nl_langinfo_l(_NL_ADDRESS_COUNTRY_AB2, user);
  if (country && std::strlen(country) >= 2) {
    pLocale->szCountry[0] = country[0];
    pLocale->szCountry[1] = country[1];
    pLocale->szCountry[2] = 0;
  } else {
    CountryOfLocaleName(setlocale(LC_MONETARY, nullptr), pLocale->szCountry);
  }
#else
  CountryOfLocaleName(setlocale(LC_MONETARY, nullptr), pLocale->szCountry);
#endif
#ifdef _NL_MEASUREMENT_MEASUREMENT
  // 1 metric, 2 the US customary units.
  const char* measurement = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, user);
  pLocale->bMetric = !(measurement && measurement[0] == 2);
#endif
  freelocale(user);
}

}  // namespace

void LGetUserLocale(LUserLocale* pLocale) {
  {
    std::lock_guard<std::mutex> guard(gOverrideLock);
    if (gbOverride) {
      *pLocale = gOverride;
      return;
    }
  }
  ReadRealLocale(pLocale);
}

void LSetUserLocaleForTesting(const LUserLocale* pLocale) {
  std::lock_guard<std::mutex> guard(gOverrideLock);
  gbOverride = pLocale != nullptr;
  if (pLocale) gOverride = *pLocale;
}
