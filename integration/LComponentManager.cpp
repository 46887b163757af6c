/*
 * Finds optional components in a per-user folder and fills that folder from the copies bundled
 * with the program. InstallBundledComponents walks the bundled entries, asks Resolve for each name
 * and hands what is missing to the installer for a folder, a zip archive or a single file. Resolve
 * is more than a lookup: it can delete a PowerPC build it meets, which then counts as missing. The
 * folders on disk are the only state, so each call looks at them afresh.
 */
#include "integration/LComponentManager.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "foundation/LDirectoryIterator.h"
#include "foundation/LFileSystem.h"
#include "foundation/LPath.h"
#include "foundation/LPlatformFolders.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "foundation/LZipArchive.h"
#include "resources/LHelpTopics.h"

namespace {

const char* const kCodecPackages[] = {"mp3codec", "aaccodec", "flaccodec", "oggcodec",  "wmacodec",
                                      "amrcodec", "ac3codec", "apecodec",  "opuscodec", "speexcodec"};
// The first entry has a second role: its path is what ResolveFolder hands out for the whole set.
const char* const kFfmpegLibraries[] = {"libavcodec.52.11.0.dylib",  "libavcodec.52.dylib",  "libavcodec.dylib",
                                        "libavformat.52.25.0.dylib", "libavformat.52.dylib", "libavformat.dylib",
                                        "libavfilter.4.dylib",       "libavfilter.dylib",    "libavutil.50.dylib",
                                        "libavutil.49.14.0.dylib",   "libavutil.49.dylib",   "libavutil.dylib",
                                        "libswscale.0.dylib",        "libswscale.dylib",     "libswresample.dylib"};

bool StartsWith(const char* name, const char* prefix) {
  return strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}
bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The library inside a folder kind: false when missing; a PowerPC build is
// no answer (and with bDeleteFolder the whole folder goes).
bool ResolveLibraryFolder(const std::string& folder, const char* file, bool bDeleteFolder, char out[kLTextSize]) {
  const std::string library = folder + "/" + file;
  if (!IsFile(library)) return false;
  if (IsPowerPcBinary(library.c_str())) {
    if (bDeleteFolder) {
      (void)LDeleteFolder(folder.c_str());
    } else {
      (void)unlink(library.c_str());
    }
    // The build has been removed or was refused, so the component is reported missing and a
    // bundled copy can take its place.
    return false;
  }
  LStrCopyN(out, library.c_str(), kLTextSize);
  return true;
}

bool ResolveFolder(const char* name, const std::string& folder, char out[kLTextSize]) {
  if (strcasecmp(name, "unrarlib") == 0) return ResolveLibraryFolder(folder, "libunrar.dylib", false, out);
  if (strcasecmp(name, "minizip") == 0) return ResolveLibraryFolder(folder, "libminizip.dylib", true, out);
  if (strcasecmp(name, "7zip") == 0) {
    // Both files must be there, though only the path of 7za is returned.
    if (!IsFile(folder + "/7za") || !IsFile(folder + "/7z.so")) return false;
    LStrCopyN(out, (folder + "/7za").c_str(), kLTextSize);
    return true;
  }
  if (StartsWith(name, "ffmpeg")) {
    for (const char* library : kFfmpegLibraries) {
      // One missing library makes the whole folder unresolved, so a partial set is not handed out.
      if (!IsFile(folder + "/" + library)) return false;
    }
    LStrCopyN(out, (folder + "/" + kFfmpegLibraries[0]).c_str(), kLTextSize);
    return true;
  }
  return false;
}

}  // namespace

bool IsFolderEmpty(const char* path) {
  LRawDirectoryIterator listing;
  // A folder that cannot be opened counts as empty; InstallBundledComponents therefore passes over
  // it.
  if (!listing.Open(path, "*")) return true;
  for (; listing.IsOpen(); listing.Next()) {
    if (!LIsDotOrDotDot(listing.Name())) return false;
  }
  return true;
}

u32 CountNonExecutableFiles(const char* folder) {
  u32 count = 0;
  LRawDirectoryIterator listing;
  if (!listing.Open(folder, "*")) return 0;
  for (; listing.IsOpen(); listing.Next()) {
    if (LIsDotOrDotDot(listing.Name())) continue;
    const std::string path = std::string(folder) + "/" + listing.Name();
    struct stat info;
    // Uses lstat, so a link to a folder is not entered and cannot lead the recursion in a circle.
    // An entry that cannot be examined is counted.
    if (lstat(path.c_str(), &info) != 0) {
      ++count;
    } else if (S_ISDIR(info.st_mode)) {
      count += CountNonExecutableFiles(path.c_str());
    } else if ((info.st_mode & 0111) != 0111) {
      ++count;
    }
  }
  return count;
}

bool IsPowerPcBinary(const char* path) {
  LUniqueFd fd(open(path, O_RDONLY | O_CLOEXEC));
  // The lock is asked for without waiting. A file that cannot be opened, or that another process
  // holds under an exclusive flock, is reported as no PowerPC build, so the callers that delete
  // such builds leave it alone.
  if (!fd || flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) return false;
  unsigned char header[28] = {};
  if (read(fd.Get(), header, sizeof header) < 4) return false;
  // Compared byte by byte in file order, so the result does not depend on this machine's byte
  // order. This is the big-endian form of the 32-bit Mach-O magic; a little-endian build has CE FA
  // ED FE and does not match.
  return header[0] == 0xFE && header[1] == 0xED && header[2] == 0xFA && header[3] == 0xCE;
}

