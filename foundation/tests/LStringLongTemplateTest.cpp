/*
 * Checks the growable text, the list of texts and the free text routines. The first two are
 * examined through their data, length, count and capacity, because whether a buffer exists and how
 * large it is matters here as much as the text. The routines get short literal inputs with their
 * edge cases: missing delimiters, texts too long for the output and numbers out of range.
 */
#include "foundation/LStringLongTemplate.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/LStringListTemplate.h"
#include "foundation/LTextRoutines.h"

namespace {

TEST(LStringLongTemplate, GrowthAndExactCopies) {
  LStringLong s;
  // Even an empty text makes a buffer of the minimum size. Appending an LStringLong without a
  // buffer does not, so untouched keeps its null data.
  s.Append("");
  EXPECT_EQ(s.capacity, 260u);
  EXPECT_STREQ(s.data, "");

  LStringLong empty;
  s.AppendString(empty);
  EXPECT_EQ(s.length, 0u);
  LStringLong untouched;
  untouched.AppendString(empty);
  EXPECT_EQ(untouched.data, nullptr);

  LStringLong copy;
  copy.CopyFrom(s);  // buffer but no text
  // A copy gets only the room it needs, here one byte for the terminator although the source has
  // 260.
  EXPECT_EQ(copy.capacity, 1u);
  EXPECT_STREQ(copy.data, "");

  LStringLong nullCopy(untouched);
  EXPECT_EQ(nullCopy.data, nullptr);
  EXPECT_EQ(nullCopy.capacity, 0u);

  s.Assign("hello");
  // The source lies inside the buffer being replaced, so its text has to be taken before that
  // buffer is freed or overwritten. Four letters and the terminator make the capacity 5.
  s.Assign(s.data + 1);  // from its own buffer
  EXPECT_STREQ(s.data, "ello");
  EXPECT_EQ(s.capacity, 5u);

  s = s;  // self-assignment keeps the text
  EXPECT_STREQ(s.c_str(), "ello");

  LStringLong grow;
  for (int i = 0; i < 1000; ++i) grow.AppendChar('x');
  EXPECT_EQ(grow.length, 1000u);
  // Length has to stay below capacity, or the terminator would have no place.
  EXPECT_LT(grow.length, grow.capacity);
  EXPECT_EQ(grow.data[1000], 0);
}

TEST(LStringLongTemplate, FormatKeepsMinimumCapacity) {
  LStringLong s;
  s.Format("%d", 7);
  EXPECT_GE(s.capacity, 260u);
  EXPECT_STREQ(s.data, "7");
  s.AppendFormat("-%s", "x");
  EXPECT_STREQ(s.data, "7-x");
}

TEST(LStringLongTemplate, ReplaceAll) {
  // Replaced text is not searched again: aaa turns into six letters and the work ends. An empty
  // search text matches nowhere and changes nothing.
  const struct {
    const char* text;
    const char* find;
    const char* replace;
    const char* expected;
  } cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"a-b-c", "-", "", "abc"},
      {"abc", "", "x", "abc"},
      {"xyz", "q", "r", "xyz"},
      {"one two one", "one", "1", "1 two 1"},
  };
  for (const auto& c : cases) {
    LStringLong s(c.text);
    s.ReplaceAll(c.find, c.replace);
    EXPECT_STREQ(s.data, c.expected) << c.text << " / " << c.find;
    EXPECT_EQ(s.capacity, s.length + 1) << c.text;
  }
  LStringLong none;
  none.ReplaceAll("a", "b");
  EXPECT_EQ(none.data, nullptr);
}

TEST(LStringLongTemplate, AssignUntil) {
  LStringLong s;
  // The result counts the characters before the delimiter, or the whole text if there is none.
  EXPECT_EQ(s.AssignUntil("key=value", '='), 3u);
  EXPECT_STREQ(s.data, "key");
  EXPECT_EQ(s.AssignUntil("novalue", '='), 7u);
  EXPECT_STREQ(s.data, "novalue");
}

