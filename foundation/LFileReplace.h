#pragma once

#include "foundation/LTypes.h"

// Replacing a file as a whole. The new content goes to a temporary file in the
// same folder, is flushed to the disk (fsync) and is then renamed over the
// target, so a reader, a crash or a kill at any moment sees either the whole
// old file or the whole new one, never a mixture. Durability of the rename
// itself across a power loss is not promised (the folder is not synced).

// Creates a fresh temporary file next to path (same folder, a hidden name that
// no listing pattern of ours matches), with mode (umask applied), read-write,
// close-on-exec. Returns the descriptor and its path in tempOut, or -1. The
// first call for a folder in a process removes the temporary files older
// than a minute that a crashed process left there.
[[nodiscard]] i32 LCreateReplacementFile(const char* path, u32 mode, char tempOut[kLTextSize]);
// fsyncs and closes fd, then renames tempPath over path. On any failure the
// temporary file is removed and path is unchanged. True when path now holds
// the new content.
[[nodiscard]] bool LCommitReplacementFile(i32 fd, const char* tempPath, const char* path);
// Closes fd and removes the temporary file.
void LDiscardReplacementFile(i32 fd, const char* tempPath);

// Writes bytes as the new content of path (creating it with mode when new) by
// the steps above; true on success, path unchanged otherwise.
[[nodiscard]] bool LReplaceFileContents(const char* path, const void* bytes, u64 length, u32 mode);

// Removes the temporary files of this kind in the folder that are older than
// a minute (younger ones may belong to a save still running); how many went.
u64 LRemoveStaleReplacementFiles(const char* folder);

// Writes all bytes to fd, going on after partial writes and signals.
[[nodiscard]] bool LWriteAll(i32 fd, const void* bytes, u64 length);
