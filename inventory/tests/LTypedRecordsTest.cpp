// The typed views store each value under the field name the stored files
// have always used, and read a missing field with its default.

#include <gtest/gtest.h>

#include "foundation/LRecord.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemRecord.h"
#include "inventory/LLocationRecord.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

class LTypedRecordsTest : public StockFixture {};

TEST_F(LTypedRecordsTest, ItemViewWritesTheStoredFieldNames) {
  LRecord record;
  record.BindNew(profile->pItems->Path());
  LItemRecord item(record);
  item.SetCode("W1");
  item.SetCost(1234, 3);
  item.SetPrice(250, 2);
  item.SetTaxRate(2);
  item.SetSupplier("Acme");
  item.SetWebSite("");  // an empty optional text is not stored
  item.SetStockRows("\"1/5.00/1.00/10.00\",");
  item.SetQuantity(5);
  ASSERT_TRUE(record.Save());
  EXPECT_EQ(ItemFile(record.Key()),
            "Name=W1&Value=1234&CostDigits=3&Price=250&ValueDigits=2&TaxRate=2&Supplier=Acme&LocationsAndQuantities="
            "%221%2F5.00%2F1.00%2F10.00%22%2C&Quantity=5.000000");

  LRecord loaded;
  ASSERT_TRUE(loaded.Open(profile->pItems->Path(), record.Key()));
  const LItemView view(loaded);
  char text[kLTextSize];
  view.Code(text);
  EXPECT_STREQ(text, "W1");
  EXPECT_EQ(view.Cost(), 1234);
  EXPECT_EQ(view.CostDigits(2), 3);
  EXPECT_EQ(view.Price(), 250);
  EXPECT_EQ(view.TaxRate(), 2);
  EXPECT_DOUBLE_EQ(view.Quantity(), 5);
  view.WebSite(text);
  EXPECT_STREQ(text, "");
}

TEST_F(LTypedRecordsTest, MissingDigitsReadAsTheBusinessCurrencyDigits) {
  const std::string key = AddItem({{"Name", "B2"}, {"Value", "7"}});
  LRecord loaded;
  ASSERT_TRUE(loaded.Open(profile->pItems->Path(), key.c_str()));
  const LItemView view(loaded);
  EXPECT_EQ(view.CostDigits(profile->CurrencyDigits), profile->CurrencyDigits);
  EXPECT_EQ(view.PriceDigits(4), 4);
  EXPECT_EQ(view.Price(), 0);
  EXPECT_FALSE(view.WantsWarningEmail());
}

TEST_F(LTypedRecordsTest, LocationAndCategoryViews) {
  LRecord location;
  location.BindNew(profile->TablePath(kTableLocations));
  LLocationRecord(location).SetName("Store");
  LLocationRecord(location).SetAddress("1 High St");
  ASSERT_TRUE(location.Save());
  EXPECT_EQ(KTest::ReadFile(folder + "/Locations/" + location.Key() + ".dat"), "Name=Store&Address=1%20High%20St");

  LRecord category;
  category.BindNew(profile->TablePath(kTableCategories));
  LCategoryRecord(category).SetName("Tools");
  LCategoryRecord(category).SetSubcategories("Hand,Power");
  ASSERT_TRUE(category.Save());
  LStringLong list;
  LCategoryView(category).Subcategories(&list);
  EXPECT_STREQ(list.c_str(), "Hand,Power");
  EXPECT_EQ(KTest::ReadFile(folder + "/Categories/" + category.Key() + ".dat"), "Name=Tools&Subcategory=Hand%2CPower");
}

}  // namespace
