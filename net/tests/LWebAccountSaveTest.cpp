// Saving a web account: every refusal leaves the accounts as they were; a
// saved account holds exactly the rights asked for; the own account keeps its
// rights; the business chosen at logon is noted under the record's lock.

#include "net/LWebAccountSave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/LFileSystem.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "net/LWebAccount.h"
#include "net/LWebPassword.h"
#include "net/tests/AccountTestSupport.h"
#include "testsupport/TestEnvironment.h"

namespace {

using KAccountTest::AccountsFolder;

// The fallback "<missing>" lets a check tell a field that was never stored from one stored as
// empty text. The viewer case below needs both: "<missing>" for Enabled, "" for ProfileIDs.
std::string Field(const char* key, const char* name) {
  return KAccountTest::AccountField(key, name, "<missing>");
}

// Every account file with its content.
std::string Snapshot() {
  std::string text;
  // File names go into the text beside the contents, so an account added, removed or renamed
  // changes the snapshot just as an edited field does.
  for (const std::string& name : KTest::ListFolder(AccountsFolder())) {
    text += name + "\n" + KTest::ReadFile(AccountsFolder() + "/" + name) + "\n";
  }
  return text;
}

// Sets these three members only; the others keep the defaults of LWebAccountEdit until a test
// overwrites them.
LWebAccountEdit Edit(const char* name, const char* email, const char* password) {
  LWebAccountEdit edit;
  edit.name = name;
  edit.email = email;
  edit.password = password;
  return edit;
}

class WebAccountSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The count is lowered first because saving Ann below already hashes a password.
    LWebSetPasswordIterationsForTesting(1000);
    (void)LDeleteFolder(AccountsFolder().c_str());
    // Ann is made through LWebSaveAccount with the default privileges and enabled state, which a
    // later test reads back as "2" and "1". If this save is refused, the fatal assertion keeps the
    // test body from running.
    LWebAccountEdit edit = Edit("Ann", "ann@example.org", "secret1");
    edit.businesses = {0};
    LRefusal refusal;
    ASSERT_TRUE(LWebSaveAccount("", edit, &refusal)) << refusal.szMessage;
  }
  // Zero brings back the default count, so the low one does not leak into other tests of the same
  // process.
  void TearDown() override { LWebSetPasswordIterationsForTesting(0); }
};

TEST_F(WebAccountSaveTest, RefusalsWriteNothing) {
  struct Case {
    const char* label;
    // Empty asks for a new account; otherwise it is the key of the account being changed.
    const char* existingKey;
    LWebAccountEdit edit;
    const char* field;
    const char* message;
  };
  const Case cases[] = {
      {"no name", "", Edit("", "bo@example.org", "secret1"), kWebAccountFieldName, "Please enter a name for the user."},
      {"name missing on an existing account", "ann@example.org", Edit("", "", ""), kWebAccountFieldName,
       "Please enter a name for the user."},
      {"address taken, other letter case", "", Edit("Bo", " ANN@example.org", "secret1"), kWebAccountFieldEmail,
       "There is another user with the same email already exists. Please use another email."},
      {"no address", "", Edit("Bo", "", "secret1"), kWebAccountFieldEmail,
       "Wrong Email address. Please enter correct Email address to create a new Account."},
      {"address with a header break", "", Edit("Bo", "bo@example.org\r\nBcc: x@y.z", "secret1"), kWebAccountFieldEmail,
       "Wrong Email address. Please enter correct Email address to create a new Account."},
      {"new account without password", "", Edit("Bo", "bo@example.org", ""), kWebAccountFieldPassword,
       "Please enter the Account Password. The password must have a minimum of 6 characters."},
      {"password of 5", "", Edit("Bo", "bo@example.org", "12345"), kWebAccountFieldPassword,
       "Please enter the Account Password. The password must have a minimum of 6 characters."},
      {"new password of 5 for an existing account", "ann@example.org", Edit("Ann", "", "12345"),
       kWebAccountFieldPassword,
       "Please enter the Account Password. The password must have a minimum of 6 characters."},
  };
  // Taken once ahead of the loop: every case is measured against the state with Ann alone.
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    LRefusal refusal;
    EXPECT_FALSE(LWebSaveAccount(c.existingKey, c.edit, &refusal)) << c.label;
    EXPECT_STREQ(refusal.szMessage, c.message) << c.label;
    EXPECT_TRUE(refusal.IsField(c.field)) << c.label;
    EXPECT_EQ(Snapshot(), before) << c.label;
  }
}

