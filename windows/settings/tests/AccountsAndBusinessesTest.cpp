// The web account dialog and tab, the quick start wizard and the business
// list under the offscreen platform: what they store, what they refuse and
// where they say so.

#include <QTabWidget>

#include <functional>
#include <string>

#include "foundation/LFileSystem.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LBusinesses.h"
#include "inventory/LProfile.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "net/LWebAccount.h"
#include "net/LWebAccountSave.h"
#include "net/LWebPassword.h"
#include "net/tests/AccountTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "views/lists/LWindowLists.h"
#include "windows/net/tests/SettingsTestSupport.h"
#include "windows/settings/SettingsWindowsEntry.h"
#include "windows/settings/UserAccountDialog.h"

using KDialogTest::ClickModal;
using KSettingsTest::Click;
using KSettingsTest::TipAt;
using KSettingsTest::Type;
using KSettingsTest::WhenNextModal;
using KSettingsTest::WhenUp;
using KWindowTest::After;

namespace {

// Ids need to be unique only within one window: 103 is the business list here and also a label in
// the account dialog.
constexpr i32 kAccountsList = 20603;
constexpr i32 kBusinessList = 103;

// The fallback "<missing>" keeps an absent field from passing for an empty one or for "0".
std::string Account(const char* key, const char* name) {
  return KAccountTest::AccountField(key, name, "<missing>");
}

// Joins the name and content of each file in the accounts folder, so comparing two snapshots
// reveals an added, removed or changed account.
std::string AccountsSnapshot() {
  std::string text;
  for (const std::string& name : KTest::ListFolder(KAccountTest::AccountsFolder())) {
    text += name + "\n" + KTest::ReadFile(KAccountTest::AccountsFolder() + "/" + name) + "\n";
  }
  return text;
}

// Each test starts with a reset shared folder that holds one business, Main Co, with number 0. The
// helpers queue the actions for a window first and then open it, because the opening call blocks
// until the window is closed.
class AccountsAndBusinessesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    KInventoryTest::ResetSharedFolder();
    // Sets the iteration count for password hashing to 1000 during a test; TearDown sets it to 0
    // again, so the value does not carry over into other tests.
    LWebSetPasswordIterationsForTesting(1000);
    // Made after the reset, so that its business is the first one in the clean folder.
    profile = std::make_unique<LProfile>();
    ASSERT_EQ(RenameBusiness(profile.get(), "Main Co"), LRenameResult::kRenamed);
  }
  void TearDown() override {
    LWebSetPasswordIterationsForTesting(0);
    WindowTest::TearDown();
  }
  // A second business named name; its number.
  i32 AddNamed(const char* name) {
    // The name travels through the callback's void pointer, which is why const is cast away; the
    // lambda casts it back and only passes it on.
    return AddBusiness(
        profile.get(),
        [](LProfile* p, void* n) { return RenameBusiness(p, static_cast<const char*>(n)) == LRenameResult::kRenamed; },
        const_cast<char*>(name));
  }
  // Opens the sheet on the accounts tab, runs fn there and closes it with OK.
  void OnAccountsTab(const std::function<void()>& fn) {
    // Must be queued before ShowWebAccounts, which does not return while the sheet is up. The
    // lambda may hold fn by reference for the same reason: this call is still running when it is
    // used.
    WhenUp([&] {
      fn();
      ClickModal(i32(kLCmdOK));
    });
    EXPECT_TRUE(ShowWebAccounts(nullptr, profile.get()));
  }
  // Runs the account dialog for key with fn acting in it.
  bool RunDialog(const char* key, const std::function<void()>& fn) {
    // Unlike OnAccountsTab, this does not close the window itself: fn has to end the dialog with
    // OK or Cancel, or Run would not return.
    WhenUp(fn);
    UserAccountDialog dialog(key);
    return dialog.Run(nullptr);
  }
  std::unique_ptr<LProfile> profile;
};

