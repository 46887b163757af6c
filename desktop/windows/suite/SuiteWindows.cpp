/*
 * Runs the suite dialog as a local object, opened on tab.
 */
#include "desktop/windows/suite/LSuiteDialog.h"
#include "desktop/windows/suite/SuiteWindowsEntry.h"

void RunSuiteDialog(QWidget* owner, const char* tab) {
  LSuiteDialog dialog(tab);
  dialog.Run(owner);
}
