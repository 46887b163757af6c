/*
 * Checks how a stored draft or recurring template turns into a numbered order, through
 * RecordOrderByKey, which takes a key and rewrites it in place, and RecordRecurringOrder, which
 * takes an open template, an output buffer and a time limit. Each test writes records into the
 * fixture's business folder, makes the call and reads the stored result back. The template's
 * RecurLast holds the last date generated, and it carries the schedule forward from one call to
 * the next, even when the calls come from different processes.
 */
#include "purchasing/LOrderRecording.h"

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "foundation/LDateTime.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "purchasing/POrderRecord.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

class LOrderRecordingTest : public KPurchasingTest::OrderFixture {
 protected:
  // A time limit for RecordRecurringOrder. Midday keeps the limit well inside the given date
  // instead of on one of its midnights.
  i64 Noon(i32 year, i32 month, i32 day) {
    LDateTime time;
    time.Set(year, month, day, 12, 0, 0);
    return time.iTime;
  }
  // An entry is the key, a space and the date, so two orders with the same date stay two entries.
  // A set of dates alone would hide a due date that was recorded twice.
  std::set<std::string> OrderDates() {
    std::set<std::string> dates;
    LRecord order;
    auto walk = LRecordTable::Enumerate(profile->pOrders->Path(), &order);
    char date[kLTextSize];
    while (order.IsBound()) {
      order.GetString("Date", "", date);
      dates.insert(std::string(order.Key()) + " " + date);
      // Next binds the same record to the following order and leaves it unbound after the last
      // one, which ends the loop.
      walk->Next(&order);
    }
    return dates;
  }
};

TEST_F(LOrderRecordingTest, ADraftBecomesTheNextRecordedOrder) {
  const std::string item = AddItem({{"Name", "A"}});
  PutRecord(profile->pDraftOrders->Path(), "DFT1",
            {{"Location", "1"},
             {"Date", "2024-05-01"},
             {"ItemCount", "2"},
             {"Item1ID", item.c_str()},
             {"Item1Qty", "2.000000"},
             {"Item2ID", "404"},
             {"Item2Qty", "1.000000"},
             {"IsDraft", "1"}});
  // Read before recording, because a successful call removes the draft file.
  const std::string draftText = OrderFile("OrdersDrafts", "DFT1");
  // The buffer is both input and output: DFT1 goes in and the new order number comes out, while a
  // failed call leaves the text as it was.
  char key[kLTextSize] = "DFT1";
  ASSERT_TRUE(RecordOrderByKey(profile.get(), key));
  EXPECT_STREQ(key, "10000");
  EXPECT_EQ(OrderFile("Orders", "10000"), draftText);
  EXPECT_FALSE(KTest::FileExists(folder + "/OrdersDrafts/DFT1.dat"));
  EXPECT_EQ(Field(item, "OrderDate"), "2024-05-01");
  EXPECT_FALSE(KTest::FileExists(folder + "/Items/404.dat"));  // a gone item is not made again

  // A recorded key stays as it is.
  ASSERT_TRUE(RecordOrderByKey(profile.get(), key));
  EXPECT_STREQ(key, "10000");
  char missing[kLTextSize] = "DFT7";
  EXPECT_FALSE(RecordOrderByKey(profile.get(), missing));
  EXPECT_STREQ(missing, "DFT7");
}

// Interval 2 is monthly here: the first order carries the start date itself, 2024-01-31, and the
// next one 2024-02-28. The template has neither Date nor Receipt Date; both are filled from the
// due date.
TEST_F(LOrderRecordingTest, ATemplateGeneratesAnOrderPerDuePeriod) {
  SetMisc("Tax", {{"TaxRate1", "10"}, {"TaxName1", "Sales Tax"}, {"DefaultRate", "0"}, {"TaxInclusive", "0"}});
  PutRecord(profile->pRecurringOrders->Path(), "RCR1",
            {{"Location", "1"},
             {"RecurStart", "2024-01-31"},
             {"RecurInterval", "2"},
             {"IsDraft", "1"},
             {"ItemCount", "1"},
             {"Item1Qty", "1"},
             {"Item1UnitValue", "1000"},
             {"Item1UnitValueDigits", "2"},
             {"Item1TaxName", "Sales Tax"},
             {"Total", "1000"}});
  char key[kLTextSize] = "RCR1";
  ASSERT_TRUE(RecordOrderByKey(profile.get(), key));
  EXPECT_STREQ(key, "10000");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Date"), "2024-01-31");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Receipt Date"), "2024-01-31");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "IsDraft"), "<absent>");
  // Quantity 1 at 1000 with 2 digits is 10.00, and the 10 percent tax adds 1.00, which gives 1100.
  // The template's own Total of 1000 holds no tax, so a plain copy would fail here.
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Total"), "1100");          // current tax settings
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "RecurLast"), "<absent>");  // as the template was
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "RecurLast"), "2024-01-31");
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "Total"), "1000");  // the template stays

  LRecord recurring;
  ASSERT_TRUE(recurring.Open(profile->pRecurringOrders->Path(), "RCR1"));
  char out[kLTextSize];
  // Not yet due at the given time: nothing happens.
  EXPECT_FALSE(RecordRecurringOrder(profile.get(), &recurring, out, Noon(2024, 2, 27)));
  // The buffer has no initial value, so the refused call itself must have emptied it.
  EXPECT_STREQ(out, "");
  ASSERT_TRUE(RecordRecurringOrder(profile.get(), &recurring, out, Noon(2024, 2, 28)));
  EXPECT_STREQ(out, "10001");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10001", "Date"), "2024-02-28");
  // The caller's record holds the template as written.
  char last[kLTextSize];
  recurring.GetString("RecurLast", "", last);
  EXPECT_STREQ(last, "2024-02-28");
}

