/*
 * Asks where the shared data should be backed up and makes the backup before closing. OnCreate
 * restores the last choice and paths from the settings; OnOK checks and saves the new ones and
 * passes them to DoBackup, which either starts the disc burner or copies in a task window. OnOK
 * returns what DoBackup returns, so the dialog closes with success only when the backup was made
 * or the burner was started, and otherwise stays open for another try. The option numbers 0
 * (network folder), 1 (disc) and 2 (drive) are stored in the settings, so their meaning must not
 * change.
 */
#include "windows/reports/LBackupDialog.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "documents/DataBackup.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/LMessageBox.h"
#include "views/dialogs/LFilePanels.h"
#include "views/dialogs/LTaskProgressWindow.h"
#include "windows/reports/ReportWindowsEntry.h"

namespace {

constexpr char kSettingsPath[] = "Backup";
constexpr i32 kSeparatorId = 9501;

void Build(LWindow* w, i32 x, i32 y, i32 /*flags*/) {
  using D = LBackupDialog;
  const LTextInputFormat input;
  w->AddGroupBox(D::kGroupId, "Backup Option", x + 18, y + 14, 604, 236);
  // Starts the group to which the three radio buttons belong, so it has to come before the first
  // of them.
  w->StartRadioGroup();
  w->AddRadioButton(D::kNetworkId, "Backup to a Network Folder", x + 30, y + 40, 578, 21);
  w->AddTextInput(D::kNetworkFolderId, &input, x + 50, y + 66, 558);
  w->AddPushButton(D::kSelectFolderId, "Select Folder", x + 320, y + 98, 288, 21);
  w->AddRadioButton(D::kDiscId, "Backup to a CD or DVD with Brivane Burn", x + 30, y + 130, 578, 21);
  w->AddRadioButton(D::kDriveId, "Backup to a Removable Drive", x + 30, y + 156, 578, 21);
  w->AddTextInput(D::kDrivePathId, &input, x + 50, y + 182, 558);
  w->AddPushButton(D::kSelectDriveId, "Select Drive", x + 320, y + 214, 288, 21);
  w->AddSeparator(kSeparatorId, x + 18, y + 260, 604);
  w->AddHelpButton(x + 18, y + 270);
  w->AddCancelButton(x + 408, y + 270, 100);
  w->AddOKButton(x + 522, y + 270, 100);
}

const LDialogTemplate kTemplate{640, 307, "Backup", true, Build};

// Null until SetBackupDiscBurner is called; DoBackup then shows a message in place of burning.
LBackupDiscBurner gDiscBurner = nullptr;

// Where removable drives appear: the user's folder under /media.
void RemovableDrivesFolder(char out[kLTextSize]) {
  // Fallback only: the name from the user database, when found, replaces it.
  const char* user = std::getenv("USER");
  // The strings of the entry are stored in this buffer, and user may point into it, so it must
  // stay in scope until the path is written.
  char buffer[1024];
  struct passwd entry;
  struct passwd* found = nullptr;
  // getpwuid_r also returns 0 when there is no entry for the user and reports that with a null
  // result, so both have to be checked.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name) {
    user = found->pw_name;
  }
  // For the user "ana" this gives "/media/ana"; with no name from either source it is "/media/".
  std::snprintf(out, kLTextSize, "/media/%s", user ? user : "");
}

// The copy of a backup in the task window; "failed" until it has run.
class BackupTask : public LTaskProgressWindow {
 public:
  BackupTask(const char* source, const char* destination)
      : LTaskProgressWindow("Back up Files"), pSource(source), pDestination(destination) {}
  i32 RunTask() override {
    char backupFolder[kLTextSize];
    // The time is taken when the copy starts, not when the dialog was opened.
    iResult = BackupData(this, pSource, pDestination, time(nullptr), backupFolder);
    return iResult;
  }
  i32 iResult = kLJobFailed;

 private:
  const char* pSource;
  const char* pDestination;
};

}  // namespace

void SetBackupDiscBurner(LBackupDiscBurner burner) {
  gDiscBurner = burner;
}

bool IsBackupDiscBurnerSet() {
  return gDiscBurner != nullptr;
}

// Keeps the pointer, not a copy: the caller's folder text must live as long as the dialog.
LBackupDialog::LBackupDialog(const char* sourceFolder) : pSource(sourceFolder) {}

bool LBackupDialog::Run(QWidget* parent, const char* sourceFolder) {
  LBackupDialog dialog(sourceFolder);
  return dialog.RunModalFromTemplate(parent, &kTemplate);
}

