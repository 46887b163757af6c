// Recurring templates: due dates, the period text, catching up missed periods
// (once, also with several processes at the same time), the action after each
// order through a fake sender, and schedule changes.

#include "inventory/LRefusal.h"
#include "purchasing/LRecurringOrders.h"

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LSyncJobContext.h"
#include "purchasing/LOrderRecording.h"
#include "purchasing/LPercentTokenScanner.h"
#include "purchasing/LRecurringOrderList.h"
#include "purchasing/LRecurringSchedule.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

// Parses the date, splits it into local calendar fields and sets them again with the given hour,
// so At("2024-03-20") is noon of that day in the local time zone.
i64 At(const char* date, i32 hour = 12) {
  LDateTime time;
  time.ParseDate(date);
  LDateTime value;
  const time_t t = static_cast<time_t>(time.iTime);
  tm fields{};
  localtime_r(&t, &fields);
  value.Set(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, hour, 0, 0);
  return value.iTime;
}

// Each call is logged as one line of text and answered with result, so a test picks the outcome
// before the run and compares the lines afterwards.
class FakeSender : public LRecurringOrderSender {
 public:
  i32 result = kRecurringDone;
  std::vector<std::string> calls;

  i32 PrintOrder(LJobContext*, const LProfile*, const char* orderKey, i32 paperCode) override {
    calls.push_back(std::string("print ") + orderKey + " " + std::to_string(paperCode));
    return result;
  }
  i32 EmailOrder(LJobContext*, const LProfile*, const char* orderKey, const char* addresses, const char* subject,
                 const char* body, i32) override {
    calls.push_back(std::string("email ") + orderKey + " to " + addresses + " | " + subject + " | " + body);
    return result;
  }
  i32 FaxOrder(LJobContext*, const LProfile*, const char* orderKey, const char* faxNumber, i32) override {
    calls.push_back(std::string("fax ") + orderKey + " to " + faxNumber);
    return result;
  }
};

// Forces the date order for one scope, since texts such as 02/01/24 depend on it. Copying is
// disabled because a copy's destructor would pass -1 while the first object still relied on its
// order.
class DateOrder {
 public:
  explicit DateOrder(i32 order) { LSetDateOrderForTesting(order); }
  ~DateOrder() { LSetDateOrderForTesting(-1); }
  DateOrder(const DateOrder&) = delete;
  DateOrder& operator=(const DateOrder&) = delete;
};

class LRecurringOrdersTest : public KPurchasingTest::OrderFixture {
 protected:
  void SetUp() override {
    OrderFixture::SetUp();
    InstallRecurringLineOptions();
  }
  // The line options are set through a free function and not on an object, so they are cleared
  // here to keep them out of later tests.
  void TearDown() override {
    (void)SetRecurringLineOptions(nullptr);
    OrderFixture::TearDown();
  }
  void PutTemplate(const char* key, std::initializer_list<std::pair<const char*, const char*>> fields) {
    PutRecord(profile->pRecurringOrders->Path(), key, fields);
  }
  // One record is reused for the whole walk, so each key is copied before Next moves the record
  // on. An unbound record marks the end, at once for an empty table.
  std::vector<std::string> OrderKeys() {
    std::vector<std::string> keys;
    LRecord order;
    auto pEnum = LRecordTable::Enumerate(profile->pOrders->Path(), &order);
    while (order.IsBound()) {
      keys.emplace_back(order.Key());
      pEnum->Next(&order);
    }
    return keys;
  }
  // The tests below expect 0 when orders were generated, 2 when none were and 1 when an action was
  // cancelled. Each run replaces messages instead of adding to it.
  i32 RunDue(i64 now, LStringLong* messages) {
    LSyncJobContext job;
    return RunDueRecurringOrders(&job, profile.get(), now, &sender, messages);
  }

  FakeSender sender;
};

