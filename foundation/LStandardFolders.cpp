/*
 * Builds the paths of the per-user folders and creates what is missing on the way. The program's
 * folders hang below a platform folder: the subfolder functions first obtain their parent, which
 * creates it, then join and create one more level. Results go to the caller's buffer, and no state
 * is kept between calls.
 */
#include "foundation/LStandardFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "foundation/LFileSystem.h"
#include "foundation/LPath.h"
#include "foundation/LTextRoutines.h"

namespace {

// A private folder of the program and any missing parents: 0700.
constexpr u32 kPrivateFolderMode = 0700;

void EnsurePrivateFolder(const char* path) {
  // The mode applies only on creation; a folder that already exists keeps the permissions it has.
  if (!LFileExists(path)) LCreateFolderPath(path, kPrivateFolderMode);
}

}  // namespace

void LGetStandardFolder(char out[kLTextSize], i32 directory, const char* fallback) {
  if (LPlatformGetUserFolder(directory, out)) return;
  char home[kLTextSize];
  if (!LPlatformGetHomeFolder(home)) home[0] = 0;
  LPathJoin(out, home, fallback, "");
  if (!LFileExists(out)) LCreateFolderPath(out);
}

void LGetDocumentsFolder(char out[kLTextSize]) {
  LGetStandardFolder(out, kLDocumentDirectory, "Documents");
}

void LGetPicturesFolder(char out[kLTextSize]) {
  LGetStandardFolder(out, kLPicturesDirectory, "Pictures");
}

void LGetCachesFolder(char out[kLTextSize]) {
  char caches[kLTextSize];
  LGetStandardFolder(caches, kLCachesDirectory, "Library/Caches");
  LPathJoin(out, caches, "kestrova", "");
  EnsurePrivateFolder(out);
}

void LGetAppDataFolder(char out[kLTextSize]) {
  char support[kLTextSize];
  LGetStandardFolder(support, kLApplicationSupportDirectory, "Library/Application Support");
  LPathJoin(out, support, "Kestrova", "");
  EnsurePrivateFolder(out);
}

void LGetAppDataSubfolder(const char* name, char out[kLTextSize]) {
  char root[kLTextSize];
  LGetAppDataFolder(root);
  LPathJoin(out, root, name, "");
  if (!LFileExists(out)) mkdir(out, 0777);
}

void LGetSharedFolder(char out[kLTextSize]) {
  LGetAppDataSubfolder("Shared", out);
}

void LGetSharedSubfolder(const char* name, char out[kLTextSize]) {
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  LPathJoin(out, shared, name, "");
  // An existing folder returns here, so the recursive permission change runs only right after the
  // creation attempt.
  if (LFileExists(out)) return;
  mkdir(out, 0777);
  LSetWritableRecursive(out);
}

i32 LCreateTempFile(char out[kLTextSize]) {
  char caches[kLTextSize];
  LGetCachesFolder(caches);
  // mkostemps overwrites the six X characters in out with the name it chose, so the pattern must
  // sit in a writable buffer and, with suffix length 0, end the path.
  LPathJoin(out, caches, "0XXXXXX", "");
  const int fd = mkostemps(out, 0, O_CLOEXEC);
  if (fd < 0) {
    out[0] = 0;
    return -1;
  }
  // mkostemps creates the file with mode 0600; fchmod widens it regardless of the umask.
  fchmod(fd, 0666);
  return fd;
}

void LGetRunLockPath(LRunLock* pRunLock) {
  pRunLock->fd.Reset();
  const char* user = std::getenv("LOGNAME");
  if (!user || !user[0]) user = std::getenv("USER");
  if (!user) user = "";
  char caches[kLTextSize];
  char name[kLTextSize];
  LGetCachesFolder(caches);
  LFormatPath(name, "_kestrova_rl_%s", user);
  LPathJoin(pRunLock->szPath, caches, name, "");
}
