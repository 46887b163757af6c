/*
 * Saves recurring templates one at a time into a temporary profile and asks after each whether any
 * order is due, expecting yes only once one has reached its start date.
 */
#include "purchasing/LRecurringNotice.h"

#include <string>

#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "purchasing/LOrderDueDate.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

TEST(LRecurringNoticeTest, SomeTemplateDueShowsTheNotice) {
  const std::string folder = KTest::MakeTempDir("recurring");
  LProfile profile(folder.c_str());
  const i64 now = LocalMidnightOf(1717200000) + 3600;  // 2024-06-01, an hour after midnight
  EXPECT_FALSE(AnyRecurringOrderDue(&profile, now)) << "no templates";
  const auto add = [&](const char* start) {
    LRecord recurring;
    recurring.BindNew(profile.TablePath(kTableOrdersRecurring));
    recurring.SetString("RecurStart", start);
    ASSERT_TRUE(recurring.Save());
  };
  add("2024-07-01");
  EXPECT_FALSE(AnyRecurringOrderDue(&profile, now)) << "not due before its start";
  // The July template is still not due, so one due template among several is enough.
  add("2024-06-01");
  EXPECT_TRUE(AnyRecurringOrderDue(&profile, now));
}

}  // namespace
