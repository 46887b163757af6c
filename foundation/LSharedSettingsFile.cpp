/*
 * Reads and writes single values in an XML settings file, parsing the document afresh for each
 * read and each WriteString, so nothing is cached between calls. Reads go from GetPath through
 * Load to the entry and fall back to the default. Writes take the file lock first and end in
 * SaveLocked, which expects its caller to hold that lock.
 */
#include "foundation/LSharedSettingsFile.h"

#include "foundation/LFileLock.h"
#include "foundation/LFileReplace.h"
#include "foundation/LFileSystem.h"
#include "foundation/LFileWriteLock.h"
#include "foundation/LLogSeam.h"
#include "foundation/LPath.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LXmlFile.h"
#include "foundation/LXmlNode.h"

namespace {

const char kFileName[] = "SharedSettings.xml";

}  // namespace

void LSharedSettingsFile::GetPath(char out[kLTextSize]) {
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  LPathJoin(out, shared, kFileName, "");
}

bool LSharedSettingsFile::Load(LXmlNode* pRoot, const char* filePath) {
  // A missing file counts as an empty document, so the first write starts from a bare root instead
  // of failing.
  if (!LFileExists(filePath)) return true;
  LSyncJobContext job;
  char error[kLTextSize];
  // A zero result with a non-empty error text still counts as a failure.
  if (LLoadXmlFile(pRoot, &job, filePath, error) == 0 && error[0] == 0) return true;
  LLogSeamFormat(1, "%s: %s", filePath, error);
  return false;
}

void LSharedSettingsFile::ReadString(const char* path, const char* name, const char* def, char out[kLTextSize]) {
  char filePath[kLTextSize];
  GetPath(filePath);
  LXmlNode root;
  (void)Load(&root, filePath);  // a damaged file still yields what it holds before the damage
  const LXmlNode* section = root.FindChild(path);
  const LXmlNode* entry = section ? section->FindChild(name) : nullptr;
  const char* value = entry ? entry->attributes.Get("value", nullptr) : nullptr;
  // Only a null pointer selects def, so a stored empty text is returned as it is; a null def
  // becomes an empty text.
  LStrCopyN(out, value ? value : (def ? def : ""), kLTextSize);
}

i64 LSharedSettingsFile::ReadInt64(const char* path, const char* name, i64 def) {
  char text[kLTextSize];
  // With an empty default, a missing value and an empty one end in the same test below.
  ReadString(path, name, "", text);
  return text[0] ? LStrToInt64(text) : def;
}

bool LSharedSettingsFile::WriteString(const char* path, const char* name, const char* value) {
  char filePath[kLTextSize];
  GetPath(filePath);
  // The lock comes before Load: if another writer saved between our load and our save, our older
  // copy would overwrite its change.
  LFileWriteLock lock;
  if (!lock.Acquire(filePath, kLLockWaitMs)) {
    LLogSeamFormat(1, "Cannot lock %s; the setting %s/%s was not saved", filePath, path, name);
    return false;
  }
  LXmlNode root;
  if (!Load(&root, filePath)) {
    LLogSeamFormat(1, "%s is left unchanged; the setting %s/%s was not saved", filePath, path, name);
    return false;
  }
  LXmlNode* section = root.FindChild(path);
  if (section == nullptr) section = root.AddChild(path);
  LXmlNode* entry = section->FindChild(name);
  if (entry == nullptr) entry = section->AddChild(name);
  entry->attributes.Set("value", value ? value : "");
  return SaveLocked(&root, filePath);
}

// Replaces the document without loading the old one, so entries absent from pRoot are gone
// afterwards.
bool LSharedSettingsFile::Save(const LXmlNode* pRoot) {
  char filePath[kLTextSize];
  GetPath(filePath);
  LFileWriteLock lock;
  if (!lock.Acquire(filePath, kLLockWaitMs)) {
    LLogSeamFormat(1, "Cannot lock %s; the shared settings were not saved", filePath);
    return false;
  }
  return SaveLocked(pRoot, filePath);
}

bool LSharedSettingsFile::SaveLocked(const LXmlNode* pRoot, const char* filePath) {
  LStringLong text;
  LXmlWriteDocument(pRoot, &text);
  if (!LReplaceFileContents(filePath, text.c_str(), text.length, 0666)) {
    LLogSeamFormat(1, "Cannot write %s", filePath);
    return false;
  }
  return true;
}
