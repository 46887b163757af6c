#pragma once

#include <time.h>

#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// The item exports of the sibling programs' synchronisation: one CSV line per
// item with its code, unit cost, unit price, description (percent-encoded),
// quantity at one location, tax flag ("1" for an item without tax), ideal
// and warning levels at that location; lines end in CR LF.

// Rewrites the file with every item that has stock (not exactly 0) at the
// location, under the file's lock. False when the file could not be opened,
// locked or written.
[[nodiscard]] bool ExportItemsForSync(const LProfile* pProfile, const char* csvPath, const char* locationName);

// Appends a line for every item whose record file was modified at or after
// *since (zero stock included); stops at the first line that cannot be written.
[[nodiscard]] bool ExportChangedItemsForSync(const LProfile* pProfile, const char* csvPath, const time_t* since,
                                             const char* locationName);

// Appends the item's line with every field quoted; false when it cannot be written.
[[nodiscard]] bool ExportItemRowForSync(const LProfile* pProfile, const LRecord* item, const char* csvPath,
                                        const char* locationName);
