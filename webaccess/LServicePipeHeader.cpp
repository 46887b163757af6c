/*
 * Packs message headers into bytes, unpacks them, and sends messages over a socket with a limit on
 * the waiting. Integers are written byte by byte, so the wire form does not depend on the
 * machine's byte order or struct padding. ServicePipeSendMessage joins header and payload in one
 * buffer and hands it to ServicePipeSendTimed, so one budget covers both.
 */
#include "webaccess/LServicePipeHeader.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

void Put16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}
void Put32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
u16 Get16(const u8* p) {
  return static_cast<u16>(p[0] | (p[1] << 8));
}
u32 Get32(const u8* p) {
  // Widened before the shift, since p[3] << 24 on a promoted int could overflow into the sign bit.
  return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
         (static_cast<u32>(p[3]) << 24);
}

constexpr int kWaitSliceMs = 200;

}  // namespace

void EncodeServicePipeHeader(const LServicePipeHeader& header, u8 out[kServicePipeHeaderSize]) {
  Put16(out, header.magic);
  Put16(out + 2, header.type);
  Put32(out + 4, header.id);
  Put32(out + 8, header.length);
  Put32(out + 12, header.sequence);
}

LServicePipeHeader DecodeServicePipeHeader(const u8 in[kServicePipeHeaderSize]) {
  LServicePipeHeader header;
  header.magic = Get16(in);
  header.type = Get16(in + 2);
  header.id = Get32(in + 4);
  header.length = Get32(in + 8);
  header.sequence = Get32(in + 12);
  return header;
}

bool ServicePipeSendTimed(i32 fd, const void* data, u64 length, i32 budget) {
  if (fd < 0) return false;
  const u8* p = static_cast<const u8*>(data);
  while (length > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
    const ssize_t sent = send(fd, p, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      p += sent;
      length -= static_cast<u64>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd entry{fd, POLLOUT, 0};
    const int ready = poll(&entry, 1, kWaitSliceMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (ready == 0) {
      // With a budget of 5, the first two empty waits leave 3 and 1 and the third gives up, after
      // about 600 ms.
      if (budget < 3) return false;
      budget -= 2;
    }
  }
  return true;
}

bool ServicePipeSendMessage(i32 fd, const LServicePipeHeader& header, const void* payload, u64 payloadLength,
                            i32 budget) {
  u8 small[kServicePipeHeaderSize + 512];
  std::vector<u8> large;
  u8* buffer = small;
  // Up to 512 payload bytes stay on the stack; 513 go to the heap.
  if (payloadLength > sizeof small - kServicePipeHeaderSize) {
    large.resize(kServicePipeHeaderSize + payloadLength);
    buffer = large.data();
  }
  EncodeServicePipeHeader(header, buffer);
  if (payloadLength > 0) std::memcpy(buffer + kServicePipeHeaderSize, payload, payloadLength);
  return ServicePipeSendTimed(fd, buffer, kServicePipeHeaderSize + payloadLength, budget);
}
