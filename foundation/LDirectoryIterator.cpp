/*
 * Lists one folder through opendir and readdir and shows only the names that the virtual Accept
 * takes. Open leaves the iterator on the first accepted entry, and Next calls ReadNext until
 * Accept agrees. The stream is also the state: running out of entries closes it, which is what
 * ends a caller's loop.
 */
#include "foundation/LDirectoryIterator.h"

#include <sys/stat.h>

#include <cstring>

#include "foundation/LPath.h"
#include "foundation/LTextRoutines.h"

LDirectoryIterator::~LDirectoryIterator() {
  Close();
}

void LDirectoryIterator::Close() {
  if (pStream) closedir(pStream);
  pStream = nullptr;
  pEntry = nullptr;
}

bool LDirectoryIterator::Accept(const char* name) {
  if (LIsDotOrDotDot(name)) return false;
  if (std::strncmp(name, "__MACOSX", 8) == 0) return false;
  char lowerPattern[kLTextSize];
  char lowerName[kLTextSize];
  LStrCopyN(lowerPattern, szPattern, sizeof lowerPattern);
  LStrCopyN(lowerName, name, sizeof lowerName);
  LStrToLower(lowerPattern);
  LStrToLower(lowerName);
  return LWildcardMatch(lowerPattern, lowerName);
}

bool LRawDirectoryIterator::Accept(const char*) {
  return true;
}

bool LDirectoryIterator::Open(const char* folder, const char* pattern) {
  Close();
  struct stat info;
  if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  pStream = opendir(folder);
  if (!pStream) return false;
  LStrCopyN(szFolder, folder, sizeof szFolder);
  LStrCopyN(szPattern, pattern, sizeof szPattern);
  if (!ReadNext()) return false;
  // ReadNext has already loaded an entry, so it is tested first; going straight to Next would skip
  // it.
  return Accept(Name()) || Next();
}

bool LDirectoryIterator::OpenPath(const char* path) {
  struct stat info;
  if (stat(path, &info) == 0 && S_ISREG(info.st_mode)) {
    char parent[kLTextSize];
    char name[kLTextSize];
    LGetParentFolder(parent, path);
    LGetFileName(name, path);
    // A bare file name leaves the parent empty, so the current folder is listed instead.
    return Open(parent[0] ? parent : ".", name);
  }
  return Open(path, "*");
}

bool LDirectoryIterator::ReadNext() {
  if (!pStream) return false;
  pEntry = readdir(pStream);
  if (pEntry) return true;
  Close();
  return false;
}

bool LDirectoryIterator::Next() {
  while (ReadNext()) {
    if (Accept(Name())) return true;
  }
  return false;
}

bool LWildcardMatch(const char* pattern, const char* name) {
  // Greedy match with one backtrack point: the last "*" seen and the name
  // position it is currently stretched to. Linear in practice, never exponential.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern && (*pattern == '?' || *pattern == *name)) {
      ++pattern;
      ++name;
    } else if (star) {
      // Lets the last star take one more character and retries. For "*ab" on "aab" the star first
      // takes nothing and "b" fails against the second "a"; then it takes one "a" and the rest
      // matches.
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}