TEST_F(LRecurringOrdersTest, PercentTokensAreScannedAndOnlyPeriodIsReplaced) {
  struct Case {
    const char* source;
    const char* output;
    const char* tokens;
  };
  // The test appends nothing for a token, so Output holds just the literal text: in "100%%
  // %period%" the doubled sign becomes one percent, the space stays and the token leaves nothing.
  // A percent without a partner, as in "50% off", is plain text.
  const Case cases[] = {
      {"Service %period%", "Service ", "period,"},
      {"100%% %period%", "100% ", "period,"},
      {"%foo% and %period%", " and ", "foo,period,"},
      {"50% off", "50% off", ""},
      {"a %% b", "a % b", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    LPercentTokenScanner scanner(c.source);
    std::string tokens;
    while (scanner.Next()) tokens += std::string(scanner.Token()) + ",";
    EXPECT_EQ(scanner.Output(), c.output);
    EXPECT_EQ(tokens, c.tokens);
  }
  // Overlong text is not an error: the output ends at exactly kCapacity characters, and with no
  // token in it the first Next returns false.
  const std::string longText(20000, 'x');
  LPercentTokenScanner big(longText.c_str());
  EXPECT_FALSE(big.Next());
  EXPECT_EQ(big.Output().size(), LPercentTokenScanner::kCapacity);
}

TEST_F(LRecurringOrdersTest, PeriodTextFollowsTheSystemDateOrder) {
  DateOrder dayMonthYear(kLDateOrderDMY);
  struct Case {
    const char* last;
    const char* description;
    const char* result;
  };
  // The period runs from the day after RecurLast to the order's date: 2024-01-01 and 2024-02-01
  // give 2 January to 1 February, day first. Without RecurLast the order's date stands alone.
  const Case cases[] = {
      {"2024-01-01", "Service %period%", "Service 02/01/24 to 01/02/24"},
      {"", "Service %period%", "Service 01/02/24"},
      {"2024-01-01", "%%%period%", "%02/01/24 to 01/02/24"},
      {"2024-01-01", "%foo%%period%", "02/01/24 to 01/02/24"},
      {"2024-01-01", "Only %foo%", "Only %foo%"},
  };
  // An unknown token such as %foo% is dropped only when the same text also holds %period%. A
  // description without %period% stays exactly as it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    LRecord order;
    order.SetString("RecurStart", "2024-02-01");
    if (c.last[0]) order.SetString("RecurLast", c.last);
    order.SetString("RecurReplaceText", "1");
    order.SetString("ItemCount", "1");
    order.SetString("Item1Description", c.description);
    ApplyRecurringLineOptions(profile.get(), &order, At("2024-02-01", 0));
    LStringLong text;
    order.GetStringLong("Item1Description", "", &text);
    EXPECT_STREQ(text.c_str(), c.result);
  }
}

TEST_F(LRecurringOrdersTest, MissedMonthsAreCaughtUpOnceInDateOrder) {
  const std::string acme = AddSupplier("Acme");
  const std::string widget = AddItem({{"Name", "W1"}, {"Value", "250"}, {"CostDigits", "2"}});
  const std::string gone = "77";
  // Interval 2 steps by a month, so by 2024-03-20 three periods are due: the 15th of January,
  // February and March. With no RecurLast yet, the start itself is the first. Item 77 is not
  // created here, so its line has no current price to take and keeps 50.
  PutTemplate("RCR1", {{"Supplier", acme.c_str()},
                       {"IsDraft", "1"},
                       {"ItemCount", "2"},
                       {"Item1ID", widget.c_str()},
                       {"Item1Description", "Rent %period%"},
                       {"Item1Qty", "2.000000"},
                       {"Item1UnitValue", "100"},
                       {"Item1UnitValueDigits", "2"},
                       {"Item2ID", gone.c_str()},
                       {"Item2Description", "Old"},
                       {"Item2Qty", "1.000000"},
                       {"Item2UnitValue", "50"},
                       {"Item2UnitValueDigits", "2"},
                       {"RecurStart", "2024-01-15"},
                       {"RecurInterval", "2"},
                       {"RecurReplaceText", "1"},
                       {"RecurUpdatePrices", "1"}});
  DateOrder yearMonthDay(kLDateOrderYMD);
  LStringLong messages;
  ASSERT_EQ(RunDue(At("2024-03-20"), &messages), 0);
  EXPECT_STREQ(messages.c_str(), "Generated 3 recurring order(s).\n");
  EXPECT_EQ(OrderKeys().size(), 3u);
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Date"), "2024-01-15");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10001", "Date"), "2024-02-15");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10002", "Date"), "2024-03-15");
  // The whole second order: the template's fields (with the RecurLast of the
  // period before), the period text, the item's current price, the totals.
  EXPECT_EQ(OrderFile("Orders", "10001"),
            "Supplier=" + acme + "&ItemCount=2&Item1ID=" + widget +
                "&Item1Description=Rent%2024%2F01%2F16%20to%2024%2F02%2F15&Item1Qty=2.000000&Item1UnitValue=250&"
                "Item1UnitValueDigits=2&Item2ID=77&Item2Description=Old&Item2Qty=1.000000&Item2UnitValue=50&"
                "Item2UnitValueDigits=2&RecurStart=2024-01-15&RecurInterval=2&RecurReplaceText=1&"
                "RecurUpdatePrices=1&RecurLast=2024-01-15&Date=2024-02-15&Receipt%20Date=2024-02-15&"
                "TaxAmountCount=1&TaxAmount1=0&Total=550");
  // RecurLast ends on the last period generated, not on the day of the run, so the next order
  // falls due on 15 April.
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "RecurLast"), "2024-03-15");

  // Nothing is due any more: a second run generates nothing.
  EXPECT_EQ(RunDue(At("2024-03-20"), &messages), 2);
  EXPECT_STREQ(messages.c_str(), "Generated 0 recurring order(s).\n");
  EXPECT_EQ(OrderKeys().size(), 3u);
  EXPECT_TRUE(sender.calls.empty());
}

