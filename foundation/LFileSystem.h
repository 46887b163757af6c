#pragma once

#include "foundation/LTypes.h"

// Existence tests, folder creation, copying and deletion. Paths are 260-byte
// texts (see LPath.h).

// True when the path names anything: access(F_OK) succeeds, or the entry itself
// exists without being reachable through it (a dangling symbolic link). False
// for an empty path.
bool LFileExists(const char* path);

// Creates missing parent folders first, then the folder itself with mode
// (umask applied); true when that last creation succeeded (an existing folder
// gives false).
bool LCreateFolderPath(const char* path, u32 mode = 0777);

// Copies source to destination with its permissions and times. The copy is
// written next to the destination and renamed over it, so an existing
// destination is replaced in one step and is unchanged when the copy fails.
[[nodiscard]] bool LCopyFile(const char* source, const char* destination);
// The same for a copy only its owner may read: the source must be a regular
// file itself (a symbolic link, pipe or device is refused, false), and the
// copy gets mode 0600 whatever the source's.
[[nodiscard]] bool LCopyFilePrivate(const char* source, const char* destination);

// Copies every entry of the source folder into the destination folder (created
// when missing): sub-folders recursively (mode 0777), files with LCopyFile.
void LCopyFolderContents(const char* sourceFolder, const char* destinationFolder);

// Deletes everything in the folder, then the folder; true when the folder itself
// went away. Goes on past entries that cannot be removed. An empty path is refused.
bool LDeleteFolder(const char* path);
// The same, but first clears the immutable and append-only flags of each file.
bool LDeleteFolderForce(const char* path);
// Unlinks every entry that is not a folder, then tries to remove the folder;
// true when it went away (only when no sub-folder was left).
bool LDeleteFolderFiles(const char* path);

// Makes the path and everything below it readable, writable and (for folders
// and programs) enterable/runnable by the owner. Nothing is granted to other
// users: the program's files stay private to the account.
void LSetWritableRecursive(const char* path);