TEST_F(AccountsAndBusinessesTest, AccountAddedOnTheTabKeepsOnlyAHashOfItsPassword) {
  // The -1 makes the check below fail if the queued actions do not run.
  int rows = -1;
  OnAccountsTab([&] {
    // Queued before the click on 20606 that opens the account dialog. That click returns once the
    // dialog is closed, so the rows counted after it include the new account.
    WhenNextModal([&] {
      Type(UserAccountDialog::kNameId, "Ann Example");
      Type(UserAccountDialog::kEmailId, "Ann@Example.org");
      Type(UserAccountDialog::kPasswordId, "  opensesame  ");
      Click(UserAccountDialog::kViewerId);
      KDialogTest::SaveModal("user-account");
      ClickModal(i32(kLCmdOK));
    });
    Click(20606);
    rows = LWindowLists::GetListRowCount(KSettingsTest::OwnerOf(kAccountsList), kAccountsList);
    KDialogTest::SaveModal("preferences-web-accounts-filled");
  });
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(Account("ann@example.org", "DisplayName"), "Ann Example");
  // The stored field is spelled "Priviligies", and a lookup has to use that spelling. Viewer is
  // stored as 3, while the administrator test below finds 1 for Administrator and 2 for User.
  EXPECT_EQ(Account("ann@example.org", "Priviligies"), "3");
  EXPECT_EQ(Account("ann@example.org", "Administrator"), "0");
  EXPECT_EQ(Account("ann@example.org", "Enabled"), "1");
  // No business was checked by hand: 0 is Main Co, the first row, which the dialog checks for a
  // new account.
  EXPECT_EQ(Account("ann@example.org", "ProfileIDs"), "0,");
  const std::string file = AccountsSnapshot();
  // Searches the whole stored text and not just the password field, so a copy of the plain
  // password under another name would be found too.
  EXPECT_EQ(file.find("opensesame"), std::string::npos) << file;
  EXPECT_TRUE(LWebIsHashedPassword(Account("ann@example.org", kLWebAccountPassword).c_str()));
  // The blanks around the password were not part of it.
  EXPECT_EQ(LWebAccountCheckPassword("ann@example.org", "opensesame"), kLWebPasswordCorrect);
}

TEST_F(AccountsAndBusinessesTest, DialogRefusalsShowAtTheirFieldAndWriteNothing) {
  // Bob's account takes the address that the third case tries again in other letter case.
  LWebAccountEdit taken;
  taken.name = "Bob";
  taken.email = "bob@example.org";
  taken.password = "secret1";
  LRefusal refusal;
  ASSERT_TRUE(LWebSaveAccount("", taken, &refusal));
  struct Case {
    const char* name;
    const char* email;
    const char* password;
    i32 tipId;
    const char* message;
  };
  // Each case breaks one field and keeps the others valid, so the place of the tip tells which
  // check refused. The password " abc  " has 6 characters as typed and 3 once trimmed, so it is
  // refused only if the length is taken after trimming.
  const Case cases[] = {
      {"   ", "carol@example.org", "secret1", UserAccountDialog::kNameId, "Please enter the Account Name."},
      {"Carol", "carol-at-example", "secret1", UserAccountDialog::kEmailId,
       "Wrong Email address. Please enter correct Email address to create a new Account."},
      {"Carol", "BOB@example.org", "secret1", UserAccountDialog::kEmailId,
       "This Email address is currently being used by another Account. Please enter another Email address to "
       "create a new Account."},
      {"Carol", "carol@example.org", " abc  ", UserAccountDialog::kPasswordId,
       "Please enter the Account Password. The password must have a minimum of 6 characters."},
  };
  const std::string before = AccountsSnapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string tip;
    EXPECT_FALSE(RunDialog("", [&] {
      Type(UserAccountDialog::kNameId, c.name);
      Type(UserAccountDialog::kEmailId, c.email);
      Type(UserAccountDialog::kPasswordId, c.password);
      ClickModal(i32(kLCmdOK));
      // The refused OK leaves the dialog open, so the tip is read a little later and Cancel then
      // ends the run. The false result comes from that Cancel.
      After(50, [&] {
        tip = TipAt(c.tipId);
        ClickModal(i32(kLCmdCancel));
      });
    }));
    EXPECT_EQ(tip, c.message);
    EXPECT_EQ(AccountsSnapshot(), before);
  }
}

