// Stock changes sent by the sibling programs: each refusal answers its text
// and changes nothing; an accepted change moves exactly what the stock row
// records.

#include "inventory/LPeerStockChange.h"

#include <string>

#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

class LPeerStockChangeTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    widget = AddItem({{"Name", "W1"}, {"Quantity", "5.000000"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  }
  std::string widget;
};

TEST_F(LPeerStockChangeTest, RefusalsAnswerTheirTextAndChangeNothing) {
  struct Case {
    const char* item;
    const char* location;
    const char* quantity;
    const char* answer;
  };
  const Case cases[] = {
      {"Nothing", "Main Warehouse", "1", "Quantity change failed -- invalid item name: Nothing."},
      {"W1", "Nowhere", "1", "Quantity change failed -- invalid location name: Nowhere."},
      // Of several faults the last checked is answered.
      {"Nothing", "Nowhere", "x", "Quantity change failed -- invalid quantity."},
      {"W1", "Main Warehouse", "0", "Quantity change failed -- invalid quantity."},
      {"W1", "Main Warehouse", "abc", "Quantity change failed -- invalid quantity."},
      {"W1", "Main Warehouse", "0.004", "Quantity change failed -- invalid quantity."},
      {"W1", "Main Warehouse", "-0.001", "Quantity change failed -- invalid quantity."},
      {"W1", "Main Warehouse", "10000000000000", "Quantity change failed -- invalid quantity."},
      {"W1", "Main Warehouse", "-100000000000000000000", "Quantity change failed -- invalid quantity."},
  };
  const std::string before = ItemFile(widget);
  for (const Case& c : cases) {
    LRefusal refusal;
    EXPECT_FALSE(ChangeStockForPeer(profile.get(), c.item, c.location, c.quantity, &refusal)) << c.quantity;
    EXPECT_STREQ(refusal.szMessage, c.answer) << c.quantity;
    EXPECT_EQ(ItemFile(widget), before) << c.quantity;
  }
}

TEST_F(LPeerStockChangeTest, ChangesMoveWhatTheRowRecords) {
  LRefusal refusal;
  // Many small changes that the row's two decimals hold add up exactly.
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(ChangeStockForPeer(profile.get(), "W1", "main warehouse", "-0.01", &refusal)) << refusal.szMessage;
  }
  EXPECT_EQ(Field(widget, "LocationsAndQuantities"), "\"1/4.00/0.00/0.00\",");
  // A quantity with more decimals than the business keeps moves its rounded amount.
  ASSERT_TRUE(ChangeStockForPeer(profile.get(), "W1", "Main Warehouse", "2.006", &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(widget, "LocationsAndQuantities"), "\"1/6.01/0.00/0.00\",");
  EXPECT_EQ(Field(widget, "Quantity"), "6.010000");
  // Negative stock is the sibling's to report.
  ASSERT_TRUE(ChangeStockForPeer(profile.get(), "W1", "Main Warehouse", "-10", &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(widget, "LocationsAndQuantities"), "\"1/-3.99/0.00/0.00\",");
}

}  // namespace
