/*
 * Checks the Base64 encoder and decoder against fixed texts, then against each other for every
 * length from 0 to 199. Encode and Decode wrap the library calls so that the tests can compare
 * plain strings.
 */
#include "foundation/LBase64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string Encode(const std::string& bytes, u32 flags = 0) {
  LStringLong out;
  LBase64Encode(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), &out, flags);
  return out.c_str();
}

std::string Decode(const std::string& text) {
  LByteBuffer out;
  LBase64Decode(text.c_str(), text.size(), &out);
  // Built from pointer and size, so decoded zero bytes are kept.
  return std::string(reinterpret_cast<const char*>(out.data), out.size);
}

TEST(LBase64Encode, WritesPaddingAndMimeLines) {
  EXPECT_EQ(Encode(""), "");
  EXPECT_EQ(Encode("abc"), "YWJj");
  EXPECT_EQ(Encode("ab"), "YWI=");
  EXPECT_EQ(Encode("a"), "YQ==");
  EXPECT_EQ(Encode("a", kLBase64NoPadding), "YQ");
  EXPECT_EQ(Encode(std::string("\xFF\xFE\x00", 3)), "//4A");

  // 57 bytes make exactly 76 characters, and the full line gets CR LF: 78. One byte more adds
  // "eA==" after the break: 76 + 2 + 4 = 82, or 80 without breaks.
  const std::string line = Encode(std::string(57, 'x'));
  EXPECT_EQ(line.size(), 78u);
  EXPECT_EQ(line.substr(76), "\r\n");
  const std::string more = Encode(std::string(58, 'x'));
  EXPECT_EQ(more.size(), 82u);
  EXPECT_EQ(more.substr(76, 2), "\r\n");
  EXPECT_EQ(more.substr(80), "==");
  EXPECT_EQ(Encode(std::string(58, 'x'), kLBase64NoLineBreaks).size(), 80u);

  // A null input must still clear what the string held.
  LStringLong out("stale");
  LBase64Encode(nullptr, 3, &out, 0);
  EXPECT_STREQ(out.c_str(), "");
}

TEST(LBase64Decode, SkipsNonAlphabetBytesAndKeepsWholeBytes) {
  EXPECT_EQ(Decode("YW\r\nJj"), "abc");
  // Three characters carry 18 bits: two whole bytes, and the two bits left over are dropped.
  EXPECT_EQ(Decode("YWJ"), "ab");
  EXPECT_EQ(Decode("Y"), "");
  EXPECT_EQ(Decode("YQ=="), "a");
  EXPECT_EQ(Decode(" Y W J j "), "abc");
  EXPECT_EQ(Decode(""), "");
  EXPECT_EQ(Decode(std::string("YWJj\0YWJj", 9)), "abc");  // a zero byte ends the input

  LByteBuffer out;
  LBase64Decode("YWJj", 2, &out);  // only length bytes are read
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data), out.size), "a");
  LBase64Decode(nullptr, 4, &out);
  EXPECT_EQ(out.size, 0u);
}

TEST(LBase64, RoundTripsEveryLength) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(3);
  for (size_t size = 0; size < 200; ++size) {
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    EXPECT_EQ(Decode(Encode(bytes)), bytes) << size;
    EXPECT_EQ(Decode(Encode(bytes, kLBase64NoPadding | kLBase64NoLineBreaks)), bytes) << size;
  }
}

}  // namespace