// A template that will never be due again (an interval the program does not
// know, after its first run; or no dates at all) records nothing, whatever
// the caller's time limit: no order dated at the end of time.
TEST_F(LOrderRecordingTest, ANeverDueTemplateRecordsNothing) {
  const struct {
    const char* label;
    const char* key;
    const char* start;  // "" leaves the field out
    const char* last;
    const char* interval;
  } kCases[] = {
      {"unknown interval after a run", "RCR7", "2024-01-01", "2024-01-01", "9"},
      {"negative interval after a run", "RCR8", "2024-01-01", "2024-01-01", "-1"},
      {"no dates", "RCR9", "", "", "2"},
  };
  for (const auto& c : kCases) {
    {
      // Kept in an inner block so that this record is gone before RecordOrderByKey opens the same
      // template by its key.
      LRecord recurring;
      recurring.BindKey(profile->pRecurringOrders->Path(), c.key);
      recurring.SetString("Location", "1");
      recurring.SetString("ItemCount", "0");
      recurring.SetString("RecurInterval", c.interval);
      if (c.start[0]) recurring.SetString("RecurStart", c.start);
      if (c.last[0]) recurring.SetString("RecurLast", c.last);
      ASSERT_TRUE(recurring.Save()) << c.label;
    }
    const std::string before = OrderFile("OrdersRecurring", c.key);
    char key[kLTextSize];
    LStrCopyN(key, c.key, sizeof key);
    EXPECT_FALSE(RecordOrderByKey(profile.get(), key)) << c.label;
    EXPECT_STREQ(key, c.key) << c.label;
    LRecord recurring;
    ASSERT_TRUE(recurring.Open(profile->pRecurringOrders->Path(), c.key)) << c.label;
    char out[kLTextSize];
    // With the largest possible limit, no due date can be too late, so the refusal has to come
    // from the template having no next date.
    EXPECT_FALSE(RecordRecurringOrder(profile.get(), &recurring, out, INT64_MAX)) << c.label;
    recurring.Release();
    EXPECT_EQ(OrderFile("OrdersRecurring", c.key), before) << c.label;
    EXPECT_TRUE(OrderDates().empty()) << c.label;
  }
}

// Monthly from 2024-01-10, the dates due by 2024-03-20 are the 10th of January, February and
// March; 10 April is past the limit. Both children loop until nothing is due, so each date must go
// to just one of them.
TEST_F(LOrderRecordingTest, AMissedQuarterIsCaughtUpOnceByTwoProcesses) {
  PutRecord(profile->pRecurringOrders->Path(), "RCR1",
            {{"Location", "1"}, {"RecurStart", "2024-01-10"}, {"RecurInterval", "2"}, {"ItemCount", "0"}});
  const i64 now = Noon(2024, 3, 20);
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    if (child == 0) {
      // The child opens the folder through its own profile, as a separately started program would,
      // instead of using the one inherited through fork.
      LProfile own(folder.c_str());
      LRecord recurring;
      if (!recurring.Open(own.pRecurringOrders->Path(), "RCR1")) _exit(1);
      char out[kLTextSize];
      while (RecordRecurringOrder(&own, &recurring, out, now)) {
      }
      // _exit leaves without returning into the test framework and without flushing output buffers
      // copied from the parent.
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> dates;
  for (const std::string& entry : OrderDates()) dates.insert(entry.substr(entry.find(' ') + 1));
  // The entry count catches a date recorded twice, which the set of bare dates below would merge
  // into one.
  EXPECT_EQ(OrderDates().size(), 3u);
  EXPECT_EQ(dates, (std::set<std::string>{"2024-01-10", "2024-02-10", "2024-03-10"}));
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "RecurLast"), "2024-03-10");
}

TEST_F(LOrderRecordingTest, LineOptionsSeeTheTemplateAndTheDueDate) {
  PutRecord(profile->pRecurringOrders->Path(), "RCR1",
            {{"RecurStart", "2024-04-01"}, {"ItemCount", "1"}, {"Item1Description", "Rent %period%"}});
  // Static, because the lambda has no captures and could not reach an ordinary local variable.
  static std::string seen;
  const LRecurringLineOptions previous =
      SetRecurringLineOptions([](const LProfile*, const LRecord& recurring, LRecord* order, i64 due) {
        char text[kLTextSize];
        recurring.GetString("Item1Description", "", text);
        char date[kLTextSize];
        LFormatDateIso(due, date);
        seen = std::string(text) + " " + date;
        order->SetString("Item1Description", "Rent April");
      });
  char key[kLTextSize] = "RCR1";
  ASSERT_TRUE(RecordOrderByKey(profile.get(), key));
  // Put back the earlier hook so that orders generated by later tests do not run this one.
  SetRecurringLineOptions(previous);
  EXPECT_EQ(seen, "Rent %period% 2024-04-01");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), key, "Item1Description"), "Rent April");
}

}  // namespace
