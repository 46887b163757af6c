// Selling, writing off, receiving and returning: every refusal comes before
// any write and leaves the business as it was; accepted movements leave the
// item files, the customer and supplier records and the day files exactly so.

#include "inventory/LSellStock.h"
#include "inventory/LStockChange.h"
#include "inventory/LStockMovements.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/LRecordTable.h"
#include "foundation/LUniqueFd.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

const char kEmptyContactRecord[] = "Contact=";

// The names in a folder, sorted; none when it does not exist.
using KTest::ListFolder;

using KStockTest::StockFixture;

LStockMovementRow Row(const char* code, const char* location, const char* quantity, const char* amount) {
  LStockMovementRow row;
  std::snprintf(row.szItemCode, sizeof row.szItemCode, "%s", code);
  std::snprintf(row.szLocation, sizeof row.szLocation, "%s", location);
  std::snprintf(row.szQuantity, sizeof row.szQuantity, "%s", quantity);
  std::snprintf(row.szAmount, sizeof row.szAmount, "%s", amount);
  return row;
}

// A sale through the desktop dialog's rules.
bool Sell(const LProfile* pProfile, const std::vector<LStockMovementRow>& rows, const char* customer, bool damaged,
          const char* date, const char* note, LRefusal* refusal, const LSaleRules& rules = kSellDialogRules) {
  LSale sale;
  sale.rows = rows.data();
  sale.count = static_cast<i32>(rows.size());
  sale.customer = customer;
  sale.damaged = damaged;
  sale.date = date;
  sale.note = note;
  return SellStock(pProfile, sale, rules, refusal);
}

class LStockMovementsTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    store = AddLocation("Store");  // key 2
    widget = AddItem({{"Name", "W1"},
                      {"Description", "Widget"},
                      {"Price", "250"},
                      {"Value", "100"},
                      {"Quantity", "5.000000"},
                      {"LocationsAndQuantities", "\"1/5.00/1.00/10.00\","}});
    bolt = AddItem({{"Name", "B2"},
                    {"Description", "Bolt"},
                    {"Quantity", "20.000000"},
                    {"LocationsAndQuantities", "\"1/12.00/0.00/0.00\",\"2/8.00/0.00/0.00\","}});
    kit = AddItem({{"Name", "K3"}, {"Description", "Kit"}, {"BillOfMaterials", "\"B2/3.000000\","}});
  }

  // Every file of the business, for "nothing changed" checks.
  std::string Snapshot() {
    return KTest::SnapshotTables(folder,
                                 {"Items", "Customers", "Suppliers", "Sellhistory", "ReceiveHistory", "Locations"});
  }

  enum class Movement { kSale, kReceipt, kReturn };
  // The quantity of the bolt at the store sold to Carl, received from or
  // returned to Acme on 2026-03-14 at $1.00.
  bool Move(Movement movement, const char* quantity, LRefusal* refusal) {
    const std::vector<LStockMovementRow> rows = {Row("B2", "Store", quantity, "$1.00")};
    switch (movement) {
      case Movement::kSale:
        return Sell(profile.get(), rows, "Carl", false, "2026-03-14", "", refusal);
      case Movement::kReceipt:
        return ReceiveStock(profile.get(), rows.data(), 1, "Acme", "2026-03-14", "", refusal);
      case Movement::kReturn:
        return ReturnStock(profile.get(), rows.data(), 1, "Acme", "2026-03-14", "", refusal);
    }
    return false;
  }
  // The bolt's stock back to what the fixture made.
  void ResetBolt() {
    ASSERT_TRUE(LRecordTable::Update(profile->pItems->Path(), bolt.c_str(), false, [&](LRecord* record) {
      record->SetString("Quantity", "20.000000");
      record->SetString("LocationsAndQuantities", "\"1/12.00/0.00/0.00\",\"2/8.00/0.00/0.00\",");
      return true;
    }));
  }

  std::string store, widget, bolt, kit;
};

