// Recurring templates in their list: "Run" records every period that is due
// (one order per period, dated on the due dates), and the main window's run
// says when nothing is due.
#include "windows/purchasing/RecurringOrderWindows.h"

#include <gmock/gmock.h>

#include <ctime>

#include "purchasing/LRecurringOrders.h"
#include "purchasing/LRecurringSchedule.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/tests/PurchasingWindowTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;
using KPurchasingWindowTest::ChangedRecords;

namespace {

// The date is taken in local time and written as YYYY-MM-DD. A negative count gives a day to come,
// so DaysAgo(-3) is three days from now.
std::string DaysAgo(int days) {
  const time_t then = time(nullptr) - static_cast<time_t>(days) * 86400;
  struct tm local {};
  localtime_r(&then, &local);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

class RecurringOrderWindowsTest : public KPurchasingWindowTest::PurchasingWindowTest {
 protected:
  // A weekly template of 2 hammers that started `days` ago (nothing recorded yet).
  std::string AddWeeklyTemplate(int days) {
    return AddTemplate("Acme Tools", {"HAM-1", "2", "12.50"}, DaysAgo(days).c_str(), /*interval=*/0);
  }
  static RecurringOrderListWindow* List() { return Modal<RecurringOrderListWindow>(); }
};

// With a weekly interval and a start 14 days ago, the periods due fall on days 14, 7 and 0 before
// today. Both ends count, hence three orders and not two.
TEST_F(RecurringOrderWindowsTest, RunRecordsEveryDuePeriodOfTheChosenTemplate) {
  const std::string key = AddWeeklyTemplate(14);
  // Taken after the template is added, so only what the run itself writes shows up as changed.
  const auto before = Snapshot();
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> results;
  // The steps must be set up before the window opens, because RunRecurringOrderListWindow returns
  // only once the window has been closed. What they gather is checked afterwards.
  WhenModal([&] {
    ASSERT_NE(List(), nullptr);
    ASSERT_TRUE(KWindowTest::WaitFor(
        [] { return LWindowLists::GetListRowCount(List(), RecurringOrderListWindow::kListId) == 1; }));
    rows = Rows(List(), RecurringOrderListWindow::kListId, 6);
    KDialogTest::SaveModal("recurring-list");
    EXPECT_THAT(KListFrameTest::ToolsWithoutPicture(KPurchasingWindowTest::ModalList()), ::testing::IsEmpty());
    LWindowLists::SelectListRow(List(), RecurringOrderListWindow::kListId, 0);
    // The answer is prepared before the click, since the run's message box comes up during it. The
    // box's text lands in results.
    AnswerBoxes(KDialogTest::ModalWindow(), {1}, &results);
    KPurchasingWindowTest::ClickTool(RecurringOrderListWindow::kCmdRun);
    // The same row again after the run. rows[0] is the template before it and rows[1] after it, so
    // the last column can be seen going from empty to today's date.
    rows.push_back(Rows(List(), RecurringOrderListWindow::kListId, 6)[0]);
    List()->SendCommand(kLCmdCancel);
  });
  RunRecurringOrderListWindow(nullptr, profile.get());
  // A failed ASSERT inside the steps leaves only the lambda, so this stops the test before rows[1]
  // is indexed.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{key, "Acme Tools", "$27.50 ", "Weekly", DaysAgo(14), ""}));
  EXPECT_EQ(rows[1][5], DaysAgo(0));
  EXPECT_EQ(results, std::vector<std::string>{"Generated 3 recurring order(s).\n"});

  std::vector<std::string> changed = ChangedRecords(before, Snapshot());
  std::sort(changed.begin(), changed.end());
  // Already in sorted order, as the comparison needs: '/' sorts before 'R', so the Orders files
  // precede OrdersRecurring. The template's own file is rewritten by the run too.
  std::vector<std::string> expected = {"Misc/Order.dat", "Orders/10000.dat", "Orders/10001.dat", "Orders/10002.dat",
                                       "OrdersRecurring/" + key + ".dat"};
  EXPECT_EQ(changed, expected);
  // Order numbers rise with the due dates: 10000 is dated 14 days ago, 10001 7 days ago and 10002
  // today.
  int day = 14;
  for (const char* order : {"10000", "10001", "10002"}) {
    SCOPED_TRACE(order);
    EXPECT_EQ(OrderField(profile->pOrders->Path(), order, "Date"), DaysAgo(day));
    EXPECT_EQ(OrderField(profile->pOrders->Path(), order, "Item1Qty"), "2.000000");
    // The total is stored in hundredths, so 2750 is the $27.50 that the list shows.
    EXPECT_EQ(OrderField(profile->pOrders->Path(), order, "Total"), "2750");
    day -= 7;
  }
}

TEST_F(RecurringOrderWindowsTest, MainWindowRunSaysWhenNothingIsDue) {
  (void)AddWeeklyTemplate(-3);  // starts in three days
  const auto before = Snapshot();
  std::vector<std::string> shown;
  AnswerBoxes(nullptr, {1}, &shown);
  EXPECT_EQ(RunDueRecurringOrdersCommand(nullptr, profile.get()), 2);
  EXPECT_EQ(shown, std::vector<std::string>{kRecurringNothingDue});
  // A run that finds nothing due must leave the template's file as it was, too.
  EXPECT_TRUE(ChangedRecords(before, Snapshot()).empty());
}

}  // namespace
