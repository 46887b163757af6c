// Fuzz target: the parsers that see request bytes first. The line reader
// splits the bytes (through a socket pair) into lines without line feeds,
// never longer than the maximum, until every byte is taken; ranges
// stay inside the file; cookies keep their size caps; addresses that parse
// format back to themselves; cleaned header values hold no control bytes.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/LStringMap.h"
#include "net/LIPv4.h"
#include "net/LSocketLines.h"
#include "net/LWebCookies.h"
#include "net/LWebGreyList.h"
#include "net/LWebHeaderValue.h"
#include "net/LWebServeFile.h"

namespace {

void Require(bool bOk, const char* what) {
  if (bOk) return;
  std::fprintf(stderr, "web_request fuzz: %s\n", what);
  std::abort();
}

void CheckLines(const std::string& bytes) {
  if (bytes.size() > 60000) return;  // stays within one socket buffer
  int ends[2];
  Require(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "socket pair");
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  Require(write(ends[1], bytes.data(), bytes.size()) == ssize_t(bytes.size()), "write");
  shutdown(ends[1], SHUT_WR);
  constexpr u64 kMax = 64;
  u64 delivered = 0;
  LStringLong line;
  for (;;) {
    const int result = LHttpReadLine(nullptr, &ends[0], &line, 1000, kMax);
    delivered += line.length;
    if (result != 0 && line.length > kMax) {
      Require(line.length <= kMax + 3, "over-long line read too far");
      continue;  // the rest of that line follows as further reads
    }
    if (result != 0) break;
    Require(line.length <= kMax, "line above the maximum delivered");
    Require(std::memchr(line.c_str(), '\n', line.length) == nullptr, "line feed inside a line");
  }
  Require(delivered <= bytes.size(), "line reader invented bytes");
  char rest = 0;
  Require(recv(ends[0], &rest, 1, MSG_DONTWAIT) == 0, "bytes left unread at the end");
  close(ends[0]);
  close(ends[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = bytes.c_str();  // cut at the first zero

  CheckLines(bytes);

  const i64 fileSize = size > 0 ? data[0] : 0;
  i64 start = 0;
  i64 end = 0;
  if (LWebParseRange(text.c_str(), fileSize, &start, &end)) {
    Require(start >= 0 && start <= end && end < fileSize, "range outside the file");
  }

  LStringMap cookies;
  ParseCookieHeader(&cookies, text.c_str());
  for (const LStringMap::Entry entry : cookies) {
    Require(entry.key[0] != 0 && std::strlen(entry.key) < kLTextSize, "cookie name");
    Require(std::strlen(entry.value) < kLTextSize, "cookie value");
  }

  u8 octets[4];
  u16 port = 0;
  if (ParseIPv4WithPort(text.c_str(), octets, &port)) {
    char again[32];
    LIPv4ToText(LIPv4FromOctets(octets[0], octets[1], octets[2], octets[3]), again, sizeof again);
    u8 second[4];
    u16 secondPort = 0;
    Require(ParseIPv4WithPort(again, second, &secondPort), "formatted address does not parse");
    Require(std::memcmp(octets, second, 4) == 0, "address changed on the way back");
  }

  char clean[kLTextSize];
  LWebCleanHeaderValue(clean, text.c_str(), sizeof clean);
  Require(LWebIsCleanHeaderValue(clean), "control byte left in a header value");
  (void)LWebIsBotPath(text.c_str());
  (void)LWebMimeTypeForPath(text.c_str());
  return 0;
}
