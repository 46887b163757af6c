/*
 * Walks the recurring templates and stops at the first due one, so the whole table is read only
 * when none before the last is due.
 */
#include "purchasing/LRecurringNotice.h"

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "purchasing/LOrderDueDate.h"

bool AnyRecurringOrderDue(const LProfile* pProfile, i64 now) {
  LRecord record;
  for (auto pEnum = LRecordTable::Enumerate(pProfile->TablePath(kTableOrdersRecurring), &record); record.IsBound();
       pEnum->Next(&record)) {
    if (IsRecurringDue(record, now)) return true;
  }
  return false;
}
