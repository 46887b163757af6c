/*
 * Checks the URL decoders by both things they give: the text appended to the output and the number
 * of input bytes consumed. That number leaves out the stop byte, so the caller finds it at text +
 * consumed.
 */
#include "foundation/LUrlDecode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase {
  const char* label;
  const char* text;
  const char* stops;
  const char* expected;
  u64 consumed;
};

TEST(LUrlDecode, TokenRules) {
  // A percent sign takes the next two bytes before stop bytes are looked for: in "%&1x&" the '&'
  // counts as digit 0, giving 0x01, then x is copied and the last '&' stops after 4 bytes.
  const DecodeCase cases[] = {
      {"plain", "abc", "&", "abc", 3},
      {"stops before stop byte", "ab&cd", "&", "ab", 2},
      {"first byte is a stop", "=x", "=&", "", 0},
      {"empty", "", "&", "", 0},
      {"plus is space", "a+b", "&", "a b", 3},
      {"hex both cases", "%4a%4A", "&", "JJ", 6},
      {"decoded stop byte does not stop", "x%26y&z", "&", "x&y", 5},
      {"invalid digits count as zero, zero dropped", "a%zzb", "&", "ab", 5},
      {"invalid second digit", "%4z", "&", "@", 3},
      {"percent at end", "a%", "&", "a", 2},
      {"percent with one byte left", "a%4", "&", "a", 3},
      {"percent swallows a stop byte", "%&1x&", "&", "\x01x", 4},
      {"high bytes copied", "\xC3\xA9", "&", "\xC3\xA9", 2},
      {"several stops", "ab=c&d", "=&", "ab", 2},
  };
  for (const auto& c : cases) {
    LStringLong out;
    out.Reserve(4);  // small, so the appender has to grow
    LStringAppender put(&out);
    const u64 consumed = LUrlDecodeToken(&put, c.text, c.stops);
    EXPECT_STREQ(out.c_str(), c.expected) << c.label;
    EXPECT_EQ(consumed, c.consumed) << c.label;
  }
}

TEST(LUrlDecode, UntilAppendsAfterExistingText) {
  LStringLong out("pre:");
  out.Reserve(260);
  LStringAppender put(&out);
  EXPECT_EQ(LUrlDecodeUntil(&put, "a%20b;rest", ';'), 5u);
  EXPECT_STREQ(out.c_str(), "pre:a b");
}

TEST(LUrlDecode, BoundedDecodeDropsWhatDoesNotFit) {
  char buffer[5];
  // One byte is kept back for the zero that Terminate writes, so 4 characters fit; the result
  // still counts all 12 input bytes.
  LBoundedAppender out(buffer, sizeof buffer - 1);
  EXPECT_EQ(LUrlDecode(&out, "a+b%41&=cdef"), 12u);  // no stop bytes
  out.Terminate();
  EXPECT_STREQ(buffer, "a bA");
}

}  // namespace
