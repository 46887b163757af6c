/*
 * Keeps the dialog on the stack for one modal run.
 */
#include "windows/integration/suite/LSuiteDialog.h"
#include "windows/integration/suite/SuiteWindowsEntry.h"

void RunSuiteDialog(QWidget* owner, const char* tab) {
  LSuiteDialog dialog(tab);
  dialog.Run(owner);
}
