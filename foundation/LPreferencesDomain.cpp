/*
 * Turns a domain name into a file path, and that file into a map of texts and back. UpdateWith
 * runs the whole cycle: GetPath, lock, LoadPath, the caller's change, Serialize, then the
 * replacement of the file. Load shares the first and third steps but takes no lock. Loading goes
 * through ReadWholeFile and Parse, and a failure in either ends an update before anything is
 * written.
 */
#include "foundation/LPreferencesDomain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/LFileLock.h"
#include "foundation/LFileReplace.h"
#include "foundation/LFileSystem.h"
#include "foundation/LFileWriteLock.h"
#include "foundation/LFormat.h"
#include "foundation/LLogSeam.h"
#include "foundation/LPath.h"
#include "foundation/LPlatformFolders.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "foundation/LXmlNode.h"
#include "foundation/LXmlParser.h"

namespace {

// Largest settings file read; a settings file is a few kilobytes.
constexpr u64 kMaxFileSize = 64ull << 20;

// Parse looks for the same plist and dict elements, so the names here and there must change
// together.
const char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\" xml:space=\"preserve\">\n"
    "<dict>\n";
const char kFooter[] =
    "</dict>\n"
    "</plist>\n";

// Escapes the XML specials and writes control bytes as character references,
// so that keys and values come back byte for byte (line ends, tabs and blank
// runs included) inside the document's xml:space.
void AppendExact(LStringLong* out, const char* text) {
  if (out->capacity <= out->length + 1) out->Reserve(out->length + kLTextSize);
  LStringAppender appender(out);
  for (const char* run = text; *run;) {
    const u8 byte = static_cast<u8>(*run);
    // Unsigned, because a UTF-8 byte above 127 may be negative as a plain char and would then pass
    // for a control byte.
    if (byte < 32) {
      char reference[8];
      // A tab becomes "&#9;" and a line feed "&#10;"; the longest, "&#31;", fits easily.
      LFormatToBuffer(reference, sizeof reference, "&#%u;", static_cast<u32>(byte));
      appender.PutString(reference);
      ++run;
      continue;
    }
    // The text's closing zero is below 32 too, so this scan needs no separate end test.
    const char* end = run;
    while (static_cast<u8>(*end) >= 32) ++end;
    LStringLong plain;
    plain.Append(run, static_cast<u64>(end - run));
    LXmlEscapeAppend(&appender, plain.c_str());
    run = end;
  }
  appender.Terminate();
}

// Reads the whole file; a missing file is empty. False when it exists but
// cannot be read.
bool ReadWholeFile(const char* path, LStringLong* out, bool* pbMissing) {
  out->Clear();
  *pbMissing = false;
  const LUniqueFd fd(open(path, O_RDONLY | O_CLOEXEC));
  if (!fd) {
    *pbMissing = errno == ENOENT;
    return *pbMissing;
  }
  struct stat info;
  // A directory can be opened for reading as well, so the type is checked before the size is used.
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<u64>(info.st_size) > kMaxFileSize) {
    return false;
  }
  out->Reserve(static_cast<u64>(info.st_size) + 1);
  char chunk[8192];
  for (;;) {
    const ssize_t got = read(fd.Get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // The size is tested again because the file may have grown since fstat.
    if (got < 0 || out->length + static_cast<u64>(got) > kMaxFileSize) return false;
    if (got == 0) break;
    out->Append(chunk, static_cast<u64>(got));
  }
  return true;
}

}  // namespace

