#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/LTypes.h"

// Appends the key of the order strcasecmp gives (bytes folded to lower case
// as the locale folds them).
void LAppendCaselessSortKey(const char* text, std::string* key);

// Sorts the slots of a long list by keys made once per row (each row's text
// read and turned into bytes once) instead of comparing two rows' texts at
// every step, which parses each text again some twenty times for a list of
// a hundred thousand rows.
//
// keyOf appends the key of a slot; keys compare as unsigned bytes, a key
// that begins another first. The sort is stable both ways: rows of equal
// keys keep their order, descending too. False, the slots left as they
// were, when keyOf answers false for a slot (the list has no keys).
// ahead, when given, is called with the place of each slot before its key is
// made (to fetch the rows a few places further: LListRowSource::ReadAhead).
bool LSortSlotsByKey(std::vector<u32>* order, bool bAscending, const std::function<bool(u32, std::string*)>& keyOf,
                     const std::function<void(u64)>& ahead = {});
