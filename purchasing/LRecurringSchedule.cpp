#include "purchasing/LRecurringSchedule.h"

#include <time.h>

#include <cstdio>

#include "foundation/LDateTime.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "purchasing/POrderRecord.h"

namespace {

constexpr i32 kMonthsOfInterval[] = {0, 0, 1, 2, 3, 6, 12, 24};
// Month lengths of the schedule: February always counts 28 days.
constexpr i32 kScheduleMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct LocalDay {
  i32 year = 2000;
  i32 month = 1;
  i32 day = 1;
};

LocalDay DayOf(i64 time) {
  const time_t t = static_cast<time_t>(time);
  tm fields {};
  localtime_r(&t, &fields);
  return LocalDay{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday};
}

i64 Midnight(const LocalDay& day) {
  LDateTime value;
  value.Set(day.year, day.month, day.day, 0, 0, 0);
  return value.iTime;
}

i64 MidnightOfDayOf(i64 time) { return Midnight(DayOf(time)); }

}  // namespace

i64 NextRecurringDue(const LRecord& order) {
  char last[kLTextSize];
  order.GetString(kOrderRecurLast, "", last);
  if (last[0]) {
    LDateTime noon;
    noon.ParseDate(last);
    const i32 interval = order.GetInt(kOrderRecurInterval, kRecurDefaultInterval);
    if (interval == 0 || interval == 1) return MidnightOfDayOf(noon.iTime + (interval == 0 ? 604800 : 1209600));
    if (interval < 0 || interval >= kRecurIntervalCount) return MidnightOfDayOf(kRecurNever);
    LocalDay day = DayOf(noon.iTime);
    const i32 months = day.month - 1 + kMonthsOfInterval[interval];
    day.year += months / 12;
    day.month = months % 12 + 1;
    if (day.day >= 28) day.day = kScheduleMonthDays[day.month - 1];
    return Midnight(day);
  }
  char start[kLTextSize];
  order.GetString(kOrderRecurStart, "", start);
  if (!start[0]) return kRecurNever;
  LDateTime noon;
  noon.ParseDate(start);
  return MidnightOfDayOf(noon.iTime);
}

bool IsRecurringDue(const LRecord& order, i64 now) {
  const i64 due = NextRecurringDue(order);
  return due <= now && due < MidnightOfDayOf(kRecurNever);
}

const char* RecurIntervalName(i32 interval) {
  return interval >= 0 && interval < kRecurIntervalCount ? kRecurIntervalNames[interval] : "?";
}

void ReadRecurringSchedule(const LRecord& order, LRecurringSchedule* schedule) {
  order.GetString(kOrderRecurStart, "", schedule->szStart);
  schedule->iInterval = order.GetInt(kOrderRecurInterval, kRecurDefaultInterval);
  schedule->iAction = order.GetInt(kOrderRecurAction, kRecurActionRecord);
  schedule->bReplaceText = order.GetBool(kOrderRecurReplaceText, false);
  schedule->bUpdatePrices = order.GetBool(kOrderRecurUpdatePrices, false);
}

bool SaveRecurringSchedule(const LProfile* pProfile, const char* key, const LRecurringSchedule& schedule) {
  if (!key || !*key) return false;
  const char* tables[] = {kTableOrders, kTableOrdersRecurring, kTableOrdersDrafts};
  for (const char* tableName : tables) {
    const char* table = pProfile->TablePath(tableName);
    if (!LRecordTable::Exists(table, key)) continue;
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