void LPreferencesDomain::GetPath(char out[kLTextSize], const char* domain) {
  out[0] = 0;
  char base[kLTextSize];
  // Without a home there is no private place for settings: none are kept
  // rather than putting them where other users could read or plant them.
  if (!LPlatformGetUserFolder(kLPreferencesDirectory, base) || base[0] == 0) return;
  char folder[kLTextSize];
  LPathJoin(folder, base, "kestrova", "");
  // The mode applies only to a folder made here; an existing one keeps its own.
  if (!LFileExists(folder)) LCreateFolderPath(folder, 0700);

  // gethostname may leave a cut name unterminated; the zeroed buffer with its last byte held back
  // ends it anyway.
  char host[kLTextSize] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = 0;
  char safeHost[kLTextSize];
  if (!LSanitizeFileName(host, safeHost)) LStrCopyN(safeHost, "localhost", sizeof safeHost);
  char name[kLTextSize];
  // Domain "app" on host "pc" gives app.pc, and the join adds .plist.
  LFormatToBuffer(name, sizeof name, "%s.%s", domain, safeHost);
  LPathJoin(out, folder, name, ".plist");
}

void LPreferencesDomain::Serialize(const LStringMap& values, LStringLong* out) {
  out->Assign(kHeader);
  for (const LStringMap::Entry entry : values) {
    out->Append("\t<key>");
    AppendExact(out, entry.key);
    out->Append("</key>\n\t<string>");
    AppendExact(out, entry.value);
    out->Append("</string>\n");
  }
  out->Append(kFooter);
}

bool LPreferencesDomain::Parse(const char* text, LStringMap* values) {
  // Emptied before parsing, so after a failure the caller does not see values from an earlier
  // load.
  values->Clear();
  LXmlNode root;
  char error[kLTextSize];
  LXmlParser parser(text, error, nullptr);
  root.ParseChildren(&parser);
  // The error text is the sign of failure, so it is tested before the tree is used.
  if (error[0]) return false;
  const LXmlNode* plist = root.FindChild("plist");
  const LXmlNode* dict = plist ? plist->FindChild("dict") : nullptr;
  if (dict == nullptr) return false;
  const LXmlNode* key = nullptr;
  for (const LXmlNode* node = dict->pChildren; node; node = node->pNext) {
    if (node->szName == nullptr) continue;  // layout between the elements
    if (strcmp(node->szName, "key") == 0) {
      key = node;
      continue;
    }
    if (strcmp(node->szName, "string") == 0 && key) values->Set(key->GetText(), node->GetText());
    // A key serves only the element right after it: in key, integer, string, the integer uses the
    // key up and the string is not stored.
    key = nullptr;
  }
  return true;
}

bool LPreferencesDomain::LoadPath(const char* path, LStringMap* values) {
  values->Clear();
  // Having no settings folder counts as having no values, so Load succeeds; UpdateWith has already
  // refused this case.
  if (path[0] == 0) return true;
  LStringLong text;
  bool bMissing = false;
  if (!ReadWholeFile(path, &text, &bMissing)) {
    LLogSeamFormat(1, "Cannot read the settings file %s", path);
    return false;
  }
  if (bMissing) return true;
  if (!Parse(text.c_str(), values)) {
    LLogSeamFormat(1, "The settings file %s is damaged; it is left unchanged", path);
    return false;
  }
  return true;
}

bool LPreferencesDomain::Load(const char* domain, LStringMap* values) {
  char path[kLTextSize];
  GetPath(path, domain);
  return LoadPath(path, values);
}

bool LPreferencesDomain::UpdateWith(const char* domain, ChangeFunction change, void* context) {
  char path[kLTextSize];
  GetPath(path, domain);
  if (path[0] == 0) {
    LLogSeamFormat(1, "No settings folder: the settings of %s are not saved", domain);
    return false;
  }
  LFileWriteLock lock;
  if (!lock.Acquire(path, kLLockWaitMs)) {
    LLogSeamFormat(1, "Cannot lock the settings file %s", path);
    return false;
  }
  LStringMap values;
  if (!LoadPath(path, &values)) return false;
  // False from change means there is nothing to save, which is a success: the file is not
  // rewritten.
  if (!change(&values, context)) return true;
  LStringLong text;
  Serialize(values, &text);
  if (!LReplaceFileContents(path, text.c_str(), text.length, 0666)) {
    LLogSeamFormat(1, "Cannot write the settings file %s", path);
    return false;
  }
  return true;
}
