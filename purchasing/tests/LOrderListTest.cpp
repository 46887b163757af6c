/*
 * Writes a small set of orders to the tables on disk and checks what the order list makes of them:
 * which rows a choice and filter give, the texts in those rows, the total in the status line and
 * the removal of an order. Amounts are stored as whole numbers at an order's own digits, while the
 * list adds them up at five digits, so the expected totals are scaled by hand. The fixture's four
 * orders are shared by the tests, so changing one shifts the totals and counts expected further
 * down.
 */
#include "purchasing/LOrderList.h"

#include <algorithm>
#include <string>
#include <vector>

#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

class LOrderListTest : public KPurchasingTest::OrderFixture {
 protected:
  void SetUp() override {
    OrderFixture::SetUp();
    // The order stores the key that AddSupplier returns, while the row is expected to show the
    // name.
    const std::string acme = AddSupplier("Acme");
    PutRecord(profile->pOrders->Path(), "10000",
              {{"Date", "2024-05-01"},
               {"Receipt Date", "2024-05-09"},
               {"Supplier", acme.c_str()},
               {"ItemCount", "1"},
               {"Item1UnitValueDigits", "2"},
               {"Total", "10000"},
               {"StockReceived", "0"}});
    // The three digits of its line make this total 50.005, which is 5000500 at five digits.
    PutRecord(profile->pOrders->Path(), "10001",
              {{"ItemCount", "1"}, {"Item1UnitValueDigits", "3"}, {"Total", "50005"}, {"StockPartial", "1"}});
    // With no item line to give the digits, 125 is read at the currency's two, as 1.25.
    PutRecord(profile->pOrders->Path(), "10002", {{"Total", "125"}, {"StockReceived", "1"}});
    PutRecord(profile->pDraftOrders->Path(), "DFT1", {{"Total", "200"}, {"IsDraft", "1"}});
  }
  // Sorted, so that the comparison does not depend on the order in which the rows are filled.
  std::vector<std::string> Keys(const std::vector<LOrderListRow>& rows) {
    std::vector<std::string> keys;
    for (const LOrderListRow& row : rows) keys.push_back(row.szKey);
    std::sort(keys.begin(), keys.end());
    return keys;
  }
};

TEST_F(LOrderListTest, ChoicesAndFilters) {
  struct Case {
    LOrderListChoice choice;
    LOrderListFilter filter;
    std::vector<std::string> keys;
    i64 totalAt5;
  };
  // Hiding received orders drops 10002 and leaves 10000000 + 5000500 = 15000500. Showing those
  // with receipts drops the open 10000 and leaves 5000500 + 125000 = 5125500.
  const Case cases[] = {
      {LOrderListChoice::kRecorded, {}, {"10000", "10001", "10002"}, 10000000 + 5000500 + 125000},
      {LOrderListChoice::kDraft, {}, {"DFT1"}, 200000},
      {LOrderListChoice::kAll, {}, {"10000", "10001", "10002", "DFT1"}, 10000000 + 5000500 + 125000 + 200000},
      {LOrderListChoice::kRecorded, {/*bHideReceived=*/true, false}, {"10000", "10001"}, 15000500},
      {LOrderListChoice::kRecorded, {false, /*bOnlyReceiving=*/true}, {"10001", "10002"}, 5125500},
  };
  for (const Case& c : cases) {
    std::vector<LOrderListRow> rows;
    // Starts at a value no case expects, so a total left unwritten fails.
    i64 total = -1;
    FillOrderList(profile.get(), c.choice, c.filter, &rows, &total);
    EXPECT_EQ(Keys(rows), c.keys);
    EXPECT_EQ(total, c.totalAt5);
  }
}