void LBackupDialog::OnCreate() {
  SetTitle("Back Up Data");
  const i32 option = LPreferencesStore::ReadUserInt(kSettingsPath, "Option", 1);
  SetButtonChecked(kNetworkId, option == 0);
  // Catches 1 and also any unexpected stored number, so exactly one button is checked: a stored 7
  // selects the disc, as does a missing setting through the default 1.
  SetButtonChecked(kDiscId, option != 0 && option != 2);
  SetButtonChecked(kDriveId, option == 2);
  char drives[kLTextSize];
  RemovableDrivesFolder(drives);
  char path[kLTextSize];
  // The removable drives folder is the default for both boxes, until a path has been saved for
  // each.
  LPreferencesStore::ReadUserString(kSettingsPath, "NetworkFolder", drives, path);
  SetItemText(kNetworkFolderId, path);
  LPreferencesStore::ReadUserString(kSettingsPath, "Drive", drives, path);
  SetItemText(kDrivePathId, path);
  SetButtonText(i32(kLCmdOK), "Back Up");
  // Reads the radio buttons, so it must follow the calls that check them.
  UpdateControls();
}

// Derives the state of the boxes and their buttons from the radio buttons alone. With the disc
// chosen, both paths are disabled.
void LBackupDialog::UpdateControls() {
  const bool bNetwork = IsButtonChecked(kNetworkId);
  const bool bDrive = IsButtonChecked(kDriveId);
  EnableControl(kNetworkFolderId, bNetwork);
  EnableControl(kSelectFolderId, bNetwork);
  EnableControl(kDrivePathId, bDrive);
  EnableControl(kSelectDriveId, bDrive);
}

// The text in the box is handed to the panel, and the same buffer brings back the choice. A
// cancelled panel leaves the box unchanged.
void LBackupDialog::ChooseInto(i32 boxId, const char* title) {
  char path[kLTextSize];
  GetItemTextTrimmed(boxId, path);
  if (LChooseFolderCanCreate(View(), path, title)) SetItemText(boxId, path);
}

void LBackupDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command == kSelectFolderId) {
    ChooseInto(kNetworkFolderId, "Select Backup Folder");
    return;
  }
  if (command == kSelectDriveId) {
    ChooseInto(kDrivePathId, "Select Backup Drive");
    return;
  }
  LDialog::OnCommand(command, extraDetail);
}

void LBackupDialog::OnHelp() {
  LOpenHelpTopic(View(), "backup");
}

// Fetches the path of the chosen option into the caller's buffer and remembers it. An empty box
// gives a tip at the button that can fill it, and the setting keeps its old value. Whether the
// folder can be written to is checked later, in DoBackup.
bool LBackupDialog::TakePath(i32 boxId, i32 buttonId, const char* emptyTip, const char* setting,
                             char path[kLTextSize]) {
  GetItemTextTrimmed(boxId, path);
  if (!path[0]) {
    ShowBubbleTipAtControl(buttonId, emptyTip);
    return false;
  }
  (void)LPreferencesStore::WriteString(kLCurrentUser, kSettingsPath, setting, path);
  return true;
}

bool LBackupDialog::OnOK() {
  char path[kLTextSize] = {};
  // Stays 1 when neither folder option is checked; the disc needs no path, so path remains empty.
  i32 option = 1;
  if (IsButtonChecked(kNetworkId)) {
    if (!TakePath(kNetworkFolderId, kSelectFolderId, kBackupEmptyFolderTip, "NetworkFolder", path)) return false;
    option = 0;
  } else if (IsButtonChecked(kDriveId)) {
    if (!TakePath(kDrivePathId, kSelectDriveId, kBackupEmptyDriveTip, "Drive", path)) return false;
    option = 2;
  }
  // The option is saved before the backup runs, so it is offered again even if the backup fails.
  char text[16];
  std::snprintf(text, sizeof text, "%d", option);
  (void)LPreferencesStore::WriteString(kLCurrentUser, kSettingsPath, "Option", text);
  return DoBackup(path, option);
}

bool LBackupDialog::DoBackup(const char* destination, i32 option) {
  if (option == 1) {
    // The disc program burns the data folder itself; the dialog closes once
    // it has been started.
    if (gDiscBurner) return gDiscBurner(View(), pSource) == kLJobDone;
    LMessageBox box(View(), kBackupNoDiscText, "Back Up Data");
    box.iAlertStyle = 2;
    (void)box.Run();
    return false;
  }
  // The box that tips about the destination point at: the drive's for option 2, the network
  // folder's for option 0.
  const i32 boxId = option == 2 ? kDrivePathId : kNetworkFolderId;
  // Checked before the task window opens, so that a destination without write access is reported
  // at its box and no copy is started.
  if (!CanWriteToFolder(destination)) {
    ShowBubbleTipAtControl(boxId, "Cannot write to the destination folder. Please check you have write access.");
    return false;
  }
  BackupTask task(pSource, destination);
  (void)task.Run(View());
  if (task.iResult == kLJobDone) return true;
  // A result that is neither done nor failed gives no tip; the dialog just stays open.
  if (task.iResult == kLJobFailed) ShowBubbleTipAtControl(boxId, kBackupCopyFailedTip);
  return false;
}
