// The backup and restore commands as a person runs them: the folder panels,
// the confirmation, a refused folder, the task windows and the messages; the
// shared data folder comes back byte for byte.

#include <sys/stat.h>

#include <map>
#include <string>

#include "documents/DataBackup.h"
#include "documents/windows/ReportWindowsEntry.h"
#include "documents/windows/tests/ReportWindowsTestSupport.h"
#include "foundation/LFileSystem.h"
#include "foundation/LStandardFolders.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;
using KReportWindowsTest::AcceptFilePanel;
using KReportWindowsTest::kFirstButton;
using KReportWindowsTest::kSecondButton;
using KReportWindowsTest::WhenShowing;

namespace {

// Gives each test a freshly built shared folder with a main business and a second one under
// MultiBus/2, in files of known bytes, so that snapshots taken before and after a command can be
// compared directly.
class BackupCommandsTest : public KReportWindowsTest::ReportWindowsFixture {
 protected:
  void SetUp() override {
    ReportWindowsFixture::SetUp();
    LGetSharedFolder(shared);
    (void)LDeleteFolder(shared);
    for (const char* table : {"Items", "Categories", "Customers", "Locations", "Misc", "Orders", "Suppliers",
                              "Transfers", "MultiBus/2/Items"}) {
      ASSERT_TRUE(LCreateFolderPath((std::string(shared) + "/" + table).c_str()));
    }
    Put("Items/1.dat", "Name=A1&Quantity=2.000000");
    Put("Locations/1.dat", "Name=Main%20Warehouse");
    Put("MultiBus/2/Items/1.dat", "Name=B1");
    Put("SharedSettings.xml", "<settings/>\n");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Backup");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Setting");
  }
  void Put(const char* name, const std::string& bytes) {
    ASSERT_TRUE(KTest::WriteFile(std::string(shared) + "/" + name, bytes));
  }
  static std::map<std::string, std::string> Files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const char* name :
         {"Items/1.dat", "Items/2.dat", "Locations/1.dat", "MultiBus/2/Items/1.dat", "SharedSettings.xml"}) {
      files[name] = KTest::FileExists(folder + "/" + name) ? KTest::ReadFile(folder + "/" + name) : "<none>";
    }
    return files;
  }
  char shared[kLTextSize] = {};
};

TEST_F(BackupCommandsTest, BackupThenRestoreBringsTheSharedFolderBack) {
  const std::string destination = KTest::MakeTempDir("drive");
  const auto original = Files(shared);
  std::string done;
  // The command blocks in its dialogs, so the answers are set up before it is called. Each handler
  // prepares the next one before it closes its own dialog, since closing lets the command go on.
  WhenModal([&] {
    WhenShowing(kBackupDoneText, [&] {
      done = KReportWindowsTest::ModalText();
      KDialogTest::SaveModal("backup-done");
      ClickModal(kFirstButton);
    });
    AcceptFilePanel(destination);
  });
  ASSERT_TRUE(BackupDataFromMainWindow(nullptr));
  EXPECT_NE(done.find(kBackupDoneText), std::string::npos);
  const std::vector<std::string> made = KTest::ListFolder(destination);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].rfind("Kestrova-Backup-", 0), 0u);
  const std::string backup = destination + "/" + made[0];
  EXPECT_EQ(Files(backup), original);
  char lastBackup[kLTextSize];
  // SetUp removed the "Setting" key, so a value found here was written by this backup; without
  // one, the empty default would convert to 0 and fail.
  LPreferencesStore::ReadUserString("Setting", "LastBackup", "", lastBackup);
  EXPECT_GT(std::atoll(lastBackup), 1700000000);

  // One file added and one changed after the backup: the restore has to remove the first and bring
  // back the old bytes of the second.
  Put("Items/2.dat", "Name=LATER");
  Put("Items/1.dat", "Name=A1&Quantity=9.000000");
  const std::string notABackup = KTest::MakeTempDir("other");
  std::string restored;
  // The path runs through the confirmation, a folder that is no backup, the request to pick again,
  // and then the real backup.
  WhenShowing(kRestoreConfirmText, [&] {
    KDialogTest::SaveModal("restore-confirm");
    ClickModal(kSecondButton);  // Restore from backup
    WhenModal([&] {
      WhenShowing(kRestorePickAgainText, [&] {
        KDialogTest::SaveModal("restore-pick-again");
        WhenModal([&] {
          WhenShowing(kRestoreDoneText, [&] {
            restored = KReportWindowsTest::ModalText();
            ClickModal(kFirstButton);
          });
          AcceptFilePanel(backup);
        });
        ClickModal(kFirstButton);  // Pick Folder
      });
      AcceptFilePanel(notABackup);
    });
  });
  ASSERT_TRUE(RestoreDataFromMainWindow(nullptr));
  EXPECT_NE(restored.find(kRestoreDoneText), std::string::npos);
  EXPECT_EQ(Files(shared), original);
}

// "Don't restore" changes nothing.
TEST_F(BackupCommandsTest, RestoreNotConfirmedChangesNothing) {
  const auto before = Files(shared);
  // The first button declines here; the second one, used in the test above, starts the restore.
  WhenShowing(kRestoreConfirmText, [] { ClickModal(kFirstButton); });
  EXPECT_FALSE(RestoreDataFromMainWindow(nullptr));
  EXPECT_EQ(Files(shared), before);
}

}  // namespace
