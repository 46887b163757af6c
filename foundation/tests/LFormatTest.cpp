/*
 * Checks the text formatter's conversions against a table of expected texts, then its output into
 * fixed buffers and onto an existing string. Each table row holds a small function that does its
 * own formatting call, so rows can differ in the number and types of their arguments.
 */
#include "foundation/LFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The member run is a plain function pointer, so a row's lambda can't capture anything.
struct FormatCase {
  const char* label;
  std::string (*run)();
  const char* expected;
};

std::string F(const char* fmt, auto... args) {
  // The text is copied into the returned string before the temporary result is destroyed.
  return LFormatString(fmt, args...).c_str();
}

TEST(LFormat, ConversionsProduceTheLibraryText) {
  // In the "%-5d" row the minus ends the specification: 3 is written there and "5d" follows as
  // plain text. 2.25 is exact in binary, so one decimal is a tie and goes to the even digit, 2.2.
  const FormatCase cases[] = {
      {"width ignored for %s", [] { return F("[%5s]", "ab"); }, "[ab]"},
      {"precision ignored for %s", [] { return F("%.1s", "abc"); }, "abc"},
      {"minus ends the spec", [] { return F("%-5d", 3); }, "35d"},
      {"percent", [] { return F("%%|%5%"); }, "%|%"},
      {"null text writes nothing",
       [] {
         return F("<%s%H%U%Q>", (const char*)nullptr, (const char*)nullptr, (const char*)nullptr, (const char*)nullptr);
       },
       "<>"},
      {"html crlf", [] { return F("%H", "a\r\nb"); }, "a<br>b"},
      {"html paragraph", [] { return F("%H", "a\n\nb"); }, "a<p>b"},
      {"html extra empty line", [] { return F("%H", "a\n\n\nb"); }, "a<br><p>b"},
      {"html trailing break", [] { return F("%H", "a\n"); }, "a<br>"},
      {"html entities", [] { return F("%H", "<a href='x'>&\""); }, "&lt;a href=&#39;x&#39;&gt;&amp;&quot;"},
      {"url encode", [] { return F("%U", "a b/\xC3\xA9"); }, "a%20b%2F%C3%A9"},
      {"url keeps safe bytes", [] { return F("%U", "Az09!-._~"); }, "Az09!-._~"},
      {"url empty", [] { return F("[%U]", ""); }, "[]"},
      {"quote doubling", [] { return F("%Q", "it's"); }, "it''s"},
      {"int widths", [] { return F("%5.2d|%.3d", 7, 5); }, "   07|005"},
      {"64-bit", [] { return F("%lld", LLONG_MAX); }, "9223372036854775807"},
      {"int is not read as 64 bits", [] { return F("%lld %d", -1, 2); }, "-1 2"},
      {"size_t", [] { return F("%zu", sizeof(int)); }, "4"},
      {"unsigned hex", [] { return F("%x/%X", 255u, 255); }, "ff/FF"},
      {"char", [] { return F("%c", 'A'); }, "A"},
      {"double", [] { return F("%.2f", 3.14159); }, "3.14"},
      {"long double", [] { return F("%.1Lf", 2.25L); }, "2.2"},
      {"zero-padded date", [] { return F("%.4d-%.2d-%.2d", 2026, 3, 9); }, "2026-03-09"},
      {"missing argument", [] { return F("a%sb%dc"); }, "abc"},
      {"lone percent at end", [] { return F("abc%"); }, "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.label;
}

TEST(LFormat, FixedBufferCutsAndTerminates) {
  char buffer[4];
  LFormatToBuffer(buffer, sizeof buffer, "%s", "abcdef");
  EXPECT_STREQ(buffer, "abc");
  LFormatToBuffer(buffer, sizeof buffer, "%H", "<<");
  EXPECT_STREQ(buffer, "&lt");  // an entity cut by the end is written in part

  char big[64];
  // One byte is held back for the terminator. The second call goes on where the first stopped.
  LBoundedAppender out(big, sizeof big - 1);
  LFormatAppendToBuffer(&out, "%s=", "cpu");
  LFormatAppendToBuffer(&out, "%d", 8);
  EXPECT_STREQ(big, "cpu=8");
}

TEST(LFormat, ReturnsTargetLength) {
  LStringLong s("ab");
  s.Reserve(300);
  LStringAppender out(&s);
  const LFormatArg args[] = {LFormatArg(42)};
  // The length covers the whole target: "ab" plus "-42" is 5.
  EXPECT_EQ(LFormatAppendV(&out, "-%d", LFormatArgList{args, 1}), 5u);
  // A null format returns 0, although the target holds text.
  EXPECT_EQ(LFormatAppendV(&out, nullptr, LFormatArgList{}), 0u);
}

}  // namespace