TEST_F(AccountsAndBusinessesTest, AdministratorGetsEveryBusinessAndEditingKeepsThePassword) {
  ASSERT_EQ(AddNamed("Second Co"), 1);
  ASSERT_TRUE(RunDialog("", [&] {
    Type(UserAccountDialog::kNameId, "Dee");
    Type(UserAccountDialog::kEmailId, "dee@example.org");
    Type(UserAccountDialog::kPasswordId, "secret99");
    // Only Administrator is clicked and no row is checked by hand, so the "0,1," expected below
    // has to come from UpdateControls checking the whole list.
    Click(UserAccountDialog::kAdministratorId);
    ClickModal(i32(kLCmdOK));
  }));
  EXPECT_EQ(Account("dee@example.org", "ProfileIDs"), "0,1,");
  EXPECT_EQ(Account("dee@example.org", "Priviligies"), "1");
  EXPECT_EQ(Account("dee@example.org", "Administrator"), "1");
  // Kept to compare with the value after the second edit, in which no password is typed.
  const std::string hash = Account("dee@example.org", kLWebAccountPassword);

  // Changed to a user of the second business only, disabled, no new password.
  bool bEmailEnabled = true;
  bool bSecondChecked = false;
  ASSERT_TRUE(RunDialog("dee@example.org", [&] {
    LWindow* dialog = KSettingsTest::OwnerOf(UserAccountDialog::kBusinessesId);
    bEmailEnabled = KSettingsTest::Control(UserAccountDialog::kEmailId)->isEnabled();
    bSecondChecked = LWindowLists::IsListRowChecked(dialog, UserAccountDialog::kBusinessesId, 1);
    // User has to be chosen before row 0 is unchecked: while Administrator is on, the next
    // UpdateControls would check the row again.
    Click(UserAccountDialog::kUserId);
    // The click flips the box; the account was stored as enabled, so this turns it off.
    Click(UserAccountDialog::kEnabledId);
    LWindowLists::SetListRowChecked(dialog, UserAccountDialog::kBusinessesId, 0, false);
    ClickModal(i32(kLCmdOK));
  }));
  EXPECT_FALSE(bEmailEnabled);
  EXPECT_TRUE(bSecondChecked);
  EXPECT_EQ(Account("dee@example.org", "ProfileIDs"), "1,");
  EXPECT_EQ(Account("dee@example.org", "Priviligies"), "2");
  EXPECT_EQ(Account("dee@example.org", "Enabled"), "0");
  // The same hash as before shows that an empty password input kept the old password and did not
  // replace it with an empty one.
  EXPECT_EQ(Account("dee@example.org", kLWebAccountPassword), hash);
}

TEST_F(AccountsAndBusinessesTest, TabStoresEnabledBoxesAndRemovesAfterConfirmation) {
  for (const char* email : {"erin@example.org", "fay@example.org"}) {
    LWebAccountEdit edit;
    // The display name is set to the address too, so the searches in column 0 below can use the
    // address.
    edit.name = email;
    edit.email = email;
    edit.password = "secret1";
    LRefusal refusal;
    ASSERT_TRUE(LWebSaveAccount("", edit, &refusal));
  }
  std::string question;
  OnAccountsTab([&] {
    LWindow* tab = KSettingsTest::OwnerOf(kAccountsList);
    LWindowLists::SelectListRow(tab, kAccountsList,
                                LWindowLists::FindListRow(tab, kAccountsList, 0, "fay@example.org", -1));
    // Queued before the click on 20607, since the question it raises blocks until a button is
    // chosen.
    WhenNextModal([&] {
      question = KSettingsTest::MessageText();
      ClickModal(1);  // "Delete"
    });
    Click(20607);
    // The list is filled again; the box of the account left is unchecked.
    const i32 erin = LWindowLists::FindListRow(tab, kAccountsList, 0, "erin@example.org", -1);
    // This changes only the box in the list; OnAccountsTab clicks OK afterwards, and that is what
    // stores it. The row was looked up after the removal because row numbers may have shifted.
    LWindowLists::SetListRowChecked(tab, kAccountsList, erin, false);
  });
  EXPECT_EQ(question, "Are you sure you wish to delete the selected user(s) ?");
  EXPECT_EQ(Account("erin@example.org", "Enabled"), "0");
  EXPECT_FALSE(KTest::FileExists(KAccountTest::AccountsFolder() + "/fay@example.org.dat"));
}

TEST_F(AccountsAndBusinessesTest, QuickStartRefusesEmptyAndTakenNamesIgnoringCase) {
  ASSERT_EQ(AddNamed("Old Shop"), 1);
  bool bDeleted = false;
  // Old Shop is deleted on purpose: the refusal of "old shop" below shows that a deleted business
  // still holds its name.
  ASSERT_EQ(ToggleBusinessDeleted(profile.get(), "Old Shop", &bDeleted), LToggleDeletedResult::kDone);
  char folder[kLTextSize];
  ASSERT_TRUE(CreateBusinessFolder(folder));
  LProfile fresh(folder);
  std::string tips;
  WhenUp([&] {
    // The three names are blanks only, the deleted business in other letter case and the existing
    // one in other letter case. Each refusal keeps the wizard open, so the next name goes into the
    // same input, and the tips are joined in order for one comparison.
    for (const char* name : {"   ", "old shop", "MAIN CO"}) {
      Type(43605, name);
      ClickModal(i32(kLCmdFinish));
      tips += TipAt(43605) + "|";
    }
    KDialogTest::SaveModal("quick-start-wizard");
    Type(43605, "  New Shop ");
    ClickModal(i32(kLCmdFinish));
  });
  EXPECT_TRUE(QuickStartWizard(&fresh, nullptr));
  EXPECT_EQ(tips, "Please Input Business Name.|Business name already exists.|Business name already exists.|");
  char name[kLTextSize];
  // Numbers 0 and 1 belong to Main Co and Old Shop, so the new folder has number 2. The stored
  // name has lost the blanks typed around it.
  GetBusinessName(2, name);
  EXPECT_STREQ(name, "New Shop");
}

