// The application's list order: columns registered as amounts compare by
// their value in the business's currency format, every other column as text
// ignoring case; the item lists register their cost, price and quantity.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/LProfileNumberFormat.h"
#include "inventory/LItemListRows.h"
#include "windows/inventory/AppListSorter.h"
#include "windows/inventory/ItemListSorter.h"

namespace {

LProfileNumberFormat Dollars() {
  LProfileNumberFormat format;
  std::strcpy(format.CurrencySymbol, "$");
  return format;
}

TEST(AppListSorterTest, AmountColumnsCompareByValueOthersAsTextIgnoringCase) {
  const LProfileNumberFormat format = Dollars();
  AppListSorter sorter(&format);
  sorter.AddAmountColumn(4);
  struct Case {
    i32 column;
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {4, "$9.50", "$10.00", -1},
      {4, "$1,000.00", "$999.99", 1},
      {4, "-$5.00", "$0.00", -1},
      {4, "$10.00", "10", 0},
      // Compared, not subtracted: their difference does not fit an int.
      {4, "$9,999,999,999,999.00", "-$9,999,999,999,999.00", 1},
      {0, "w10", "W2", -1},
      {0, "abc", "ABC", 0},
      {0, "$9.50", "$10.00", 1},
  };
  // A long list sorts by keys of the same order.
  const auto byKeys = [&sorter](i32 column, const char* a, const char* b) {
    std::string keyA;
    std::string keyB;
    EXPECT_TRUE(sorter.AppendSortKey(column, a, &keyA) && sorter.AppendSortKey(column, b, &keyB));
    const int r = keyA.compare(keyB);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sorter.CompareInColumn(c.column, c.a, c.b), c.order) << c.column << ": " << c.a << " / " << c.b;
    EXPECT_EQ(sorter.CompareInColumn(c.column, c.b, c.a), -c.order) << c.column << ": " << c.b << " / " << c.a;
    EXPECT_EQ(byKeys(c.column, c.a, c.b), c.order) << "keys, " << c.column << ": " << c.a << " / " << c.b;
    EXPECT_EQ(byKeys(c.column, c.b, c.a), -c.order) << "keys, " << c.column << ": " << c.b << " / " << c.a;
  }
}

TEST(AppListSorterTest, ItemListsCompareCostPriceAndQuantityAsAmounts) {
  const LProfileNumberFormat format = Dollars();
  const ItemListSorter sorter(&format);
  for (const i32 column : {kItemColumnCost, kItemColumnPrice, kItemColumnQuantity})
    EXPECT_TRUE(sorter.IsAmountColumn(column)) << column;
  for (const i32 column : {kItemColumnCode, kItemColumnDescription, kItemColumnTax, kItemColumnMeasure})
    EXPECT_FALSE(sorter.IsAmountColumn(column)) << column;
  EXPECT_EQ(sorter.CompareInColumn(kItemColumnQuantity, "9.5", "10"), -1);
}

}  // namespace