TEST_F(LStockMovementsTest, SaleToNewCustomerWritesItemCustomerAndDayFile) {
  const LStockMovementRow rows[] = {Row("W1", "Main Warehouse", "2", "$2.50"), Row("B2", "Store", "1.5", "$0.10")};
  LRefusal refusal;
  ASSERT_TRUE(
      Sell(profile.get(), {std::begin(rows), std::end(rows)}, "Acme", false, "2026-03-04", "first sale", &refusal))
      << refusal.szMessage;
  EXPECT_EQ(KTest::ReadFile(folder + "/Customers/Acme.dat"), kEmptyContactRecord);
  EXPECT_EQ(ItemFile(widget),
            "Name=W1&Description=Widget&Price=250&Value=100&Quantity=3.000000&LocationsAndQuantities=%221%2F3.00%2F1."
            "00%2F10.00%22%2C");
  EXPECT_EQ(Field(bolt, "LocationsAndQuantities"), "\"1/12.00/0.00/0.00\",\"2/6.50/0.00/0.00\",");
  EXPECT_EQ(DayFile("Sellhistory", "2026-03-04"),
            "\"2\",\"" + widget +
                "\",\"$2.50\",\"Main Warehouse\",\"Acme\",\"$5.00\",\"first sale\"\r\n"
                "\"1.50\",\"" +
                bolt + "\",\"$0.10\",\"Store\",\"Acme\",\"$0.15\",\"first sale\"\r\n");
  LRecord customer;
  ASSERT_TRUE(customer.Open(profile->TablePath(kTableCustomers), "Acme"));
  char contact[kLTextSize] = "x";
  customer.GetString("Contact", "<none>", contact);
  EXPECT_STREQ(contact, "");
  EXPECT_EQ(ListFolder(folder + "/Customers").size(), 1u);

  // A second sale to the same customer adds no record and leaves the one there alone.
  const std::string customerFile = KTest::ReadFile(folder + "/Customers/Acme.dat");
  const LStockMovementRow again[] = {Row("W1", "Main Warehouse", "1", "$2.50")};
  ASSERT_TRUE(Sell(profile.get(), {std::begin(again), std::end(again)}, "Acme", false, "2026-03-04", "", &refusal));
  EXPECT_EQ(KTest::ReadFile(folder + "/Customers/Acme.dat"), customerFile);
  EXPECT_EQ(ListFolder(folder + "/Customers").size(), 1u);
}

TEST_F(LStockMovementsTest, WriteOffNeedsNoCustomerAndRecordsNoPrice) {
  const LStockMovementRow rows[] = {Row("W1", "Main Warehouse", "1", "$2.50")};
  LRefusal refusal;
  ASSERT_TRUE(Sell(profile.get(), {std::begin(rows), std::end(rows)}, "", true, "2026-03-05", "broken", &refusal))
      << refusal.szMessage;
  EXPECT_EQ(DayFile("Sellhistory", "2026-03-05"),
            "\"1\",\"" + widget + "\",\"$0\",\"Main Warehouse\",\"Damaged/lost\",\"$0\",\"broken\"\r\n");
  EXPECT_EQ(ItemFile(widget),
            "Name=W1&Description=Widget&Price=250&Value=100&Quantity=4.000000&LocationsAndQuantities=%221%2F4.00%2F1."
            "00%2F10.00%22%2C");
  EXPECT_TRUE(ListFolder(folder + "/Customers").empty());

  // A name typed while writing off still becomes a customer; the line reads "Damaged/lost".
  ASSERT_TRUE(Sell(profile.get(), {std::begin(rows), std::end(rows)}, "Walk-in", true, "2026-03-05", "", &refusal))
      << refusal.szMessage;
  EXPECT_EQ(ListFolder(folder + "/Customers"), std::vector<std::string>{"Walk-in.dat"});
  EXPECT_NE(DayFile("Sellhistory", "2026-03-05").find("\"Damaged/lost\",\"$0\",\"\"\r\n"), std::string::npos);
}

TEST_F(LStockMovementsTest, BuiltItemSellsItsPartsAndWritesOneLine) {
  // 12 bolts at the warehouse allow 4 kits.
  LRefusal refusal;
  const LStockMovementRow tooMany[] = {Row("K3", "Main Warehouse", "5", "$1.00")};
  EXPECT_FALSE(
      Sell(profile.get(), {std::begin(tooMany), std::end(tooMany)}, "Acme", false, "2026-03-06", "", &refusal));
  EXPECT_STREQ(refusal.szMessage, "Not enough items in stock.");
  const LStockMovementRow rows[] = {Row("K3", "Main Warehouse", "4", "$1.00")};
  ASSERT_TRUE(Sell(profile.get(), {std::begin(rows), std::end(rows)}, "Acme", false, "2026-03-06", "", &refusal))
      << refusal.szMessage;
  EXPECT_EQ(Field(bolt, "LocationsAndQuantities"), "\"1/0.00/0.00/0.00\",\"2/8.00/0.00/0.00\",");
  EXPECT_EQ(DayFile("Sellhistory", "2026-03-06"),
            "\"4\",\"" + kit + "\",\"$1.00\",\"Main Warehouse\",\"Acme\",\"$4.00\",\"\"\r\n");
}