bool IsCodecPackage(const char* name) {
  for (const char* codec : kCodecPackages) {
    if (strcasecmp(codec, name) == 0) return true;
  }
  return false;
}

namespace LComponentManager {

bool GetFolder(char out[kLTextSize]) {
  char data[kLTextSize];
  if (!LPlatformGetUserFolder(kLApplicationSupportDirectory, data)) {
    out[0] = 0;
    return false;
  }
  LPathJoin(out, data, "Orrindale Software/Components", "");
  if (IsFolder(out)) return true;
  (void)LCreateFolderPath(out, 0755);
  // Looks at the disk again instead of using the result of the creation, so a folder made
  // meanwhile by another process also counts.
  return IsFolder(out);
}

void GetBundledFolder(char out[kLTextSize]) {
  char resources[kLTextSize];
  LGetApplicationResourcesFolder(resources, sizeof resources);
  LPathJoin(out, resources, "resources/components", "");
}

bool Resolve(const char* name, char out[kLTextSize]) {
  // Only the return value tells whether the component is there: out may already hold a path when
  // the answer is false, as it is filled before the checks.
  out[0] = 0;
  if (StartsWith(name, "unzip")) {
    LStrCopyN(out, "/usr/bin/unzip", kLTextSize);
    return IsFile(out);
  }
  char folder[kLTextSize];
  if (!GetFolder(folder)) return false;
  const std::string path = std::string(folder) + "/" + name;
  LStrCopyN(out, path.c_str(), kLTextSize);
  if (IsFolder(path)) return ResolveFolder(name, path, out);
  if (!IsFile(path)) return false;
  // Codec packages leave before the PowerPC test, which is what keeps them from being deleted by
  // it.
  if (IsCodecPackage(name)) return true;
  if (IsPowerPcBinary(path.c_str())) {
    (void)unlink(path.c_str());
    return false;
  }
  return true;
}

int InstallFile(const char* name, const char* source) {
  char folder[kLTextSize];
  if (!GetFolder(folder)) return 2;
  const std::string target = std::string(folder) + "/" + name;
  return LCopyFile(source, target.c_str()) && IsFile(target) ? 0 : 2;
}

int InstallFolder(const char* name, const char* source) {
  char folder[kLTextSize];
  if (!GetFolder(folder)) return 2;
  const std::string target = std::string(folder) + "/" + name;
  LCopyFolderContents(source, target.c_str());
  return IsFolder(target) ? 0 : 2;
}

int InstallZip(const char* name, const char* archive, bool bDeleteArchive) {
  char folder[kLTextSize];
  if (!GetFolder(folder)) return 2;
  // Unpacks into the Components folder itself, not into a folder named after the component, so the
  // archive must carry an entry called name at its top level; the check below fails otherwise.
  if (!LZipArchive(archive, 0).ExtractTo(folder)) return 2;
  if (bDeleteArchive) (void)unlink(archive);
  const std::string target = std::string(folder) + "/" + name;
  if (!IsFolder(target) && !IsFile(target)) return 2;
  // What the archive's own installer needed is of no use here.
  if (IsFolder(target)) (void)LDeleteFolder((target + "/InstallComponent.app").c_str());
  return 0;
}

void InstallBundledComponents() {
  char bundled[kLTextSize];
  GetBundledFolder(bundled);
  LRawDirectoryIterator listing;
  if (!listing.Open(bundled, "*")) return;
  for (; listing.IsOpen(); listing.Next()) {
    const char* entry = listing.Name();
    if (LIsDotOrDotDot(entry)) continue;
    std::string name = entry;
    const size_t dot = name.rfind('.');
    // A dot in first place starts a hidden name, not an extension. "minizipi.zip" gives the
    // extension "zip" and the name "minizipi", which the lines below shorten to "minizip"; just
    // one trailing 'i' is dropped.
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
    if (!extension.empty()) name.resize(dot);
    if (!name.empty() && name.back() == 'i') name.pop_back();
    char resolved[kLTextSize];
    // Resolve may delete an outdated PowerPC copy here and answer false, so the bundled one
    // replaces it in the same pass. A component that resolves is left as it is.
    if (name.empty() || Resolve(name.c_str(), resolved)) continue;
    const std::string source = std::string(bundled) + "/" + entry;
    if (IsFolder(source)) {
      // An empty bundled folder is skipped, since copying it could leave an empty component folder
      // behind.
      if (!IsFolderEmpty(source.c_str())) (void)InstallFolder(name.c_str(), source.c_str());
    } else if (strcasecmp(extension.c_str(), "zip") == 0) {
      (void)InstallZip(name.c_str(), source.c_str(), /*bDeleteArchive=*/false);
    } else {
      (void)InstallFile(name.c_str(), source.c_str());
    }
  }
}

}  // namespace LComponentManager