TEST_F(AccountsAndBusinessesTest, CancelledFirstRunLeavesThePlaceholderNameAndSaysSo) {
  char folder[kLTextSize];
  ASSERT_TRUE(CreateBusinessFolder(folder));
  LProfile fresh(folder);
  std::string notice;
  WhenUp([&] {
    // The handler for the notice is queued before Cancel, because the notice comes up as soon as
    // the wizard has ended.
    WhenNextModal([&] {
      notice = KSettingsTest::MessageText();
      ClickModal(1);
    });
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunFirstRunWizard(&fresh, nullptr));
  EXPECT_EQ(notice,
            "The wizard was cancelled.\n\nA default Company name has been created.  Please change the name later in "
            "Preferences.\n\n");
  char name[kLTextSize];
  // Only Main Co, number 0, existed before, so the new folder is number 1 here.
  GetBusinessName(1, name);
  EXPECT_STREQ(name, "[Change the company name]");
}

TEST_F(AccountsAndBusinessesTest, BusinessListAddsDeletesRestoresAndSelects) {
  // Copied as a string now, because selecting another business below makes the profile point at a
  // different folder.
  const std::string mainFolder = profile->DataFolder();
  std::vector<std::string> seen;
  // Reads the names as the list shows them at that moment, each followed by a semicolon, so one
  // string checks both content and order.
  auto rows = [&] {
    LWindow* dialog = KSettingsTest::OwnerOf(kBusinessList);
    std::string text;
    for (LVIterator it(dialog, kBusinessList); it.IsValid(); it.Next()) {
      char row[kLTextSize];
      LWindowLists::GetListItemText(dialog, kBusinessList, it.GetRow(), 0, row);
      text += std::string(row) + ";";
    }
    return text;
  };
  WhenUp([&] {
    LWindow* dialog = KSettingsTest::OwnerOf(kBusinessList);
    seen.push_back(rows() + (KSettingsTest::Control(107)->isEnabled() ? "delete on" : "delete off"));
    // Add: the wizard names the new business; a cancelled one leaves nothing.
    WhenNextModal([&] { ClickModal(i32(kLCmdCancel)); });
    Click(106);
    seen.push_back(rows());
    WhenNextModal([&] {
      Type(43605, "Second Co");
      ClickModal(i32(kLCmdFinish));
    });
    Click(106);
    seen.push_back(rows());
    LWindowLists::SelectListRowByText(dialog, kBusinessList, "Second Co");
    // Called directly after a selection made by code, so that the buttons match the selected row
    // before they are clicked or read.
    dialog->UpdateControls();
    Click(107);  // deleted: gone from the list
    seen.push_back(rows());
    Click(108);  // shown again, with Restore
    dialog->UpdateControls();
    LWindowLists::SelectListRowByText(dialog, kBusinessList, "Second Co");
    dialog->UpdateControls();
    // Button 107 serves both directions: for a deleted business its text is "Restore Business",
    // and OK is off because such a business cannot be selected.
    seen.push_back(KSettingsTest::Text(107) +
                   (KSettingsTest::Control(i32(kLCmdOK))->isEnabled() ? " select on" : " select off"));
    KDialogTest::SaveModal("business-list");
    Click(107);  // restored
    dialog->UpdateControls();
    LWindowLists::SelectListRowByText(dialog, kBusinessList, "Second Co");
    dialog->UpdateControls();
    ClickModal(i32(kLCmdOK));
  });
  EXPECT_TRUE(ShowBusinessList(nullptr, profile.get()));
  // Asserted first, so the indexed checks below stay in range if a step did not run.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], "Main Co;delete off");
  EXPECT_EQ(seen[1], "Main Co;");
  EXPECT_EQ(seen[2], "Main Co;Second Co;");
  EXPECT_EQ(seen[3], "Main Co;");
  EXPECT_EQ(seen[4], "Restore Business select off");
  // Second Co has number 1 and there is no folder 2, so the cancelled add before it left neither a
  // folder nor a used-up number.
  EXPECT_EQ(std::string(profile->DataFolder()), KInventoryTest::SharedFolder() + "/MultiBus/1");
  EXPECT_FALSE(KTest::FileExists(KInventoryTest::SharedFolder() + "/MultiBus/2"));
  // The list was left showing deleted businesses: the next opening does too.
  LProfile main(mainFolder.c_str());
  EXPECT_TRUE(GetShowDeletedBusinesses(&main));
}

}  // namespace