TEST(LStringListTemplate, GrowsByEightfoldAndStaysNullTerminated) {
  LStringList list;
  EXPECT_EQ(list.capacity, 255u);
  EXPECT_EQ(list.items[0], nullptr);
  // These fill the starting capacity without growth. One more text raises it to 255 * 8 + 7 =
  // 2047.
  for (int i = 0; i < 255; ++i) list.AddString("x");
  EXPECT_EQ(list.capacity, 255u);
  list.AddNew(4);  // the 256th text
  EXPECT_EQ(list.capacity, 2047u);
  EXPECT_EQ(list.count, 256u);
  EXPECT_EQ(list.items[list.count], nullptr);
  EXPECT_STREQ(list[255], "");
  // Drops the texts but keeps the array, with a null in its first place.
  list.Clear();
  EXPECT_EQ(list.count, 0u);
  EXPECT_NE(list.items, nullptr);
  EXPECT_EQ(list.items[0], nullptr);
}

TEST(LTextRoutines, StrToInt64) {
  // Blanks and tabs are skipped, then a sign and digits are read up to the first other character,
  // so " \t-12x" gives -12. A blank after the sign ends the number at once. Too large a value
  // stops at the i64 maximum, and the negative limit is that maximum negated, one above the
  // smallest i64.
  const struct {
    const char* text;
    i64 expected;
  } cases[] = {
      {" \t-12x", -12},
      {"x12", 0},
      {"+7", 7},
      {"", 0},
      {"   ", 0},
      {"- 5", 0},
      {"9223372036854775807", 9223372036854775807LL},
      {"99999999999999999999", 9223372036854775807LL},
      {"-9223372036854775808", -9223372036854775807LL},
  };
  for (const auto& c : cases) EXPECT_EQ(LStrToInt64(c.text), c.expected) << '"' << c.text << '"';
}

TEST(LTextRoutines, TrimTokensAndCopies) {
  char text[] = "\t a ";
  // Only the blank at the end goes; the leading tab and the blank behind it stay.
  LTrimSpaces(text);
  EXPECT_STREQ(text, "\t a");

  char token[kLTextSize];
  const char* line = "first  second";
  // The result is the distance to the next token: five letters and two blanks make 7. A line that
  // starts with blanks gives an empty token.
  EXPECT_EQ(LGetToken(line, token), 7u);
  EXPECT_STREQ(token, "first");
  EXPECT_EQ(LGetToken("  x", token), 2u);
  EXPECT_STREQ(token, "");

  std::string longRun(300, 'a');
  longRun += ";rest";
  char out[kLTextSize];
  // Counts how far the source was read, not what fitted, so a caller can go on at the delimiter
  // even after a cut.
  EXPECT_EQ(LCopyUntilAny(longRun.c_str(), ";,", out), 300u);
  EXPECT_EQ(std::strlen(out), 259u);

  char between[8];
  EXPECT_TRUE(LExtractBetween("a<b>c", "<", ">", between, sizeof between));
  EXPECT_STREQ(between, "b");
  // Without the closing mark the rest of the text is taken, cut to seven letters here. Without the
  // opening mark the call fails and empties the output.
  EXPECT_TRUE(LExtractBetween("a<bcdefghijk", "<", ">", between, sizeof between));
  EXPECT_STREQ(between, "bcdefgh");
  EXPECT_FALSE(LExtractBetween("abc", "<", ">", between, sizeof between));
  EXPECT_STREQ(between, "");

  const char* cursor = "find the needle here";
  EXPECT_TRUE(LSkipPastText(&cursor, "needle"));
  EXPECT_STREQ(cursor, " here");
  // A failed search moves the cursor to the end of the text, so further searches find nothing
  // either.
  EXPECT_FALSE(LSkipPastText(&cursor, "absent"));
  EXPECT_STREQ(cursor, "");

  LStringLong copied;
  // The result leaves out the line break, carriage return included.
  EXPECT_EQ(LCopyLine("line one\r\nline two", &copied), 8u);
  EXPECT_STREQ(copied.data, "line one");
}

TEST(LTextRoutines, RandomLettersAreLettersAndVary) {
  char a[33];
  char b[33];
  LRandomLetters(a, 32);
  LRandomLetters(b, 32);
  EXPECT_EQ(std::strlen(a), 32u);
  for (char c : std::string(a)) EXPECT_TRUE(c >= 'a' && c <= 'z');
  EXPECT_STRNE(a, b);
}

}  // namespace
