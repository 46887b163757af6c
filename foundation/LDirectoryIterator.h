#pragma once

#include <dirent.h>

#include "foundation/LTypes.h"

// A listing of one folder. Use: Open (or OpenPath); while IsOpen(), use Name()
// and call Next(). Entries come in the order the folder returns them.
//
// The standard iterator accepts a name when it is not "." or "..", does not
// begin with "__MACOSX", and matches the pattern case-insensitively (both are
// lower-cased, then LWildcardMatch).
class LDirectoryIterator {
 public:
  LDirectoryIterator() = default;
  LDirectoryIterator(const LDirectoryIterator&) = delete;
  LDirectoryIterator& operator=(const LDirectoryIterator&) = delete;
  virtual ~LDirectoryIterator();

  virtual bool Accept(const char* name);

  // Closes a stream still open; the folder must be a directory. Stores folder
  // and pattern and moves to the first accepted entry; true when there is one.
  bool Open(const char* folder, const char* pattern);
  // An existing regular file lists its parent with the file name as pattern
  // (that one file); anything else is opened with the pattern "*".
  bool OpenPath(const char* path);
  // The next raw entry; at the end the stream is closed and false returned.
  bool ReadNext();
  // ReadNext until Accept takes the entry.
  bool Next();
  void Close();

  bool IsOpen() const { return pStream != nullptr; }
  // The current entry's name ("" when closed).
  const char* Name() const { return pEntry ? pEntry->d_name : ""; }
  const char* Folder() const { return szFolder; }

 protected:
  DIR* pStream = nullptr;
  dirent* pEntry = nullptr;
  char szFolder[kLTextSize] = {};
  char szPattern[kLTextSize] = {};
};

// Accepts every name, "." and ".." included.
class LRawDirectoryIterator : public LDirectoryIterator {
 public:
  bool Accept(const char* name) override;
};

// True for the entries "." and "..".
inline bool LIsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// "*" matches any run of characters (the empty run included), "?" exactly one;
// every other character matches itself case-sensitively; the whole name must
// match. An empty pattern matches only an empty name.
bool LWildcardMatch(const char* pattern, const char* name);
