#pragma once

#include "foundation/LTypes.h"

class LRecord;

// The access rules of a web account, read from its record: the one place
// that decides them for the logon, the pages' checks and the menus.

// An administrator may open every business and reach the user pages.
[[nodiscard]] bool LWebAccountIsAdministrator(const LRecord& account);
// The account's business list names business number n.
[[nodiscard]] bool LWebAccountListsBusiness(const LRecord& account, i32 n);
// The account may open business number n: an administrator any, another
// account those its list names.
[[nodiscard]] bool LWebAccountMayOpenBusiness(const LRecord& account, i32 n);
