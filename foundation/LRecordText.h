#pragma once

#include "foundation/LRecordField.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// The text form of a record file and of its name.
//
// A record file holds one line without a line end: name=value pairs joined by
// "&", names and values percent-encoded (ASCII letters, digits and "!-._~" stay,
// every other byte becomes "%" and two upper-case hex digits). The file name
// is the key encoded the same way, cut at 259 bytes, plus ".dat".

// The escaped key, cut at 259 bytes.
void LRecordEscapeKey(char out[kLTextSize], const char* key);
// Decodes an escaped key (a file title) back into the key, cut at 259 bytes.
void LRecordUnescapeKey(char out[kLTextSize], const char* escaped);

// Appends the fields that are not deleted, in list order, as the file text.
void LRecordFormatFields(LStringLong* out, const LRecordField* head);

// Called for every pair of a file text in file order. The name is decoded and
// cut to 63 bytes (never empty); the value is decoded and has no length limit.
using LRecordPairVisitor = void (*)(void* context, const char* name, const LStringLong& value);

// Reads a file text as far as it parses: stray text without "=" gives a pair
// with an empty value, pairs with an empty name are skipped, an escape cut off
// by the end is dropped, and "=" inside a value is taken literally.
void LRecordParsePairs(const char* text, void* context, LRecordPairVisitor visit);

// The fields of a file text, in file order, changed and deleted clear.
void LRecordParseFields(const char* text, LRecordField** head);
