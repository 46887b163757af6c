/*
 * Small helpers that read and write text on raw descriptors, run a shell command and free a name
 * list.
 */
#include "foundation/LFileIO.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// 1 a byte was read, 0 end of file, -1 error.
int ReadByte(i32 fd, char* c) {
  for (;;) {
    const ssize_t got = read(fd, c, 1);
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? 1 : (got == 0 ? 0 : -1);
  }
}

}  // namespace

bool LReadLineFromFd(i32 fd, char* out, u64 size) {
  if (size > 0) out[0] = 0;
  if (fd == -1) return false;
  u64 n = 0;
  bool bAny = false;
  char c;
  while (ReadByte(fd, &c) == 1) {
    bAny = true;
    if (c == '\r' || c == '\n') {
      char next;
      // Only the opposite character completes a pair. In a file holding "a", LF, LF, "b", the
      // second LF is put back and gives an empty line on the next call.
      if (ReadByte(fd, &next) == 1 && next != (c == '\r' ? '\n' : '\r')) lseek(fd, -1, SEEK_CUR);
      break;
    }
    if (n + 1 < size) out[n++] = c;
  }
  if (size > 0) out[n] = 0;
  return bAny;
}

bool LWriteText(i32 fd, const char* text) {
  const u64 length = std::strlen(text);
  if (fd == -1) return length == 0;
  return write(fd, text, length) == static_cast<ssize_t>(length);
}

bool LSystem(const char* command) {
  const int status = std::system(command);
  // The mask keeps the exit code and the signal number: exit status 1 arrives as 0x0100 and gives
  // false.
  return status != -1 && (status & 0xff7f) == 0;
}

void LFreeNameList(LNameListNode** head) {
  while (*head) {
    LNameListNode* node = *head;
    *head = node->next;
    std::free(node->text);
    delete node;
  }
}
