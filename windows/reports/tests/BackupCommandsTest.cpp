// The backup and restore commands as a person runs them: the "Back Up Data"
// dialog with its three choices, the folder panels, the confirmation, a
// refused folder, the task windows and the messages; the shared data folder
// comes back byte for byte, and the background service is stopped before the
// data is replaced and started again afterwards.

#include <sys/stat.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "documents/DataBackup.h"
#include "documents/tests/CsvImportTestSupport.h"
#include "foundation/LFileSystem.h"
#include "foundation/LStandardFolders.h"
#include "windows/reports/LBackupDialog.h"
#include "windows/reports/ReportWindowsEntry.h"
#include "windows/reports/tests/ReportWindowsTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::TypeModal;
using KDialogTest::WhenModal;
using KReportWindowsTest::AcceptFilePanel;
using KReportWindowsTest::BubbleText;
using KReportWindowsTest::kFirstButton;
using KReportWindowsTest::kSecondButton;
using KReportWindowsTest::WhenShowing;

namespace {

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
  void TearDown() override {
    SetRestoreServiceControl({});
    SetBackupDiscBurner(nullptr);
    KReportWindowsTest::ReportWindowsFixture::TearDown();
  }
  char shared[kLTextSize] = {};
};

bool IsEnabled(i32 id) {
  QWidget* control = KDialogTest::ModalControl(id);
  return control && control->isEnabled();
}

// What the restore did to a stand-in for the background service, in order,
// with the state of the data folder at each step.
struct ServiceLog {
  bool bRunning = true;
  bool bStops = true;
  std::vector<std::string> steps;
  std::string itemAtStop;
  std::string itemAtRestart;
};
ServiceLog* gService = nullptr;

std::string SharedItem() {
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  return KTest::ReadFile(std::string(shared) + "/Items/1.dat");
}

void InstallService(ServiceLog* log) {
  gService = log;
  LRestoreServiceControl control;
  control.isRunning = [] { return gService->bRunning; };
  control.stop = [] {
    gService->steps.push_back("stop");
    gService->itemAtStop = SharedItem();
    if (gService->bStops) gService->bRunning = false;
    return gService->bStops;
  };
  control.restart = [] {
    gService->steps.push_back("restart");
    gService->itemAtRestart = SharedItem();
    gService->bRunning = true;
  };
  SetRestoreServiceControl(control);
}

TEST_F(BackupCommandsTest, BackupThenRestoreBringsTheSharedFolderBack) {
  const std::string destination = KTest::MakeTempDir("drive");
  const auto original = Files(shared);
  std::string done;
  bool bDiscFirst = false, bFolderOffFirst = false, bFolderOnAfter = false, bDriveOffAfter = false;
  WhenModal([&] {
    // A fresh installation offers the disc; the folder boxes follow the choice.
    auto* dialog = KReportWindowsTest::ModalAs<LWindow>();
    ASSERT_NE(dialog, nullptr);
    bDiscFirst = dialog->IsButtonChecked(LBackupDialog::kDiscId);
    bFolderOffFirst = !IsEnabled(LBackupDialog::kNetworkFolderId) && !IsEnabled(LBackupDialog::kSelectFolderId);
    KDialogTest::SaveModal("backup-dialog");
    ClickModal(LBackupDialog::kNetworkId);
    bFolderOnAfter = IsEnabled(LBackupDialog::kNetworkFolderId) && IsEnabled(LBackupDialog::kSelectFolderId);
    bDriveOffAfter = !IsEnabled(LBackupDialog::kDrivePathId) && !IsEnabled(LBackupDialog::kSelectDriveId);
    WhenModal([&] { AcceptFilePanel(destination); }, QApplication::activeModalWidget());
    ClickModal(LBackupDialog::kSelectFolderId);
    char chosen[kLTextSize];
    dialog->GetItemText(LBackupDialog::kNetworkFolderId, chosen);
    EXPECT_EQ(std::string(chosen), destination);
    WhenShowing(kBackupDoneText, [&] {
      done = KReportWindowsTest::ModalText();
      KDialogTest::SaveModal("backup-done");
      ClickModal(kFirstButton);
    });
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(BackupDataFromMainWindow(nullptr));
  EXPECT_TRUE(bDiscFirst);
  EXPECT_TRUE(bFolderOffFirst);
  EXPECT_TRUE(bFolderOnAfter);
  EXPECT_TRUE(bDriveOffAfter);
  char remembered[kLTextSize];
  LPreferencesStore::ReadUserString("Backup", "NetworkFolder", "", remembered);
  EXPECT_EQ(std::string(remembered), destination);
  EXPECT_EQ(LPreferencesStore::ReadUserInt("Backup", "Option", -1), 0);
  EXPECT_NE(done.find(kBackupDoneText), std::string::npos);
  const std::vector<std::string> made = KTest::ListFolder(destination);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].rfind("Kestrova-Backup-", 0), 0u);
  const std::string backup = destination + "/" + made[0];
  EXPECT_EQ(Files(backup), original);
  char lastBackup[kLTextSize];
  LPreferencesStore::ReadUserString("Setting", "LastBackup", "", lastBackup);
  EXPECT_GT(std::atoll(lastBackup), 1700000000);

  Put("Items/2.dat", "Name=LATER");
  Put("Items/1.dat", "Name=A1&Quantity=9.000000");
  ServiceLog service;
  InstallService(&service);
  const std::string notABackup = KTest::MakeTempDir("other");
  std::string restored;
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
  // The service went before the data changed and came back on the restored data.
  EXPECT_EQ(service.steps, (std::vector<std::string>{"stop", "restart"}));
  EXPECT_EQ(service.itemAtStop, "Name=A1&Quantity=9.000000");
  EXPECT_EQ(service.itemAtRestart, "Name=A1&Quantity=2.000000");
}

