#pragma once

#include <string>

#include "foundation/LFileSystem.h"
#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "net/LWebAccount.h"

namespace KAccountTest {

// The installation's accounts folder (made when missing). Records keep the
// table path they are bound to, so it must outlive them.
inline const std::string& AccountsFolder() {
  static const std::string folder = [] {
    char szFolder[kLTextSize];
    LWebAccount::GetFolder(szFolder);
    return std::string(szFolder);
  }();
  (void)LCreateFolderPath(folder.c_str());
  return folder;
}

// A field of an account record: missing when the record has no such field,
// "<no record>" when there is no record.
inline std::string AccountField(const char* key, const char* name, const char* missing) {
  LRecord account;
  if (!account.Open(AccountsFolder().c_str(), key)) return "<no record>";
  LStringLong value;
  account.GetStringLong(name, missing, &value);
  return value.c_str();
}

}  // namespace KAccountTest