TEST_F(LStockMovementsTest, SaleRefusalsChangeNothing) {
  struct Case {
    const char* label;
    std::vector<LStockMovementRow> rows;
    const char* customer;
    const char* message;
    const char* field;
    i32 row;
  };
  const char* rows = kMovementFieldRows;
  const char* quantity = kMovementFieldQuantity;
  const char* price = kMovementFieldAmount;
  const Case cases[] = {
      {"no rows", {}, "Acme", "There are no items in your list.", rows, -1},
      {"only blank rows", {Row("", "", "", "")}, "Acme", "There are no items in your list.", rows, -1},
      {"unknown item",
       {Row("NOPE", "Main Warehouse", "1", "$1.00")},
       "Acme",
       "Not enough items in stock.",
       quantity,
       0},
      {"unknown location", {Row("W1", "Attic", "1", "$1.00")}, "Acme", "Not enough items in stock.", quantity, 0},
      {"blank location",
       {Row("W1", "", "1", "$1.00")},
       "Acme",
       "There are blank locations in your list.",
       kMovementFieldLocation,
       0},
      {"negative quantity",
       {Row("W1", "Main Warehouse", "-1", "$1.00")},
       "Acme",
       "Please enter a positive quantity.",
       quantity,
       0},
      {"zero quantity",
       {Row("W1", "Main Warehouse", "0", "$1.00")},
       "Acme",
       "Please enter a positive quantity.",
       quantity,
       0},
      // The business keeps two decimals: this quantity would change nothing.
      {"quantity that rounds to zero",
       {Row("W1", "Main Warehouse", "0.001", "$1.00")},
       "Acme",
       "Please enter a positive quantity.",
       quantity,
       0},
      {"quantity beyond what a record holds",
       {Row("W1", "Main Warehouse", "10000000000000", "$1.00")},
       "Acme",
       "The entered value \"10000000000000\" is not valid number.",
       quantity,
       0},
      {"letters for a quantity",
       {Row("W1", "Main Warehouse", "two", "$1.00")},
       "Acme",
       "The entered value \"two\" is not valid number.",
       quantity,
       0},
      {"letters for a price",
       {Row("W1", "Main Warehouse", "1", "cheap")},
       "Acme",
       "The entered value \"cheap\" is not valid.",
       price,
       0},
      {"negative price", {Row("W1", "Main Warehouse", "1", "-1")}, "Acme", "Price must be positive.", price, 0},
      {"price of 10^13 minor units",
       {Row("W1", "Main Warehouse", "1", "100000000000")},
       "Acme",
       "Price is invalid.",
       price,
       0},
      // 3 and 4 of the same item and location with 5 in stock: each row counts the other.
      {"two rows beyond the stock",
       {Row("W1", "Main Warehouse", "3", "$1.00"), Row("W1", "Main Warehouse", "4", "$1.00")},
       "Acme",
       "Not enough items in stock.",
       quantity,
       0},
      // The second row fails: the first must not have been written either.
      {"later row refused",
       {Row("B2", "Store", "1", "$1.00"), Row("W1", "Main Warehouse", "9", "$1.00")},
       "Acme",
       "Not enough items in stock.",
       quantity,
       1},
      // A new customer is not added for a sale that is refused.
      {"new customer, refused price",
       {Row("W1", "Main Warehouse", "1", "-1")},
       "Stranger",
       "Price must be positive.",
       price,
       0},
      {"no customer",
       {Row("W1", "Main Warehouse", "1", "$1.00")},
       "",
       "The customer field was left blank.",
       kMovementFieldPartner,
       -1},
  };
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    LRefusal refusal;
    EXPECT_FALSE(Sell(profile.get(), c.rows, c.customer, false, "2026-03-07", "", &refusal)) << c.label;
    EXPECT_STREQ(refusal.szMessage, c.message) << c.label;
    EXPECT_STREQ(refusal.szField, c.field) << c.label;
    EXPECT_EQ(refusal.iRow, c.row) << c.label;
    EXPECT_EQ(Snapshot(), before) << c.label;
  }
}

// The browser's sell page: one row, its own messages, the customer checked
// before the price, and no customer record for a write-off.
TEST_F(LStockMovementsTest, SellPageRulesAndRefusals) {
  struct Case {
    const char* label;
    LStockMovementRow row;
    const char* customer;
    const char* message;
    const char* field;
  };
  const Case cases[] = {
      {"letters for a quantity", Row("W1", "Main Warehouse", "x", "1"), "Ann", "Enter a proper quantity value.",
       kMovementFieldQuantity},
      {"huge quantity", Row("W1", "Main Warehouse", "1e20", "1"), "Ann", "Enter a proper quantity value.",
       kMovementFieldQuantity},
      {"zero quantity", Row("W1", "Main Warehouse", "0", "1"), "Ann", "The quantity must be positive.",
       kMovementFieldQuantity},
      {"beyond stock", Row("W1", "Main Warehouse", "6", "1"), "Ann", "Not enough items.", kMovementFieldQuantity},
      {"no customer and a bad price", Row("W1", "Main Warehouse", "1", "x"), "", "Please select a customer.",
       kMovementFieldPartner},
      {"bad price", Row("W1", "Main Warehouse", "1", "x"), "Ann", "Enter a proper currency value.",
       kMovementFieldAmount},
      {"negative price", Row("W1", "Main Warehouse", "1", "-1"), "Ann",
       "The item value must be positive and less than 100,000,000,000.", kMovementFieldAmount},
      {"price too large", Row("W1", "Main Warehouse", "1", "100000000000"), "Ann",
       "The item value must be positive and less than 100,000,000,000.", kMovementFieldAmount},
  };
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    LRefusal refusal;
    EXPECT_FALSE(Sell(profile.get(), {c.row}, c.customer, false, "2026-03-07", "", &refusal, kSellPageRules))
        << c.label;
    EXPECT_STREQ(refusal.szMessage, c.message) << c.label;
    EXPECT_STREQ(refusal.szField, c.field) << c.label;
    EXPECT_EQ(Snapshot(), before) << c.label;
  }
  // The page's date must be a calendar date written year-month-day; it is checked before anything else.
  for (const char* date : {"", "07/03/2026", "2026-3-07", "2026-02-30", "2026-13-01", "0000-01-01"}) {
    LRefusal refusal;
    EXPECT_FALSE(
        Sell(profile.get(), {Row("W1", "Main Warehouse", "x", "1")}, "", false, date, "", &refusal, kSellPageRules))
        << date;
    EXPECT_STREQ(refusal.szMessage, "Enter the date as year-month-day, for example 2026-12-31.") << date;
    EXPECT_STREQ(refusal.szField, kMovementFieldDate) << date;
    EXPECT_EQ(Snapshot(), before) << date;
  }
  // The page names the item by its key; a written-off sale adds no customer.
  LStockMovementRow byKey = Row("", "Main Warehouse", "1", "$9.00");
  std::snprintf(byKey.szItemKey, sizeof byKey.szItemKey, "%s", widget.c_str());
  LRefusal refusal;
  ASSERT_TRUE(Sell(profile.get(), {byKey}, "Walk-in", true, "2026-03-07", "", &refusal, kSellPageRules))
      << refusal.szMessage;
  EXPECT_TRUE(ListFolder(folder + "/Customers").empty());
  EXPECT_EQ(Field(widget, "LocationsAndQuantities"), "\"1/4.00/1.00/10.00\",");
}

