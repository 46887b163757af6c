// Items on order: open rests of recorded orders and every template line.

#include "purchasing/LItemsOnOrder.h"

#include <string>
#include <vector>

#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

class LItemsOnOrderTest : public KPurchasingTest::OrderFixture {
 protected:
  // Puts "|" after each column, so an empty column still shows and a whole list can be compared in
  // one step.
  std::vector<std::string> Rows() {
    std::vector<LItemOnOrderRow> rows;
    ListItemsOnOrder(profile.get(), &rows);
    std::vector<std::string> texts;
    for (const LItemOnOrderRow& row : rows) {
      std::string text;
      for (const auto& column : row.columns) text += std::string(column) + "|";
      texts.push_back(text);
    }
    return texts;
  }
};

TEST_F(LItemsOnOrderTest, OpenRestsOfOrdersAndEveryTemplateLine) {
  const std::string acme = AddSupplier("Acme");
  const std::string widget = AddItem({{"Name", "W1"}});
  // Order 10000 is partly received, so just the rest counts: 10 - 4 = 6 for the first line and 2 -
  // 2 = 0 for the second, which is dropped. The cost 1250 with three digits is 1.250 and shows as
  // $1.25.
  PutRecord(profile->pOrders->Path(), "10000",
            {{"Supplier", acme.c_str()},
             {"Location", "1"},
             {"Receipt Date", "2024-05-01"},
             {"StockPartial", "1"},
             {"StockReceived", "0"},
             {"ItemCount", "2"},
             {"Item1ID", widget.c_str()},
             {"Item1Description", "Ten"},
             {"Item1Qty", "10.000000"},
             {"Item1QtyRecd", "4.000000"},
             {"Item1UnitValue", "1250"},
             {"Item1UnitValueDigits", "3"},
             {"Item2ID", "99"},
             {"Item2Description", "Done"},
             {"Item2Qty", "2.000000"},
             {"Item2QtyRecd", "2.000000"}});
  // Received, even without received quantities: nothing open.
  PutRecord(profile->pOrders->Path(), "10001",
            {{"StockReceived", "1"}, {"ItemCount", "1"}, {"Item1ID", widget.c_str()}, {"Item1Qty", "5.000000"}});
  // The draft has 5 to order but gives no row, whereas the recurring template is listed even at
  // quantity 0.
  PutRecord(profile->pDraftOrders->Path(), "DFT1", {{"ItemCount", "1"}, {"Item1Qty", "5.000000"}});
  PutRecord(profile->pRecurringOrders->Path(), "RCR1",
            {{"ItemCount", "1"}, {"Item1ID", widget.c_str()}, {"Item1Qty", "0.000000"}, {"Item1UnitValue", "100"}});
  const std::vector<std::string> expected = {
      "|6|W1|Ten|Acme|10000|Main Warehouse|$1.25 |2024-05-01|No|",
      "|0|W1|||RCR1||$1.00 ||Yes|",
  };
  EXPECT_EQ(Rows(), expected);

  // Once the rest arrives the line disappears.
  PutRecord(profile->pOrders->Path(), "10000", {{"Item1QtyRecd", "10.000000"}});
  // PutRecord changes the named field and keeps the others, so the first line now has 10 - 10 = 0
  // open and just the template's row is left.
  EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(LItemsOnOrderTest, AnOpenOrderListsItsWholeQuantities) {
  PutRecord(profile->pOrders->Path(), "10000",
            {{"ItemCount", "2"},
             {"Item1ID", "5"},
             {"Item1Qty", "3.000000"},
             {"Item1QtyRecd", "3.000000"},
             {"Item2ID", "6"},
             {"Item2Qty", "0.000000"}});
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  // A missing item shows its key; an open order's leftover received quantity does not count.
  EXPECT_EQ(rows[0], "|3|5|||10000||$0.00 ||No|");
}

}  // namespace