// A service that does not stop keeps the data as it is: nothing is replaced
// under it, the restore says it failed, and the service is not touched again.
TEST_F(BackupCommandsTest, ARestoreWhoseServiceWillNotStopChangesNothing) {
  const std::string destination = KTest::MakeTempDir("drive");
  char backup[kLTextSize];
  KCsvImportTest::RecordingJob job;
  ASSERT_EQ(::BackupData(&job, shared, destination.c_str(), time(nullptr), backup), kLJobDone);
  Put("Items/1.dat", "Name=CHANGED");
  const auto before = Files(shared);
  ServiceLog service;
  service.bStops = false;
  InstallService(&service);
  std::string failed;
  WhenShowing(kRestoreConfirmText, [&] {
    ClickModal(kSecondButton);
    WhenModal([&] {
      WhenShowing(kRestoreFailedText, [&] {
        failed = KReportWindowsTest::ModalText();
        ClickModal(kFirstButton);
      });
      AcceptFilePanel(backup);
    });
  });
  EXPECT_FALSE(RestoreDataFromMainWindow(nullptr));
  EXPECT_NE(failed.find(kRestoreFailedTitle), std::string::npos);
  EXPECT_EQ(Files(shared), before);
  EXPECT_EQ(service.steps, std::vector<std::string>{"stop"});

  // Without a running service nothing is stopped or started.
  service = ServiceLog{};
  service.bRunning = false;
  WhenShowing(kRestoreConfirmText, [&] {
    ClickModal(kSecondButton);
    WhenModal([&] {
      WhenShowing(kRestoreDoneText, [&] { ClickModal(kFirstButton); });
      AcceptFilePanel(backup);
    });
  });
  EXPECT_TRUE(RestoreDataFromMainWindow(nullptr));
  EXPECT_TRUE(service.steps.empty());
  EXPECT_EQ(KTest::ReadFile(std::string(shared) + "/Items/1.dat"), "Name=A1&Quantity=2.000000");
}

