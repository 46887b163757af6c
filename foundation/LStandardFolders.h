#pragma once

#include "foundation/LPlatformFolders.h"
#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// The folders of the current user's account in which the program keeps its
// data, caches, pipes and temporary files. The program's own folders (the data
// root and the caches folder) are created private to the user (mode 0700), so
// everything inside them is private too. Creation errors are not reported: the
// path is returned all the same.

// The user's folder of that kind; when the system has none, home + fallback,
// created (mode 0777, umask applied) when missing.
void LGetStandardFolder(char out[kLTextSize], i32 directory, const char* fallback);
void LGetDocumentsFolder(char out[kLTextSize]);
void LGetPicturesFolder(char out[kLTextSize]);
// The program's caches folder (temporary files, the single-instance pipe and
// the run-lock file), created 0700 when missing.
void LGetCachesFolder(char out[kLTextSize]);
// The data root ".../Kestrova" in the application-support folder, created
// 0700 when missing.
void LGetAppDataFolder(char out[kLTextSize]);
// The data root joined with name, created (0777, umask applied) when missing.
void LGetAppDataSubfolder(const char* name, char out[kLTextSize]);
// The "Shared" folder of the data root, which both processes use.
void LGetSharedFolder(char out[kLTextSize]);
// The Shared folder joined with name; created when missing.
void LGetSharedSubfolder(const char* name, char out[kLTextSize]);

// Creates a fresh temporary file in the caches folder from the pattern
// "0XXXXXX", mode 0666 (private through its folder); returns the open
// descriptor (close-on-exec) and its path in out, or -1 with out empty. The
// caller deletes it.
[[nodiscard]] i32 LCreateTempFile(char out[kLTextSize]);

// The run-lock record: the path of the file whose presence marks a running
// program, and its descriptor (-1 while not open).
struct LRunLock {
  char szPath[kLTextSize] = {};
  LUniqueFd fd;
};
// Closes fd and sets the path to the caches folder joined with "_kestrova_rl_"
// and the user name ($LOGNAME, else $USER, else empty).
void LGetRunLockPath(LRunLock* pRunLock);
