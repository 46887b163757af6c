/*
 * Checks the IPv4 helpers, mostly through tables of input and expected result: parsing a dotted
 * address with an optional port, recognising private ranges, splitting a host from its port,
 * resolving names and converting octets. A packed u32 address is in network byte order, which is
 * why it can be compared directly with inet_addr and htonl results.
 */
#include "net/LIPv4.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>

namespace {

TEST(LIPv4, ParseIPv4WithPortChecksTheShape) {
  struct Case {
    const char* text;
    bool ok;
    u8 octets[4];
    int port;  // -1: untouched
  };
  const Case cases[] = {
      {"192.168.1.20", true, {192, 168, 1, 20}, -1},
      {"192.168.1.20:8080", true, {192, 168, 1, 20}, 8080},
      {"10.0.0.1:", true, {10, 0, 0, 1}, 0},
      {"192.168.1", false, {}, -1},
      {"192.168..1", false, {}, -1},
      {"1.2.3.4.5", false, {}, -1},
      {"1.2.3:80", false, {}, -1},
      {"1.2.3.", false, {}, -1},
      {"1.2.3.:80", false, {}, -1},
      {"1.2.3.4:80:90", false, {}, -1},
      {"1.2.3.x", false, {}, -1},
      {"256.1.1.1", false, {}, -1},
      {"1.1.1.1:65536", false, {}, -1},
      {"", false, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    u8 out[4] = {9, 9, 9, 9};
    u16 port = 7;
    EXPECT_EQ(ParseIPv4WithPort(c.text, out, &port), c.ok);
    if (!c.ok) continue;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.octets[i]);
    EXPECT_EQ(port, c.port < 0 ? 7 : c.port);
  }
}

TEST(LIPv4, PrivateRanges) {
  struct Case {
    u8 octets[4];
    bool bPrivate;
  };
  const Case cases[] = {
      {{10, 1, 2, 3}, true},    {{172, 16, 0, 1}, true},  {{172, 31, 255, 255}, true}, {{172, 32, 0, 1}, false},
      {{172, 48, 0, 1}, false}, {{172, 15, 0, 1}, false}, {{192, 168, 0, 1}, true},    {{192, 169, 0, 1}, false},
      {{169, 254, 3, 4}, true}, {{127, 0, 0, 1}, true},   {{127, 1, 0, 1}, false},     {{8, 8, 8, 8}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPrivateIPv4(c.octets), c.bPrivate) << int(c.octets[0]) << "." << int(c.octets[1]);
  }
}

TEST(LIPv4, SplitHostPort) {
  char host[kLTextSize];
  EXPECT_EQ(SplitHostPort("mail.example:2525", host, 587), 2525);
  EXPECT_STREQ(host, "mail.example");
  EXPECT_EQ(SplitHostPort("mail.example", host, 587), 587);
  EXPECT_STREQ(host, "mail.example");
  // The port keeps its low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(SplitHostPort("h:70000", host, 587), 70000 & 0xFFFF);
}

TEST(LIPv4, ResolveDottedAndLocalNames) {
  LIPv4AddressList list;
  ResolveIPv4(&list, "192.0.2.9");
  ASSERT_EQ(list.iCount, 1u);
  EXPECT_EQ(list.arrAddresses[0], LIPv4FromOctets(192, 0, 2, 9));
  ResolveIPv4(&list, "localhost");
  ASSERT_GE(list.iCount, 1u);
  EXPECT_EQ(list.arrAddresses[0], htonl(INADDR_LOOPBACK));
  // The list still holds the loopback result, so a count of 0 shows that a failed lookup empties
  // it.
  ResolveIPv4(&list, "no-such-host.invalid");
  EXPECT_EQ(list.iCount, 0u);
}

TEST(LIPv4, OctetOrderAndText) {
  const u32 address = LIPv4FromOctets(192, 168, 7, 20);
  EXPECT_EQ(address, inet_addr("192.168.7.20"));
  EXPECT_EQ(LIPv4FirstOctet(address), 192);
  char text[16];
  LIPv4ToText(address, text, sizeof text);
  EXPECT_STREQ(text, "192.168.7.20");
}

TEST(LIPv4, LocalPrivateAddressIsPrivateWhenFound) {
  // Starting from 1 shows that a failure writes 0. A machine without a private address is a valid
  // outcome, so the test then ends early.
  u32 address = 1;
  if (!GetLocalPrivateIPv4(&address)) {
    EXPECT_EQ(address, 0u);
    return;
  }
  u8 octets[4];
  LIPv4Octets(address, octets);
  EXPECT_TRUE(IsPrivateIPv4(octets));
  EXPECT_NE(octets[0], 127);
}

}  // namespace
