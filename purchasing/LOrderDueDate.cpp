#include "purchasing/LOrderDueDate.h"

#include <time.h>

#include "foundation/LDateTime.h"
#include "foundation/LRecord.h"
#include "purchasing/POrderRecord.h"

namespace {

// Month lengths of the due-date rule: February always has 28 days.
constexpr i32 kRuleMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

i64 MidnightOfDate(i32 year, i32 month, i32 day) {
  struct tm fields = {};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_isdst = -1;
  return static_cast<i64>(mktime(&fields));
}

enum class StoredDate { kNone, kDate, kNotADate };

// The local calendar fields of a stored date. A text that is no day of the
// calendar ("abc", "2026-02-31") is kept apart from an empty one: read as a
// date it would become some other day and generate orders for it.
StoredDate DateFields(const LRecord& record, const char* field, struct tm* out) {
  char text[kLTextSize];
  record.GetString(field, "", text);
  if (!text[0]) return StoredDate::kNone;
  if (!LIsCalendarDate(text)) return StoredDate::kNotADate;
  LDateTime date;
  date.ParseDate(text);  // noon local time of that day
  const time_t time = static_cast<time_t>(date.iTime);
  return localtime_r(&time, out) != nullptr ? StoredDate::kDate : StoredDate::kNotADate;
}

}  // namespace

i64 LocalMidnightOf(i64 time) {
  const time_t value = static_cast<time_t>(time);
  struct tm fields = {};
  if (!localtime_r(&value, &fields)) return time;
  return MidnightOfDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
}

i64 NextRecurringDue(const LRecord& recurringTemplate) {
  struct tm last = {};
  const StoredDate lastDate = DateFields(recurringTemplate, kOrderRecurLast, &last);
  if (lastDate == StoredDate::kNotADate) return kNeverDue;
  if (lastDate == StoredDate::kDate) {
    const i32 interval = recurringTemplate.GetInt(kOrderRecurInterval, 2);
    if (interval == 0 || interval == 1) {
      const i64 noon = static_cast<i64>(mktime(&last));
      return LocalMidnightOf(noon + (interval == 0 ? 604800 : 1209600));
    }
    if (interval < 2 || interval > 7) return LocalMidnightOf(kNeverDue);
    const i32 months = last.tm_mon + kRecurIntervalMonths[interval];
    const i32 year = last.tm_year + 1900 + months / 12;
    const i32 month = months % 12 + 1;
    const i32 day = last.tm_mday >= 28 ? kRuleMonthDays[month - 1] : last.tm_mday;
    return MidnightOfDate(year, month, day);
  }
  struct tm start = {};
  if (DateFields(recurringTemplate, kOrderRecurStart, &start) == StoredDate::kDate) {
    return MidnightOfDate(start.tm_year + 1900, start.tm_mon + 1, start.tm_mday);
  }
  return kNeverDue;
}

bool IsNeverDue(i64 due) {
  return due >= LocalMidnightOf(kNeverDue);
}

bool IsRecurringDue(const LRecord& recurringTemplate, i64 now) {
  const i64 due = NextRecurringDue(recurringTemplate);
  return due <= now && !IsNeverDue(due);
}
