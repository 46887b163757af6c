// The main window's new-category and new-location commands, on the
// inventory's category and location dialogs.

#include "documents/windows/ReportWindowsEntry.h"
#include "inventory/windows/InventoryWindowsEntry.h"

bool NewCategoryFromMainWindow(QWidget* owner, const LProfile* profile) {
  char name[kLTextSize] = {};
  return RunCategoryDialog(owner, profile, name);
}

bool NewLocationFromMainWindow(QWidget* owner, const LProfile* profile) {
  char name[kLTextSize] = {};
  return RunLocationDialog(owner, profile, name);
}
