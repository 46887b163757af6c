#pragma once

#include "foundation/LTypes.h"
#include "purchasing/LOrderDueDate.h"

class LProfile;
struct LRefusal;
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

// Due dates: NextRecurringDue and IsRecurringDue (purchasing/LOrderDueDate.h).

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
// changed. False when the start is no day of the calendar, no table holds the
// key (nothing written either way) or the write failed.
[[nodiscard]] bool SaveRecurringSchedule(const LProfile* pProfile, const char* key, const LRecurringSchedule& schedule);

// The schedule as a form typed it: a start date that is empty (or blanks) or
// no day of the calendar ("abc", "2026-02-31", "0000-00-00") is refused with
// kRecurringStartMissing at kRecurringFieldStart and nothing is
// written; otherwise as SaveRecurringSchedule (false, with no refusal, when
// no table holds the key or the write failed).
inline constexpr char kRecurringStartMissing[] = "Please enter a valid recurring start date.";
inline constexpr char kRecurringFieldStart[] = "start";
[[nodiscard]] bool SaveTypedRecurringSchedule(const LProfile* pProfile, const char* key,
                                              const LRecurringSchedule& schedule, LRefusal* refusal);
