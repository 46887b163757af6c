/*
 * Works out the user's folders from environment variables, the user-dirs.dirs file and the user
 * database. LPlatformGetUserFolder chooses by kind: base folders go through BaseFolder, while
 * desktop, documents and the like go through UserFolder, which asks UserDirsEntry first. Both fall
 * back to a fixed name below the home folder. The folders are only named here, neither created nor
 * checked.
 */
#include "foundation/LPlatformFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/LPath.h"
#include "foundation/LTextRoutines.h"

namespace {

// An XDG base variable when it holds an absolute path, else home + fallback.
bool BaseFolder(const char* variable, const char* fallback, char out[kLTextSize]) {
  const char* value = std::getenv(variable);
  // A relative or empty value counts as unset.
  if (value && value[0] == '/') {
    LStrCopyN(out, value, kLTextSize);
    return true;
  }
  char home[kLTextSize];
  if (!LPlatformGetHomeFolder(home)) return false;
  LPathJoin(out, home, fallback, "");
  return true;
}

// Looks up KEY="value" in user-dirs.dirs; "$HOME" at the start of the value
// stands for the home folder.
bool UserDirsEntry(const char* key, const char* home, char out[kLTextSize]) {
  char config[kLTextSize];
  char file[kLTextSize];
  if (!BaseFolder("XDG_CONFIG_HOME", ".config", config)) return false;
  LPathJoin(file, config, "user-dirs.dirs", "");
  FILE* stream = std::fopen(file, "re");
  if (!stream) return false;
  bool bFound = false;
  char line[1024];
  const u64 keyLength = std::strlen(key);
  while (!bFound && std::fgets(line, sizeof line, stream)) {
    // The order of the tests matters: a matching key proves the line reaches keyLength, and the
    // "=" proves there is a byte after it to read.
    if (std::strncmp(line, key, keyLength) != 0 || line[keyLength] != '=' || line[keyLength + 1] != '"') continue;
    char* value = line + keyLength + 2;
    char* end = std::strchr(value, '"');
    if (!end) continue;
    *end = 0;
    if (std::strncmp(value, "$HOME", 5) == 0) {
      // With home /home/u, "$HOME/Desk" gives /home/u/Desk; the slash comes from the value.
      LFormatPath(out, "%s%s", home, value + 5);
    } else if (value[0] == '/') {
      LStrCopyN(out, value, kLTextSize);
    } else {
      // A relative value is passed over, and a later line with the same key may still match.
      continue;
    }
    bFound = true;
  }
  std::fclose(stream);
  return bFound;
}

bool UserFolder(const char* key, const char* fallback, char out[kLTextSize]) {
  char home[kLTextSize];
  if (!LPlatformGetHomeFolder(home)) return false;
  if (UserDirsEntry(key, home, out)) return true;
  LPathJoin(out, home, fallback, "");
  return true;
}

}  // namespace

bool LPlatformGetHomeFolder(char out[kLTextSize]) {
  const char* home = std::getenv("HOME");
  if (home && home[0]) {
    LStrCopyN(out, home, kLTextSize);
    return true;
  }
  passwd entry;
  passwd* found = nullptr;
  char buffer[4096];
  // getpwuid_r also returns 0 when the user has no entry, so found must be tested too. The entry's
  // texts lie in buffer, hence the copy before returning.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
    LStrCopyN(out, found->pw_dir, kLTextSize);
    return true;
  }
  out[0] = 0;
  return false;
}

bool LPlatformGetUserFolder(i32 directory, char out[kLTextSize]) {
  bool bFound = false;
  switch (directory) {
    case kLApplicationSupportDirectory:
      bFound = BaseFolder("XDG_DATA_HOME", ".local/share", out);
      break;
    case kLCachesDirectory:
      bFound = BaseFolder("XDG_CACHE_HOME", ".cache", out);
      break;
    case kLPreferencesDirectory:
      bFound = BaseFolder("XDG_CONFIG_HOME", ".config", out);
      break;
    case kLDesktopDirectory:
      bFound = UserFolder("XDG_DESKTOP_DIR", "Desktop", out);
      break;
    case kLDocumentDirectory:
      bFound = UserFolder("XDG_DOCUMENTS_DIR", "Documents", out);
      break;
    case kLDownloadsDirectory:
      bFound = UserFolder("XDG_DOWNLOAD_DIR", "Downloads", out);
      break;
    case kLPicturesDirectory:
      bFound = UserFolder("XDG_PICTURES_DIR", "Pictures", out);
      break;
    default:
      break;
  }
  // Also covers kinds without a case above, such as kLApplicationDirectory.
  if (!bFound) out[0] = 0;
  return bFound;
}