TEST_F(WebAccountSaveTest, SavedAccountHoldsTheRightsAskedFor) {
  struct Case {
    const char* label;
    i32 privileges;
    bool bEnabled;
    std::vector<i32> businesses;
    const char* administrator;
    const char* stored;
    const char* enabled;
    // Each id is followed by a comma, the last one too: {0, 2} is stored as "0,2," and an empty
    // list as "".
    const char* ids;
  };
  const Case cases[] = {
      {"administrator", kWebPrivilegeAdministrator, true, {0, 2}, "1", "1", "1", "0,2,"},
      {"user", kWebPrivilegeUser, true, {3}, "0", "2", "1", "3,"},
      // A new account that starts disabled stores no flag: disabled is the default.
      {"viewer, disabled, no business", kWebPrivilegeViewer, false, {}, "0", "3", "<missing>", ""},
  };
  for (const Case& c : cases) {
    LWebAccountEdit edit = Edit("Bo Lee", "Bo@Example.org", "secret1");
    edit.privileges = c.privileges;
    edit.bEnabled = c.bEnabled;
    edit.businesses = c.businesses;
    // Every round saves the same address as a new account, so the one from the round before must
    // go first, or the save would be refused because the address is taken.
    LWebAccount::Delete("bo@example.org");
    LRefusal refusal;
    ASSERT_TRUE(LWebSaveAccount("", edit, &refusal)) << c.label << ": " << refusal.szMessage;
    EXPECT_EQ(Field("bo@example.org", "DisplayName"), "Bo Lee") << c.label;
    EXPECT_EQ(Field("bo@example.org", "Administrator"), c.administrator) << c.label;
    EXPECT_EQ(Field("bo@example.org", "Priviligies"), c.stored) << c.label;
    EXPECT_EQ(Field("bo@example.org", "Enabled"), c.enabled) << c.label;
    EXPECT_EQ(Field("bo@example.org", "ProfileIDs"), c.ids) << c.label;
    // The salt differs from hash to hash, so the stored text cannot be compared with a fixed
    // value; its form and a password check are tested instead.
    EXPECT_TRUE(LWebIsHashedPassword(Field("bo@example.org", kLWebAccountPassword).c_str())) << c.label;
    EXPECT_EQ(LWebAccountCheckPassword("bo@example.org", "secret1"), kLWebPasswordCorrect) << c.label;
  }
}

