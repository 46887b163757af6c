/*
 * Answers the program's system questions from the file system, the environment, /proc and the
 * default opener, with fixed answers for the system version, accessibility and administrator
 * rights. LFindApplication and LResolveToolPath share the search in FindOnPath and return paths
 * through caller buffers, which they empty first, so those buffers must not be null. Associated
 * data lives in dynamic Qt properties on the object itself, so no table is kept here.
 */
#include "gui/LSystemServices.h"

#include <QByteArray>
#include <QObject>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/LOpenInDefaultApplication.h"
#include "foundation/LTextRoutines.h"
#include "gui/LWindow.h"

namespace {

// The newest system version any version check of the program knows.
constexpr u8 kNewestMajor = 14;
constexpr u8 kNewestMinor = 0;
constexpr u8 kNewestPatch = 0;

struct FolderCloser {
  void operator()(DIR* folder) const { closedir(folder); }
};
using FolderPtr = std::unique_ptr<DIR, FolderCloser>;
struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// lstat does not follow links, so a symbolic link to a file is refused, while IsFolder uses stat
// and accepts a link to a folder.
bool IsPlainFile(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Trailing slashes go first, so "/home/docs/" gives "/home". "/docs" and "/" both give "/", and a
// bare name gives ".".
std::string ParentOf(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : trimmed.substr(0, slash);
}

// The first entry of the search path that names an executable file.
std::string FindOnPath(const char* name) {
  const char* path = getenv("PATH");
  if (!name || !*name || !path) return std::string();
  std::string list = path;
  size_t start = 0;
  // The test includes the end of the list so that an empty entry after a last ":" is still
  // visited; an empty entry stands for the current folder.
  while (start <= list.size()) {
    const size_t end = list.find(':', start);
    const std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    // X_OK also succeeds for folders that may be entered, hence the extra folder test.
    if (access(candidate.c_str(), X_OK) == 0 && !IsFolder(candidate)) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::string();
}

// The key's address in hexadecimal makes the name, so keys are told apart by address and not by
// what they point to.
QByteArray PropertyName(const void* key) {
  return "LAssociatedData:" + QByteArray::number(quintptr(key), 16);
}

}  // namespace

void LGetOSVersion(u8* major, u8* minor, u8* patch) {
  // Null outputs are skipped, which LGetOSMajorMinor uses to leave out the patch.
  if (major) *major = kNewestMajor;
  if (minor) *minor = kNewestMinor;
  if (patch) *patch = kNewestPatch;
}

void LGetOSMajorMinor(u8* major, u8* minor) {
  LGetOSVersion(major, minor, nullptr);
}

bool LRevealInFinder(const char* path) {
  if (!path || !*path) return false;
  std::string shown = path;
  if (IsFolder(shown)) {
    if (FolderPtr folder{opendir(path)}) {
      // Entries come in the order the file system lists them, not sorted by name.
      while (const dirent* entry = readdir(folder.get())) {
        const std::string child = shown + "/" + entry->d_name;
        if (IsPlainFile(child)) {
          shown = child;
          break;
        }
      }
    }
  }
  // For "/home/docs" holding a plain file this opens "/home/docs"; without one, or if the folder
  // cannot be read, it opens "/home".
  return LOpenInDefaultApplication(ParentOf(shown).c_str());
}

bool OpenURL(const char* url) {
  if (!url || !*url) return false;
  const std::string text = url;
  if (text.find("file://") != std::string::npos || text[0] == '/' || text.find("://") != std::string::npos)
    return LOpenInDefaultApplication(url);
  return LOpenInDefaultApplication(("http://" + text).c_str());
}

bool LIsAccessibilityTrusted() {
  return true;
}

bool IsAccessibilityAllowed() {
  return LIsAccessibilityTrusted();
}

bool LFindApplication(char* out, const char* name) {
  out[0] = 0;
  // A slash is refused because the name is joined to folder paths below.
  if (!name || !*name || std::strchr(name, '/')) return false;
  std::string folders;
  const char* dataHome = getenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  // The user's folder comes first in the list, so its entry wins over a system one of the same
  // name.
  folders = dataHome && *dataHome ? dataHome : (home ? std::string(home) + "/.local/share" : std::string());
  const char* dataDirs = getenv("XDG_DATA_DIRS");
  folders += ":";
  folders += dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (const std::string& candidate :
         {folder + "/applications/" + name, folder + "/applications/" + name + ".desktop"}) {
      // Without the empty test, an empty list entry would search "/applications" at the root.
      if (!folder.empty() && IsPlainFile(candidate)) {
        LStrCopyN(out, candidate.c_str(), kLTextSize);
        return true;
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const std::string program = FindOnPath(name);
  if (program.empty()) return false;
  LStrCopyN(out, program.c_str(), kLTextSize);
  return true;
}

bool LIsProcessRunning(const char* name) {
  if (!name || !*name) return false;
  FolderPtr proc{opendir("/proc")};
  if (!proc) return false;
  while (const dirent* entry = readdir(proc.get())) {
    // Process folders in /proc are named by number; the other entries are skipped.
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const std::string commPath = std::string("/proc/") + entry->d_name + "/comm";
    // If the process ends before its file is read, comm stays empty and cannot equal name, which
    // is not empty.
    char comm[64] = {};
    if (FilePtr file{fopen(commPath.c_str(), "r")}) {
      if (fgets(comm, sizeof(comm), file.get())) comm[std::strcspn(comm, "\n")] = 0;
    }
    if (std::strcmp(comm, name) == 0) return true;
  }
  return false;
}

void LResolveToolPath(char* out, const char* name) {
  out[0] = 0;
  if (!name || !*name) return;
  if (name[0] == '/') {
    // An absolute path is copied without checking that it exists.
    LStrCopyN(out, name, kLTextSize);
    return;
  }
  LStrCopyN(out, FindOnPath(name).c_str(), kLTextSize);
}

i32 LExecuteWithPrivileges(LWindow* owner, const char* commandLine, bool bEcho, const char* prompt, i32* exitStatus) {
  // No command is run; the status is set so that a caller never reads an old value.
  if (exitStatus) *exitStatus = -1;
  return 2;
}

i32 LWindow::RunWithAdminRights(LWindow* owner, const char* commandLine, bool bEcho) {
  return LExecuteWithPrivileges(owner, commandLine, bEcho, nullptr, nullptr);
}

void LSetAssociatedData(QObject* object, const void* key, void* data) {
  // Just the address is stored: the object does not own the data, so the caller keeps it alive and
  // frees it.
  if (object) object->setProperty(PropertyName(key).constData(), QVariant::fromValue(quintptr(data)));
}

void* LGetAssociatedData(const QObject* object, const void* key) {
  if (!object) return nullptr;
  const QVariant value = object->property(PropertyName(key).constData());
  // A null that was attached reads back the same as a key never set.
  return value.isValid() ? reinterpret_cast<void*>(value.value<quintptr>()) : nullptr;
}
