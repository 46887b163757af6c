#include "net/LWebAccountAccess.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "foundation/LRecord.h"

namespace {

// The access rules read the account's fields as stored: the administrator
// flag opens every business; otherwise the business list decides, whatever
// blanks or stray texts it holds.
TEST(LWebAccountAccessTest, AdministratorsOpenEveryBusinessOthersTheirListed) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<const char*, const char*>> fields;
    bool bAdministrator;
    bool opens[4];  // businesses 0 to 3
  };
  const Case cases[] = {
      {"no fields", {}, false, {false, false, false, false}},
      {"administrator", {{"Administrator", "1"}, {"Priviligies", "1"}}, true, {true, true, true, true}},
      {"administrator flag alone", {{"Administrator", "1"}, {"Priviligies", "2"}}, true, {true, true, true, true}},
      {"flag off",
       {{"Administrator", "0"}, {"Priviligies", "2"}, {"ProfileIDs", "0,2,"}},
       false,
       {true, false, true, false}},
      {"blanks and stray text", {{"ProfileIDs", " 3 , x1,1"}}, false, {false, true, false, true}},
      {"numbers are whole", {{"ProfileIDs", "12,"}}, false, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LRecord account;
    for (const auto& [field, value] : c.fields) account.SetString(field, value);
    EXPECT_EQ(LWebAccountIsAdministrator(account), c.bAdministrator);
    for (i32 n = 0; n < 4; ++n) {
      EXPECT_EQ(LWebAccountMayOpenBusiness(account, n), c.opens[n]) << "business " << n;
      // No case gives an administrator a list: the flag alone opened them.
      EXPECT_EQ(LWebAccountListsBusiness(account, n), c.opens[n] && !c.bAdministrator) << "business " << n;
    }
  }
}

}  // namespace
