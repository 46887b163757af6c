#include "foundation/LSettingsKey.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"

bool LSettingsKeyHandle::ReadString(const char* name, const char* def, char out[kLTextSize]) const {
  return LPreferencesStore::ReadString(user, szPath, name, def, out);
}

bool LSettingsKeyHandle::SetValue(const char* name, const char* value) const {
  const u64 length = strlen(szPath);
  char keyPath[kLTextSize];
  LFormatToBuffer(keyPath, sizeof keyPath, length > 0 && szPath[length - 1] == '/' ? "%s" : "%s/", szPath);
  if (!LPreferencesStore::CreateKey(user, keyPath)) return false;
  return LPreferencesStore::WriteString(user, szPath, name, value);
}

bool LSettingsKeyHandle::DeleteKey() const {
  return LPreferencesStore::DeleteKey(user, szPath);
}

void LSettingsKeyEnumerator::Begin(const LSettingsKeyHandle& parentKey) {
  parent = parentKey;
  szCurrent[0] = 0;
  Advance("");
}

void LSettingsKeyEnumerator::Next() {
  char previous[kLTextSize];
  LStrCopyN(previous, szCurrent, sizeof previous);
  Advance(previous);
}

void LSettingsKeyEnumerator::Advance(const char* previous) {
  child = LSettingsKeyHandle{};
  child.user = kLCurrentUser;
  // Sub-keys are what follows "path/": without the slash, "A" would also
  // find the keys of a sibling "AB" and none of its own.
  const u64 length = strlen(parent.szPath);
  const bool bAsIs = length == 0 || parent.szPath[length - 1] == '/';
  char prefix[kLTextSize];
  LFormatToBuffer(prefix, sizeof prefix, bAsIs ? "%s" : "%s/", parent.szPath);
  char found[kLTextSize];
  if (!LPreferencesStore::NextSubKey(parent.user, prefix, previous, found)) {
    szCurrent[0] = 0;
    return;
  }
  LStrCopyN(szCurrent, found, sizeof szCurrent);
  LStrCopyN(child.szName, found, sizeof child.szName);
  child.user = parent.user;
  LFormatToBuffer(child.szPath, sizeof child.szPath, "%s%s/", prefix, found);
}
