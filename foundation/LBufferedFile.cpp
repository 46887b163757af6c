/*
 * Serves reads and lines from a descriptor through one fixed buffer. The unread bytes lie between
 * position and end; a refill happens only once they are used up, and it overwrites the whole
 * buffer. The descriptor's own offset therefore runs ahead of the reader by the unread count,
 * which is why telling and seeking must account for the buffer.
 */
#include "foundation/LBufferedFile.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

// Requests of at least this size skip the buffer when it is empty.
constexpr u64 kDirectReadSize = 257;

i64 ReadRetrying(i32 fd, void* out, u64 size) {
  for (;;) {
    const ssize_t n = read(fd, out, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

void LBufferedFile::Attach(i32 descriptor) {
  // Drops bytes buffered from the previous descriptor. The new one must not be the one already
  // held, as it would be closed here.
  Close();
  fd_.Reset(descriptor);
}

void LBufferedFile::Close() {
  fd_.Reset();
  position = 0;
  end = 0;
}

bool LBufferedFile::Fill() {
  position = 0;
  end = 0;
  if (!fd_) return false;
  const i64 n = ReadRetrying(fd_.Get(), buffer, kBufferSize);
  if (n <= 0) return false;
  end = static_cast<u64>(n);
  return true;
}

u64 LBufferedFile::Read(void* out, u64 size) {
  auto* target = static_cast<u8*>(out);
  u64 delivered = 0;
  while (delivered < size) {
    if (position < end) {
      u64 count = end - position;
      if (count > size - delivered) count = size - delivered;
      std::memcpy(target + delivered, buffer + position, count);
      position += count;
      delivered += count;
      continue;
    }
    if (!fd_) break;
    // The buffer is empty here, so reading past it keeps the byte order. The test uses what is
    // still missing: 300 bytes asked with 100 buffered leaves 200, which goes through the buffer.
    if (size - delivered >= kDirectReadSize) {
      const i64 n = ReadRetrying(fd_.Get(), target + delivered, size - delivered);
      if (n > 0) delivered += static_cast<u64>(n);
      break;
    }
    if (!Fill()) break;
  }
  return delivered;
}

bool LBufferedFile::ReadLine(char* out, u64 size, bool* pFlawed) {
  u64 length = 0;
  bool bAnyByte = false;
  bool bFlawed = false;
  for (;;) {
    if (position >= end && !Fill()) break;
    const u8 c = buffer[position++];
    bAnyByte = true;
    if (c == '\n') break;
    if (c == '\r') {
      // The CR may be the last buffered byte, so a refill is needed to see whether an LF follows;
      // without it that LF would read as an extra empty line.
      if ((position < end || Fill()) && buffer[position] == '\n') ++position;
      break;
    }
    if (c == 0) bFlawed = true;
    // One byte stays free for the terminator. The rest of a long line is consumed but not stored:
    // with size 4, "abcdef" gives "abc" and the next call starts on the next line.
    if (length + 1 < size) {
      out[length++] = static_cast<char>(c);
    } else {
      bFlawed = true;
    }
  }
  if (size > 0) out[length] = 0;
  if (pFlawed != nullptr) *pFlawed = bFlawed;
  return bAnyByte;
}

i64 LBufferedFile::Tell() const {
  if (!fd_) return -1;
  const off_t offset = lseek(fd_.Get(), 0, SEEK_CUR);
  if (offset < 0) return -1;
  // After a refill of 8192 bytes with 100 consumed, this is 8192 - 8092 = 100.
  return static_cast<i64>(offset) - static_cast<i64>(end - position);
}

void LBufferedFile::Seek(i64 offset) {
  if (offset >= 0 && fd_) lseek(fd_.Get(), static_cast<off_t>(offset), SEEK_SET);
  position = 0;
  end = 0;
}