TEST_F(LStockMovementsTest, WrittenOffRowsIgnoreTheirPrice) {
  LRefusal refusal;
  const LStockMovementRow rows[] = {Row("W1", "Main Warehouse", "1", "-5")};
  EXPECT_TRUE(Sell(profile.get(), {std::begin(rows), std::end(rows)}, "", true, "2026-03-08", "", &refusal))
      << refusal.szMessage;
}

TEST_F(LStockMovementsTest, ReceiptAddsSupplierOnceAndWritesTheLine) {
  LRecord acme;
  acme.BindNew(profile->TablePath(kTableSuppliers));
  acme.SetString("Name", "acme");
  ASSERT_TRUE(acme.Save());
  const std::string acmeKey = acme.Key();
  acme.Release();

  const LStockMovementRow rows[] = {Row("W1", "Store", "3", "$1.25"), Row("B2", "Main Warehouse", "0", "$1.00")};
  LRefusal refusal;
  ASSERT_TRUE(ReceiveStock(profile.get(), rows, 2, "  Acme ", "2026-03-09", "delivery", &refusal)) << refusal.szMessage;
  EXPECT_EQ(ItemFile(widget),
            "Name=W1&Description=Widget&Price=250&Value=100&Quantity=8.000000&LocationsAndQuantities=%221%2F5.00%2F1."
            "00%2F10.00%22%2C%222%2F3.00%2F0.00%2F0.00%22%2C");
  // The zero row is left out: one line.
  EXPECT_EQ(DayFile("ReceiveHistory", "2026-03-09"),
            "\"3\",\"" + widget + "\",\"$1.25\",\"Store\",\"Acme\",\"\",\"$3.75\",\"delivery\"\r\n");
  EXPECT_EQ(ListFolder(folder + "/Suppliers").size(), 1u);
  // The stored supplier takes the typed letter case.
  EXPECT_EQ(KTest::ReadFile(folder + "/Suppliers/" + acmeKey + ".dat"), "Name=Acme");

  // A new supplier name gets its record.
  ASSERT_TRUE(ReceiveStock(profile.get(), rows, 1, "Bolts Ltd", "2026-03-09", "", &refusal));
  EXPECT_EQ(ListFolder(folder + "/Suppliers").size(), 2u);
}

