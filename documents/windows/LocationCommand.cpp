// The main window's new-location command, on the inventory's location dialog.

#include "documents/windows/ReportWindowsEntry.h"
#include "inventory/windows/InventoryWindowsEntry.h"

bool NewLocationFromMainWindow(QWidget* owner, const LProfile* profile) {
  char name[kLTextSize] = {};
  return RunLocationDialog(owner, profile, name);
}
