#pragma once

#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// The schedule of a recurring template (`OrdersRecurring`): the first due
// date `RecurStart`, the interval `RecurInterval` (0-7, default monthly), the
// due date of the last order generated `RecurLast`, the action after each
// generated order `RecurAction` (0-3) and the two line options. A template
// moves through its schedule only by RecurLast.

inline constexpr const char* kRecurIntervalNames[] = {"Weekly",    "Fortnightly", "Monthly",  "Bimonthly",
                                                      "Quarterly", "6 Monthly",   "Annually", "2 Years"};
inline constexpr i32 kRecurIntervalCount = 8;
inline constexpr i32 kRecurDefaultInterval = 2;
inline constexpr const char* kRecurActionNames[] = {"Just record", "Print", "Send by e-mail", "Fax"};
inline constexpr i32 kRecurActionCount = 4;
inline constexpr i32 kRecurActionRecord = 0;
inline constexpr i32 kRecurActionPrint = 1;
inline constexpr i32 kRecurActionEmail = 2;
inline constexpr i32 kRecurActionFax = 3;

// The due time of a template that is never due.
inline constexpr i64 kRecurNever = 2147483647;

// The next due time of a template: RecurLast stepped by the interval (7 or 14
// days, or 1, 2, 3, 6, 12 or 24 months, a day of 28 or later going to the
// last day of the target month with February counting 28 days), at 00:00
// local time; RecurStart at 00:00 when there is no RecurLast; kRecurNever
// (or 00:00 of its day, for an unknown interval) when neither is set.
[[nodiscard]] i64 NextRecurringDue(const LRecord& order);
// True when the template is due at or before now (a template whose due time
// is one of the "never" values is never due).
[[nodiscard]] bool IsRecurringDue(const LRecord& order, i64 now);
// The name of an interval, "?" outside 0-7.
const char* RecurIntervalName(i32 interval);

// The schedule as the schedule dialog shows and stores it.
struct LRecurringSchedule {
  char szStart[kLTextSize] = {};  // "%.4d-%.2d-%.2d"
  i32 iInterval = kRecurDefaultInterval;
  i32 iAction = kRecurActionRecord;
  bool bReplaceText = false;
  bool bUpdatePrices = false;
};
void ReadRecurringSchedule(const LRecord& order, LRecurringSchedule* schedule);
// Writes the schedule into the order of that key (Orders, then
// OrdersRecurring, then OrdersDrafts) under its lock; RecurLast is never
// changed. False when no table holds the key (nothing written) or the write failed.
[[nodiscard]] bool SaveRecurringSchedule(const LProfile* pProfile, const char* key, const LRecurringSchedule& schedule);