TEST_F(LRecurringOrdersTest, ProcessesCatchingUpAtOnceGenerateEachPeriodOnce) {
  // Three templates that missed twelve months each, caught up by four
  // processes that start together.
  const char* const templates[] = {"RCR1", "RCR2", "RCR3"};
  // Without RecurInterval the periods are monthly. The description is the template's key, so each
  // order can be traced back to its template below.
  for (const char* key : templates) {
    PutTemplate(key, {{"ItemCount", "1"},
                      {"Item1Description", key},
                      {"Item1Qty", "1.000000"},
                      {"Item1UnitValue", "100"},
                      {"RecurStart", "2023-04-15"}});
  }
  const i64 now = At("2024-03-20");
  // The pipe is a starting gate: nothing is written to it, and each child blocks in read until the
  // last write end is closed. That is why a child first closes its own copy and the parent closes
  // its end only after the last fork.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  constexpr int kProcesses = 4;
  pid_t children[kProcesses];
  for (pid_t& child : children) {
    child = fork();
    if (child == 0) {
      close(go[1]);
      char byte;
      if (read(go[0], &byte, 1) != 0) _exit(1);  // the parent closes its end: all start
      LProfile own(folder.c_str());
      LSyncJobContext job;
      FakeSender quiet;
      LStringLong messages;
      const i32 result = RunDueRecurringOrders(&job, &own, now, &quiet, &messages);
      // A result of 2 is also accepted, because the other processes may have taken every period
      // first. _exit skips the exit handlers and buffered output inherited from the test program.
      _exit(result == 0 || result == 2 ? 0 : 1);
    }
  }
  close(go[0]);
  close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // A multiset keeps duplicates, so a period generated twice fails the comparison just as a
  // missing one does; a plain set would hide it.
  std::multiset<std::string> periods;
  for (const std::string& key : OrderKeys()) {
    periods.insert(OrderField(profile->pOrders->Path(), key, "Item1Description") + " " +
                   OrderField(profile->pOrders->Path(), key, "Date"));
  }
  std::multiset<std::string> expected;
  for (const char* key : templates) {
    // Month 0 gives 2023 + 3 / 12 = 2023 and 3 % 12 + 1 = 4, so 2023-04-15; month 9 gives 2023 +
    // 12 / 12 = 2024 and 0 + 1 = 1, so 2024-01-15.
    for (int month = 0; month < 12; ++month) {
      expected.insert(std::string(key) + " " +
                      LFormatString("%04d-%02d-15", 2023 + (month + 3) / 12, (month + 3) % 12 + 1).c_str());
    }
  }
  EXPECT_EQ(periods, expected);
  for (const char* key : templates) {
    EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), key, "RecurLast"), "2024-03-15");
  }
}