TEST_F(LStockMovementsTest, ReceiptRefusalsChangeNothing) {
  struct Case {
    const char* label;
    std::vector<LStockMovementRow> rows;
    const char* supplier;
    const char* message;
  };
  const Case cases[] = {
      {"no supplier", {Row("W1", "Store", "1", "$1.00")}, "  ", "Please enter supplier name."},
      {"no rows", {}, "Acme", "There are no items in your list."},
      {"unknown item", {Row("NOPE", "Store", "1", "$1.00")}, "Acme", "There are blank items in your list."},
      {"unknown location", {Row("W1", "Attic", "1", "$1.00")}, "Acme", "There are blank locations in your list."},
      {"negative quantity", {Row("W1", "Store", "-2", "$1.00")}, "Acme", "The quantity cannot be negative."},
      {"letters for a quantity",
       {Row("W1", "Store", "x", "$1.00")},
       "Acme",
       "The entered value \"x\" is not valid number."},
      {"negative cost", {Row("W1", "Store", "1", "-$1.00")}, "Acme", "Cost must be positive."},
      {"cost of 10^13", {Row("W1", "Store", "1", "$100,000,000,000.00")}, "Acme", "Cost is invalid."},
      // Texts that are no quantity or amount of the business, and quantities a
      // stock row cannot hold, are refused rather than read as other numbers.
      {"quantity of 10^20",
       {Row("W1", "Store", "100000000000000000000", "$1.00")},
       "Acme",
       "The entered value \"100000000000000000000\" is too large."},
      {"quantity of 10^13",
       {Row("W1", "Store", "10000000000000", "$1.00")},
       "Acme",
       "The entered value \"10000000000000\" is too large."},
      {"decimal comma in a point business",
       {Row("W1", "Store", "12,50", "$1.00")},
       "Acme",
       "The entered value \"12,50\" is not valid number."},
      {"two decimal points",
       {Row("W1", "Store", "12.5.3", "$1.00")},
       "Acme",
       "The entered value \"12.5.3\" is not valid number."},
      {"hexadecimal", {Row("W1", "Store", "0x10", "$1.00")}, "Acme", "The entered value \"0x10\" is not valid number."},
      {"cost with a letter O", {Row("W1", "Store", "1", "1O.00")}, "Acme", "The entered value \"1O.00\" is not valid."},
      {"cost with a decimal comma",
       {Row("W1", "Store", "1", "12,50")},
       "Acme",
       "The entered value \"12,50\" is not valid."},
      {"later row refused",
       {Row("W1", "Store", "1", "$1.00"), Row("B2", "Store", "-1", "$1.00")},
       "Acme",
       "The quantity cannot be negative."},
  };
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    LRefusal refusal;
    EXPECT_FALSE(ReceiveStock(profile.get(), c.rows.data(), static_cast<i32>(c.rows.size()), c.supplier, "2026-03-10",
                              "", &refusal))
        << c.label;
    EXPECT_STREQ(refusal.szMessage, c.message) << c.label;
    EXPECT_EQ(Snapshot(), before) << c.label;
  }
}

TEST_F(LStockMovementsTest, ReturnTakesStockAndWritesNegativeReceipt) {
  const LStockMovementRow rows[] = {Row("B2", "Store", "2", "$0.50")};
  LRefusal refusal;
  ASSERT_TRUE(ReturnStock(profile.get(), rows, 1, "New Supplier", "2026-03-11", "Return to Supplier", &refusal))
      << refusal.szMessage;
  EXPECT_EQ(ItemFile(bolt),
            "Name=B2&Description=Bolt&Quantity=18.000000&LocationsAndQuantities=%221%2F12.00%2F0.00%2F0.00%22%2C%222%"
            "2F6.00%2F0.00%2F0.00%22%2C");
  EXPECT_EQ(DayFile("ReceiveHistory", "2026-03-11"),
            "\"-2\",\"" + bolt + "\",\"$0.50\",\"Store\",\"New Supplier\",\"\",\"-$1.00\",\"Return to Supplier\"\r\n");
  // A return names its supplier only in the history.
  EXPECT_TRUE(ListFolder(folder + "/Suppliers").empty());
}

TEST_F(LStockMovementsTest, ReturnRefusalsChangeNothing) {
  struct Case {
    const char* label;
    std::vector<LStockMovementRow> rows;
    const char* message;
  };
  const Case cases[] = {
      {"blank item", {Row("", "Store", "1", "$1.00")}, "There are blank items in your list."},
      {"blank location", {Row("B2", "", "1", "$1.00")}, "There are blank locations in your list."},
      {"zero quantity", {Row("B2", "Store", "0", "$1.00")}, "There are invalid quantity values in your list."},
      {"unknown item", {Row("NOPE", "Store", "1", "$1.00")}, "There is an invalid stock quantity value in your list."},
      {"unknown location",
       {Row("B2", "Attic", "1", "$1.00")},
       "There is an invalid stock quantity value in your list."},
      {"built item",
       {Row("K3", "Main Warehouse", "1", "$1.00")},
       "There is an invalid stock quantity value in your list."},
      {"beyond stock", {Row("B2", "Store", "9", "$1.00")}, "Return quantity should not exceed stock quantity"},
      {"negative cost", {Row("B2", "Store", "1", "-1")}, "Cost must be positive."},
      {"cost of 10^13", {Row("B2", "Store", "1", "100000000000")}, "Cost is invalid."},
      {"letters for a cost", {Row("B2", "Store", "1", "abc")}, "The entered value \"abc\" is not valid."},
      {"cost without digits",
       {Row("B2", "Store", "1", "$")},
       "Enter a proper cost currency value. For description only (non charge items) enter 0."},
  };
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    LRefusal refusal;
    EXPECT_FALSE(
        ReturnStock(profile.get(), c.rows.data(), static_cast<i32>(c.rows.size()), "Acme", "2026-03-12", "", &refusal))
        << c.label;
    EXPECT_STREQ(refusal.szMessage, c.message) << c.label;
    EXPECT_EQ(Snapshot(), before) << c.label;
  }
  LRefusal refusal;
  const LStockMovementRow row[] = {Row("B2", "Store", "1", "$1.00")};
  EXPECT_FALSE(ReturnStock(profile.get(), row, 1, "", "2026-03-12", "", &refusal));
  EXPECT_STREQ(refusal.szMessage, "Please enter supplier name.");
  EXPECT_TRUE(refusal.IsField(kMovementFieldPartner));
}