TEST_F(WebAccountSaveTest, OwnAccountChangesOnlyNameAndPasswordAndKeepsOtherFields) {
  const std::string hashed = Field("ann@example.org", kLWebAccountPassword);
  // A logon failure counted since the page was shown stays counted.
  {
    // The record is written directly, not through the save, and the block ends its life before
    // LWebSaveAccount works on the same account.
    LRecord account;
    ASSERT_TRUE(account.Open(AccountsFolder().c_str(), "ann@example.org"));
    account.SetString(kLWebAccountFailures, "3");
    ASSERT_TRUE(account.Save());
  }
  // The edit asks for viewer rights, a disabled account and, by leaving businesses empty, no
  // business. All three differ from what Ann has, so the checks below fail if any of them is taken
  // over. The empty email is no reason for refusal here.
  LWebAccountEdit edit = Edit("Ann Lee", "", "");
  edit.bOwnAccount = true;
  edit.privileges = kWebPrivilegeViewer;
  edit.bEnabled = false;
  LRefusal refusal;
  ASSERT_TRUE(LWebSaveAccount("ANN@example.org", edit, &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field("ann@example.org", "DisplayName"), "Ann Lee");
  EXPECT_EQ(Field("ann@example.org", kLWebAccountPassword), hashed) << "no password given keeps it";
  EXPECT_EQ(Field("ann@example.org", "Priviligies"), "2");
  EXPECT_EQ(Field("ann@example.org", "Enabled"), "1");
  EXPECT_EQ(Field("ann@example.org", "ProfileIDs"), "0,");
  EXPECT_EQ(Field("ann@example.org", kLWebAccountFailures), "3");

  edit.password = "another1";
  ASSERT_TRUE(LWebSaveAccount("ann@example.org", edit, &refusal)) << refusal.szMessage;
  EXPECT_EQ(LWebAccountCheckPassword("ann@example.org", "another1"), kLWebPasswordCorrect);
}

TEST_F(WebAccountSaveTest, LastBusinessIsNotedOrForgotten) {
  ASSERT_TRUE(LWebAccountNoteLastBusiness("Ann@example.org", 2));
  EXPECT_EQ(Field("ann@example.org", "LastUsedProfileID"), "2");
  // -1 removes the field instead of being stored as a number.
  ASSERT_TRUE(LWebAccountNoteLastBusiness("ann@example.org", -1));
  EXPECT_EQ(Field("ann@example.org", "LastUsedProfileID"), "<missing>");
  EXPECT_EQ(Field("ann@example.org", "DisplayName"), "Ann");
  // An account deleted meanwhile is not made again.
  const std::string before = Snapshot();
  EXPECT_FALSE(LWebAccountNoteLastBusiness("gone@example.org", 1));
  EXPECT_FALSE(LWebAccountNoteLastBusiness("", 1));
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace

TEST_F(WebAccountSaveTest, EnabledSwitchChangesOnlyThatFieldAndNeedsTheAccount) {
  ASSERT_TRUE(LWebAccountStorePassword("ann@example.org", "secret2"));
  const std::string password = Field("ann@example.org", kLWebAccountPassword);
  ASSERT_TRUE(LWebSetAccountEnabled("Ann@Example.org", false));
  // Switching off stores "0", whereas a new account that starts disabled has no Enabled field at
  // all.
  EXPECT_EQ(Field("ann@example.org", "Enabled"), "0");
  // Equal text proves the password was not hashed again, since a second hash would carry another
  // salt.
  EXPECT_EQ(Field("ann@example.org", kLWebAccountPassword), password);
  EXPECT_EQ(Field("ann@example.org", "ProfileIDs"), "0,");
  EXPECT_EQ(LWebAccountCheckPassword("ann@example.org", "secret2"), kLWebPasswordCorrect);
  ASSERT_TRUE(LWebSetAccountEnabled("ann@example.org", true));
  EXPECT_EQ(Field("ann@example.org", "Enabled"), "1");
  const std::string before = Snapshot();
  EXPECT_FALSE(LWebSetAccountEnabled("nobody@example.org", true));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(WebAccountSaveTest, DialogTextsWordTheSameRefusals) {
  LWebAccountEdit edit = Edit("", "bob@example.org", "secret1");
  // The texts pointer changes the wording only: the same rules refuse, and the refusal still names
  // the same field.
  edit.texts = &kWebAccountDialogTexts;
  LRefusal refusal;
  EXPECT_FALSE(LWebSaveAccount("", edit, &refusal));
  EXPECT_STREQ(refusal.szMessage, "Please enter the Account Name.");
  // Edit() returns a fresh value, so this assignment drops the texts pointer and it has to be set
  // again.
  edit = Edit("Ann Two", "ANN@example.org", "secret1");
  edit.texts = &kWebAccountDialogTexts;
  EXPECT_FALSE(LWebSaveAccount("", edit, &refusal));
  EXPECT_STREQ(refusal.szMessage,
               "This Email address is currently being used by another Account. Please enter another Email address "
               "to create a new Account.");
  EXPECT_TRUE(refusal.IsField(kWebAccountFieldEmail));
}
