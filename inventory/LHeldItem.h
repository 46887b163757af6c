#pragma once

#include <string>

#include "foundation/LTypes.h"

class LProfile;

// An item whose stock could not be read or changed while its record is still
// there: another writer (a slow disk, a backup program, a stuck process) held
// its record file locked past the lock wait. The person, or the till, is then
// told which item is in use (FormatItemInUse), never that it is missing.

// The code of the item of itemKey, or of one of its parts at any depth when it
// is built, whose record file another holder has locked now: the item before
// its parts, the parts in bill order. False when none is. Codes and bills are
// read through the item catalogue, which reads records without their lock.
[[nodiscard]] bool FindHeldItem(const LProfile* pProfile, const char* itemKey, std::string* code);

// True when another holder has the record file of the item of itemKey
// locked now.
[[nodiscard]] bool IsItemRecordHeld(const LProfile* pProfile, const char* itemKey);

// The message for a stock change of the item of itemKey that was not made:
// that the held item (FindHeldItem) is in use (FormatItemInUse). False,
// message untouched, when none is held now.
[[nodiscard]] bool FormatHeldItemInUse(const LProfile* pProfile, const char* itemKey, char message[kLTextSize]);

// The code the item of itemKey is known by (its record read without its
// lock); the key itself when it has no readable record.
[[nodiscard]] std::string ItemCodeOfKey(const LProfile* pProfile, const char* itemKey);

// The message for an item of itemKey that could not be opened: that it is in
// use when its record is still there, else missing.
void FormatUnopenedItem(const LProfile* pProfile, const char* itemKey, const char* missing, char message[kLTextSize]);
