#pragma once

#include <ctime>

#include "foundation/LFormat.h"
#include "foundation/LTypes.h"

// Texts the purchasing windows share.
inline constexpr char kProductLongName[] = "Kestrova Stock Manager";
// What the status line of a list window shows before it has anything to say.
inline constexpr char kProductNameAndVersion[] = "Kestrova Stock Manager";

// Today in local time as "%.4d-%.2d-%.2d".
inline void FormatTodayIso(char out[kLTextSize]) {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  LFormatToBuffer(out, kLTextSize, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Titles of the recurring runs' task windows.
inline constexpr char kRecurringRunAllTitle[] = "Run Recurring Orders";
inline constexpr char kRecurringRunOneTitle[] = "Running Recurring Order";
