#pragma once

#include "foundation/LFormat.h"
#include "foundation/LTypes.h"

// Path texts. Every path is a 260-byte text (at most 259 bytes and a zero);
// every routine that builds one cuts it to that size. Both "/" and "\" count
// as separators when a path is split; joining always inserts "/".
// Output buffers come first and hold kLTextSize bytes.

// True for "/" and "\".
inline bool LIsPathSeparator(char c) {
  return c == '/' || c == '\\';
}

// folder (cut to 258 bytes) + "/" when it does not already end in a separator
// + name + extension (given with its dot, or empty), cut to 259 bytes. An empty
// folder gives name + extension.
void LPathJoin(char out[kLTextSize], const char* folder, const char* name, const char* extension);
// The path up to its last separator; "/" when the only separator is the first
// character; empty when there is no separator.
void LGetParentFolder(char out[kLTextSize], const char* path);
// The folder of the running executable; false (out empty) when the system
// does not say.
[[nodiscard]] bool LGetExecutableFolder(char out[kLTextSize]);
// The path up to the first separator after its first character (/Users/x gives
// /Users); the whole path when there is none.
void LGetTopFolder(char out[kLTextSize], const char* path);
// The part after the last separator.
void LGetFileName(char out[kLTextSize], const char* path);
// From the last "." after the last separator, dot included; empty when none.
void LGetFileExtension(char out[kLTextSize], const char* path);
// The file name without its last extension; a dot that starts the name is no
// extension (.profile stays whole).
void LGetFileTitle(char out[kLTextSize], const char* path);
// folder/name+extension; while that exists, name_0, name_1, ... instead.
void LMakeUniqueFilePath(char out[kLTextSize], const char* folder, const char* name, const char* extension);
// Copies source without control bytes (0-31), ":", "\", "/" and leading dots,
// at most 259 bytes; true when the result is not empty.
bool LSanitizeFileName(const char* source, char out[kLTextSize]);
// Shortens text to size - 1 bytes by replacing its middle with "..."; a text
// shorter than size is copied; out holds size bytes.
void LShortenMiddle(char* out, const char* text, u64 size);

// The library formatter into a path buffer, cut at 259 bytes.
template <class... A>
void LFormatPath(char out[kLTextSize], const char* fmt, const A&... args) {
  LFormatToBuffer(out, kLTextSize, fmt, args...);
}