TEST_F(LOrderListTest, RowTexts) {
  std::vector<LOrderListRow> rows;
  i64 total = 0;
  FillOrderList(profile.get(), LOrderListChoice::kAll, {}, &rows, &total);
  for (const LOrderListRow& row : rows) {
    const std::string key = row.szKey;
    if (key == "10000") {
      EXPECT_STREQ(row.szIssueDate, "2024-05-01");
      EXPECT_STREQ(row.szReceiptDate, "2024-05-09");
      EXPECT_STREQ(row.szSupplier, "Acme");
      EXPECT_STREQ(row.szAmount, "$100.00 ");
      EXPECT_STREQ(row.szStatus, "Open");
    } else if (key == "10001") {
      EXPECT_STREQ(row.szAmount, "$50.01 ");  // 50.005 shown at the currency's digits
      EXPECT_STREQ(row.szStatus, "Partial");
    } else if (key == "10002") {
      EXPECT_STREQ(row.szAmount, "$1.25 ");
      EXPECT_STREQ(row.szStatus, "Received");
    } else {
      EXPECT_STREQ(row.szStatus, "");
      EXPECT_TRUE(row.bDraft);
    }
  }
  char status[kLTextSize];
  FormatOrderListStatus(profile.get(), 2, 15000000, status);
  EXPECT_STREQ(status, "2 Orders. Total $150.00 ");
  // The amounts are read back from their shown texts, and the sum keeps the most digits among
  // them: 100.00 + 50.00 + 0.125 = 150.125.
  const char* amounts[] = {"$100.00 ", "$50.00 ", "$0.125"};
  FormatSelectedOrdersStatus(profile.get(), amounts, 3, status);
  EXPECT_STREQ(status, "Selected 3 Orders. Total $150.125 ");
}

// Orders each of which the list holds, whose sum it does not: the status
// says so rather than show the largest amount as their total.
TEST_F(LOrderListTest, ATotalOfOrdersNoAmountHoldsSaysSo) {
  // At five digits one such total is 9 * 10^18, just under the i64 limit of about 9.22 * 10^18, so
  // two of them overflow.
  for (const char* key : {"20000", "20001"}) PutRecord(profile->pOrders->Path(), key, {{"Total", "9000000000000000"}});
  std::vector<LOrderListRow> rows;
  i64 total = 0;
  FillOrderList(profile.get(), LOrderListChoice::kRecorded, {}, &rows, &total);
  char status[kLTextSize];
  FormatOrderListStatus(profile.get(), static_cast<i32>(rows.size()), total, status);
  EXPECT_STREQ(status, "5 Orders. Total Too large");
  // A thousand selected rows of the largest amount, summed at the five
  // digits of one of them.
  std::vector<const char*> amounts(1000, "$99,999,999,999.99 ");
  // This row forces five digits. The other 999 then sum to about 9.99 * 10^18, which does not fit,
  // while the 899 of the second call make about 8.99 * 10^18, which does.
  amounts[0] = "$0.00001";
  FormatSelectedOrdersStatus(profile.get(), amounts.data(), 1000, status);
  EXPECT_STREQ(status, "Selected 1000 Orders. Total Too large ");
  FormatSelectedOrdersStatus(profile.get(), amounts.data(), 900, status);
  EXPECT_STREQ(status, "Selected 900 Orders. Total $89899999,999,991.01001 ");
}

TEST_F(LOrderListTest, DeleteRemovesTheKeyFromEveryTable) {
  // The same key in a second table, so that one call has two files to remove.
  PutRecord(profile->pRecurringOrders->Path(), "10000", {{"Total", "1"}});
  EXPECT_TRUE(DeleteOrder(profile.get(), "10000"));
  EXPECT_FALSE(KTest::FileExists(folder + "/Orders/10000.dat"));
  EXPECT_FALSE(KTest::FileExists(folder + "/OrdersRecurring/10000.dat"));
  EXPECT_TRUE(KTest::FileExists(folder + "/Orders/10001.dat"));
  // With the record gone there is nothing left to delete, which is reported as false, as is an
  // empty key.
  EXPECT_FALSE(DeleteOrder(profile.get(), "10000"));
  EXPECT_FALSE(DeleteOrder(profile.get(), ""));

  char heading[kLTextSize];
  char text[kLTextSize];
  FormatDeleteOrdersQuestion(1, heading, text);
  EXPECT_STREQ(heading, "Delete Order");
  EXPECT_STREQ(text, "Are you sure you want to delete the selected order?");
  FormatDeleteOrdersQuestion(3, heading, text);
  EXPECT_STREQ(heading, "Delete Orders");
  EXPECT_STREQ(text, "Are you sure you want to delete the selected 3 orders?");
}

}  // namespace
