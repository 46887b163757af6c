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
// The main window's import, new-category and new-location commands.
inline constexpr u32 kImportItemsCsvCommand = 4022;
inline constexpr u32 kNewCategoryCommand = 3062;
inline constexpr u32 kNewLocationCommand = 3063;
// The main window's backup and restore commands.
inline constexpr u32 kBackupDataCommand = 4031;
inline constexpr u32 kRestoreDataCommand = 4032;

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

// The main window's "New Category" and "New Location" commands: the category
// (location) dialog for a new one. True when one was saved; the caller
// refreshes its explorer bar and category (location) filter whether or not
// it was.
bool NewCategoryFromMainWindow(QWidget* owner, const LProfile* profile);
bool NewLocationFromMainWindow(QWidget* owner, const LProfile* profile);

// Backs up the whole shared data folder (every business, the web accounts
// and the installation-wide files) through the "Back Up Data" dialog
// (LBackupDialog: a network folder, a disc or a removable drive); on success
// stores the time as Setting/LastBackup and says so. True when a backup was
// made (the caller then refreshes its recurring-orders notice in any case).
bool BackupDataFromMainWindow(QWidget* owner);

// The background service works in the shared data folder (its pipe lies
// there), so a restore stops it before the data is replaced and brings it
// back afterwards. The desktop start-up installs the agent's control; without
// it (all null) a restore leaves the service alone.
struct LRestoreServiceControl {
  // An agent process of the service runs.
  bool (*isRunning)() = nullptr;
  // Stops it and waits until it has gone; false when it is still there.
  bool (*stop)() = nullptr;
  // Starts it again as the browser-access setting asks.
  void (*restart)() = nullptr;
};
void SetRestoreServiceControl(const LRestoreServiceControl& control);
// Whether all three are installed (the desktop's start-up check asks).
bool IsRestoreServiceControlSet();

// A backup onto a CD or DVD hands the shared data folder to the maker's disc
// program, which the desktop integration installs on demand and starts in a
// progress window of its own; the desktop start-up installs it. It answers
// the task's result (0 started, 1 stopped, 2 failed, the window having said
// why). Without one the disc choice says that it is not available here.
using LBackupDiscBurner = i32 (*)(QWidget* owner, const char* folder);
void SetBackupDiscBurner(LBackupDiscBurner burner);
bool IsBackupDiscBurnerSet();

// Asks for confirmation and a backup folder (refusing folders that are none),
// stops the background service when it runs, then replaces the shared data
// folder by the backup's copy in the task window "Restore Files", reports the
// outcome and starts the service again; a stopped or failed restore leaves
// the data as it was, and a service that would not stop leaves the data
// untouched. True when the data was restored: the caller (which stopped its
// folder watchers before) then re-opens its business (choosing another when
// its folder is gone), upgrades it and refreshes.
bool RestoreDataFromMainWindow(QWidget* owner);

// At start-up: when a restore was killed half-way, removes what it left and
// says that the data is as it was before it. True when it said so.
bool ReportUnfinishedRestore(QWidget* owner);
inline constexpr char kRestoreUnfinishedText[] =
    "The last restore of the data did not finish. The data is as it was before that restore.";

inline constexpr char kBackupTitle[] = "Backup";
inline constexpr char kBackupDoneText[] = "The data was backup successfully.";
inline constexpr char kBackupNotWritableText[] =
    "Cannot write to the destination folder. Please check you have write access.";
inline constexpr char kRestoreConfirmTitle[] = "Confirm Restore";
inline constexpr char kRestoreConfirmText[] =
    "The restore will erase all existing information before the backup data is loaded. Do you really want to "
    "restore the data?";
inline constexpr char kRestorePickAgainTitle[] = "Error Restoring Data";
inline constexpr char kRestorePickAgainText[] = "Restore failed. Would you like to pick a different folder?";
inline constexpr char kRestoreDoneTitle[] = "Data Restore Success";
inline constexpr char kRestoreDoneText[] = "The data was restored successfully.";
inline constexpr char kRestoreFailedTitle[] = "Data Restore Unsuccessful";
inline constexpr char kRestoreFailedText[] = "There was an error when restoring the data.";