// Two processes race 1,000 sales each for 1,500 in stock: every sale either
// counts or is refused, and the stock never goes below zero.
TEST_F(LStockMovementsTest, TwoProcessesSellingBeyondTheStockNeverOversell) {
  constexpr int kSales = 1000;
  ASSERT_TRUE(LRecordTable::Update(profile->pItems->Path(), widget.c_str(), false, [](LRecord* pRecord) {
    pRecord->SetString("LocationsAndQuantities", "\"1/1500.00/0.00/0.00\",");
    return true;
  }));
  LUniqueFd answerRead[2], answerWrite[2];
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    ASSERT_TRUE(LMakePipe(&answerRead[c], &answerWrite[c], O_CLOEXEC));
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      LProfile own(folder.c_str());
      int sold = 0;
      bool bOnlyStockRefusals = true;
      const std::vector<LStockMovementRow> rows = {Row("W1", "Main Warehouse", "1", "$2.50")};
      for (int i = 0; i < kSales; ++i) {
        LRefusal refusal;
        if (Sell(&own, rows, "Newcomer", false, "2026-04-01", "", &refusal)) {
          ++sold;
        } else if (std::strcmp(refusal.szMessage, "Not enough items in stock.") != 0) {
          bOnlyStockRefusals = false;
        }
      }
      const int answer = bOnlyStockRefusals ? sold : -1;
      _exit(write(answerWrite[c].Get(), &answer, sizeof answer) == sizeof answer ? 0 : 1);
    }
    answerWrite[c].Reset();
  }
  int total = 0;
  for (int c = 0; c < 2; ++c) {
    int status = 0;
    ASSERT_EQ(waitpid(children[c], &status, 0), children[c]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int sold = -1;
    EXPECT_EQ(read(answerRead[c].Get(), &sold, sizeof sold), static_cast<ssize_t>(sizeof sold));
    EXPECT_GE(sold, 0) << "a sale was refused for another reason than the stock";
    total += sold;
  }
  EXPECT_EQ(total, 1500);
  EXPECT_EQ(Field(widget, "LocationsAndQuantities"), "\"1/0.00/0.00/0.00\",");
  const std::string lines = DayFile("Sellhistory", "2026-04-01");
  size_t count = 0;
  for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at + 2)) ++count;
  EXPECT_EQ(count, 1500u);
  EXPECT_EQ(ListFolder(folder + "/Customers"), std::vector<std::string>{"Newcomer.dat"});
  EXPECT_EQ(KTest::ReadFile(folder + "/Customers/Newcomer.dat"), kEmptyContactRecord);
}

// A stock row near what the record holds exactly: a receipt that would take
// it to 10^13 or beyond is refused and writes no supplier or history line,
// where before the line was written while the stored stock no longer
// changed; the stock change itself refuses it on every other road.
TEST_F(LStockMovementsTest, ReceiptBeyondWhatTheRowHoldsIsRefusedWithoutHistory) {
  ASSERT_TRUE(LRecordTable::Update(profile->pItems->Path(), widget.c_str(), false, [](LRecord* pRecord) {
    pRecord->SetString("LocationsAndQuantities", "\"1/9999999999999.00/0.00/0.00\",");
    pRecord->SetString("Quantity", "9999999999999.000000");
    return true;
  }));
  const std::string before = Snapshot();
  LRefusal refusal;
  const LStockMovementRow rows[] = {Row("W1", "Main Warehouse", "1", "$1.00")};
  EXPECT_FALSE(ReceiveStock(profile.get(), rows, 1, "Acme", "2026-03-10", "", &refusal));
  EXPECT_STREQ(refusal.szMessage, "The entered value \"1\" is too large.");
  EXPECT_EQ(Snapshot(), before) << "no supplier, stock or history line";
  EXPECT_EQ(DayFile("ReceiveHistory", "2026-03-10"), "");
  LRecord item;
  ASSERT_TRUE(item.Open(profile->pItems->Path(), widget.c_str()));
  EXPECT_FALSE(ChangeItemStock(profile.get(), &item, "Main Warehouse", false, 1));
  EXPECT_TRUE(ChangeItemStock(profile.get(), &item, "Main Warehouse", false, -1));
  EXPECT_EQ(Field(widget, "LocationsAndQuantities"), "\"1/9999999999998.00/0.00/0.00\",");
}

