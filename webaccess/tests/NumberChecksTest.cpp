/*
 * Pins which typed numbers pass: one check rewrites a text in place under the profile's decimal
 * and thousands symbols, another tells whether a text is a plain number. The last test fixes the
 * byte layout of the service pipe header.
 */
#include "webaccess/NumberChecks.h"

#include <gtest/gtest.h>

#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTextRoutines.h"
#include "webaccess/LServicePipeHeader.h"

namespace {

TEST(NumberChecksTest, NormalizeNumberText) {
  struct Case {
    char decimal;
    char thousands;
    const char* text;
    bool bOk;
    const char* result;
  };
  // With the point as decimal symbol, 1,234.5 loses its comma. With the comma as decimal symbol,
  // 1.234 passes unchanged but 1.234,5 is refused. A refused text stays as it was typed, and an
  // empty one passes.
  const Case cases[] = {
      {'.', ',', "1,234.5", true, "1234.5"}, {',', '.', "1234,5", true, "1234,5"},
      {',', '.', "1.234", true, "1.234"},    {',', '.', "1.234,5", false, "1.234,5"},
      {',', '.', "1,2,3", false, "1,2,3"},   {'.', ',', "12a", false, "12a"},
      {'.', ',', "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LProfileNumberFormat format;
    format.DecimalSymbol[0] = c.decimal;
    format.ThousandsSymbol[0] = c.thousands;
    char text[kLTextSize];
    LStrCopyN(text, c.text, sizeof text);
    EXPECT_EQ(NormalizeNumberText(&format, text), c.bOk);
    EXPECT_STREQ(text, c.result);
  }
}

TEST(NumberChecksTest, IsNumericText) {
  EXPECT_TRUE(IsNumericText(" -12.5"));
  EXPECT_TRUE(IsNumericText("+7"));
  // A sign needs digits after it, and a second point or an exponent is refused.
  for (const char* text : {"1.2.3", "", "-", "1/2", "12e3"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(IsNumericText(text));
  }
  EXPECT_FALSE(IsNumericText(nullptr));
}

TEST(ServicePipeHeaderTest, LittleEndianLayout) {
  LServicePipeHeader header;
  header.magic = kServicePipeMagic;
  header.type = kServiceMsgLogLine;
  header.id = 2;
  header.length = 13;
  header.sequence = 9;
  u8 bytes[kServicePipeHeaderSize];
  EncodeServicePipeHeader(header, bytes);
  const u8 expected[] = {0x34, 0x12, 0x13, 0, 2, 0, 0, 0, 13, 0, 0, 0, 9, 0, 0, 0};
  EXPECT_EQ(0, memcmp(bytes, expected, sizeof expected));
  const LServicePipeHeader back = DecodeServicePipeHeader(bytes);
  EXPECT_EQ(back.magic, header.magic);
  EXPECT_EQ(back.type, header.type);
  EXPECT_EQ(back.id, header.id);
  EXPECT_EQ(back.length, header.length);
  EXPECT_EQ(back.sequence, header.sequence);
}

}  // namespace
