/*
 * Loads and stores the recurring schedule held in an order record, and names its intervals. A
 * typed schedule goes through SaveTypedRecurringSchedule, which trims and checks the start date,
 * and then SaveRecurringSchedule, which writes it to the first order table holding the key.
 * Reading works on a record the caller has already loaded, while saving finds the record by its
 * key.
 */
#include "purchasing/LRecurringSchedule.h"

#include <cstdio>

#include "foundation/LDateTime.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "purchasing/POrderRecord.h"

const char* RecurIntervalName(i32 interval) {
  return interval >= 0 && interval < kRecurIntervalCount ? kRecurIntervalNames[interval] : "?";
}

// Absent fields fall back to monthly and just record. Stored numbers are not range-checked: an
// interval of 9 arrives as 9, and RecurIntervalName then gives "?".
void ReadRecurringSchedule(const LRecord& order, LRecurringSchedule* schedule) {
  order.GetString(kOrderRecurStart, "", schedule->szStart);
  schedule->iInterval = order.GetInt(kOrderRecurInterval, kRecurDefaultInterval);
  schedule->iAction = order.GetInt(kOrderRecurAction, kRecurActionRecord);
  schedule->bReplaceText = order.GetBool(kOrderRecurReplaceText, false);
  schedule->bUpdatePrices = order.GetBool(kOrderRecurUpdatePrices, false);
}

bool SaveRecurringSchedule(const LProfile* pProfile, const char* key, const LRecurringSchedule& schedule) {
  if (!key || !*key) return false;
  // A start that is no day of the calendar would be read as some other day.
  if (!LIsCalendarDate(schedule.szStart)) return false;
  const char* tables[] = {kTableOrders, kTableOrdersRecurring, kTableOrdersDrafts};
  for (const char* tableName : tables) {
    const char* table = pProfile->TablePath(tableName);
    if (!LRecordTable::Exists(table, key)) continue;
    // The first table with the key decides the result, so a failed update does not move on to the
    // next table. With bCreate false, an order that disappears after the Exists test is not
    // created anew.
    return LRecordTable::Update(table, key, /*bCreate=*/false, [&](LRecord* pOrder) {
      pOrder->SetString(kOrderRecurStart, schedule.szStart);
      pOrder->SetInt(kOrderRecurInterval, schedule.iInterval);
      pOrder->SetInt(kOrderRecurAction, schedule.iAction);
      pOrder->SetString(kOrderRecurReplaceText, schedule.bReplaceText ? "1" : "0");
      pOrder->SetString(kOrderRecurUpdatePrices, schedule.bUpdatePrices ? "1" : "0");
      return true;
    });
  }
  return false;
}

bool SaveTypedRecurringSchedule(const LProfile* pProfile, const char* key, const LRecurringSchedule& schedule,
                                LRefusal* refusal) {
  *refusal = LRefusal();
  LRecurringSchedule trimmed = schedule;
  LTrimSpaces(trimmed.szStart);
  // Tested here as well because SaveRecurringSchedule returns a bare false, which could not tell
  // the form which field to correct.
  if (!LIsCalendarDate(trimmed.szStart)) {
    refusal->Set(kRecurringStartMissing, kRecurringFieldStart);
    return false;
  }
  return SaveRecurringSchedule(pProfile, key, trimmed);
}
