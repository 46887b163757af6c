/*
 * Unpacks a zip file by running unzip as a child process and waiting for it to end.
 */
#include "foundation/LZipArchive.h"

#include <string>

#include "foundation/LChildProcess.h"
#include "foundation/LPath.h"
#include "foundation/LTextRoutines.h"

namespace {

// A path that begins with "-" would be read as an option by the tool.
std::string AsOperand(const char* path) {
  if (path[0] == '-') return std::string("./") + path;
  return path;
}

}  // namespace

LZipArchive::LZipArchive(const char* path, u8 flags) : iFlags(flags) {
  // A null path is stored as an empty one, which ExtractTo refuses.
  LStrCopyN(szPath, path ? path : "", kLTextSize);
  LGetParentFolder(szFolder, szPath);
}

bool LZipArchive::ExtractTo(const char* destination) const {
  if (!szPath[0] || !destination || !destination[0]) return false;
  const std::string archive = AsOperand(szPath);
  LStringList argv;
  LMakeArgs(&argv, {"/usr/bin/unzip", "-o", "-q", archive.c_str(), "-d", destination});
  LSpawnOptions options;
  // With null streams the tool can neither wait for an answer nor print into our output.
  options.in = LChildStream::Null();
  options.out = LChildStream::Null();
  pid_t pid;
  if (!LSpawnProcess(&pid, argv, options)) return false;
  i32 code = -1;
  // Any other status is a failure, even unzip's 1 for mere warnings.
  return LWaitChildExit(pid, &code) && code == 0;
}
