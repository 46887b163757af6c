// The main window's backup and restore of the whole shared data folder.

#include <cstdio>
#include <ctime>
#include <functional>

#include "documents/DataBackup.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "inventory/LItemLookup.h"
#include "views/dialogs/LFilePanels.h"
#include "views/dialogs/LTaskProgressWindow.h"
#include "windows/reports/LBackupDialog.h"
#include "windows/reports/ReportWindowsEntry.h"

namespace {

LRestoreServiceControl gServiceControl;

// A copy run in a task window; the result stays "failed" until it has run.
class CopyTask : public LTaskProgressWindow {
 public:
  CopyTask(const char* title, std::function<i32(LJobContext*)> work)
      : LTaskProgressWindow(title), fnWork(std::move(work)) {}
  i32 RunTask() override {
    iResult = fnWork(this);
    return iResult;
  }
  i32 iResult = kLJobFailed;

 private:
  std::function<i32(LJobContext*)> fnWork;
};

i32 RunCopy(QWidget* owner, const char* title, std::function<i32(LJobContext*)> work) {
  CopyTask task(title, std::move(work));
  (void)task.Run(owner);
  return task.iResult;
}

// A message box; the number of the button chosen (1 is the first, the
// rightmost and default).
i32 Ask(QWidget* owner, const char* text, const char* heading, i32 style, const char* first, const char* second) {
  LMessageBox box(owner, text, heading);
  box.iAlertStyle = style;
  LStrCopyN(box.szFirstButton, first, sizeof box.szFirstButton);
  if (second) LStrCopyN(box.szSecondButton, second, sizeof box.szSecondButton);
  return box.Run();
}

void SayRestoreFailed(QWidget* owner) {
  (void)Ask(owner, kRestoreFailedText, kRestoreFailedTitle, 2, "OK", nullptr);
}

}  // namespace

void SetRestoreServiceControl(const LRestoreServiceControl& control) {
  gServiceControl = control;
}

bool IsRestoreServiceControlSet() {
  return gServiceControl.isRunning && gServiceControl.stop && gServiceControl.restart;
}

bool BackupDataFromMainWindow(QWidget* owner) {
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  if (!LBackupDialog::Run(owner, shared)) return false;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%lld", static_cast<long long>(time(nullptr)));
  (void)LPreferencesStore::WriteString(kLCurrentUser, "Setting", "LastBackup", seconds);
  (void)Ask(owner, kBackupDoneText, kBackupTitle, 1, "OK", nullptr);
  return true;
}

bool RestoreDataFromMainWindow(QWidget* owner) {
  if (Ask(owner, kRestoreConfirmText, kRestoreConfirmTitle, 2, "Don't restore", "Restore from backup") == 1) {
    return false;
  }
  char folder[kLTextSize];
  LGetDocumentsFolder(folder);
  for (;;) {
    if (!LChooseFolderCanCreate(owner, folder, "Restore Folder Name")) return false;
    if (IsBackupFolder(folder)) break;
    if (Ask(owner, kRestorePickAgainText, kRestorePickAgainTitle, 2, "Pick Folder", "No") != 1) return false;
  }
  // The service's pipe and sessions live in the data folder: it must be gone
  // before the folder is exchanged, or it would go on in the old data.
  const LRestoreServiceControl control = gServiceControl;
  const bool bServiceRan = control.isRunning && control.isRunning();
  if (bServiceRan && control.stop && !control.stop()) {
    SayRestoreFailed(owner);
    return false;
  }
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  const i32 result =
      RunCopy(owner, "Restore Files", [&](LJobContext* job) { return RestoreData(job, folder, shared); });
  ClearItemCodeCache();  // the keys of the restored items may differ
  if (result != kLJobDone) {
    SayRestoreFailed(owner);
  } else {
    (void)Ask(owner, kRestoreDoneText, kRestoreDoneTitle, 1, "OK", nullptr);
  }
  if (bServiceRan && control.restart) control.restart();
  return result == kLJobDone;
}

bool ReportUnfinishedRestore(QWidget* owner) {
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  if (!ClearUnfinishedRestore(shared)) return false;
  (void)Ask(owner, kRestoreUnfinishedText, kRestoreFailedTitle, 2, "OK", nullptr);
  return true;
}