// A run whose order no amount can total (the item's price, refreshed into
// the order, makes 1,000,000 x 99,999,999,999.99) records nothing, says so,
// and leaves the template's period to be run again.
TEST_F(LRecurringOrdersTest, ARunWhoseOrderNoAmountCanTotalRecordsNothingAndSaysSo) {
  const std::string acme = AddSupplier("Acme");
  const std::string widget = AddItem({{"Name", "W1"}, {"Value", "9999999999999"}, {"CostDigits", "2"}});
  // The template's own price can be totalled: 1000000 x 100 is its Total of 100000000. Only the
  // refreshed price cannot, as 9999999999999 x 1000000 is about 1.0e19 and a signed 64-bit number
  // ends near 9.22e18.
  PutTemplate("RCR1", {{"Supplier", acme.c_str()},
                       {"ItemCount", "1"},
                       {"Item1ID", widget.c_str()},
                       {"Item1Description", "Bulk"},
                       {"Item1Qty", "1000000.000000"},
                       {"Item1UnitValue", "100"},
                       {"Item1UnitValueDigits", "2"},
                       {"RecurStart", "2024-01-15"},
                       {"RecurInterval", "2"},
                       {"RecurUpdatePrices", "1"},
                       {"Total", "100000000"}});
  // The template and the order counter are read before the run, so the checks below can show that
  // neither has moved.
  const std::string stored = OrderFile("OrdersRecurring", "RCR1");
  const std::string number = OrderField(profile->TablePath("Misc"), "Order", "Number");
  LStringLong messages;
  EXPECT_EQ(RunDue(At("2024-01-20"), &messages), 2);
  EXPECT_STREQ(messages.c_str(),
               "Generated 0 recurring order(s).\n"
               "An order from the recurring order RCR1 could not be recorded: its total is too large to be stored.\n");
  EXPECT_TRUE(OrderKeys().empty());
  EXPECT_EQ(OrderFile("OrdersRecurring", "RCR1"), stored) << "the period is not taken";
  EXPECT_EQ(OrderField(profile->TablePath("Misc"), "Order", "Number"), number) << "no number was taken";
  EXPECT_TRUE(sender.calls.empty());
}

TEST_F(LRecurringOrdersTest, ActionsGoThroughTheSenderAndFailuresAreListed) {
  const std::string acme = AddSupplier("Acme");
  PutRecord(profile->TablePath("Suppliers"), acme.c_str(), {{"Email", "po@acme.com"}});
  SetMisc("Company", {{"Name", "Our Shop"}});
  SetMisc("Options", {{"PaperSize", "23"}});
  // RecurAction 1 prints, 2 emails and 3 faxes. The starts are a day apart and no second period
  // falls before 2024-03-10, so each template gives one order, numbered 10000 to 10002.
  PutTemplate("RCR1", {{"Supplier", acme.c_str()}, {"RecurStart", "2024-03-01"}, {"RecurAction", "1"}});
  PutTemplate("RCR2", {{"Supplier", acme.c_str()}, {"RecurStart", "2024-03-02"}, {"RecurAction", "2"}});
  PutTemplate("RCR3", {{"Supplier", acme.c_str()}, {"RecurStart", "2024-03-03"}, {"RecurAction", "3"}});
  sender.result = kRecurringFailed;
  LStringLong messages;
  LSyncJobContext job;
  const char* keys[] = {"RCR1", "RCR2", "RCR3"};
  // Unlike kRecurringCancelled, kRecurringFailed neither stops the run nor changes its result; the
  // failure shows only in messages.
  ASSERT_EQ(RunSelectedRecurringOrders(&job, profile.get(), keys, 3, At("2024-03-10"), &sender, &messages),
            kRecurringDone);
  // Failed actions leave their orders recorded, counted and listed.
  EXPECT_STREQ(messages.c_str(),
               "Generated 3 recurring order(s).\n"
               "Order 10000 may not have printed successfully.  Please open it manually to print it.\n"
               "Order 10001 may not have been emailed successfully.  Please open it manually to send it.\n"
               "Order 10002 may not have been faxed successfully.  Please open it manually to send it.\n");
  ASSERT_EQ(sender.calls.size(), 2u);  // no fax number: the fax is not attempted
  EXPECT_EQ(sender.calls[0], "print 10000 3");
  // The address comes from the supplier record, the company name in subject and body from Misc.
  EXPECT_EQ(sender.calls[1],
            "email 10001 to po@acme.com | Purchase Order 10001 Our Shop | Our Shop Purchase Order 10001 is attached "
            "to this email.\r\n\r\nThis order has been generated automatically by Kestrova Stock Manager. Please "
            "contact the sender if you have any questions about it.");
  EXPECT_EQ(OrderKeys().size(), 3u);
}

