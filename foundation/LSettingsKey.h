#pragma once

#include "foundation/LTypes.h"

// A named settings key: the user, the key's own name and its full path.
struct LSettingsKeyHandle {
  u64 user = 0;
  char szName[kLTextSize] = {};
  char szPath[kLTextSize] = {};

  // Reads a value under the handle's path (see LPreferencesStore::ReadString).
  bool ReadString(const char* name, const char* def, char out[kLTextSize]) const;
  // Creates the handle's key path when needed, then writes the value under it.
  bool SetValue(const char* name, const char* value) const;
  // Removes the key with its values and sub-keys.
  bool DeleteKey() const;
};

// Walks the sub-keys of a parent key in case-insensitive order (names that
// differ only in letter case count once). Each step scans the whole settings
// list once. The walk has ended when the child's path is empty.
//
//   LSettingsKeyEnumerator e;
//   for (e.Begin(parent); e.child.szPath[0]; e.Next()) { ... e.child ... }
struct LSettingsKeyEnumerator {
  char szCurrent[kLTextSize] = {};
  LSettingsKeyHandle parent;
  LSettingsKeyHandle child;

  void Begin(const LSettingsKeyHandle& parentKey);
  void Next();

 private:
  // Finds the sub-key after previous and fills the child (path empty when none).
  void Advance(const char* previous);
};
