#pragma once

#include <sys/stat.h>

#include <climits>

#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// The Web folder of a running server, resolved once when the server starts:
// a descriptor of the folder, beneath which every file is opened, and its real
// path for the rare path that needs one. Opening beneath the descriptor
// (openat2 with RESOLVE_BENEATH) refuses ".." and symbolic links that lead out
// of the folder in the kernel, without resolving the folder again for every
// request. Where the kernel lacks openat2, or refuses a link because it is
// absolute (a link to another file of the folder by its full path), the file's
// real path is resolved and compared with the folder's instead.
class LWebRoot {
 public:
  enum class Result { kOpened, kMissing, kOutside };

  // Resolves szFolder; a folder that does not exist gives a root that finds
  // no file (IsOpen false).
  explicit LWebRoot(const char* szFolder);
  LWebRoot(const LWebRoot&) = delete;
  LWebRoot& operator=(const LWebRoot&) = delete;

  bool IsOpen() const { return static_cast<bool>(folderFd); }
  const char* Folder() const { return szFolder; }

  // Opens the regular file at szPath (a path inside Folder(), as the request
  // named it) for reading, non-blocking, with its status in *pStat.
  [[nodiscard]] Result Open(const char* szPath, LUniqueFd* pFd, struct stat* pStat) const;

  // The same for any path, without a folder: the file's real path is opened.
  [[nodiscard]] static Result OpenAnywhere(const char* szPath, LUniqueFd* pFd, struct stat* pStat);

  // false makes every root act as on a kernel without openat2.
  static void UseOpenat2ForTesting(bool bUse);

 private:
  // The containment check by real paths.
  Result OpenByRealPath(const char* szPath, LUniqueFd* pFd, struct stat* pStat) const;

  char szFolder[kLTextSize] = {};
  char szRealFolder[PATH_MAX] = {};
  LUniqueFd folderFd;
};
