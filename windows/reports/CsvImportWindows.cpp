// The import commands: choosing the file, pairing its columns, and running
// the import in a task window.

#include <cstring>

#include "documents/ItemsCsvImport.h"
#include "documents/SuppliersCsvImport.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "inventory/LProfile.h"
#include "views/dialogs/LFilePanels.h"
#include "views/dialogs/LShowMessage.h"
#include "views/dialogs/LTaskProgressWindow.h"
#include "windows/reports/CsvMatchFieldsDialog.h"
#include "windows/reports/ReportWindowsEntry.h"

namespace {

// The label and its pattern are separated by a NUL, and the written NUL plus the literal's own
// terminator leave two in a row at the end of the list.
constexpr char kCsvFilter[] = "CSV files\0*.csv\0";

// Runs ImportItemsCsv with itself as the job context. It keeps the caller's pointer and copies
// nothing, so the params must outlive the task.
class ItemsCsvImportTask : public LTaskProgressWindow {
 public:
  explicit ItemsCsvImportTask(const ItemsCsvImportParams* params)
      : LTaskProgressWindow(kItemsCsvTaskTitle), pParams(params) {}
  i32 RunTask() override {
    iResult = ImportItemsCsv(this, pParams);
    return iResult;
  }
  i32 iResult = kLJobFailed;

 private:
  const ItemsCsvImportParams* pParams;
};

class SuppliersCsvImportTask : public LTaskProgressWindow {
 public:
  explicit SuppliersCsvImportTask(const SuppliersCsvImportParams* params)
      : LTaskProgressWindow(kSuppliersCsvTaskTitle), pParams(params) {}
  i32 RunTask() override {
    iResult = SaveImportedSuppliers(this, pParams);
    return iResult;
  }
  // Starts as failed, so a task whose RunTask never ran is reported by ImportSuppliersFromCsv like
  // a failed import.
  i32 iResult = kLJobFailed;

 private:
  const SuppliersCsvImportParams* pParams;
};

// The file to import, in the folder of the last import (remembered again).
bool ChooseImportFile(QWidget* owner, char path[kLTextSize]) {
  char folder[kLTextSize];
  LPreferencesStore::ReadUserString("Settings", "ImportFolder", "", folder);
  if (!folder[0]) LGetDocumentsFolder(folder);
  path[0] = 0;
  if (!LChooseFileToOpen(owner, path, "Locate a file", folder, kCsvFilter, "csv")) return false;
  char chosenFolder[kLTextSize];
  LStrCopyN(chosenFolder, path, sizeof chosenFolder);
  // Cuts the file name off at the last slash: "/data/in/items.csv" is remembered as "/data/in".
  // For "/items.csv" nothing is left, and the next import then falls back to the documents folder.
  if (char* slash = std::strrchr(chosenFolder, '/')) *slash = 0;
  (void)LPreferencesStore::WriteString(kLCurrentUser, "Settings", "ImportFolder", chosenFolder);
  return true;
}

}  // namespace

// False means the command stopped before the import began. Once the task window has run the answer
// is true, whatever the job's result.
bool ImportItemsFromCsv(QWidget* owner, LProfile* profile) {
  ItemsCsvImportParams params;
  params.profile = profile;
  if (!ChooseImportFile(owner, params.path)) return false;
  bool bMatched = false;
  // Two different ways to stop: Run is false after a cancel or an unreadable file, while bMatched
  // is false when the dialog was closed with no field paired.
  if (!CsvMatchFieldsDialog::Run(owner, kItemsCsvMatch, params.path, &params.pairs, &params.startRow, &bMatched) ||
      !bMatched) {
    return false;
  }
  // The question appears only when the file names items that already exist. "No" does not stop the
  // import; it runs with bReplace false.
  if (CsvNamesExistingItems(profile, params.path, params.startRow, params.pairs)) {
    LMessageBox box(owner, kItemsCsvExistingQuestion, kItemsCsvExistingTitle);
    LStrCopyN(box.szFirstButton, "Yes", sizeof box.szFirstButton);
    LStrCopyN(box.szSecondButton, "No", sizeof box.szSecondButton);
    params.bReplace = box.Run() == 1;
  }
  ItemsCsvImportTask task(&params);
  (void)task.Run(owner);
  return true;
}

bool ImportSuppliersFromCsv(QWidget* owner, LProfile* profile) {
  SuppliersCsvImportParams params;
  params.profile = profile;
  if (!ChooseImportFile(owner, params.path)) return false;
  bool bMatched = false;
  if (!CsvMatchFieldsDialog::Run(owner, kSuppliersCsvMatch, params.path, &params.pairs, &params.startRow, &bMatched) ||
      !bMatched) {
    return false;
  }
  SuppliersCsvImportTask task(&params);
  (void)task.Run(owner);
  // Only kLJobFailed brings up the message; other results end without one.
  if (task.iResult == kLJobFailed) LShowMessage(owner, kSuppliersCsvMissingText, kSuppliersCsvMissingTitle);
  return true;
}