TEST_F(LRecurringOrdersTest, ACancelledActionStopsTheRunAndKeepsWhatWasRecorded) {
  // Three months are due by 2024-03-20, but the cancel comes at the first. The supplier needs a
  // fax number, since without one the sender would not be called and could not cancel.
  PutTemplate("RCR1", {{"RecurStart", "2024-01-01"}, {"RecurAction", "3"}, {"Supplier", "1"}});
  PutRecord(profile->TablePath("Suppliers"), "1", {{"Name", "Acme"}, {"Fax", "555"}});
  sender.result = kRecurringCancelled;
  LStringLong messages;
  EXPECT_EQ(RunDue(At("2024-03-20"), &messages), 1);
  EXPECT_STREQ(messages.c_str(), "");
  EXPECT_EQ(OrderKeys().size(), 1u);
  // The period of the recorded order counts as taken, so a later run does not generate January
  // again.
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "RecurLast"), "2024-01-01");
}

TEST_F(LRecurringOrdersTest, ATemplateThatIsNeverDueGeneratesNothing) {
  // RCR1 has no start at all. RCR2 has an interval of 9, which names no step, so no date follows
  // its RecurLast.
  PutTemplate("RCR1", {{"ItemCount", "1"}});
  PutTemplate("RCR2", {{"RecurStart", "2024-01-01"}, {"RecurLast", "2024-01-01"}, {"RecurInterval", "9"}});
  // Dates stored before the schedule checked them: no day is made up for them.
  PutTemplate("RCR3", {{"RecurStart", "abc"}, {"RecurInterval", "0"}});
  PutTemplate("RCR4", {{"RecurStart", "2026-02-31"}, {"RecurInterval", "0"}});
  PutTemplate("RCR5", {{"RecurStart", "2024-01-01"}, {"RecurLast", "0000-00-00"}, {"RecurInterval", "0"}});
  LStringLong messages;
  EXPECT_EQ(RunDue(At("2030-01-01"), &messages), 2);
  EXPECT_STREQ(messages.c_str(), "Generated 0 recurring order(s).\n");
  EXPECT_TRUE(OrderKeys().empty());
  // A template that gives no order is not written to either: no RecurLast appears.
  EXPECT_EQ(OrderFile("OrdersRecurring", "RCR1"), "ItemCount=1");
}

// A typed schedule needs a start date that is a day of the calendar; blanks
// around it are not stored.
TEST_F(LRecurringOrdersTest, ATypedScheduleWithoutStartIsRefused) {
  PutTemplate("RCR1", {{"RecurStart", "2024-01-01"}});
  LRecurringSchedule schedule;
  LRefusal refusal;
  // Besides blanks and text that is no date, the list holds days outside the calendar and a valid
  // day followed by a time, which is refused and not cut down to its date.
  for (const char* start : {"", "   ", "abc", "2026-02-31", "0000-00-00", "2026-13-01", "2026-01-01 10:00"}) {
    SCOPED_TRACE(start);
    snprintf(schedule.szStart, sizeof schedule.szStart, "%s", start);
    EXPECT_FALSE(SaveTypedRecurringSchedule(profile.get(), "RCR1", schedule, &refusal));
    EXPECT_STREQ(refusal.szMessage, "Please enter a valid recurring start date.");
    EXPECT_TRUE(refusal.IsField(kRecurringFieldStart));
    EXPECT_EQ(OrderFile("OrdersRecurring", "RCR1"), "RecurStart=2024-01-01");
  }
  snprintf(schedule.szStart, sizeof schedule.szStart, "%s", " 2024-06-01 ");
  // refusal still holds the last message from the loop, so this call has to clear it even though
  // it fails.
  EXPECT_FALSE(SaveTypedRecurringSchedule(profile.get(), "RCR9", schedule, &refusal));
  EXPECT_FALSE(refusal.IsRefused());  // no such template: nothing to refuse, nothing written
  // Only the start was typed; the interval of 2 and the zeros come from a default
  // LRecurringSchedule and are stored with it.
  ASSERT_TRUE(SaveTypedRecurringSchedule(profile.get(), "RCR1", schedule, &refusal));
  EXPECT_EQ(OrderFile("OrdersRecurring", "RCR1"),
            "RecurStart=2024-06-01&RecurInterval=2&RecurAction=0&RecurReplaceText=0&RecurUpdatePrices=0");
}

