/*
 * Encodes one service pipe header into bytes and decodes it again, which pins both the byte order
 * on the pipe and the round trip.
 */
#include "webaccess/LServicePipeHeader.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(ServicePipeHeaderTest, LittleEndianLayout) {
  LServicePipeHeader header;
  header.magic = kServicePipeMagic;
  header.type = kServiceMsgLogLine;
  header.id = 2;
  header.length = 13;
  header.sequence = 9;
  u8 bytes[kServicePipeHeaderSize];
  EncodeServicePipeHeader(header, bytes);
  // Low byte first: type takes two bytes, and the length 13 takes four, as 13, 0, 0, 0.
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
