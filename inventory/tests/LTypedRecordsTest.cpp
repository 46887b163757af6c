// The typed views store each value under the field name the stored files
// have always used, and read a missing field with its default.

#include <gtest/gtest.h>

#include "foundation/LRecord.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LCustomerRecord.h"
#include "inventory/LItemRecord.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LSupplierRecord.h"
#include "inventory/LTransferRecord.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

// The derived class adds nothing. It only gives these tests their own suite name, while
// StockFixture still sets up a new business folder and profile before each one.
class LTypedRecordsTest : public StockFixture {};

TEST_F(LTypedRecordsTest, ItemViewWritesTheStoredFieldNames) {
  LRecord record;
  record.BindNew(profile->pItems->Path());
  // The view works on this record and not on a copy, so what the setters change is what
  // record.Save() writes below.
  LItemRecord item(record);
  item.SetCode("W1");
  // An amount is a whole number followed by its count of decimal digits: 1234 with 3 is 1.234, and
  // 250 with 2 is 2.50.
  item.SetCost(1234, 3);
  item.SetPrice(250, 2);
  item.SetTaxRate(2);
  item.SetSupplier("Acme");
  item.SetWebSite("");  // an empty optional text is not stored
  item.SetStockRows("\"1/5.00/1.00/10.00\",");
  item.SetQuantity(5);
  ASSERT_TRUE(record.Save());
  // Fields stand in the order they were set, so reordering the setters changes this text. The
  // stored names differ from the setters' names: Value is the cost, while ValueDigits belongs to
  // the price. Quotes, slashes and commas in the stock rows are percent-encoded, and the quantity
  // is written with six decimals.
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
  // The argument is the default for a missing field. It differs from the stored 3, so this passes
  // only if the stored digits win.
  EXPECT_EQ(view.CostDigits(2), 3);
  EXPECT_EQ(view.Price(), 250);
  EXPECT_EQ(view.TaxRate(), 2);
  EXPECT_DOUBLE_EQ(view.Quantity(), 5);
  // The buffer still holds "W1" from Code(), so the check below also shows that a missing text
  // overwrites it with an empty one.
  view.WebSite(text);
  EXPECT_STREQ(text, "");
}

TEST_F(LTypedRecordsTest, MissingDigitsReadAsTheBusinessCurrencyDigits) {
  // Only the name and the cost are stored, so both digit counts, the price and the email setting
  // have to come from defaults.
  const std::string key = AddItem({{"Name", "B2"}, {"Value", "7"}});
  LRecord loaded;
  ASSERT_TRUE(loaded.Open(profile->pItems->Path(), key.c_str()));
  const LItemView view(loaded);
  EXPECT_EQ(view.CostDigits(profile->CurrencyDigits), profile->CurrencyDigits);
  // A second default, 4, shows that the caller's argument is returned and not a fixed number of
  // digits.
  EXPECT_EQ(view.PriceDigits(4), 4);
  EXPECT_EQ(view.Price(), 0);
  EXPECT_FALSE(view.WantsWarningEmail());
}

TEST_F(LTypedRecordsTest, LocationAndCategoryViews) {
  LRecord location;
  location.BindNew(profile->TablePath(kTableLocations));
  // Each temporary view writes through to the same record, so both fields are still there when it
  // is saved.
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
  // The view gives back the plain comma, although the file checked below holds it as %2C under the
  // singular name Subcategory.
  LCategoryView(category).Subcategories(&list);
  EXPECT_STREQ(list.c_str(), "Hand,Power");
  EXPECT_EQ(KTest::ReadFile(folder + "/Categories/" + category.Key() + ".dat"), "Name=Tools&Subcategory=Hand%2CPower");
}

