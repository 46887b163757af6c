// The main window's new-category and new-location commands, on the
// inventory's category and location dialogs.

#include "windows/reports/ReportWindowsEntry.h"
#include "windows/inventory/InventoryWindowsEntry.h"

bool NewCategoryFromMainWindow(QWidget* owner, const LProfile* profile) {
  char name[kLTextSize] = {};
  return RunCategoryDialog(owner, profile, name);
}

bool NewLocationFromMainWindow(QWidget* owner, const LProfile* profile) {
  char name[kLTextSize] = {};
  return RunLocationDialog(owner, profile, name);
}
