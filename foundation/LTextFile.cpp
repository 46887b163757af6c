/*
 * Loads a whole file into a string in two layers: the raw read fills out under the file lock, then
 * the text read looks at the first bytes there and rewrites out as UTF-8 where a mark asks for it.
 * Since out is also the working buffer, it may hold partial or unconverted bytes after a false
 * return.
 */
#include "foundation/LTextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/LFileLock.h"

namespace {

constexpr u32 kReadLockWaitMs = 5000;

}  // namespace

bool LReadFileToString(const char* path, LStringLong* out) {
  out->Clear();
  const LUniqueFd fd = LOpenLocked(path, O_RDONLY, 0, kLLockShared, kReadLockWaitMs, nullptr);
  if (!fd) return false;
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0 || info.st_size < 0 || static_cast<u64>(info.st_size) > kLMaxTextFileSize) {
    return false;
  }
  const u64 size = static_cast<u64>(info.st_size);
  out->Reserve(size + 2);  // room for the second zero that UTF-16 text needs
  u64 filled = 0;
  bool bOk = true;
  // A read may return less than asked, so the loop goes on until the size from fstat is reached. A
  // file that shrank meanwhile ends it with n == 0, which still counts as success with the shorter
  // text.
  while (filled < size) {
    const ssize_t n = read(fd.Get(), out->data + filled, size - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) bOk = false;
    if (n <= 0) break;
    filled += static_cast<u64>(n);
  }
  out->SetLength(filled);
  return bOk;
}

bool LReadTextFile(const char* path, LStringLong* out) {
  if (!LReadFileToString(path, out)) return false;
  const auto* bytes = reinterpret_cast<const u8*>(out->c_str());
  const u64 length = out->length;
  if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    std::memmove(out->data, out->data + 3, length - 3);
    out->SetLength(length - 3);
    return true;
  }
  const bool bLittle = length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
  const bool bBig = length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
  if (!bLittle && !bBig) return true;
  // The units after the mark, in host order and zero-terminated; an odd last byte is dropped.
  const u64 unitCount = (length - 2) / 2;
  // One unit more than the text holds, for the terminator: 7 bytes give (7 - 2) / 2 = 2 units and
  // room for 3.
  auto* units = static_cast<u16*>(std::malloc((unitCount + 1) * sizeof(u16)));
  if (!units) return false;
  for (u64 i = 0; i < unitCount; ++i) {
    const u8 first = bytes[2 + 2 * i];
    const u8 second = bytes[3 + 2 * i];
    units[i] = bLittle ? static_cast<u16>(first | (second << 8)) : static_cast<u16>((first << 8) | second);
  }
  units[unitCount] = 0;
  // The units need their own buffer because bytes points into out, which this call overwrites.
  out->AssignUtf16(units);
  std::free(units);
  return true;
}