TEST_F(LTypedRecordsTest, TransferViewReadsAStoredTransfer) {
  // The file is written by hand, so the reader is tested without relying on what the typed writer
  // produces.
  ASSERT_TRUE(KTest::WriteFile(folder + "/Transfers/10004.dat",
                               "ReceiveDate=&Item1Qty=2.500000&Item1ID=W1&Item2Qty=1.000000&Item2ID=B%202&ItemCount=2&"
                               "RequestDate=2026-03-04&RequestBy=Ann&Status=Requested&Origin=1&Destination=3&"
                               "Notes=Fragile%0Aboxes"));
  LRecord record;
  ASSERT_TRUE(record.Open(profile->TablePath(kTableTransfers), "10004"));
  const LTransferView view(record);
  char text[kLTextSize];
  EXPECT_STREQ(view.Key(), "10004");
  view.Status(text);
  EXPECT_STREQ(text, "Requested");
  view.OriginKey(text);
  EXPECT_STREQ(text, "1");
  view.DestinationKey(text);
  EXPECT_STREQ(text, "3");
  view.RequestDate(text);
  EXPECT_STREQ(text, "2026-03-04");
  view.RequestBy(text);
  EXPECT_STREQ(text, "Ann");
  LStringLong notes;
  view.Notes(&notes);
  EXPECT_STREQ(notes.c_str(), "Fragile\nboxes");
  ASSERT_EQ(view.LineCount(), 2);
  // Lines count from 1, so 2 is the last one here, and its stored B%202 reads as "B 2".
  view.LineCode(2, text);
  EXPECT_STREQ(text, "B 2");
  EXPECT_DOUBLE_EQ(view.LineQuantity(1), 2.5);
  // A line beyond the stored ones reads empty.
  view.LineCode(3, text);
  // The buffer held "B 2" from the line before, so LineCode has to clear it when the line is
  // missing.
  EXPECT_STREQ(text, "");
  EXPECT_DOUBLE_EQ(view.LineQuantity(3), 0);
}

TEST_F(LTypedRecordsTest, TransferRecordWritesTheStoredFieldNames) {
  LRecord record;
  // BindKey takes the given key, where the other tests let BindNew supply one, so the file name
  // 10001.dat is known beforehand.
  record.BindKey(profile->TablePath(kTableTransfers), "10001");
  LTransferRecord transfer(record);
  // An empty receive date is still stored, as "ReceiveDate=", unlike the item's empty web site.
  transfer.SetReceiveDate("");
  transfer.SetLine(1, "W1", 3);
  transfer.SetLineCount(1);
  transfer.SetRequestDate("2026-03-04");
  transfer.SetRequestBy("Ann");
  transfer.SetStatus("Requested");
  transfer.SetOriginKey("1");
  transfer.SetDestinationKey("2");
  transfer.SetNotes("Rush");
  ASSERT_TRUE(record.Save());
  EXPECT_EQ(KTest::ReadFile(folder + "/Transfers/10001.dat"),
            "ReceiveDate=&Item1Qty=3.000000&Item1ID=W1&ItemCount=1&RequestDate=2026-03-04&RequestBy=Ann&"
            "Status=Requested&Origin=1&Destination=2&Notes=Rush");
}

TEST_F(LTypedRecordsTest, SupplierAndCustomerViews) {
  LRecord supplier;
  supplier.BindNew(profile->TablePath(kTableSuppliers));
  LSupplierRecord(supplier).SetName("Acme");
  ASSERT_TRUE(supplier.Save());
  EXPECT_EQ(KTest::ReadFile(folder + "/Suppliers/" + supplier.Key() + ".dat"), "Name=Acme");

  ASSERT_TRUE(
      KTest::WriteFile(folder + "/Suppliers/7.dat",
                       "Name=Bolt%20Co&Contact=Sam&Address=9%20Mill%20Rd&Phone=555&Email=b%40x.org&LastMethod=2"));
  LRecord stored;
  ASSERT_TRUE(stored.Open(profile->TablePath(kTableSuppliers), "7"));
  const LSupplierView view(stored);
  char text[kLTextSize];
  view.Name(text);
  EXPECT_STREQ(text, "Bolt Co");
  view.Contact(text);
  EXPECT_STREQ(text, "Sam");
  view.Phone(text);
  EXPECT_STREQ(text, "555");
  view.Email(text);
  EXPECT_STREQ(text, "b@x.org");
  LStringLong address;
  view.Address(&address);
  EXPECT_STREQ(address.c_str(), "9 Mill Rd");
  // The default 0 would show up here if the stored LastMethod were not found.
  EXPECT_EQ(view.LastMethod(0), 2);

  LRecord customer;
  customer.BindKey(profile->TablePath(kTableCustomers), "Jo");
  // The empty contact is written as a field, so the file holds "Contact=" instead of nothing.
  LCustomerRecord(customer).SetContact("");
  ASSERT_TRUE(customer.Save());
  EXPECT_EQ(KTest::ReadFile(folder + "/Customers/Jo.dat"), "Contact=");
}

}  // namespace
