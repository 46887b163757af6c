#pragma once

#include "foundation/LTypes.h"

// A zip archive on disk, unpacked with the system's unzip tool.
class LZipArchive {
 public:
  LZipArchive(const char* path, u8 flags);

  // Unpacks every entry into the destination folder, overwriting files that
  // are already there. The archive and the folder are each handed to the tool
  // as one argument of their own, so quotes, "$" or blanks in them are plain
  // bytes. True when the tool ended with status 0.
  [[nodiscard]] bool ExtractTo(const char* destination) const;

  const char* Path() const { return szPath; }
  // The folder that holds the archive.
  const char* Folder() const { return szFolder; }

 private:
  char szPath[kLTextSize];
  char szFolder[kLTextSize];
  u8 iFlags;
};
