/*
 * Builds and splits path texts in fixed buffers, without heap memory. The splitting routines work
 * on the text alone: they find a separator, then let CopyPart cut and terminate the piece they
 * want. LPathJoin goes the other way, and LMakeUniqueFilePath calls it again with a new number
 * until the name is free.
 */
#include "foundation/LPath.h"

#include <unistd.h>

#include <cstring>

#include "foundation/LFileSystem.h"
#include "foundation/LTextRoutines.h"

namespace {

// Copies count bytes of text (cut to the buffer) and terminates.
void CopyPart(char out[kLTextSize], const char* text, u64 count) {
  if (count > kLTextSize - 1) count = kLTextSize - 1;
  // memmove because out may be the buffer that text points into, as when a path is replaced by its
  // own file name.
  std::memmove(out, text, count);
  out[count] = 0;
}

// Index of the last separator, or -1.
i64 LastSeparator(const char* path) {
  i64 last = -1;
  for (i64 i = 0; path[i]; ++i) {
    if (LIsPathSeparator(path[i])) last = i;
  }
  return last;
}

}  // namespace

void LPathJoin(char out[kLTextSize], const char* folder, const char* name, const char* extension) {
  // Holds the largest case before cutting: 258 folder bytes, a slash, and 260 each of name and
  // extension make 779 of 782.
  char joined[kLTextSize * 3 + 2];
  u64 n = std::strlen(folder);
  if (n > kLTextSize - 2) n = kLTextSize - 2;
  std::memcpy(joined, folder, n);
  if (n > 0 && !LIsPathSeparator(joined[n - 1])) joined[n++] = '/';
  const u64 nameLength = strnlen(name, kLTextSize);
  std::memcpy(joined + n, name, nameLength);
  n += nameLength;
  const u64 extensionLength = strnlen(extension, kLTextSize);
  std::memcpy(joined + n, extension, extensionLength);
  n += extensionLength;
  CopyPart(out, joined, n);
}

void LGetParentFolder(char out[kLTextSize], const char* path) {
  const i64 last = LastSeparator(path);
  if (last < 0) {
    out[0] = 0;
    return;
  }
  // Without this case "/etc" would give an empty text, since no bytes precede its separator.
  if (last == 0) {
    CopyPart(out, "/", 1);
    return;
  }
  CopyPart(out, path, static_cast<u64>(last));
}

bool LGetExecutableFolder(char out[kLTextSize]) {
  char szExe[kLTextSize];
  // readlink writes no terminating zero, so one byte is held back for it.
  const ssize_t length = readlink("/proc/self/exe", szExe, sizeof szExe - 1);
  out[0] = 0;
  if (length <= 0) return false;
  szExe[length] = 0;
  LGetParentFolder(out, szExe);
  return out[0] != 0;
}

void LGetTopFolder(char out[kLTextSize], const char* path) {
  const u64 n = std::strlen(path);
  for (u64 i = 1; i < n; ++i) {
    if (LIsPathSeparator(path[i])) {
      CopyPart(out, path, i);
      return;
    }
  }
  CopyPart(out, path, n);
}

void LGetFileName(char out[kLTextSize], const char* path) {
  // With no separator the index is -1, and adding 1 gives the start of the path.
  const char* name = path + (LastSeparator(path) + 1);
  CopyPart(out, name, std::strlen(name));
}

void LGetFileExtension(char out[kLTextSize], const char* path) {
  const char* dot = std::strrchr(path + (LastSeparator(path) + 1), '.');
  if (!dot) {
    out[0] = 0;
    return;
  }
  CopyPart(out, dot, std::strlen(dot));
}

void LGetFileTitle(char out[kLTextSize], const char* path) {
  const char* name = path + (LastSeparator(path) + 1);
  const char* dot = std::strrchr(name, '.');
  const u64 n = (dot && dot != name) ? static_cast<u64>(dot - name) : std::strlen(name);
  CopyPart(out, name, n);
}

void LMakeUniqueFilePath(char out[kLTextSize], const char* folder, const char* name, const char* extension) {
  LPathJoin(out, folder, name, extension);
  char numbered[kLTextSize];
  for (u32 n = 0; LFileExists(out); ++n) {
    LFormatPath(numbered, "%s_%u", name, n);
    LPathJoin(out, folder, numbered, extension);
    if (n == 0xffffffffu) break;
  }
}

bool LSanitizeFileName(const char* source, char out[kLTextSize]) {
  u64 n = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(source); *p && n < kLTextSize - 1; ++p) {
    if (*p < 32 || *p == ':' || *p == '\\' || *p == '/') continue;
    // n counts kept bytes, so a dot after dropped ones still leads: ":.x" becomes "x".
    if (*p == '.' && n == 0) continue;
    out[n++] = static_cast<char>(*p);
  }
  out[n] = 0;
  return n > 0;
}

void LShortenMiddle(char* out, const char* text, u64 size) {
  if (size == 0) return;
  const u64 n = std::strlen(text);
  if (n < size) {
    std::memcpy(out, text, n + 1);
    return;
  }
  if (size < 5) {
    LStrCopyN(out, "...", size);
    return;
  }
  // Size 10 gives tail 3 and head 3, size 11 gives head 4; with the dots and the zero both fill
  // out exactly.
  const u64 tail = (size - 4) / 2;
  const u64 head = tail + size % 2;
  std::memcpy(out, text, head);
  std::memcpy(out + head, "...", 3);
  std::memcpy(out + head + 3, text + n - tail, tail);
  out[head + 3 + tail] = 0;
}
