#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Per-user settings as text values addressed like a registry: a
// slash-separated key path and a value name, joined into one full key
// ("WebServer" + "Port" -> "WebServer/Port"). Numbers are stored as decimal
// text and flags as "1"/"0"; the typed readers convert.
//
// Registry keys are emulated on the flat list: a key a/b exists as the entry
// "a/b/" whose value is "b" (its placeholder); sub-keys are enumerated in
// case-insensitive order; deleting a key removes its whole sub-tree.
//
// Every call goes to the preferences file (LPreferencesDomain), and every
// write is on disk when it returns, so a value written by one process or
// thread is seen by the next read anywhere. Writes report failure (the lock
// was not had in time, or the disk refused) by returning false.
//
// Values that must not be readable at a glance are stored enciphered under
// "__" + name: Blowfish in ECB mode over the text and its zero, as Base64.
// The cipher key is a configuration value of the store; values stored
// earlier can only be read with the key they were written with.

// The user handle every caller passes: the current user.
inline constexpr u64 kLCurrentUser = 0;

// The program's own preferences domain.
inline constexpr char kLPreferencesDomain[] = "com.orrindalesoftware.kestrova";

// Longest full key (path, "/", name) plus its zero.
inline constexpr u64 kLFullKeySize = 520;

namespace LPreferencesStore {

// The full key: "%s/%s", or "%s%s" when path already ends in "/"; cut to 519 bytes.
void MakeKey(char out[kLFullKeySize], const char* path, const char* name);

// The value cut to 259 bytes without splitting a UTF-8 character (true), or
// the default (false) when it is not stored.
bool ReadString(u64 user, const char* path, const char* name, const char* def, char out[kLTextSize]);
bool ReadStringLong(u64 user, const char* path, const char* name, const char* def, LStringLong* out);
// Stores the value; on disk when it returns.
bool WriteString(u64 user, const char* path, const char* name, const char* value);
// Removes the value.
bool DeleteValue(u64 user, const char* path, const char* name);
// Removes every entry whose full key begins, case-insensitively, with path
// + "/" (path itself when it ends in "/"): the key's placeholder, its values
// and all its sub-keys.
bool DeleteKey(u64 user, const char* path);

bool ValueExists(u64 user, const char* fullKey);
bool Exists(const char* path, const char* name);

// Stores the placeholder of every "/"-ended prefix of path that has none
// (Email/Accounts/ creates Email/ = "Email" and Email/Accounts/ = "Accounts").
// A path without "/" creates nothing.
bool CreateKey(u64 user, const char* path);
// The last "/"-separated component; trailing "/" ignored.
void LastKeyComponent(char out[kLTextSize], const char* path);
// The smallest sub-key name below prefix that is greater than previous (any,
// when previous is empty), comparing case-insensitively; false when none.
bool NextSubKey(u64 user, const char* prefix, const char* previous, char out[kLTextSize]);

// Typed readers for the current user. Numbers are read base 10 from the
// start of the text (12abc reads 12); a missing or empty value gives def.
void ReadUserString(const char* path, const char* name, const char* def, char out[kLTextSize]);
i32 ReadUserInt(const char* path, const char* name, i32 def);
i64 ReadUserInt64(const char* path, const char* name, i64 def);
double ReadUserDouble(const char* path, const char* name, double def);

// The enciphered form of plain (empty for an empty text).
void EncryptValue(LStringLong* out, const char* plain);
// Deciphers the stored form in text, in place.
void DecryptValue(char text[kLTextSize]);
bool WriteEncryptedString(const char* path, const char* name, const char* value);
// Reads and deciphers "__" + name; "" when not stored.
void ReadEncryptedString(const char* path, const char* name, char out[kLTextSize]);

// The cipher key (default: the key that stored values were written with).
void SetCipherKey(const char* key);
void GetCipherKey(char out[kLTextSize]);

// "com.orrindalesoftware." + application name, lower-cased.
void MakeAppDomain(char out[kLTextSize], const char* application);
bool WriteOtherAppString(u64 user, const char* application, const char* path, const char* name, const char* value);
// Writes the one-digit text "0" + n.
bool WriteOtherAppDigit(const char* application, const char* path, const char* name, i32 n);

}  // namespace LPreferencesStore

// WriteString for the current user.
bool LSetPreferenceString(const char* path, const char* name, const char* value);
// Removes the value and its enciphered twin "__" + name.
bool LDeleteSetting(const char* path, const char* name);
