#pragma once

#include <string>

#include "foundation/LFileSystem.h"
#include "foundation/LStandardFolders.h"
#include "inventory/LUserLocale.h"

namespace KInventoryTest {

// A user locale with the given country and separators; the other facts are
// those of an English-speaking locale with a two-digit currency.
inline LUserLocale MakeLocale(const char* country, const char* decimal = ".", const char* thousands = ",",
                              const char* currency = "$", int currencyDigits = 2, bool bMetric = false) {
  LUserLocale locale;
  locale.szCountry[0] = country[0];
  locale.szCountry[1] = country[1];
  locale.szCountry[2] = 0;
  snprintf(locale.szDecimal, sizeof locale.szDecimal, "%s", decimal);
  snprintf(locale.szThousands, sizeof locale.szThousands, "%s", thousands);
  snprintf(locale.szCurrencySymbol, sizeof locale.szCurrencySymbol, "%s", currency);
  locale.iCurrencyDigits = currencyDigits;
  locale.bMetric = bMetric;
  return locale;
}

// Pins the user locale for the life of the object and restores the real one.
class ScopedLocale {
 public:
  explicit ScopedLocale(const LUserLocale& locale) { LSetUserLocaleForTesting(&locale); }
  ~ScopedLocale() { LSetUserLocaleForTesting(nullptr); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
};

inline std::string SharedFolder() {
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  return shared;
}

// Empties the shared data folder (business 0 and every numbered business).
inline void ResetSharedFolder() {
  LDeleteFolder(SharedFolder().c_str());
}

}  // namespace KInventoryTest
