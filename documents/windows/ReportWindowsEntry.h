#pragma once

#include "foundation/LTypes.h"

class LProfile;
class QWidget;

// What the main window (and the suppliers window) call to open the windows
// of reports and imports. Every function runs modally over owner on the main
// thread and answers whether anything may have changed, so that the caller
// knows to refresh its lists.

// The main window's report commands.
inline constexpr u32 kReportCmdInventory = 4008;
inline constexpr u32 kReportCmdLocationCategory = 4009;
inline constexpr u32 kReportCmdLowLevelStock = 4010;
inline constexpr u32 kReportCmdImageCategory = 4011;
inline constexpr u32 kReportCmdSupplier = 4012;
inline constexpr u32 kReportCmdBackorder = 4013;
inline constexpr u32 kReportCmdSales = 4014;
// The main window's import and new-location commands.
inline constexpr u32 kImportItemsCsvCommand = 4022;
inline constexpr u32 kNewLocationCommand = 3063;

// Asks what the report of the command (4008-4014) should cover (when it
// asks anything), builds it and shows it in the report view until the user
// closes that. False when the command is none of these or was cancelled.
bool RunReportCommand(QWidget* owner, LProfile* profile, u32 command);

// The items import: the file ("Locate a file", in the folder remembered as
// Settings/ImportFolder, else Documents), the column pairing, the question
// whether existing items are replaced, then the import in the task window
// "Opening CSV". True when the import ran (the caller refreshes its lists
// and filters; it stops and restarts its folder watchers around the call).
bool ImportItemsFromCsv(QWidget* owner, LProfile* profile);

// The suppliers import, from the suppliers window: file, pairing, then the
// task "Importing Suppliers from CSV"; a refused file is reported as
// "Required Information Missing". True when the import ran (the caller
// refills its list).
bool ImportSuppliersFromCsv(QWidget* owner, LProfile* profile);

// The main window's "New Location" command: the location dialog for a new
// location. True when one was saved; the caller refreshes its explorer bar
// and location filter whether or not it was.
bool NewLocationFromMainWindow(QWidget* owner, const LProfile* profile);