TEST_F(LRecurringOrdersTest, ScheduleChangesNeverMoveRecurLast) {
  // RecurLast marks the periods already generated, so it must survive an edit of the schedule,
  // even when the new start lies after it.
  PutTemplate("RCR1", {{"RecurStart", "2024-01-01"}, {"RecurLast", "2024-02-01"}});
  LRecurringSchedule schedule;
  snprintf(schedule.szStart, sizeof schedule.szStart, "%s", "2024-05-05");
  schedule.iInterval = 4;
  schedule.iAction = 2;
  schedule.bReplaceText = true;
  ASSERT_TRUE(SaveRecurringSchedule(profile.get(), "RCR1", schedule));
  EXPECT_EQ(OrderFile("OrdersRecurring", "RCR1"),
            "RecurStart=2024-05-05&RecurLast=2024-02-01&RecurInterval=4&RecurAction=2&RecurReplaceText=1&"
            "RecurUpdatePrices=0");
  // Saving a schedule does not create a missing template: the call fails and no file appears.
  EXPECT_FALSE(SaveRecurringSchedule(profile.get(), "RCR2", schedule));
  EXPECT_FALSE(KTest::FileExists(folder + "/OrdersRecurring/RCR2.dat"));
  // The writer keeps no start that is no day of the calendar, whoever asks.
  snprintf(schedule.szStart, sizeof schedule.szStart, "%s", "2026-02-31");
  EXPECT_FALSE(SaveRecurringSchedule(profile.get(), "RCR1", schedule));
  EXPECT_NE(OrderFile("OrdersRecurring", "RCR1").find("RecurStart=2024-05-05&"), std::string::npos);
  LRecurringSchedule read;
  LRecord order;
  ASSERT_TRUE(order.Open(profile->pRecurringOrders->Path(), "RCR1"));
  ReadRecurringSchedule(order, &read);
  EXPECT_STREQ(read.szStart, "2024-05-05");
  EXPECT_EQ(read.iInterval, 4);
  EXPECT_EQ(read.iAction, 2);
  EXPECT_TRUE(read.bReplaceText);
  EXPECT_FALSE(read.bUpdatePrices);
}

}  // namespace

namespace {

class LRecurringOrderListTest : public KPurchasingTest::OrderFixture {};

TEST_F(LRecurringOrderListTest, RowsShowRecomputedTotalsAndIntervalNames) {
  const std::string acme = AddSupplier("Acme");
  // The stored Total of 1 does not match the lines: 3 x 1.250 = 3.750 is worked out again, shown
  // as $3.75 and saved as 3750 with three digits. Interval 9 has no name and shows as a question
  // mark.
  PutRecord(profile->pRecurringOrders->Path(), "RCR1",
            {{"Supplier", acme.c_str()},
             {"ItemCount", "1"},
             {"Item1Qty", "3.000000"},
             {"Item1UnitValue", "1250"},
             {"Item1UnitValueDigits", "3"},
             {"Item1TaxName", "None"},
             {"RecurStart", "2024-01-01"},
             {"RecurLast", "2024-02-01"},
             {"RecurInterval", "9"},
             {"Total", "1"}});
  std::vector<LRecurringListRow> rows;
  ListRecurringTemplates(profile.get(), &rows);
  ASSERT_EQ(rows.size(), 1u);
  std::string text;
  for (const auto& column : rows[0].columns) text += std::string(column) + "|";
  EXPECT_EQ(text, "RCR1|Acme|$3.75 |?|2024-01-01|2024-02-01|");
  // The recomputed total was saved.
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "Total"), "3750");

  // RCR9 does not exist, so the result counts templates really deleted, not keys passed. The list
  // call that follows must also clear rows, which still holds the old row.
  const char* keys[] = {"RCR1", "RCR9"};
  EXPECT_EQ(DeleteRecurringTemplates(profile.get(), keys, 2), 1);
  ListRecurringTemplates(profile.get(), &rows);
  EXPECT_TRUE(rows.empty());
}

}  // namespace