// What keeps the dialog open: an empty destination (tip at its Select
// button), one that cannot be written (tip at its box), and the disc, which
// this system cannot burn. Each choice is remembered for the next time.
TEST_F(BackupCommandsTest, TheDialogStaysOpenWhileTheDestinationIsNotUsable) {
  const struct {
    const char* label;
    const char* picture;
    i32 radio;
    i32 box;  // 0: no box to fill
    const char* text;
    const char* tip;      // the bubble tip expected, or null
    const char* message;  // the message box expected, or null
    i32 option;
  } cases[] = {
      {"empty folder", "empty-folder", LBackupDialog::kNetworkId, LBackupDialog::kNetworkFolderId, "   ",
       kBackupEmptyFolderTip, nullptr, -1},
      {"empty drive", "empty-drive", LBackupDialog::kDriveId, LBackupDialog::kDrivePathId, "", kBackupEmptyDriveTip,
       nullptr, -1},
      {"missing drive", "missing-drive", LBackupDialog::kDriveId, LBackupDialog::kDrivePathId, "/nonexistent/usb",
       "Cannot write to the destination folder. Please check you have write access.", nullptr, 2},
      {"disc", "disc", LBackupDialog::kDiscId, 0, nullptr, nullptr, kBackupNoDiscText, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Backup");
    std::string tip, message, driveText;
    bool bStillOpen = false;
    WhenModal([&] {
      char drive[kLTextSize] = {};
      if (auto* dialog = KReportWindowsTest::ModalAs<LWindow>())
        dialog->GetItemText(LBackupDialog::kDrivePathId, drive);
      driveText = drive;
      ClickModal(c.radio);
      if (c.box) TypeModal(c.box, c.text);
      QWidget* content = KDialogTest::ModalContent();
      if (c.message) {
        WhenShowing(c.message, [&] {
          message = KReportWindowsTest::ModalText();
          KDialogTest::SaveModal("backup-no-disc");
          ClickModal(kFirstButton);
        });
      }
      ClickModal(i32(kLCmdOK));
      KWindowTest::After(300, [&, content] {
        bStillOpen = KDialogTest::ModalContent() == content;
        tip = BubbleText();
        if (c.tip) KDialogTest::SaveModal((std::string("backup-tip-") + c.picture).c_str());
        ClickModal(i32(kLCmdCancel));
      });
    });
    EXPECT_FALSE(BackupDataFromMainWindow(nullptr));
    EXPECT_TRUE(bStillOpen);
    if (c.tip) {
      EXPECT_EQ(tip, c.tip);
    }
    if (c.message) {
      EXPECT_NE(message.find(c.message), std::string::npos);
    }
    EXPECT_EQ(driveText.rfind("/media/", 0), 0u) << "drives are looked for where the system mounts them";
    EXPECT_EQ(LPreferencesStore::ReadUserInt("Backup", "Option", -1), c.option);
  }
}

// The disc choice hands the data folder to the disc program's runner: once
// that started the program the backup is done; when it could not (the
// runner's own window said why) the dialog stays open for another choice.
std::vector<std::string> gBurnedFolders;
i32 gBurnResult = kLJobDone;

TEST_F(BackupCommandsTest, TheDiscChoiceRunsTheDiscProgramOnTheDataFolder) {
  SetBackupDiscBurner([](QWidget*, const char* folder) {
    gBurnedFolders.emplace_back(folder);
    return gBurnResult;
  });
  const struct {
    const char* label;
    i32 result;
    bool bDone;
  } cases[] = {
      {"started", kLJobDone, true}, {"could not be installed", kLJobFailed, false}, {"stopped", kLJobCancelled, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    gBurnedFolders.clear();
    gBurnResult = c.result;
    bool bStillOpen = false, bSaidDone = false;
    WhenModal([&] {
      ClickModal(LBackupDialog::kDiscId);
      QWidget* content = KDialogTest::ModalContent();
      if (c.bDone) {
        WhenShowing(kBackupDoneText, [&] {
          bSaidDone = true;
          ClickModal(kFirstButton);
        });
      }
      ClickModal(i32(kLCmdOK));
      if (c.bDone) return;
      KWindowTest::After(300, [&, content] {
        bStillOpen = KDialogTest::ModalContent() == content;
        ClickModal(i32(kLCmdCancel));
      });
    });
    EXPECT_EQ(BackupDataFromMainWindow(nullptr), c.bDone);
    ASSERT_EQ(gBurnedFolders.size(), 1u);
    EXPECT_EQ(gBurnedFolders[0], shared);
    EXPECT_EQ(bSaidDone, c.bDone);
    EXPECT_EQ(bStillOpen, !c.bDone);
    EXPECT_EQ(LPreferencesStore::ReadUserInt("Backup", "Option", -1), 1);
  }
}

// A restore killed half-way left its partial copy beside the data: the next
// start removes it, says so, and the data is untouched.
TEST_F(BackupCommandsTest, TheStartAfterAKilledRestoreSaysTheDataIsAsItWas) {
  EXPECT_FALSE(ReportUnfinishedRestore(nullptr)) << "nothing to say after a clean restore";
  const auto before = Files(shared);
  const std::string left = std::string(shared) + ".restoring";
  ASSERT_TRUE(LCreateFolderPath((left + "/Items").c_str()));
  ASSERT_TRUE(KTest::WriteFile(left + "/Items/1.dat", "Name=HALF"));
  std::string said;
  WhenShowing(kRestoreUnfinishedText, [&] {
    said = KReportWindowsTest::ModalText();
    KDialogTest::SaveModal("restore-unfinished");
    ClickModal(kFirstButton);
  });
  EXPECT_TRUE(ReportUnfinishedRestore(nullptr));
  EXPECT_NE(said.find(kRestoreFailedTitle), std::string::npos);
  EXPECT_FALSE(KTest::FileExists(left));
  EXPECT_EQ(Files(shared), before);
}

// "Don't restore" changes nothing.
TEST_F(BackupCommandsTest, RestoreNotConfirmedChangesNothing) {
  const auto before = Files(shared);
  WhenShowing(kRestoreConfirmText, [] { ClickModal(kFirstButton); });
  EXPECT_FALSE(RestoreDataFromMainWindow(nullptr));
  EXPECT_EQ(Files(shared), before);
}

}  // namespace
