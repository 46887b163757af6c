#pragma once

// The application's own start-up steps around the library's.

// Runs before main, ahead of the library's static start-up: installs the
// program's main window as the window the desktop start-up makes. The
// keyboard tables of the application's windows are constant tables
// (AppShortcutTables.h) and the item-code cache starts empty on first use.
// It also gives the desktop's start-up check the state of the hooks it sets.
void InitApplicationStatics();

// Marks the settings of an older release's database as migrated: the value
// AppSQLDatabase/MigratedSQLiteDatabaseFilePath becomes "1" when it is
// missing, empty or begins with '0'.
void MarkSqlDatabaseMigrated();
