#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Small routines on zero-terminated texts and on the 260-byte text buffers.
// Routines that fill a fixed buffer never write more than it holds.

// Removes leading and trailing blanks (" " only) in place.
void LTrimSpaces(char* text);
// Finds needle from *cursor: moves past it and returns true, or moves to the end and returns false.
bool LSkipPastText(const char** cursor, const char* needle);
// Decimal text to a 64-bit integer, saturating at +/-9223372036854775807.
i64 LStrToInt64(const char* text);
// The text between the first startMarker and the next endMarker (or the end).
bool LExtractBetween(const char* text, const char* startMarker, const char* endMarker, char* out, u64 size);
// The leading run of bytes above 32 into out (at most 259 kept); returns the offset of the next token.
u64 LGetToken(const char* text, char out[kLTextSize]);
// Copies up to the first zero, CR or LF; returns the bytes copied.
u64 LCopyLine(const char* text, LStringLong* out);
// Copies up to the first byte of stopChars (at most 259 stored); returns the bytes scanned.
u64 LCopyUntilAny(const char* text, const char* stopChars, char out[kLTextSize]);
char* LRemoveChar(char* s, char c);
char* LReplaceChar(char* s, char from, char to);
char* LStrToLower(char* s);
char* LStrToUpper(char* s);
// n letters a-z from the system's secure random source, then a zero.
void LRandomLetters(char* out, u64 n);
// Seeds rand() for random numbers that guard nothing.
void LSeedRandom();
char* LStrCopy(char* out, const char* text);
u64 LStrLen(const char* text);
// Copies text into a buffer of size bytes, cut to fit and always terminated (size >= 1).
void LStrCopyN(char* out, const char* text, u64 size);
// Frees *block and allocates size bytes; *block is null when that fails.
void LReallocNothrow(void** block, u64 size);

// A node of the singly linked text lists that LFreeTextList frees.
struct LTextListNode {
  LTextListNode* next = nullptr;
  char* text = nullptr;
};
void LFreeTextList(LTextListNode** head);

// The credit text pairs (none in this system) joined for the about box.
void LGetCreditsTexts(LStringLong* first, LStringLong* second);
