/*
 * Feeds byte strings to the conversion and compares the UTF-16 that comes out. A sequence cut off
 * at the end is dropped, while a bad byte elsewhere turns the whole string into Mac Roman.
 */
#include "views/LQStringFromUTF8.h"

#include <gtest/gtest.h>

namespace {

TEST(LQStringFromUTF8, DecodesUtf8ThenCutUtf8ThenMacRoman) {
  const struct {
    const char* label;
    // The utf-8 row is split after \x9F because a hex escape would take the following e as one
    // more digit.
    const char* bytes;
    const char16_t* expected;
  } cases[] = {
      {"null", nullptr, u""},
      {"ascii", "Stock 42", u"Stock 42"},
      {"utf-8",
       "Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC",
       u"Gr\u00F6\u00DFe \u20AC"},
      {"four-byte sequence", "\xF0\x9F\x93\xA6", u"\U0001F4E6"},
      {"cut trailing sequence dropped", "Preis \xE2\x82", u"Preis "},
      {"cut two-byte sequence dropped", "ab\xC3", u"ab"},
      {"invalid byte inside: Mac Roman", "caf\x8E au lait", u"caf\u00E9 au lait"},
      {"overlong form is not UTF-8", "\xC0\xAF", u"\u00BF\u00D8"},
      {"lone continuation byte", "x\x80y", u"x\u00C4y"},
      {"surrogate code point is not UTF-8", "\xED\xA0\x80", u"\u00CC\u2020\u00C4"},
      {"last Mac Roman byte", "\xFF", u"\u02C7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(LQStringFromUTF8(c.bytes), QString::fromUtf16(c.expected));
  }
}

}  // namespace
