#pragma once

#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// Moving orders between the tables: a draft becomes a recorded order under
// the next order number, a recurring template generates recorded orders.

// The period text and price refresh applied to an order generated from a
// template for the due time (installed by the recurring-orders code; nothing
// is applied while none is installed). Returns the previous one.
using LRecurringLineOptions = void (*)(const LProfile* pProfile, const LRecord& recurringTemplate, LRecord* order,
                                       i64 due);
LRecurringLineOptions SetRecurringLineOptions(LRecurringLineOptions apply);

// Makes the order with this key a recorded order; key (260 bytes) returns
// the recorded key. A draft is copied under the next order number and its
// file removed, and each line's item gets `OrderDate` = the order's `Date`; a
// template generates one order for its current due date; a recorded key stays.
// False, with key unchanged, when no table holds the key, the order could not
// be written, or another process recorded the same draft at that moment.
[[nodiscard]] bool RecordOrderByKey(const LProfile* pProfile, char key[kLTextSize]);

// Generates one recorded order from the template for its due date, when that
// date is at or before notAfter. The period is claimed first, by advancing the
// template's `RecurLast` to the due date under the template's lock, so two
// processes catching up the same template never generate one period twice.
// The new order copies the template (without `IsDraft`), has `Date` and
// `Receipt Date` set to the due date and its totals recomputed with the
// current tax settings. The caller's template record is saved first when it
// holds changes and afterwards holds the template as written. out (260 bytes)
// receives the new key. False when nothing was due (or claimable) or the
// order could not be written (the period is then given back); *pTooLarge
// (may be null) tells whether that was because its totals are more than an
// amount holds (nothing is written then).
[[nodiscard]] bool RecordRecurringOrder(const LProfile* pProfile, LRecord* recurringTemplate, char out[kLTextSize],
                                        i64 notAfter, bool* pTooLarge = nullptr);
