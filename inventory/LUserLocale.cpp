#include "inventory/LUserLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/LDateTime.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUtf.h"

namespace {

constexpr u64 kMaxLocaleSymbolBytes = 5;

std::mutex gOverrideLock;
bool gbOverride = false;
LUserLocale gOverride;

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

// The locale the environment names for money matters, as newlocale reads it.
const char* EnvironmentLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MONETARY", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "";
}

}  // namespace

void LReadUserLocaleNow(LUserLocale* pLocale) {
  *pLocale = LUserLocale();
  LProfileNumberFormat separators;
  LLocaleSeparators(&separators);
  LStrCopyN(pLocale->szDecimal, separators.DecimalSymbol, kLTextSize);
  LStrCopyN(pLocale->szThousands, separators.ThousandsSymbol, kLTextSize);
  pLocale->iDateOrder = LLocaleDateOrder();

  locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (!user) return;
  // The money conventions read from the user's locale object itself: the
  // thread's own locale stays as it is, so no number this thread writes
  // meanwhile takes the user's decimal symbol.
  const char* currency = nl_langinfo_l(CURRENCY_SYMBOL, user);
  LStrlcpyUtf8(pLocale->szCurrencySymbol, currency ? currency : "", kMaxLocaleSymbolBytes + 1);
  // The C and C.UTF-8 locales have no currency: their digits are "not
  // given" ('\377', which localeconv turns into CHAR_MAX). A new business
  // then keeps cents rather than rounding every typed amount to whole units.
  const char* fraction = nl_langinfo_l(FRAC_DIGITS, user);
  const int digits = fraction ? static_cast<signed char>(fraction[0]) : -1;
  if (digits != CHAR_MAX && digits >= 0) pLocale->iCurrencyDigits = digits;

#ifdef _NL_ADDRESS_COUNTRY_AB2
  const char* country = nl_langinfo_l(_NL_ADDRESS_COUNTRY_AB2, user);
  if (country && std::strlen(country) >= 2) {
    pLocale->szCountry[0] = country[0];
    pLocale->szCountry[1] = country[1];
    pLocale->szCountry[2] = 0;
  } else {
    CountryOfLocaleName(EnvironmentLocaleName(), pLocale->szCountry);
  }
#else
  CountryOfLocaleName(EnvironmentLocaleName(), pLocale->szCountry);
#endif
#ifdef _NL_MEASUREMENT_MEASUREMENT
  // 1 metric, 2 the US customary units.
  const char* measurement = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, user);
  pLocale->bMetric = !(measurement && measurement[0] == 2);
#endif
  freelocale(user);
}

void LGetUserLocale(LUserLocale* pLocale) {
  {
    std::lock_guard<std::mutex> guard(gOverrideLock);
    if (gbOverride) {
      *pLocale = gOverride;
      return;
    }
  }
  // Loading the locale costs about a tenth of a millisecond and every browser
  // request opens a business, so the locale is read once per process.
  static const LUserLocale real = [] {
    LUserLocale locale;
    LReadUserLocaleNow(&locale);
    return locale;
  }();
  *pLocale = real;
}

void LSetUserLocaleForTesting(const LUserLocale* pLocale) {
  std::lock_guard<std::mutex> guard(gOverrideLock);
  gbOverride = pLocale != nullptr;
  if (pLocale) gOverride = *pLocale;
}
