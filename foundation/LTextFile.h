#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Whole text files (XML documents, imported texts), read under a shared lock
// awaited for 5000 ms. Files larger than kLMaxTextFileSize are refused rather
// than loaded into memory.

inline constexpr u64 kLMaxTextFileSize = 256ull * 1024 * 1024;

// The file's bytes into out (terminated); false when the file cannot be
// opened, locked or read, or is too large.
[[nodiscard]] bool LReadFileToString(const char* path, LStringLong* out);
// LReadFileToString, then as UTF-8 text: a UTF-8 byte order mark is dropped;
// a file starting with a UTF-16 mark (FF FE little-endian, FE FF big-endian)
// is converted (each unit one character, no surrogate pairs combined); any
// other file is taken as it is.
[[nodiscard]] bool LReadTextFile(const char* path, LStringLong* out);
