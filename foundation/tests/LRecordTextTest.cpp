/*
 * Checks the text form beneath records: escaping of keys, formatting of a field list as name=value
 * pairs joined by "&", and parsing back into pairs or fields. Formatting is strict about what it
 * escapes, while parsing accepts damaged input and keeps what it can. The field lists are built by
 * appending to a null head and must be freed by the test that made them.
 */
#include "foundation/LRecordText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs Parse(const char* text) {
  Pairs pairs;
  // The lambda captures nothing and reaches the result list through the context pointer. Using the
  // length keeps the value's exact bytes.
  LRecordParsePairs(text, &pairs, [](void* context, const char* name, const LStringLong& value) {
    static_cast<Pairs*>(context)->emplace_back(name, std::string(value.c_str(), value.length));
  });
  return pairs;
}

// Letters, digits and "!-._~" pass unchanged. Other bytes become "%" and two upper-case hex
// digits, so a two-byte character gives two escapes. Unescaping must restore the key.
TEST(LRecordText, KeysAreEscapedByteByByte) {
  struct {
    const char* key;
    const char* escaped;
  } const cases[] = {
      {"Options", "Options"},     {"AB 1/2", "AB%201%2F2"}, {"\xC3\xA9", "%C3%A9"}, {"a%b+c&d=e", "a%25b%2Bc%26d%3De"},
      {"Az09!-._~", "Az09!-._~"},
  };
  for (const auto& c : cases) {
    char out[kLTextSize];
    LRecordEscapeKey(out, c.key);
    EXPECT_STREQ(out, c.escaped) << c.key;
    char back[kLTextSize];
    LRecordUnescapeKey(back, out);
    EXPECT_STREQ(back, c.key) << c.key;
  }
}

TEST(LRecordText, LongKeysAreCutAt259EscapedBytes) {
  char out[kLTextSize];
  LRecordEscapeKey(out, std::string(300, 'k').c_str());
  EXPECT_EQ(std::string(out), std::string(259, 'k'));
  // 100 two-byte characters escape to 600 bytes; the cut falls inside an escape.
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "\xC3\xA9";
  LRecordEscapeKey(out, wide.c_str());
  ASSERT_EQ(std::string(out).size(), 259u);
  EXPECT_EQ(std::string(out).substr(0, 12), "%C3%A9%C3%A9");
  // 259 is 86 whole escapes of three bytes plus one, so the text ends in a bare "%". Offset 252 is
  // where the 85th escape starts.
  EXPECT_EQ(std::string(out).substr(252), "%C3%A9%");
}

TEST(LRecordText, FieldsFormatAsOneLine) {
  LRecordField* fields = nullptr;
  LRecordAppendField(&fields, "Name", "X & Y", 5);
  // Append returns the new field, so it can be marked deleted at once. It stays in the list, but
  // formatting skips it without leaving a stray "&".
  LRecordAppendField(&fields, "Gone", "1", 1)->bDeleted = true;
  LRecordAppendField(&fields, "Empty", "", 0);
  LRecordAppendField(&fields, "Odd=Name", "a=b+c%\n", 7);
  LStringLong text;
  LRecordFormatFields(&text, fields);
  EXPECT_STREQ(text.c_str(), "Name=X%20%26%20Y&Empty=&Odd%3DName=a%3Db%2Bc%25%0A");
  // Freeing takes the address of the head so that it can reset it to null.
  LRecordFreeFields(&fields);
  EXPECT_EQ(fields, nullptr);
  LStringLong none;
  LRecordFormatFields(&none, nullptr);
  EXPECT_STREQ(none.c_str(), "");
}

// Pairs are split at "&", then at the first "=", and a piece without "=" becomes a name with empty
// text. Decoding comes after the split. In "%4g" the bad digit counts as zero, giving 0x40, which
// is "@". An escape lacking digits at the end is dropped along with its "%".
TEST(LRecordText, DamagedTextsReadAsFarAsTheyParse) {
  struct {
    const char* label;
    const char* text;
    Pairs expected;
  } const cases[] = {
      {"plain", "a=1&b=two", {{"a", "1"}, {"b", "two"}}},
      {"empty value and stray word", "a=&stray&c=3", {{"a", ""}, {"stray", ""}, {"c", "3"}}},
      {"equals inside value", "a=x=y", {{"a", "x=y"}}},
      {"plus is space", "a=x+y", {{"a", "x y"}}},
      {"empty name skipped", "=x&&b=2", {{"b", "2"}}},
      {"escape cut at end", "a=12%4", {{"a", "12"}}},
      {"lone percent at end", "a=12%", {{"a", "12"}}},
      {"zero byte dropped", "a=x%00y", {{"a", "xy"}}},
      {"bad hex counts as zero", "a=%4g", {{"a", "@"}}},
      {"lower-case hex", "a=%c3%a9", {{"a", "\xC3\xA9"}}},
      {"duplicate names kept", "a=1&a=2", {{"a", "1"}, {"a", "2"}}},
      {"cut in the middle of a name", "a=1&bb", {{"a", "1"}, {"bb", ""}}},
      {"trailing ampersand", "a=1&", {{"a", "1"}}},
      {"line end kept as text", "a=1\n", {{"a", "1\n"}}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.expected) << c.label;

  const std::string longName(100, 'n');
  const Pairs cut = Parse((longName + "=v").c_str());
  ASSERT_EQ(cut.size(), 1u);
  // Names are cut to 63 bytes, and the value after the "=" still belongs to the shortened name.
  EXPECT_EQ(cut[0].first, std::string(63, 'n'));
}

TEST(LRecordText, ParsedFieldsRoundTrip) {
  LRecordField* fields = nullptr;
  // Holds the separators and both escape-related signs. A literal "+" must be written as "%2B",
  // since a bare one would read back as a space.
  const std::string value = "&=%+\r\n\t \xC3\xA9 end";
  LRecordAppendField(&fields, "v", value.c_str(), value.size());
  LStringLong text;
  LRecordFormatFields(&text, fields);
  LRecordField* parsed = nullptr;
  LRecordParseFields(text.c_str(), &parsed);
  ASSERT_NE(parsed, nullptr);
  EXPECT_EQ(std::string(parsed->text.c_str(), parsed->text.length), value);
  // Fields that come from parsing start out unchanged, unlike those set by a caller or copied from
  // another record.
  EXPECT_FALSE(parsed->bChanged);
  EXPECT_EQ(parsed->next, nullptr);
  LRecordFreeFields(&fields);
  LRecordFreeFields(&parsed);
}

}  // namespace
