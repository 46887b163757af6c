/*
 * Decides from an account record's administrator flag and its text list of business numbers which
 * businesses the account may open.
 */
#include "net/LWebAccountAccess.h"

#include <cstdlib>

#include "foundation/LRecord.h"
#include "foundation/LWebAccountRecord.h"

bool LWebAccountIsAdministrator(const LRecord& account) {
  return account.GetBool(kLWebAccountAdministrator, false);
}

bool LWebAccountListsBusiness(const LRecord& account, i32 n) {
  char szIds[kLTextSize];
  account.GetString(kLWebAccountBusinesses, "", szIds);
  const char* p = szIds;
  while (*p != 0) {
    while (*p == ' ' || *p == ',') ++p;
    // An entry that does not start with a digit is skipped up to the next comma, so "x7, 12" names
    // business 12 but not 7.
    if (*p < '0' || *p > '9') {
      while (*p != 0 && *p != ',') ++p;
      continue;
    }
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    if (value == n) return true;
    p = end;
  }
  return false;
}

bool LWebAccountMayOpenBusiness(const LRecord& account, i32 n) {
  return LWebAccountIsAdministrator(account) || LWebAccountListsBusiness(account, n);
}
