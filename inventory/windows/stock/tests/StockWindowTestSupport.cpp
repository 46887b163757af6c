/*
 * Sets a window's date control from a year-month-day text, in local time.
 */
#include "inventory/windows/stock/tests/StockWindowTestSupport.h"

#include <ctime>

namespace KStockWindowTest {

void SetPickerDate(LWindow* window, i32 id, const char* isoDate) {
  std::tm day{};
  std::sscanf(isoDate, "%d-%d-%d", &day.tm_year, &day.tm_mon, &day.tm_mday);
  day.tm_year -= 1900;
  day.tm_mon -= 1;
  // Noon keeps the calendar day intact should daylight saving shift the hour.
  day.tm_hour = 12;
  day.tm_isdst = -1;
  const time_t value = std::mktime(&day);
  window->SetDateTimeValue(id, &value);
}

}  // namespace KStockWindowTest
