// The main window's new-category and new-location commands, on the
// inventory's category and location dialogs.

#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/reports/ReportWindowsEntry.h"

bool NewCategoryFromMainWindow(QWidget* owner, const LProfile* profile) {
  char name[kLTextSize] = {};
  return RunCategoryDialog(owner, profile, name);
}

bool NewLocationFromMainWindow(QWidget* owner, const LProfile* profile) {
  char name[kLTextSize] = {};
  return RunLocationDialog(owner, profile, name);
}
