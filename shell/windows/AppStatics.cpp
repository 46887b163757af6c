/*
 * Registers the maker of the main window and marks the database as migrated.
 */
#include "shell/windows/AppStatics.h"

#include "foundation/LPreferencesStore.h"
#include "gui/frame/LBareMainWindow.h"
#include "shell/windows/MainDialog.h"

void InitApplicationStatics() {
  LSetMainWindowMaker(&MakeMainDialog);
}

void MarkSqlDatabaseMigrated() {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString("AppSQLDatabase", "MigratedSQLiteDatabaseFilePath", "", value);
  // An empty value or one starting with '0' still counts as unmigrated and is overwritten.
  if (value[0] && value[0] != '0') return;
  (void)LPreferencesStore::WriteString(kLCurrentUser, "AppSQLDatabase", "MigratedSQLiteDatabaseFilePath", "1");
}
