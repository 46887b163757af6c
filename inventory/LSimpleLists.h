#pragma once

#include "foundation/LStringListTemplate.h"
#include "foundation/LTypes.h"

class LProfile;

// The three name lists of a business, ShipBy, UnitMeasure and SalesPerson:
// each entry is a record keyed by its text, without fields. Lists are named by
// their list keys "ShipByList", "MeasureList" and "SalesPersonList"; any other
// key reads and deletes the unit measures and adds or changes nothing.
//
// Entries are only names: customers, items and orders that hold an entry's
// text keep it when the entry is changed or deleted.

inline constexpr char kShipByList[] = "ShipByList";
inline constexpr char kMeasureList[] = "MeasureList";
inline constexpr char kSalesPersonList[] = "SalesPersonList";

enum class LSimpleListChange : u8 {
  kChanged,
  kUnchanged,  // nothing to do (empty text, same text, an existing salesperson, an unknown list)
  kRefused,    // a duplicate: heading and message hold the message box texts
  kFailed,     // the record could not be written
};

// The table of a list key for filling and deleting.
const char* SimpleListTable(const char* listKey);

// The entries of the list in the order the table lists them (out is emptied first).
void ListSimpleListEntries(const LProfile* pProfile, const char* listKey, LStringListTemplate<char>* out);

// Adds the entry text (trimmed).
[[nodiscard]] LSimpleListChange AddSimpleListEntry(const LProfile* pProfile, const char* listKey, const char* text,
                                                   char heading[kLTextSize], char message[kLTextSize]);
// Changes the entry oldText to answer (trimmed).
[[nodiscard]] LSimpleListChange EditSimpleListEntry(const LProfile* pProfile, const char* listKey, const char* oldText,
                                                    const char* answer, char heading[kLTextSize],
                                                    char message[kLTextSize]);
// Removes the entry; true when its record was deleted.
[[nodiscard]] bool DeleteSimpleListEntry(const LProfile* pProfile, const char* listKey, const char* text);
