// The user's locale as a new business sees it, read from the environment.

#include "inventory/LUserLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(LUserLocaleTest, PlainCLocaleGivesTheFallbacks) {
  // The test environment pins the C locale.
  LUserLocale locale;
  LGetUserLocale(&locale);
  EXPECT_STREQ(locale.szDecimal, ".");
  EXPECT_STREQ(locale.szThousands, ",");
  EXPECT_STREQ(locale.szCurrencySymbol, "");
  EXPECT_EQ(locale.iCurrencyDigits, 2);  // none given: cents, not whole units
  EXPECT_STREQ(locale.szCountry, "US");
}

TEST(LUserLocaleTest, OverrideIsReportedUntilCleared) {
  LUserLocale pinned;
  pinned.szCountry[0] = 'S';
  pinned.szCountry[1] = 'E';
  pinned.iCurrencyDigits = 3;
  LSetUserLocaleForTesting(&pinned);
  LUserLocale seen;
  LGetUserLocale(&seen);
  EXPECT_STREQ(seen.szCountry, "SE");
  EXPECT_EQ(seen.iCurrencyDigits, 3);
  LSetUserLocaleForTesting(nullptr);
  LGetUserLocale(&seen);
  EXPECT_STREQ(seen.szCountry, "US");
}

}  // namespace
