// Every road that moves the stock of several rows at once (a transfer sent
// or received, an order received or returned as a whole or row by row, a
// sibling program's change of a built item, a sale of two rows or of a kit), with one row's item record
// held by another program past the lock wait: by a reader (a backup
// program: loads go on, writes wait) or by a writer (nothing reads). The
// road refuses naming the item as in use and writes nothing: no stock row,
// history line, order, transfer or journal file changes. Once the record is
// free the same action goes through once and every total is exact.

#include <functional>
#include <string>
#include <vector>

#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LPeerStockChange.h"
#include "inventory/LRefusal.h"
#include "inventory/LSellStock.h"
#include "inventory/LTransfers.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/LOrderStockMovements.h"
#include "purchasing/tests/PurchasingTestSupport.h"
#include "testsupport/HeldFile.h"

namespace {

constexpr char kDay[] = "2026-03-05";
constexpr char kHammerInUse[] =
    "The item HAMMER is in use elsewhere and could not be changed. Nothing was saved; please try again.";
constexpr char kFlourInUse[] =
    "The item FLOUR is in use elsewhere and could not be changed. Nothing was saved; please try again.";

class HeldItemMovementsTest : public KPurchasingTest::OrderFixture {
 protected:
  void SetUp() override {
    OrderFixture::SetUp();
    savedWait = LRecordTable::LockWaitMs();
    LRecordTable::SetLockWaitMsForTesting(200);
    backStore = AddLocation("Back Store");  // key 2
    hammer =
        AddItem({{"Name", "HAMMER"}, {"Quantity", "5.000000"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
    flour = AddItem({{"Name", "FLOUR"}, {"Quantity", "5.000000"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
    kit = AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"HAMMER/1\",\"FLOUR/1\","}});
    acme = AddSupplier("Acme");
  }
  void TearDown() override {
    LRecordTable::SetLockWaitMsForTesting(savedWait);
    OrderFixture::TearDown();
  }

  // Transfer 10000: HAMMER 2 and FLOUR 1 from Main Warehouse to Back Store.
  void PutTransfer() {
    PutRecord(profile->pTransfers->Path(), "10000",
              {{"ReceiveDate", ""},
               {"Item1Qty", "2.000000"},
               {"Item1ID", "HAMMER"},
               {"Item2Qty", "1.000000"},
               {"Item2ID", "FLOUR"},
               {"ItemCount", "2"},
               {"RequestDate", kDay},
               {"RequestBy", "Ann"},
               {"Status", "Requested"},
               {"Origin", "1"},
               {"Destination", "2"}});
  }
  // Order 10000 from Acme into Main Warehouse: HAMMER 2 at 1.00 and FLOUR 3 at 0.50.
  void PutOrder() {
    PutRecord(profile->pOrders->Path(), "10000",
              {{"Location", "1"},
               {"Supplier", acme.c_str()},
               {"Date", "2026-03-01"},
               {"ItemCount", "2"},
               {"Item1ID", hammer.c_str()},
               {"Item1Qty", "2.000000"},
               {"Item1UnitValue", "100"},
               {"Item1UnitValueDigits", "2"},
               {"Item2ID", flour.c_str()},
               {"Item2Qty", "3.000000"},
               {"Item2UnitValue", "50"},
               {"Item2UnitValueDigits", "2"},
               {"StockReceived", "0"}});
  }
  // The order's rows as the receive (return) dialog's Purchase Order mode loads them.
  std::vector<LStockMovementRow> OrderRows(bool bReturn) {
    LOrderMovementLoad load;
    EXPECT_TRUE(bReturn ? LoadOrderForReturn(profile.get(), "10000", &load)
                        : LoadOrderForReceipt(profile.get(), "10000", &load));
    std::vector<LStockMovementRow> rows;
    for (const LOrderMovementRow& row : load.rows) rows.push_back(row.row);
    return rows;
  }

  std::string Files() {
    return KTest::SnapshotTables(folder, {"Items", "Transfers", "Orders", "Suppliers", "Customers", "Misc",
                                          "Sellhistory", "ReceiveHistory", "StockJournal"});
  }
  std::string DayFile(const char* table) { return KTest::ReadFile(folder + "/" + table + "/" + kDay + ".csv"); }
  std::string ItemPath(const std::string& key) { return folder + "/Items/" + key + ".dat"; }

  u32 savedWait = 0;
  std::string backStore, hammer, flour, kit, acme;
};

// A road: prepare brings the business to the state the action starts from
// (nothing held); act runs the action and answers its refusal ("" when done).
struct Road {
  const char* name;
  std::function<void()> prepare;
  std::function<std::string()> act;
  const char* firstHeld;  // the answer with the first row's item held
  const char* lastHeld;   // and with the last row's
  // After the action went through: each item's stock rows and total, the
  // history lines of the day (receive history, or sell history for a sale),
  // the record the road changes (a field of it).
  const char* hammerRows;
  const char* hammerTotal;
  const char* flourRows;
  const char* flourTotal;
  const char* history;
  const char* recordField;  // "<table>/<field>"
  const char* recordValue;
  bool bSale = false;
};

std::string Answer(bool bDone, const LRefusal& refusal) {
  return bDone ? "" : std::string("refused: ") + refusal.szMessage;
}

std::string ReceiveHammerLine(const std::string& hammer, const char* quantity, const char* total) {
  return std::string("\"") + quantity + "\",\"" + hammer + "\",\"$1.00\",\"Main Warehouse\",\"Acme\",\"10000\",\"" +
         total + "\",\"\"\r\n";
}

TEST_F(HeldItemMovementsTest, ARowWhoseItemIsHeldRefusesTheWholeMovementAndNamesTheItem) {
  const auto send = [this] {
    LRefusal refusal;
    return Answer(SendTransfer(profile.get(), "10000", "Bob", &refusal), refusal);
  };
  const auto receiveTransfer = [this] {
    LRefusal refusal;
    return Answer(ReceiveTransfer(profile.get(), "10000", "Cy", &refusal), refusal);
  };
  const auto receiveOrder = [this] {
    LRefusal refusal;
    return Answer(ReceiveOrder(profile.get(), "10000", kDay, "", &refusal), refusal);
  };
  const auto returnOrder = [this] {
    LRefusal refusal;
    return Answer(ReturnOrderStock(profile.get(), "10000", kDay, "", &refusal), refusal);
  };
  const auto receiveRows = [this] {
    const std::vector<LStockMovementRow> rows = OrderRows(/*bReturn=*/false);
    LRefusal refusal;
    return Answer(ReceiveStockAgainstOrder(profile.get(), "10000", rows.data(), static_cast<i32>(rows.size()), kDay, "",
                                           nullptr, &refusal),
                  refusal);
  };
  const auto returnRows = [this] {
    const std::vector<LStockMovementRow> rows = OrderRows(/*bReturn=*/true);
    LRefusal refusal;
    return Answer(
        ReturnStockAgainstOrder(profile.get(), "10000", rows.data(), static_cast<i32>(rows.size()), kDay, "", &refusal),
        refusal);
  };
  // A sale at the till of the desktop: HAMMER 2 at 1.00 and FLOUR 1 at 0.50,
  // or one KIT (a HAMMER and a FLOUR) at 3.00.
  const auto sell = [this](bool bKit) {
    LStockMovementRow rows[2];
    const char* codes[] = {bKit ? "KIT" : "HAMMER", "FLOUR"};
    const char* quantities[] = {bKit ? "1" : "2", "1"};
    const char* prices[] = {bKit ? "$3.00" : "$1.00", "$0.50"};
    for (int i = 0; i < 2; ++i) {
      LStrCopyN(rows[i].szItemCode, codes[i], sizeof rows[i].szItemCode);
      LStrCopyN(rows[i].szLocation, "Main Warehouse", sizeof rows[i].szLocation);
      LStrCopyN(rows[i].szQuantity, quantities[i], sizeof rows[i].szQuantity);
      LStrCopyN(rows[i].szAmount, prices[i], sizeof rows[i].szAmount);
    }
    LSale sale;
    sale.rows = rows;
    sale.count = bKit ? 1 : 2;
    sale.customer = "Carl";
    sale.date = kDay;
    sale.note = "";
    LRefusal refusal;
    return Answer(SellStock(profile.get(), sale, kSellDialogRules, &refusal), refusal);
  };
  const auto peerChange = [this] {
    LRefusal refusal;
    return Answer(ChangeStockForPeer(profile.get(), "KIT", "Main Warehouse", "2", &refusal), refusal);
  };
  const auto sent = [this] {
    PutTransfer();
    LRefusal refusal;
    ASSERT_TRUE(SendTransfer(profile.get(), "10000", "Bob", &refusal)) << refusal.szMessage;
  };
  const auto received = [this] {
    PutOrder();
    LRefusal refusal;
    ASSERT_TRUE(ReceiveOrder(profile.get(), "10000", "2026-03-04", "", &refusal)) << refusal.szMessage;
  };
  const std::string hammerIn = ReceiveHammerLine(hammer, "2", "$2.00");
  const std::string flourIn =
      "\"3\",\"" + flour + "\",\"$0.50\",\"Main Warehouse\",\"Acme\",\"10000\",\"$1.50\",\"\"\r\n";
  const std::string hammerOut = ReceiveHammerLine(hammer, "-2", "-$2.00");
  const std::string flourOut =
      "\"-3\",\"" + flour + "\",\"$0.50\",\"Main Warehouse\",\"Acme\",\"10000\",\"-$1.50\",\"\"\r\n";
  const std::string receipt = hammerIn + flourIn;
  const std::string giveBack = hammerOut + flourOut;
  const std::string saleLines = "\"2\",\"" + hammer +
                                "\",\"$1.00\",\"Main Warehouse\",\"Carl\",\"$2.00\",\"\"\r\n\"1\",\"" + flour +
                                "\",\"$0.50\",\"Main Warehouse\",\"Carl\",\"$0.50\",\"\"\r\n";
  const std::string kitLine = "\"1\",\"" + kit + "\",\"$3.00\",\"Main Warehouse\",\"Carl\",\"$3.00\",\"\"\r\n";
  const std::string peerHammer = std::string("Quantity change failed -- ") + kHammerInUse;
  const std::string peerFlour = std::string("Quantity change failed -- ") + kFlourInUse;
  const Road roads[] = {
      {"transfer Send", [this] { PutTransfer(); }, send, kHammerInUse, kFlourInUse, "\"1/3.00/0.00/0.00\",", "3.000000",
       "\"1/4.00/0.00/0.00\",", "4.000000", "", "Transfers/Status", "In Transit"},
      {"transfer Receive", sent, receiveTransfer, kHammerInUse, kFlourInUse,
       "\"1/3.00/0.00/0.00\",\"2/2.00/0.00/0.00\",", "5.000000", "\"1/4.00/0.00/0.00\",\"2/1.00/0.00/0.00\",",
       "5.000000", "", "Transfers/Status", "Received"},
      {"order receive link", [this] { PutOrder(); }, receiveOrder, kHammerInUse, kFlourInUse, "\"1/7.00/0.00/0.00\",",
       "7.000000", "\"1/8.00/0.00/0.00\",", "8.000000", receipt.c_str(), "Orders/StockReceived", "1"},
      {"order return link", received, returnOrder, kHammerInUse, kFlourInUse, "\"1/5.00/0.00/0.00\",", "5.000000",
       "\"1/5.00/0.00/0.00\",", "5.000000", giveBack.c_str(), "Orders/StockReceived", "0"},
      {"receive rows against the order", [this] { PutOrder(); }, receiveRows, kHammerInUse, kFlourInUse,
       "\"1/7.00/0.00/0.00\",", "7.000000", "\"1/8.00/0.00/0.00\",", "8.000000", receipt.c_str(),
       "Orders/StockReceived", "1"},
      {"return rows against the order", received, returnRows, kHammerInUse, kFlourInUse, "\"1/5.00/0.00/0.00\",",
       "5.000000", "\"1/5.00/0.00/0.00\",", "5.000000", giveBack.c_str(), "Orders/Item2QtyRecd", "0.000000"},
      {"peer stock change of a kit", [] {}, peerChange, peerHammer.c_str(), peerFlour.c_str(), "\"1/7.00/0.00/0.00\",",
       "7.000000", "\"1/7.00/0.00/0.00\",", "7.000000", "", nullptr, nullptr},
      {"sale of two rows", [] {}, [&] { return sell(/*bKit=*/false); }, kHammerInUse, kFlourInUse,
       "\"1/3.00/0.00/0.00\",", "3.000000", "\"1/4.00/0.00/0.00\",", "4.000000", saleLines.c_str(), nullptr, nullptr,
       true},
      {"sale of a kit", [] {}, [&] { return sell(/*bKit=*/true); }, kHammerInUse, kFlourInUse, "\"1/4.00/0.00/0.00\",",
       "4.000000", "\"1/4.00/0.00/0.00\",", "4.000000", kitLine.c_str(), nullptr, nullptr, true},
  };
  for (const Road& road : roads) {
    for (const bool bLast : {false, true}) {
      for (const bool bWriter : {false, true}) {
        SCOPED_TRACE(std::string(road.name) + (bLast ? ", last row's item" : ", first row's item") + " held by a " +
                     (bWriter ? "writer" : "reader"));
        TearDown();
        SetUp();
        road.prepare();
        const std::string historyBefore = DayFile("ReceiveHistory");
        const std::string before = Files();
        {
          const KTest::HeldFile held(ItemPath(bLast ? flour : hammer), bWriter);
          ASSERT_TRUE(held.IsHeld());
          EXPECT_EQ(road.act(), std::string("refused: ") + (bLast ? road.lastHeld : road.firstHeld));
        }
        EXPECT_EQ(Files(), before) << "no stock row, history line, order, transfer or journal file";

        // Free again: the same action goes through once, whole.
        EXPECT_EQ(road.act(), "");
        EXPECT_EQ(Field(hammer, "LocationsAndQuantities"), road.hammerRows);
        EXPECT_EQ(Field(hammer, "Quantity"), road.hammerTotal);
        EXPECT_EQ(Field(flour, "LocationsAndQuantities"), road.flourRows);
        EXPECT_EQ(Field(flour, "Quantity"), road.flourTotal);
        EXPECT_EQ(DayFile("ReceiveHistory"), historyBefore + (road.bSale ? "" : road.history));
        EXPECT_EQ(DayFile("Sellhistory"), road.bSale ? road.history : "");
        if (road.recordField) {
          const std::string where = road.recordField;
          const std::string table = where.substr(0, where.find('/'));
          EXPECT_EQ(OrderField(profile->TablePath(table.c_str()), "10000", where.substr(table.size() + 1).c_str()),
                    road.recordValue);
          // A second time it is refused by the state the first one left.
          const std::string after = Files();
          EXPECT_NE(road.act(), "");
          EXPECT_EQ(Files(), after);
        }
      }
    }
  }
}

}  // namespace
