/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32, and the string types that use them,
 * against literal sequences. Decoding UTF-8 stops at the first ill-formed sequence and keeps what
 * came before it, while encoding to UTF-8 goes on and writes U+FFFD (EF BF BD) for what cannot be
 * encoded. Sizes passed in include the closing zero, and output that does not fit is cut between
 * characters. Some literals are split after a hex escape because a following hex letter would
 * become part of the escape.
 */
#include "foundation/LUtf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LWideString.h"

namespace {

struct Utf8Case {
  const char* label;
  const char* text;
  std::vector<u32> expected;
  int result;
};

TEST(LUtf8ToUtf32, AcceptsOnlyWellFormedSequences) {
  // The illegal rows sit right at the borders: C1 BF would give U+007F, which fits in one byte, E0
  // 9F BF U+07FF, which fits in two, F0 8F BF BF U+FFFF, which fits in three, and F4 90 80 80
  // U+110000, one above the highest.
  const Utf8Case cases[] = {
      {"ascii", "Ab", {'A', 'b'}, kLUtfComplete},
      {"euro", "\xE2\x82\xAC", {0x20AC}, kLUtfComplete},
      {"two-byte", "\xC3\xA9", {0xE9}, kLUtfComplete},
      {"four-byte", "\xF0\x9F\x98\x80", {0x1F600}, kLUtfComplete},
      {"highest", "\xF4\x8F\xBF\xBF", {0x10FFFF}, kLUtfComplete},
      {"overlong zero", "\xC0\x80", {}, kLUtfIllegal},
      {"overlong two-byte lead C1", "a\xC1\xBF", {'a'}, kLUtfIllegal},
      {"overlong three-byte", "\xE0\x9F\xBF", {}, kLUtfIllegal},
      {"encoded surrogate", "\xED\xA0\x80", {}, kLUtfIllegal},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", {}, kLUtfIllegal},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {}, kLUtfIllegal},
      {"F5 lead", "\xF5\x80\x80\x80", {}, kLUtfIllegal},
      {"stray continuation",
       "ab\x80"
       "cd",
       {'a', 'b'},
       kLUtfIllegal},
      {"truncated at end", "x\xE2\x82", {'x'}, kLUtfIllegal},
      {"nothing after illegal",
       "\xFF"
       "abc",
       {},
       kLUtfIllegal},
  };
  for (const auto& c : cases) {
    u32 out[16];
    EXPECT_EQ(LUtf8ToUtf32(out, c.text, 16), c.result) << c.label;
    std::vector<u32> got;
    // Relies on the closing zero being written after an illegal sequence too, as out starts
    // uninitialised.
    for (const u32* p = out; *p; ++p) got.push_back(*p);
    EXPECT_EQ(got, c.expected) << c.label;
  }
}

TEST(LUtf8ToUtf32, StopsWhenTheOutputIsFull) {
  // Filled with 9 so that the zero found in out[2] must come from the call. Three units hold two
  // characters and the zero.
  u32 out[3] = {9, 9, 9};
  EXPECT_EQ(LUtf8ToUtf32(out, "abc", 3), kLUtfOutputFull);
  EXPECT_EQ(out[0], u32{'a'});
  EXPECT_EQ(out[1], u32{'b'});
  EXPECT_EQ(out[2], 0u);
  EXPECT_EQ(LUtf8ToUtf32(out, "ab", 3), kLUtfComplete);
}

TEST(LUtf32ToUtf8, EncodesAndReplacesWhatCannotBeEncoded) {
  char out[32];
  const u32 good[] = {'a', 0xE9, 0x20AC, 0x1F600, 0};
  EXPECT_EQ(LUtf32ToUtf8(out, good), kLUtfComplete);
  EXPECT_STREQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // 0x110000 is one above the highest code point and 0xD800 is a surrogate. The x between them
  // shows that encoding goes on after a replacement, though the result still reports kLUtfIllegal.
  const u32 bad[] = {0x110000, 'x', 0xD800, 0};
  EXPECT_EQ(LUtf32ToUtf8(out, bad), kLUtfIllegal);
  EXPECT_STREQ(out, "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

// The count goes by the length a lead byte announces, not by validity, so for ill-formed text it
// can differ from what LUtf8ToUtf32 yields: two stray continuation bytes count 2 here but decode
// to nothing.
TEST(LUtf8CodePointCount, CountsByLeadBytesAndStopsAtTheEnd) {
  EXPECT_EQ(LUtf8CodePointCount(""), 0u);
  EXPECT_EQ(LUtf8CodePointCount("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 4u);
  EXPECT_EQ(LUtf8CodePointCount("\xFC"
                                "ab"),
            1u);                                   // a six-byte lead swallows the rest
  EXPECT_EQ(LUtf8CodePointCount("a\xF0"), 2u);     // a truncated sequence ends at the zero
  EXPECT_EQ(LUtf8CodePointCount("\x80\x80"), 2u);  // continuation bytes count one each
}

TEST(LUtf16, CharactersAboveFFFFRoundTripAsSurrogatePairs) {
  u16 units[8];
  EXPECT_EQ(LUtf8ToUtf16(units, "a\xF0\x9F\x98\x80", 8), kLUtfComplete);
  EXPECT_EQ(units[0], u16{'a'});
  // 0x1F600 - 0x10000 = 0xF600; its upper ten bits are 0x3D, giving 0xD83D, and its lower ten
  // 0x200, giving 0xDE00.
  EXPECT_EQ(units[1], 0xD83D);
  EXPECT_EQ(units[2], 0xDE00);
  EXPECT_EQ(units[3], 0);

  char text[16];
  EXPECT_EQ(LUtf16ToUtf8(text, units, sizeof text), 5u);
  EXPECT_STREQ(text, "a\xF0\x9F\x98\x80");

  // A pair that does not fit whole is not split.
  EXPECT_EQ(LUtf8ToUtf16(units, "a\xF0\x9F\x98\x80", 3), kLUtfOutputFull);
  // Size 3 leaves two units beside the zero, but 'a' and the pair need three, so only 'a' is
  // written.
  EXPECT_EQ(units[0], u16{'a'});
  EXPECT_EQ(units[1], 0);
}

TEST(LUtf16, Utf16ToUtf8CutsBetweenCharactersAndReplacesLoneSurrogates) {
  const u16 euros[] = {0x20AC, 0x20AC, 0x20AC, 0};
  char out[8];
  // Four bytes hold one 3-byte euro sign and the zero; with size 3 only two bytes are left for
  // text, so nothing is written.
  EXPECT_EQ(LUtf16ToUtf8(out, euros, 4), 3u);
  EXPECT_STREQ(out, "\xE2\x82\xAC");
  EXPECT_EQ(LUtf16ToUtf8(out, euros, 3), 0u);  // never half a character
  EXPECT_STREQ(out, "");

  const u16 lone[] = {0xDC00, 'x', 0xD800, 0};
  // 3 + 1 + 3 bytes and the zero fill the 8-byte buffer exactly.
  EXPECT_EQ(LUtf16ToUtf8(out, lone, sizeof out), 7u);
  EXPECT_STREQ(out, "\xEF\xBF\xBDx\xEF\xBF\xBD");

  std::vector<u16> many(300, u16{'p'});
  many.push_back(0);
  char path[kLTextSize];
  // The 300 characters are cut to 259 plus the zero, so the path variant is bounded at 260 bytes.
  EXPECT_EQ(LUtf16ToUtf8Path(path, many.data()), 259u);
}

TEST(LUtf16, Utf8ToUtf16DropsInputAfterAnIllegalSequence) {
  u16 units[8];
  EXPECT_EQ(LUtf8ToUtf16(units,
                         "ab\xC0\x80"
                         "cd",
                         8),
            kLUtfIllegal);
  EXPECT_EQ(units[0], u16{'a'});
  EXPECT_EQ(units[1], u16{'b'});
  EXPECT_EQ(units[2], 0);
}

TEST(LStrlcpyUtf8, NeverCutsACharacter) {
  struct Case {
    const char* text;
    u64 size;
    const char* expected;
  };
  // "ab\xC3\xA9" into 4 leaves 3 bytes for text, which would split the last character, so the copy
  // falls back to "ab".
  const Case cases[] = {
      {"abcd", 4, "abc"},
      {"ab\xC3\xA9", 4, "ab"},
      {"a\xC3\xA9", 4, "a\xC3\xA9"},
      {"a\xC3\xA9x", 4, "a\xC3\xA9"},
      {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
      {"\xE2\x82\xAC", 3, ""},
      {"\x80\x80\x80\x80", 3, ""},  // no character start at all
      {"abc", 1, ""},
      {"abc", 10, "abc"},
  };
  for (const auto& c : cases) {
    char out[16];
    // The fill would show up in the comparison if the closing zero were not written.
    std::memset(out, '#', sizeof out);
    LStrlcpyUtf8(out, c.text, c.size);
    EXPECT_STREQ(out, c.expected) << c.text << " into " << c.size;
  }
}

TEST(LStringLongAssignUtf16, ConvertsAndSetsTheLength) {
  const u16 text[] = {'C', 'a', 'f', 0xE9, 0xD83D, 0xDE00, 0};
  LStringLong s("old text");
  s.AssignUtf16(text);
  EXPECT_STREQ(s.c_str(), "Caf\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(s.length, 9u);
  EXPECT_GT(s.capacity, s.length);
  const u16 empty[] = {0};
  s.AssignUtf16(empty);
  EXPECT_STREQ(s.c_str(), "");
  EXPECT_EQ(s.length, 0u);
}

TEST(LWideString, AssignsFromUtf8) {
  LWideString wide;
  wide.AssignUtf8("a\xC3\xA9\xF0\x9F\x98\x80");
  // The length counts UTF-16 units, not characters: three characters, the last of them a pair.
  ASSERT_EQ(wide.length, 4u);
  EXPECT_EQ(wide.data[0], u16{'a'});
  EXPECT_EQ(wide.data[1], 0xE9);
  EXPECT_EQ(wide.data[2], 0xD83D);
  EXPECT_EQ(wide.data[3], 0xDE00);
  EXPECT_EQ(wide.data[4], 0);

  LStringLong text(
      "ok\xFF"
      "dropped");
  wide.AssignString(text);
  // The FF byte ends the conversion, so only "ok" arrives, and it replaces the earlier text.
  EXPECT_EQ(wide.length, 2u);

  wide.Reserve(100);
  EXPECT_EQ(wide.capacity, 100u);
  EXPECT_EQ(wide.length, 2u);
  EXPECT_EQ(wide.data[1], u16{'k'});
  EXPECT_EQ(wide.data[2], 0);
}

}  // namespace