// Receive Stock of two rows from a new supplier while the second row's item
// file is held locked by another program reading it, past the lock wait: the
// rows check (loads go on), the write cannot be made, the receipt is refused
// naming that row and its item as in use, and neither the first row's stock,
// a history line nor the supplier is written.
TEST_F(LStockMovementsTest, AReceiptWhoseItemStaysLockedIsRefusedAndWritesNothing) {
  const std::string before = Snapshot();
  const u32 wait = LRecordTable::LockWaitMs();
  LRecordTable::SetLockWaitMsForTesting(300);
  {
    const LUniqueFd held(open((folder + "/Items/" + bolt + ".dat").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(held);
    ASSERT_EQ(flock(held.Get(), LOCK_SH), 0);  // read by another program: loads go on, writes wait
    const LStockMovementRow rows[] = {Row("W1", "Main Warehouse", "2", "$1.00"), Row("B2", "Store", "3", "$0.10")};
    LRefusal refusal;
    EXPECT_FALSE(ReceiveStock(profile.get(), rows, 2, "Newco", "2026-03-11", "", &refusal));
    EXPECT_STREQ(refusal.szMessage,
                 "The item B2 is in use elsewhere and could not be changed. Nothing was saved; please try again.");
    EXPECT_EQ(refusal.iRow, 1);
  }
  LRecordTable::SetLockWaitMsForTesting(wait);
  EXPECT_EQ(Snapshot(), before) << "no supplier, stock or history line";
  EXPECT_EQ(DayFile("ReceiveHistory", "2026-03-11"), "");
  EXPECT_EQ(KTest::SnapshotTables(folder, {"StockJournal"}), "");
  // With the file free again the same receipt is made whole.
  const LStockMovementRow rows[] = {Row("W1", "Main Warehouse", "2", "$1.00"), Row("B2", "Store", "3", "$0.10")};
  LRefusal refusal;
  ASSERT_TRUE(ReceiveStock(profile.get(), rows, 2, "Newco", "2026-03-11", "", &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(widget, "LocationsAndQuantities"), "\"1/7.00/1.00/10.00\",");
  EXPECT_EQ(Field(bolt, "LocationsAndQuantities"), "\"1/12.00/0.00/0.00\",\"2/11.00/0.00/0.00\",");
  EXPECT_EQ(DayFile("ReceiveHistory", "2026-03-11"),
            "\"2\",\"" + widget + "\",\"$1.00\",\"Main Warehouse\",\"Newco\",\"\",\"$2.00\",\"\"\r\n\"3\",\"" + bolt +
                "\",\"$0.10\",\"Store\",\"Newco\",\"\",\"$0.30\",\"\"\r\n");
}

// A receipt of a quantity that the stock row would hold as 0.00 receives
// nothing and writes no line "0.00".
TEST_F(LStockMovementsTest, AReceiptThatRoundsToNothingIsRefused) {
  const std::string before = Snapshot();
  const LStockMovementRow rows[] = {Row("W1", "Main Warehouse", "0.001", "$1.00")};
  LRefusal refusal;
  EXPECT_FALSE(ReceiveStock(profile.get(), rows, 1, "Newco", "2026-03-11", "", &refusal));
  EXPECT_STREQ(refusal.szMessage, "The entered value \"0.001\" is too small.");
  EXPECT_EQ(Snapshot(), before);
}

// A sale, a receipt and a return of a quantity finer than the stock rows
// keep move the rows and write the history line by the same rounded amount,
// so rows, total and line agree; one that rounds to nothing is refused with
// the operation's own message before anything is written.
TEST_F(LStockMovementsTest, FinerQuantitiesMoveAndWriteTheSameRoundedAmount) {
  struct Case {
    const char* label;
    Movement movement;
    const char* quantity;
    const char* rows;     // the bolt's rows afterwards; nullptr: refused
    const char* total;    // its `Quantity`
    const char* line;     // the day file's line (the key follows), or the refusal
    const char* history;  // the day file's folder
  };
  const Case cases[] = {
      {"sale", Movement::kSale, "2.3333", "\"1/12.00/0.00/0.00\",\"2/5.67/0.00/0.00\",", "17.670000", "\"2.33\",\"",
       "Sellhistory"},
      {"receipt", Movement::kReceipt, "2.3333", "\"1/12.00/0.00/0.00\",\"2/10.33/0.00/0.00\",", "22.330000",
       "\"2.33\",\"", "ReceiveHistory"},
      {"return", Movement::kReturn, "2.3333", "\"1/12.00/0.00/0.00\",\"2/5.67/0.00/0.00\",", "17.670000",
       "\"-2.33\",\"", "ReceiveHistory"},
      {"sale", Movement::kSale, "0.001", nullptr, nullptr, "Please enter a positive quantity.", nullptr},
      {"receipt", Movement::kReceipt, "0.001", nullptr, nullptr, "The entered value \"0.001\" is too small.", nullptr},
      {"return", Movement::kReturn, "0.001", nullptr, nullptr, "There are invalid quantity values in your list.",
       nullptr},
  };
  const std::string start = ItemFile(bolt);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " of " + c.quantity);
    const std::string before = Snapshot();
    LRefusal refusal;
    const bool bDone = Move(c.movement, c.quantity, &refusal);
    if (c.rows == nullptr) {
      EXPECT_FALSE(bDone);
      EXPECT_STREQ(refusal.szMessage, c.line);
      EXPECT_EQ(Snapshot(), before);
      continue;
    }
    ASSERT_TRUE(bDone) << refusal.szMessage;
    EXPECT_EQ(Field(bolt, "LocationsAndQuantities"), c.rows);
    EXPECT_EQ(Field(bolt, "Quantity"), c.total);
    EXPECT_EQ(DayFile(c.history, "2026-03-14").rfind(c.line + bolt + "\",", 0), 0u) << DayFile(c.history, "2026-03-14");
    ResetBolt();
    ASSERT_EQ(ItemFile(bolt), start);
    ASSERT_EQ(std::remove((folder + "/" + c.history + "/2026-03-14.csv").c_str()), 0);
  }
}

// A business that writes "1 234,5" (its thousands mark a blank): a quantity
// typed with a point or with its comma moves two and a half, never 25, on
// each movement, as every quantity box reads it.
TEST_F(LStockMovementsTest, AQuantityTypedWithAPointOrACommaMovesWhatItSays) {
  UseNumberMarks(",", " ");
  struct Case {
    Movement movement;
    const char* quantity;
    const char* storeRow;  // the bolt's row at the store afterwards (8 before)
    const char* total;     // its `Quantity` (20 before)
  };
  const Case cases[] = {
      {Movement::kSale, "2.5", "2/5.50/0.00/0.00", "17.500000"},
      {Movement::kSale, "2,5", "2/5.50/0.00/0.00", "17.500000"},
      {Movement::kReceipt, "2.5", "2/10.50/0.00/0.00", "22.500000"},
      {Movement::kReceipt, "2,5", "2/10.50/0.00/0.00", "22.500000"},
      {Movement::kReturn, "2.5", "2/5.50/0.00/0.00", "17.500000"},
      {Movement::kReturn, "2,5", "2/5.50/0.00/0.00", "17.500000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.movement)) + " of " + c.quantity);
    LRefusal refusal;
    EXPECT_TRUE(Move(c.movement, c.quantity, &refusal)) << refusal.szMessage;
    EXPECT_EQ(Field(bolt, "LocationsAndQuantities"), "\"1/12.00/0.00/0.00\",\"" + std::string(c.storeRow) + "\",");
    EXPECT_EQ(Field(bolt, "Quantity"), c.total);
    ResetBolt();
  }
}

TEST_F(LStockMovementsTest, CellCommitNormalisesOrRefuses) {
  char text[kLTextSize] = " 1,234.5 ";
  char message[kLTextSize] = {};
  ASSERT_TRUE(CommitMovementCell(profile.get(), LMovementCell::kQuantity, false, text, message)) << message;
  EXPECT_STREQ(text, "1,234.5");
  std::snprintf(text, sizeof text, "%s", "3.5");
  ASSERT_TRUE(CommitMovementCell(profile.get(), LMovementCell::kAmount, false, text, message)) << message;
  EXPECT_STREQ(text, "$3.50");
  ASSERT_TRUE(CommitMovementCell(profile.get(), LMovementCell::kAmount, true, text, message)) << message;
  EXPECT_STREQ(text, "$0.00");
  // A quantity is shown as the stock rows will move it (two decimals here);
  // one that rounds to nothing keeps its digits for the row's check to refuse.
  std::snprintf(text, sizeof text, "%s", "2.3333");
  ASSERT_TRUE(CommitMovementCell(profile.get(), LMovementCell::kQuantity, false, text, message)) << message;
  EXPECT_STREQ(text, "2.33");
  std::snprintf(text, sizeof text, "%s", "0.001");
  ASSERT_TRUE(CommitMovementCell(profile.get(), LMovementCell::kQuantity, false, text, message)) << message;
  EXPECT_STREQ(text, "0.001");
  std::snprintf(text, sizeof text, "%s", "12a");
  EXPECT_FALSE(CommitMovementCell(profile.get(), LMovementCell::kQuantity, false, text, message));
  EXPECT_STREQ(message, "The entered value \"12a\" is not valid number.");
}

TEST_F(LStockMovementsTest, ReturnCellCheckRefusesNegativesAndTooLargeCosts) {
  struct Case {
    LMovementCell cell;
    const char* text;
    const char* message;  // "" when accepted
  };
  const Case cases[] = {
      {LMovementCell::kQuantity, "0", ""},
      {LMovementCell::kQuantity, "2.5", ""},
      {LMovementCell::kQuantity, "-1", "Qty must be positive."},
      {LMovementCell::kAmount, "$0.00", ""},
      {LMovementCell::kAmount, "$-0.01", "Cost must be positive."},
      {LMovementCell::kAmount, "$99,999,999,999.99", ""},
      {LMovementCell::kAmount, "$100,000,000,000.00", "Cost is too high."},
  };
  for (const Case& c : cases) {
    char message[kLTextSize] = {};
    EXPECT_EQ(CheckReturnCell(profile.get(), c.cell, c.text, message), c.message[0] == 0) << c.text;
    EXPECT_STREQ(message, c.message) << c.text;
  }
}

}  // namespace
