#pragma once

#include "foundation/LTypes.h"

// The operating system's answer to "where is this user's folder of that kind".
// This is the one place that knows the desktop's folder conventions (the XDG
// base and user directories); everything above it asks through these calls.

// Folder kinds, numbered as the search-path directories the program was
// written against (documents 9, desktop 12, ...).
enum LSearchPathDirectory : i32 {
  kLApplicationDirectory = 1,
  kLLibraryDirectory = 5,
  kLDocumentDirectory = 9,
  kLDesktopDirectory = 12,
  kLCachesDirectory = 13,
  kLApplicationSupportDirectory = 14,
  kLDownloadsDirectory = 15,
  kLPicturesDirectory = 19,
  kLPreferencesDirectory = 100,  // has no search-path number of its own
};

// The home folder: $HOME, else the account's entry in the user database.
[[nodiscard]] bool LPlatformGetHomeFolder(char out[kLTextSize]);

// The user's folder of that kind, which need not exist yet:
//   application support -> $XDG_DATA_HOME (default ~/.local/share)
//   caches              -> $XDG_CACHE_HOME (default ~/.cache)
//   preferences         -> $XDG_CONFIG_HOME (default ~/.config)
//   desktop, documents, downloads, pictures -> the XDG user folder named in
//       $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop, ~/Documents, ...
// False (out empty) for a kind this system has no folder for, or without a home.
[[nodiscard]] bool LPlatformGetUserFolder(i32 directory, char out[kLTextSize]);
