// Stock changes: rows, totals and warning flag written under the item's lock,
// built items all-or-nothing, receipts with their history line, whole files
// after a workflow, and two processes selling the same item at once.

#include "inventory/LStockChange.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/LFileSystem.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemRows.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

// Runs stock changes and receipts on a test business and compares the stored fields, item files
// and history day files with exact expected text. A test adds items through the fixture, then
// calls Change, which loads the record and hands it to ChangeItemStock; receipts go through
// ReceiveItemStock, which changes the stock and writes the history line itself. Refusals are
// mostly checked by comparing the whole item file before and after, so a partial write shows up.
// The last test leaves the single process: two forked children change one item at the same time,
// and the parent then adds up stock and lines.
class LStockChangeTest : public StockFixture {
 protected:
  // Changes the stock of the item of key through a freshly loaded record.
  bool Change(const std::string& key, const char* location, bool allowNegative, double delta) {
    LRecord item;
    // A record that does not open gives false just as a refused change does, so a test that
    // expects false needs a valid key to prove a refusal.
    if (!item.Open(profile->pItems->Path(), key.c_str())) return false;
    return ChangeItemStock(profile.get(), &item, location, allowNegative, delta);
  }
};

TEST_F(LStockChangeTest, DecreaseBeyondStockNeedsNegativeAllowed) {
  // A row holds the location's key, then its quantity, with further numbers after it:
  // "1/5.00/0.00/0.00" is 5 pieces at location 1, the Main Warehouse. Quantity is the item's
  // total, kept with six decimals.
  const std::string key =
      AddItem({{"Name", "I"}, {"Quantity", "5.000000"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  const std::string before = ItemFile(key);
  // 5 - 7 would leave -2, so without permission for negative stock the change is refused and the
  // file stays the same byte for byte. The same change with permission then writes -2 into both
  // row and total.
  EXPECT_FALSE(Change(key, "Main Warehouse", false, -7));
  EXPECT_EQ(ItemFile(key), before);
  EXPECT_TRUE(Change(key, "Main Warehouse", true, -7));
  EXPECT_EQ(Field(key, "LocationsAndQuantities"), "\"1/-2.00/0.00/0.00\",");
  EXPECT_EQ(Field(key, "Quantity"), "-2.000000");
}

TEST_F(LStockChangeTest, RowsAreFoundAddedOrRefused) {
  AddLocation("Store");  // key 2
  struct Case {
    const char* label;
    const char* location;
    bool allowNegative;
    double delta;
    bool result;
    const char* rows;  // after the change; null: unchanged file
  };
  // Each case starts from 5.00 at location 1 and no row for Store. 1.0033 lies 0.0033 away from
  // two decimals and is refused, while 2.33 - 5.0 misses -2.67 only by floating-point error and
  // must pass, giving 5 - 2.67 = 2.33. The check for finer decimals therefore needs a tolerance
  // between those two sizes.
  const Case cases[] = {
      {"exact name", "Main Warehouse", false, -1, true, "\"1/4.00/0.00/0.00\","},
      // Other letter case names the same location: its row changes, no second row appears.
      {"name in other case", "main warehouse", false, 2, true, "\"1/7.00/0.00/0.00\","},
      {"new row", "Store", false, 3, true, "\"1/5.00/0.00/0.00\",\"2/3.00/0.00/0.00\","},
      {"decrease without a row", "Store", false, -1, false, nullptr},
      {"decrease without a row allowed", "Store", true, -1, true, "\"1/5.00/0.00/0.00\",\"2/-1.00/0.00/0.00\","},
      {"unknown location", "Nowhere", true, 1, false, nullptr},
      {"empty location", "", true, 1, false, nullptr},
      {"not a number", "Main Warehouse", true, std::numeric_limits<double>::quiet_NaN(), false, nullptr},
      {"infinite", "Main Warehouse", true, std::numeric_limits<double>::infinity(), false, nullptr},
      // A change is rounded where its number is read; one that still has
      // finer decimals than the rows keep is refused, not rounded here.
      {"finer than the rows", "Main Warehouse", true, 1.0033, false, nullptr},
      {"rounds to nothing", "Main Warehouse", true, 0.001, false, nullptr},
      {"rounded", "Main Warehouse", true, -2.33, true, "\"1/2.67/0.00/0.00\","},
      // The binary noise of a difference of rounded numbers is no decimal of its own.
      {"difference of rounded numbers", "Main Warehouse", true, 2.33 - 5.0, true, "\"1/2.33/0.00/0.00\","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new item for each case keeps the stock left by one case from reaching the next.
    const std::string key = AddItem({{"Name", c.label}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
    const std::string before = ItemFile(key);
    EXPECT_EQ(Change(key, c.location, c.allowNegative, c.delta), c.result);
    if (c.rows) {
      EXPECT_EQ(Field(key, "LocationsAndQuantities"), c.rows);
    } else {
      // The whole file is compared, not just the rows, so a refused change that touched another
      // field would fail here too.
      EXPECT_EQ(ItemFile(key), before);
    }
  }
}

// A built item's parts move by their share rounded as their rows hold it,
// so each part's rows and total say the same.
TEST_F(LStockChangeTest, PartsMoveByTheirShareAsTheirRowsHoldIt) {
  const std::string part =
      AddItem({{"Name", "P"}, {"Quantity", "5.000000"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  // One kit takes 0.333 of P, which is rounded to 0.33 before it is applied: 5 - 0.33 = 4.67.
  // Subtracting the unrounded share from the total would give 4.667000 there, and row and total
  // would disagree.
  const std::string kit = AddItem({{"Name", "K"}, {"BillOfMaterials", "\"P/0.333\","}});
  ASSERT_TRUE(Change(kit, "Main Warehouse", false, -1));
  EXPECT_EQ(Field(part, "LocationsAndQuantities"), "\"1/4.67/0.00/0.00\",");
  EXPECT_EQ(Field(part, "Quantity"), "4.670000");
}

TEST_F(LStockChangeTest, WarningFlagOnlyWhenWarningsAreWanted) {
  // The second number of the row, 3.00, is the warning level. Both items have the same row and
  // differ in CheckWaringEmail, so only that field can explain a different outcome.
  const std::string wanted =
      AddItem({{"Name", "W"}, {"CheckWaringEmail", "1"}, {"LocationsAndQuantities", "\"1/5.00/3.00/10.00\","}});
  const std::string unwanted = AddItem({{"Name", "U"}, {"LocationsAndQuantities", "\"1/5.00/3.00/10.00\","}});
  EXPECT_TRUE(Change(wanted, "Main Warehouse", false, -1));
  EXPECT_EQ(Field(wanted, "SendWaringEmail"), "");  // 4 is above the warning level
  // 4 - 1 = 3 equals the warning level, which already sets the flag; stock need not fall below it.
  EXPECT_TRUE(Change(wanted, "Main Warehouse", false, -1));
  EXPECT_EQ(Field(wanted, "SendWaringEmail"), "1");
  // 5 - 2 = 3 reaches the same level in one step, but without CheckWaringEmail the flag stays
  // empty.
  EXPECT_TRUE(Change(unwanted, "Main Warehouse", false, -2));
  EXPECT_EQ(Field(unwanted, "SendWaringEmail"), "");
}

TEST_F(LStockChangeTest, RowsAreRewrittenWithTheBusinessDecimalsTotalKeepsTheRest) {
  const std::string key = AddItem({{"Name", "D"}, {"LocationsAndQuantities", "\"1/1.234/0/0\","}});
  // A change of exactly 0 is accepted, unlike 0.001, and still rewrites the item. The row comes
  // out as 1.23, while the total, which the item did not have before, is taken from the row as
  // read, 1.234.
  EXPECT_TRUE(Change(key, "Main Warehouse", false, 0));
  EXPECT_EQ(Field(key, "LocationsAndQuantities"), "\"1/1.23/0.00/0.00\",");
  EXPECT_EQ(Field(key, "Quantity"), "1.234000");
}

TEST_F(LStockChangeTest, CallerRecordKeepsItsEditsAndSeesTheNewStock) {
  const std::string key = AddItem({{"Name", "C"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  LRecord item;
  ASSERT_TRUE(item.Open(profile->pItems->Path(), key.c_str()));
  // This edit is not saved when the stock changes. ChangeItemStock must store it together with the
  // new stock and leave the caller's record clean, with the new total of 5 - 2 = 3 readable
  // without opening it again.
  item.SetString("Description", "edited");
  ASSERT_TRUE(ChangeItemStock(profile.get(), &item, "Main Warehouse", false, -2));
  EXPECT_FALSE(item.IsDirty());
  EXPECT_DOUBLE_EQ(item.GetDouble("Quantity"), 3);
  EXPECT_EQ(Field(key, "Description"), "edited");
}

TEST_F(LStockChangeTest, ItemDeletedAfterLoadingIsNotRecreated) {
  const std::string key = AddItem({{"Name", "G"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  LRecord item;
  ASSERT_TRUE(item.Open(profile->pItems->Path(), key.c_str()));
  // The loaded record still holds all fields of the deleted item, so simply saving it would bring
  // the item back. The change must fail and the key must stay absent.
  ASSERT_TRUE(LRecordTable::Delete(profile->pItems->Path(), key.c_str()));
  EXPECT_FALSE(ChangeItemStock(profile.get(), &item, "Main Warehouse", false, -1));
  EXPECT_FALSE(LRecordTable::Exists(profile->pItems->Path(), key.c_str()));
}

TEST_F(LStockChangeTest, BuiltItemTakesEveryPartOrNone) {
  const std::string a =
      AddItem({{"Name", "A"}, {"Quantity", "10.000000"}, {"LocationsAndQuantities", "\"1/10.00/0.00/0.00\","}});
  const std::string b =
      AddItem({{"Name", "B"}, {"Quantity", "5.000000"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  const std::string kit = AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"A/1\",\"B/3\","}});
  const std::string aBefore = ItemFile(a);
  const std::string bBefore = ItemFile(b);
  const std::string kitBefore = ItemFile(kit);

  // A has enough stock and comes first in the list, so its unchanged file shows that a shortage of
  // a later part leaves the earlier ones as they were.
  EXPECT_FALSE(Change(kit, "Main Warehouse", false, -2));  // B would need 6
  EXPECT_EQ(ItemFile(a), aBefore);
  EXPECT_EQ(ItemFile(b), bBefore);

  // One kit takes 1 of A and 3 of B: 10 - 1 = 9 and 5 - 3 = 2. The kit's own file does not change,
  // since the stock moves in its parts.
  EXPECT_TRUE(Change(kit, "Main Warehouse", false, -1));
  EXPECT_EQ(Field(a, "Quantity"), "9.000000");
  EXPECT_EQ(Field(b, "Quantity"), "2.000000");
  EXPECT_EQ(ItemFile(kit), kitBefore);

  // GONE names no item. A is listed before it and must still keep its 9.
  const std::string missingPart = AddItem({{"Name", "KIT2"}, {"BillOfMaterials", "\"A/1\",\"GONE/1\","}});
  EXPECT_FALSE(Change(missingPart, "Main Warehouse", false, -1));
  EXPECT_EQ(Field(a, "Quantity"), "9.000000");
}

TEST_F(LStockChangeTest, BillOfMaterialsThatContainsItselfFails) {
  const std::string loop = AddItem({{"Name", "LOOP"}, {"BillOfMaterials", "\"LOOP/1\","}});
  // An increase with negative stock allowed cannot fail for lack of stock, so the refusal comes
  // from the item being its own part.
  EXPECT_FALSE(Change(loop, "Main Warehouse", true, 1));
}

TEST_F(LStockChangeTest, ReceivingABuiltItemRaisesItsPartsAndWritesOneLineForIt) {
  const std::string a = AddItem({{"Name", "A"}, {"LocationsAndQuantities", "\"1/1.00/0.00/0.00\","}});
  const std::string kit = AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"A/2\","}});
  // Three kits of two A each raise A by 6, from 1 to 7. The price 150 with 2 digits is $1.50, and
  // 3 times that gives the $4.50 in the line, which names the kit and not its part.
  ASSERT_TRUE(ReceiveItemStock(profile.get(), "Acme", kit.c_str(), "Main Warehouse", 150, 2, "2026-03-01", "", "", 3));
  EXPECT_EQ(Field(a, "LocationsAndQuantities"), "\"1/7.00/0.00/0.00\",");
  EXPECT_EQ(DayFile("ReceiveHistory", "2026-03-01"),
            "\"3\",\"" + kit + "\",\"$1.50\",\"Main Warehouse\",\"Acme\",\"\",\"$4.50\",\"\"\r\n");
}

TEST_F(LStockChangeTest, ReceiptOfUnknownItemOrLocationWritesNothing) {
  const std::string key = AddItem({{"Name", "R"}, {"LocationsAndQuantities", "\"1/1.00/0.00/0.00\","}});
  const std::string before = ItemFile(key);
  EXPECT_FALSE(ReceiveItemStock(profile.get(), "S", "999", "Main Warehouse", 1, 2, "2026-03-01", "", "", 1));
  EXPECT_FALSE(ReceiveItemStock(profile.get(), "S", key.c_str(), "Nowhere", 1, 2, "2026-03-01", "", "", 1));
  EXPECT_FALSE(ReceiveItemStock(profile.get(), "S", key.c_str(), "Main Warehouse", 1, 2, "2026-03-01", "", "",
                                std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(ItemFile(key), before);
  // A refused receipt must not even create the day file, as well as leaving the item alone.
  EXPECT_FALSE(KTest::FileExists(folder + "/ReceiveHistory/2026-03-01.csv"));
  // An item code stands for the item; the line names its key.
  EXPECT_TRUE(ReceiveItemStock(profile.get(), "S", "R", "Main Warehouse", 100, 2, "2026-03-01", "", "", 1));
  EXPECT_EQ(DayFile("ReceiveHistory", "2026-03-01"),
            "\"1\",\"" + key + "\",\"$1.00\",\"Main Warehouse\",\"S\",\"\",\"$1.00\",\"\"\r\n");
}

// A sale to a customer, a write-off, a receipt against an order and a return,
// each as the stock windows make them; then the whole item file and day files.
TEST_F(LStockChangeTest, WorkflowLeavesExactFiles) {
  const std::string key = AddItem({{"Name", "W1"},
                                   {"Price", "1999"},
                                   {"ValueDigits", "2"},
                                   {"Value", "1000"},
                                   {"CostDigits", "2"},
                                   {"Quantity", "10.000000"},
                                   {"LocationsAndQuantities", "\"1/10.00/2.00/20.00\","}});
  const char* day = "2026-12-14";
  // Here the change and its history line are two separate calls, whereas ReceiveItemStock below
  // does both in one.
  ASSERT_TRUE(Change(key, "Main Warehouse", false, -2.5));
  // Covers the text rules of a line: quotes are doubled, and the carriage return and line feed
  // each become a space, hence the two spaces in "first  sale". The amount 2.5 x 19.99 = 49.975 is
  // written as $49.98.
  ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), key.c_str(), "Main Warehouse", "Ann \"Lee\"", day, "first\r\nsale",
                                     1999, 2, 2.5));
  ASSERT_TRUE(Change(key, "Main Warehouse", false, -1));
  ASSERT_TRUE(
      AppendSalesHistoryLine(profile.get(), key.c_str(), "Main Warehouse", kDamagedLost, day, "broken", 1999, 2, 1));
  ASSERT_TRUE(ReceiveItemStock(profile.get(), "Acme", key.c_str(), "Main Warehouse", 1000, 2, day, "po", "10003", 5));
  // A return is a receipt with a negative quantity: it takes 0.5 from stock and its line carries
  // -$5.00.
  ASSERT_TRUE(ReceiveItemStock(profile.get(), "Acme", key.c_str(), "Main Warehouse", 1000, 2, day, "return", "", -0.5));

  // The stock adds up as 10 - 2.5 - 1 + 5 - 0.5 = 11. Values are percent-encoded, so the row's
  // quotes, slashes and comma appear as %22, %2F and %2C, and the fields keep the order in which
  // they were added.
  EXPECT_EQ(ItemFile(key),
            "Name=W1&Price=1999&ValueDigits=2&Value=1000&CostDigits=2&Quantity=11.000000"
            "&LocationsAndQuantities=%221%2F11.00%2F2.00%2F20.00%22%2C");
  // Whole quantities are written without decimals ("1"), others with two ("2.50").
  EXPECT_EQ(DayFile("Sellhistory", day),
            "\"2.50\",\"" + key +
                "\",\"$19.99\",\"Main Warehouse\",\"Ann \"\"Lee\"\"\",\"$49.98\",\"first  sale\"\r\n"
                "\"1\",\"" +
                key + "\",\"$19.99\",\"Main Warehouse\",\"Damaged/lost\",\"$19.99\",\"broken\"\r\n");
  EXPECT_EQ(DayFile("ReceiveHistory", day),
            "\"5\",\"" + key +
                "\",\"$10.00\",\"Main Warehouse\",\"Acme\",\"10003\",\"$50.00\",\"po\"\r\n"
                "\"-0.50\",\"" +
                key + "\",\"$10.00\",\"Main Warehouse\",\"Acme\",\"\",\"-$5.00\",\"return\"\r\n");
}

// Two processes sell the same item 1,000 times each: every sale counts and
// every history line is there, whole.
TEST_F(LStockChangeTest, TwoProcessesSellingTheSameItemBothCount) {
  constexpr int kSales = 1000;
  // Every stock change flushes the item file to the disk; a memory-backed
  // folder keeps the 2,000 changes quick without changing what is tested.
  KStockTest::MemoryBusiness memory(this);
  const std::string key =
      AddItem({{"Name", "HOT"}, {"Quantity", "5000.000000"}, {"LocationsAndQuantities", "\"1/5000.00/0.00/0.00\","}});
  const char* day = "2026-06-01";
  pid_t children[2];
  // Both children are started before either is waited for, so that their sales can overlap.
  for (pid_t& child : children) {
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each child opens the business for itself instead of using the profile inherited from the
      // parent.
      LProfile own(folder.c_str());
      int failures = 0;
      for (int i = 0; i < kSales; ++i) {
        // The record is loaded again for each sale, and the line is written only if the change
        // succeeded, so each failed step counts as one failure.
        LRecord item;
        if (!item.Open(own.pItems->Path(), key.c_str()) || !ChangeItemStock(&own, &item, "Main Warehouse", false, -1) ||
            !AppendSalesHistoryLine(&own, key.c_str(), "Main Warehouse", "Counter", day, "", 100, 2, 1)) {
          ++failures;
        }
      }
      // Ends the child at once, without running the rest of the test or the fixture's teardown,
      // which belong to the parent.
      _exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // 5000 - 2 x 1000 = 3000; if one process overwrote the other's change, more would be left.
  EXPECT_EQ(Field(key, "LocationsAndQuantities"), "\"1/3000.00/0.00/0.00\",");
  EXPECT_EQ(Field(key, "Quantity"), "3000.000000");
  const std::string lines = DayFile("Sellhistory", day);
  const std::string expected = "\"1\",\"" + key + "\",\"$1.00\",\"Main Warehouse\",\"Counter\",\"$1.00\",\"\"\r\n";
  int count = 0;
  // All lines are identical, so the file is walked in steps of one line's length. A torn, mixed or
  // cut line fails the comparison, and the final count shows that none is missing.
  for (size_t at = 0; at < lines.size(); at += expected.size(), ++count) {
    ASSERT_EQ(lines.compare(at, expected.size(), expected), 0) << "line " << count;
  }
  EXPECT_EQ(count, 2 * kSales);
}

}  // namespace
