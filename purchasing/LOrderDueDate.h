#pragma once

#include "foundation/LTypes.h"

class LRecord;

// When a recurring template is next due.

// The time that means "never due" (before it is moved to its local midnight).
inline constexpr i64 kNeverDue = 2147483647;

// The months each `RecurInterval` of 2..7 steps; 0 and 1 step 7 and 14 days.
inline constexpr i32 kRecurIntervalMonths[] = {0, 0, 1, 2, 3, 6, 12, 24};

// 00:00:00 local time of the day that holds time.
[[nodiscard]] i64 LocalMidnightOf(i64 time);

// The next due time of a template, always at 00:00:00 local time except
// "never" without any date: after `RecurLast` (a date) the next step of
// `RecurInterval` (default 2, monthly); a month step from a day of 28 or later
// lands on the last day of the target month, February always counting 28
// days; an unknown interval is never due. Without `RecurLast`, `RecurStart`
// itself is the first due date; without either, kNeverDue. A stored date that
// is no day of the calendar (LIsCalendarDate) is never due either.
[[nodiscard]] i64 NextRecurringDue(const LRecord& recurringTemplate);

// True for a due time that means "never": kNeverDue itself and its local
// midnight, which an unknown interval yields.
[[nodiscard]] bool IsNeverDue(i64 due);

// True when the template is due at the time now (never for a "never" time,
// even once the clock passes it).
[[nodiscard]] bool IsRecurringDue(const LRecord& recurringTemplate, i64 now);
