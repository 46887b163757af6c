#pragma once

#include <ctime>

#include "foundation/LTypes.h"

class LJobContext;

// Backing up the whole shared data folder (every business, the web accounts
// and the installation-wide files) into a dated folder, and restoring it.
//
// A restore never leaves the data folder half restored: the backup is first
// copied beside the data folder ("<data folder>.restoring"), and only a
// complete copy is put in its place, by exchanging the two folders in one
// step. Stopping the job, a failure, or the process being killed at any
// moment leaves the data folder either exactly as it was or completely
// restored; a copy left beside it is removed by the next start (which says
// so) or the next restore.

// The backup folder of the day: destination joined with
// "Kestrova-Backup-%.4d-%.2d-%.2d" (local date).
void BackupFolderPath(const char* destination, time_t when, char out[kLTextSize]);

// Copies every entry of source into target, privately: sub-folders (made, or
// made private, with mode 0700) recursively and regular files with their
// bytes (mode 0600). Symbolic links and devices are refused (left out and
// logged), sockets and pipes left out, and source's own "SessionData" (the web
// sessions) is not copied. The job's stop request is checked before each
// entry. 0 done, 1 stopped, 2 a folder or a file that could not be made (a
// full or read-only target): the copy is then not whole, and the job was told
// why.
[[nodiscard]] i32 CopyFolderWithProgress(LJobContext* job, const char* source, const char* target);

// True when a file can be made and locked in the folder (it is removed again).
[[nodiscard]] bool CanWriteToFolder(const char* folder);

// Copies source into the day's backup folder of destination (made when
// missing, added to when a backup of the same day is there); its path goes to
// backupFolder. 0 done, 1 stopped, 2 failed (the destination cannot be
// written, or a folder could not be made).
[[nodiscard]] i32 BackupData(LJobContext* job, const char* source, const char* destination, time_t when,
                             char backupFolder[kLTextSize]);

// Replaces dataFolder by a copy of backupFolder, as described above. 0 done,
// 1 stopped and 2 failed, both with dataFolder as it was.
[[nodiscard]] i32 RestoreData(LJobContext* job, const char* backupFolder, const char* dataFolder);

// Removes the partial copy that a restore killed half-way left beside
// dataFolder (the data folder itself was never touched); true when there was
// one, so that the program can say that the last restore did not finish.
[[nodiscard]] bool ClearUnfinishedRestore(const char* dataFolder);

// A folder the restore takes: among its sub-folders at least 8 carry (ignoring
// letter case) names of the data folder's tables and folders, "Locations"
// among them.
[[nodiscard]] bool IsBackupFolder(const char* folder);
