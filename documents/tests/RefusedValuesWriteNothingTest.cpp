// Every road that writes an item, a stock row or an amount, handed the same
// values no record can hold as they are meant: a quantity of 10^20 (also
// written "1e20"), negatives where the field takes none, amounts beyond what
// the stored digits hold, a quantity that rounds to nothing at the business's
// decimals, stock rows saved without the stamp of the rows they were read
// from. Each road refuses, and the business folder is byte for byte what it
// was: no record, supplier, counter, history line, journal or empty file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "documents/ItemsCsvImport.h"
#include "documents/tests/CsvImportTestSupport.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LItemCommands.h"
#include "inventory/LItemImportXml.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemSave.h"
#include "inventory/LPeerStockChange.h"
#include "inventory/LSellStock.h"
#include "inventory/LStockChange.h"
#include "inventory/LStockJournal.h"
#include "inventory/LStockMovements.h"
#include "inventory/LTransferRequest.h"
#include "inventory/tests/StockTestSupport.h"
#include "purchasing/LItemPurchase.h"
#include "purchasing/LOrderForm.h"
#include "purchasing/LOrderSave.h"
#include "purchasing/LRecurringSchedule.h"

namespace {

// One fixed date for the purchases, receipts, sales, returns and orders below, so their outcome
// does not hang on the day the test runs.
constexpr char kDay[] = "2026-03-04";

// A business with one item, W, and one supplier, Acme. The helpers each drive one road with
// otherwise valid values, so that the value under test is the reason for the refusal, and return
// true when the road claims to have done its work. Most of them drop the refusal text, because the
// proof is in the files: the tests take a snapshot with Files, run a road, compare with
// ExpectUnchanged and put the folder back with Restore.
class RefusedValuesWriteNothingTest : public KStockTest::StockFixture {
 protected:
  void SetUp() override {
    // The base SetUp comes first because the item and the supplier are written through the profile
    // it prepares.
    StockFixture::SetUp();
    // W: 5 at Main Warehouse, its cost kept at three digits ($1.250).
    item = AddItem({{"Name", "W"},
                    {"Value", "1250"},
                    {"CostDigits", "3"},
                    {"Price", "300"},
                    {"ValueDigits", "2"},
                    {"LocationsAndQuantities", "\"1/5.00/1.00/9.00\","},
                    {"Quantity", "5.000000"},
                    {"WarnQuantity", "1.000000"},
                    {"IdealQuantity", "9.000000"}});
    // Acme is on file for the stock return, which names it. The receipts, purchases and orders
    // name Newco instead, which is not added here, so a road that stores the supplier before it
    // checks the numbers leaves a new file behind.
    LRecord supplier;
    supplier.BindNew(profile->TablePath(kTableSuppliers));
    supplier.SetString("Name", "Acme");
    ASSERT_TRUE(supplier.Save());
    // Taken once W is stored, so it matches the rows on disk. The carried-row cases that pass it
    // are then refused for their numbers and not for an outdated stamp.
    stamp = StockStamp(item);
  }

  // Every file below the business folder with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      // Directories get no entry of their own. An empty file does get one, so a file that was
      // created and never filled shows up as new.
      if (!entry.is_regular_file()) continue;
      // Opened in binary so that the bytes compared, and later written back by Restore, are not
      // translated on the way.
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      // For an empty file this insertion sets the stream's failbit, but str() still yields the
      // empty string, which is the right content.
      bytes << in.rdbuf();
      // The keys are relative to the business folder, such as Items/ followed by the item key and
      // .dat. Restore joins them to the folder again.
      files[entry.path().lexically_relative(folder).string()] = bytes.str();
    }
    return files;
  }

  // Puts the folder back as files were (a road that wrote must not decide
  // what the next one is compared with).
  void Restore(const std::map<std::string, std::string>& files) {
    // Files() has finished its walk and returned a complete map before the first removal, so
    // deleting here does not disturb a directory iteration in progress.
    for (const auto& [path, bytes] : Files()) {
      if (!files.count(path)) std::filesystem::remove(folder + "/" + path);
    }
    // Opening for output truncates, so this repairs changed files and recreates deleted ones
    // alike. The temporary stream is closed at the end of each statement.
    for (const auto& [path, bytes] : files) std::ofstream(folder + "/" + path, std::ios::binary) << bytes;
    // The files were replaced without going through the records, so item codes remembered from the
    // earlier state must not answer for them.
    ClearItemCodeCache();
  }

  std::string WriteFile(const char* name, const std::string& text) const {
    // The import file goes into a temporary directory of its own. Inside the business folder it
    // would itself appear in Files() as a new file.
    const std::string path = KTest::MakeTempDir("refused") + "/" + name;
    // The stream is a temporary, so the text is flushed and the file closed before the path
    // reaches an importer.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static LStockMovementRow Row(const char* code, const char* location, const char* quantity, const char* amount) {
    // Quantity and amount stay text as typed in a form, so reading them is part of the road under
    // test. The amount is the price in a sale and the cost in a receipt.
    LStockMovementRow row;
    LStrCopyN(row.szItemCode, code, sizeof row.szItemCode);
    LStrCopyN(row.szLocation, location, sizeof row.szLocation);
    LStrCopyN(row.szQuantity, quantity, sizeof row.szQuantity);
    LStrCopyN(row.szAmount, amount, sizeof row.szAmount);
    return row;
  }

  // The item's editor saving the item of the fixture with edit.
  bool SaveW(LItemEdit edit) {
    // SaveItem wants somewhere to put a key and a refusal; neither is looked at here, as the
    // caller goes by the result and the files.
    char key[kLTextSize];
    LRefusal refusal;
    return SaveItem(profile.get(), item.c_str(), edit, key, &refusal);
  }
  LItemEdit CarriedRows(double quantity, double warning, double ideal, const char* rowsStamp) {
    // The rows are numbers here, not typed text, so they reach SaveItem without any parsing that
    // could have refused them. The stamp is handed on as given, null included. Called with 5, 1
    // and 9 the row equals the one on file, which leaves the stamp as the thing that is wrong.
    LItemEdit edit;
    edit.bStockRows = true;
    edit.bRowsWarnBySetting = true;
    edit.rows = {{"Main Warehouse", quantity, warning, ideal}};
    edit.stockStamp = rowsStamp;
    return edit;
  }
  LItemEdit CarriedCost(i64 cost) {
    // Amounts are whole units at the given number of digits: a cost of -500 at two digits is
    // -5.00, and the price of 300 is the 3.00 that W already has. The two digits for the cost
    // differ from the three W stores its cost with.
    LItemEdit edit;
    edit.bAmounts = true;
    edit.cost = cost;
    edit.costDigits = 2;
    edit.price = 300;
    edit.priceDigits = 2;
    return edit;
  }

  bool Purchase(const char* quantity, const char* cost, const char* supplier) {
    // The quantity adds to the 5 already held. That is why 9,999,999,999,999 is among the refused
    // values: the total would be 10,000,000,000,004, one digit longer than the typed number.
    LItemPurchase purchase;
    purchase.pszItemKey = item.c_str();
    purchase.pszLocation = "Main Warehouse";
    purchase.pszSupplier = supplier;
    purchase.pszDate = kDay;
    purchase.pszQuantityText = quantity;
    purchase.pszUnitCostText = cost;
    char number[kLTextSize];
    LRefusal refusal;
    return ReceivePurchase(profile.get(), purchase, number, &refusal);
  }

  bool Receive(const char* quantity, const char* cost) {
    // A receipt of a single row, from a supplier that is not on file.
    const LStockMovementRow row = Row("W", "Main Warehouse", quantity, cost);
    LRefusal refusal;
    return ReceiveStock(profile.get(), &row, 1, "Newco", kDay, "", &refusal);
  }

  bool Sell(const char* quantity) {
    // The price is W's own and the customer is new, so the quantity is what has to stop the sale,
    // and it must do so before the customer is written. The sale only points at row, which
    // therefore has to outlive the SellStock call.
    const LStockMovementRow row = Row("W", "Main Warehouse", quantity, "$3.00");
    LSale sale;
    sale.rows = &row;
    sale.count = 1;
    sale.customer = "Newcust";
    sale.date = kDay;
    LRefusal refusal;
    return SellStock(profile.get(), sale, kSellDialogRules, &refusal);
  }

  bool Return(const char* quantity) {
    // Goes to the supplier that SetUp stored, at a valid amount, which leaves the quantity as the
    // one bad value.
    const LStockMovementRow row = Row("W", "Main Warehouse", quantity, "$1.00");
    LRefusal refusal;
    return ReturnStock(profile.get(), &row, 1, "Acme", kDay, "", &refusal);
  }

  // The arguments are taken by value because ProcessCommand gets pointers to writable characters.
  // Those pointers lead into the strings of this vector, so it must not be changed once list is
  // filled. A result of 0 counts as done, anything else as refused.
  bool Command(std::vector<std::string> arguments) {
    std::vector<char*> list;
    for (std::string& argument : arguments) list.push_back(argument.data());
    LItemCommandHandler handler(profile.get());
    char reply[kLCommandReplySize];
    return handler.ProcessCommand(static_cast<int>(list.size()), list.data(), reply) == 0;
  }

  bool ImportXml(const char* itemElements) {
    // The item code is fixed to W, so these files change the fixture's item and do not add another
    // one.
    const std::string path =
        WriteFile("items.xml", std::string("<items><item><itemcode>W</itemcode>") + itemElements + "</item></items>");
    LItemImportMessage message;
    return ImportItemsXml(path.c_str(), profile.get(), &message);
  }

  bool ImportCsv(const char* line) {
    const std::string path =
        WriteFile("items.csv", std::string("Code,Description,Category,Location,Qty,Cost,Price,Tax\n") + line + "\n");
    KCsvImportTest::RecordingJob job;
    ItemsCsvImportParams params;
    params.profile = profile.get();
    LStrCopyN(params.path, path.c_str(), sizeof params.path);
    // Row 1 is the header line that WriteFile puts before the data, so reading starts at 2.
    params.startRow = 2;
    // Pairs each field with the column of the same number, so the columns of a test line have to
    // stand in the order of the fields: a line with a column left out would shift the values after
    // it.
    for (i32 field = 0; field < kItemsCsvFieldCount; ++field) params.pairs.Pair(field, field);
    params.bReplace = true;
    // The importer reports success with 0, as ProcessCommand does; the other helpers get a bool
    // from their road.
    return ImportItemsCsv(&job, &params) == 0;
  }

  static LOrderForm OrderForm(const char* quantity, const char* unitValue) {
    // One order line for W with both dates on kDay. Quantity and unit value are passed through as
    // text, and the rest is filled in so that it gives no other ground for a refusal.
    LOrderForm form;
    LStrCopyN(form.szSupplier, "Newco", sizeof form.szSupplier);
    LStrCopyN(form.szIssueDate, kDay, sizeof form.szIssueDate);
    LStrCopyN(form.szReceiptDate, kDay, sizeof form.szReceiptDate);
    LStrCopyN(form.szLocation, "Main Warehouse", sizeof form.szLocation);
    LOrderFormLine line;
    LStrCopyN(line.szItemCode, "W", sizeof line.szItemCode);
    LStrCopyN(line.szQuantity, quantity, sizeof line.szQuantity);
    LStrCopyN(line.szUnitValue, unitValue, sizeof line.szUnitValue);
    LStrCopyN(line.szTaxName, "Default", sizeof line.szTaxName);
    form.lines.push_back(line);
    return form;
  }

  // Every file is as it was; label names the road.
  void ExpectUnchanged(const std::map<std::string, std::string>& before, const char* label) {
    // Puts the road's label on each failure reported below, since both loops run for all the
    // roads.
    SCOPED_TRACE(label);
    const std::map<std::string, std::string> after = Files();
    // This pass finds files that were changed or deleted, the next one files that were added.
    // Neither would notice what the other finds.
    for (const auto& [path, bytes] : before) {
      const auto now = after.find(path);
      EXPECT_TRUE(now != after.end() && now->second == bytes) << path << " is unchanged";
    }
    for (const auto& [path, bytes] : after) {
      // Prints the start of a new file, cut at 200 bytes, which is usually enough to tell which
      // record was written.
      EXPECT_TRUE(before.count(path)) << path << " is new: " << bytes.substr(0, 200);
    }
  }

  // Key of W's record, which is also the name of its file under Items.
  std::string item;
  // Kept as a member because the edits carry a pointer to its characters, which must stay valid
  // until SaveItem returns.
  std::string stamp;
};

// The table below holds functions and not results: nothing is written while it is built, and each
// road runs in the loop at the end between a snapshot and a restore.
TEST_F(RefusedValuesWriteNothingTest, EveryRoadRefusesAndWritesNothing) {
  // Above the largest signed 64-bit integer, about 9.22 x 10^18, even before any decimals are
  // counted in.
  constexpr char k1e20[] = "100000000000000000000";
  // The amount alone would fit a signed 64-bit integer, but not as stored units: at two digits it
  // is 10^19, and at the three digits of W's cost 10^20.
  constexpr char kAmount1e17[] = "$100,000,000,000,000,000.00";
  // write returns true when the road says it succeeded, so the expected answer is false
  // throughout.
  const struct Road {
    const char* label;
    std::function<bool()> write;
  } roads[] = {
      // The desktop item sheet and the browser item form: typed amounts.
      {"item sheet: cost of 10^17",
       [&] {
         // The price is valid, so the refusal has to come from the cost. Since the amounts are
         // text, the rule set chosen here takes part in reading them.
         LItemEdit edit;
         edit.rules = &kItemSheetRules;
         edit.costText = kAmount1e17;
         edit.priceText = "$3.00";
         return SaveW(edit);
       }},
      {"browser item form: cost -5.00",
       [&] {
         // The same kind of edit under the rules of the browser page, this time with a cost that
         // is small enough but negative.
         LItemEdit edit;
         edit.rules = &kItemPageRules;
         edit.costText = "-5.00";
         edit.priceText = "$3.00";
         return SaveW(edit);
       }},
      // Rows and amounts carried from one editor page to the other, which the
      // pages did not check: the writer does.
      {"rows saved without the stamp of the rows shown", [&] { return SaveW(CarriedRows(5, 1, 9, "")); }},
      {"rows saved with no stamp at all", [&] { return SaveW(CarriedRows(5, 1, 9, nullptr)); }},
      {"carried stock of 10^20", [&] { return SaveW(CarriedRows(1e20, 1, 9, stamp.c_str())); }},
      {"carried stock of -10^20", [&] { return SaveW(CarriedRows(-1e20, 1, 9, stamp.c_str())); }},
      {"carried warning level -5", [&] { return SaveW(CarriedRows(5, -5, 9, stamp.c_str())); }},
      {"carried ideal level -5", [&] { return SaveW(CarriedRows(5, 1, -5, stamp.c_str())); }},
      {"carried cost of 10^17 units", [&] { return SaveW(CarriedCost(100000000000000000LL)); }},
      {"carried cost -5.00", [&] { return SaveW(CarriedCost(-500)); }},
      {"browser inventory tab: typed stock 1e20",
       [&] {
         // The stock as typed text, unlike the carried rows above, with the current stamp. The
         // exponent form must not slip past the limit that the plain digits run into.
         LItemEdit edit;
         edit.bStockRows = true;
         edit.rowRules = &kInventoryPageRowRules;
         LItemStockRowText row;
         row.location = "Main Warehouse";
         LStrCopyN(row.numbers.quantity, "1e20", sizeof row.numbers.quantity);
         edit.rowTexts.push_back(row);
         edit.stockStamp = stamp.c_str();
         return SaveW(edit);
       }},
      // The stock change itself and the operation it runs in.
      {"stock change of 10^20",
       [&] {
         // Calls the stock change directly, below the forms and their checks, so the limit has to
         // hold there as well. The record is opened afresh, so nothing an earlier road left in
         // memory is used.
         LRecord record;
         return record.Open(profile->pItems->Path(), item.c_str()) &&
                ChangeItemStock(profile.get(), &record, "Main Warehouse", true, 1e20);
       }},
      {"stock change that rounds to nothing",
       [&] {
         // The stock rows keep two decimals, so 0.001 would be stored as 0.00: a change reported
         // as done that moved nothing.
         LRecord record;
         return record.Open(profile->pItems->Path(), item.c_str()) &&
                ChangeItemStock(profile.get(), &record, "Main Warehouse", true, 0.001);
       }},
      {"stock operation of 0.004",
       [&] {
         // The chain stops at the first step that fails, so after a refused ChangeStock Finish is
         // not called and the operation goes out of scope unfinished. That path too must leave no
         // journal behind. At two decimals 0.004 rounds to 0.00.
         LRecord record;
         LStockOperation operation(profile.get());
         return record.Open(profile->pItems->Path(), item.c_str()) && operation.Begin(LPreparedHistoryLine()) &&
                operation.ChangeStock(&record, "Main Warehouse", true, 0.004) && operation.Finish();
       }},
      {"receipt line of 0.001",
       [&] {
         // Enters below the receipt form, with the quantity as a number. It is the last argument,
         // 0.001, that is refused, since it comes to 0.00 at two decimals.
         return ReceiveItemStock(profile.get(), "Acme", item.c_str(), "Main Warehouse", 100, 2, kDay, "", "10000",
                                 0.001);
       }},
      // The desktop's and the browser's stock forms.
      {"sale of 1e20", [&] { return Sell("1e20"); }},
      {"sale of 10^20", [&] { return Sell(k1e20); }},
      {"sale of 0.001", [&] { return Sell("0.001"); }},
      {"return of 10^20", [&] { return Return(k1e20); }},
      {"receipt of 10^20 from a new supplier", [&] { return Receive(k1e20, "$1.00"); }},
      {"receipt of 0.001 from a new supplier", [&] { return Receive("0.001", "$1.00"); }},
      {"receipt at a cost of -5.00", [&] { return Receive("1", "-5.00"); }},
      {"receipt at a cost of 10^17", [&] { return Receive("1", kAmount1e17); }},
      {"purchase of 10^20 from a new supplier", [&] { return Purchase(k1e20, "$1.00", "Newco"); }},
      {"purchase of 1e20", [&] { return Purchase("1e20", "$1.00", "Newco"); }},
      {"purchase of 9,999,999,999,999 onto 5", [&] { return Purchase("9,999,999,999,999", "$1.00", "Newco"); }},
      {"purchase of 0.001", [&] { return Purchase("0.001", "$1.00", "Newco"); }},
      {"purchase at a cost of -5.00", [&] { return Purchase("1", "-5.00", "Newco"); }},
      {"purchase at a cost of 10^17", [&] { return Purchase("1", kAmount1e17, "Newco"); }},
      // A sibling program's synchronisation request.
      {"sync change of 10^20",
       [&] {
         // Names the item by its code, not its key, and passes the quantity as text, so both
         // spellings of 10^20 are tried.
         LRefusal refusal;
         return ChangeStockForPeer(profile.get(), "W", "Main Warehouse", k1e20, &refusal);
       }},
      {"sync change of 1e20",
       [&] {
         LRefusal refusal;
         return ChangeStockForPeer(profile.get(), "W", "Main Warehouse", "1e20", &refusal);
       }},
      // The commands a later start hands to the running program.
      {"--setstock 10^20",
       [&] {
         // This and the other command cases pass W by its code and name no location.
         return Command({"--setstock", "W", k1e20});
       }},
      {"--setstock 1e20",
       [&] {
         return Command({"--setstock", "W", "1e20"});
       }},
      {"--setstock 0.001",
       [&] {
         return Command({"--setstock", "W", "0.001"});
       }},
      {"--updatestock 10^20",
       [&] {
         return Command({"--updatestock", "W", k1e20});
       }},
      {"--updatestock 0.001",
       [&] {
         return Command({"--updatestock", "W", "0.001"});
       }},
      // The imports.
      {"XML import: quantity 10^20",
       [&] { return ImportXml("<itemqty>100000000000000000000</itemqty><itemunitvalue>1</itemunitvalue>"); }},
      {"XML import: unit value -5",
       [&] {
         // The quantity of 1 and the location are good, so a refusal that came after the stock was
         // booked would show up as a changed item file.
         return ImportXml(
             "<itemqty>1</itemqty><itemunitvalue>-5</itemunitvalue><itemlocation>Main Warehouse</itemlocation>");
       }},
      {"XML import: warning level -5",
       [&] {
         // Warning and ideal levels are tried in separate files, because one refusal would hide
         // whether the other level is checked.
         return ImportXml(
             "<itemqty>1</itemqty><itemwarnqty>-5</itemwarnqty><itemunitvalue>1</itemunitvalue>"
             "<itemlocation>Main Warehouse</itemlocation>");
       }},
      {"XML import: ideal level -5",
       [&] {
         return ImportXml(
             "<itemqty>1</itemqty><itemidealqty>-5</itemidealqty><itemunitvalue>1</itemunitvalue>"
             "<itemlocation>Main Warehouse</itemlocation>");
       }},
      {"XML import: unit value beyond the three digits W keeps its cost with",
       [&] { return ImportXml("<itemqty>1</itemqty><itemunitvalue>99999999999.99</itemunitvalue>"); }},
      {"CSV import: quantity 1e20", [&] { return ImportCsv("W,Wrench,Tools,Main Warehouse,1e20,1.00,3.00,0"); }},
      {"CSV import: quantity 10^20",
       [&] { return ImportCsv("W,Wrench,Tools,Main Warehouse,100000000000000000000,1.00,3.00,0"); }},
      {"CSV import: cost -5.00", [&] { return ImportCsv("W,Wrench,Tools,Main Warehouse,1,-5.00,3.00,0"); }},
      // Orders: recorded, drafts, templates, printing, the draft kept on Cancel.
      {"recorded order: unit value 10^17",
       [&] {
         // Each order road builds its own form, since the save functions take it by a pointer they
         // may write through. Any result other than kSaved counts as refused here.
         LOrderForm form = OrderForm("1", kAmount1e17);
         LRefusal refusal;
         return RecordOrderForm(profile.get(), &form, true, &refusal) == LOrderSaveResult::kSaved;
       }},
      {"draft: unit value 10^17",
       [&] {
         LOrderForm form = OrderForm("1", kAmount1e17);
         LRefusal refusal;
         return SaveOrderFormAsDraft(profile.get(), &form, &refusal) == LOrderSaveResult::kSaved;
       }},
      {"draft: quantity 1e20",
       [&] {
         // A draft is held to the same limits as a recorded order, although it is not yet final.
         LOrderForm form = OrderForm("1e20", "$1.00");
         LRefusal refusal;
         return SaveOrderFormAsDraft(profile.get(), &form, &refusal) == LOrderSaveResult::kSaved;
       }},
      {"draft: unit value -5.00",
       [&] {
         LOrderForm form = OrderForm("1", "-5.00");
         LRefusal refusal;
         return SaveOrderFormAsDraft(profile.get(), &form, &refusal) == LOrderSaveResult::kSaved;
       }},
      {"order printed: quantity 10^20",
       [&] {
         LOrderForm form = OrderForm(k1e20, "$1.00");
         LRefusal refusal;
         return SaveOrderFormForPrinting(profile.get(), &form, &refusal) == LOrderSaveResult::kSaved;
       }},
      {"template: unit value 10^17",
       [&] {
         // Uses a default schedule, so the unit value is what the save has to refuse, before a
         // template or a generated order reaches the disk.
         LOrderForm form = OrderForm("1", kAmount1e17);
         LRefusal refusal;
         char generated[kLTextSize];
         return SaveOrderFormAsRecurring(profile.get(), &form, true, LRecurringSchedule(), 0, generated, &refusal) ==
                LOrderSaveResult::kSaved;
       }},
  };
  // Taken once, after SetUp and before the first road, and used as the reference for all of them.
  const std::map<std::string, std::string> before = Files();
  // Guards the comparison itself: if Files() looked in the wrong place, two empty maps would be
  // equal and the roads would pass without being tested.
  ASSERT_NE(before.find("Items/" + item + ".dat"), before.end());
  for (const Road& road : roads) {
    // EXPECT lets the remaining roads run after one has failed. The comparison must come before
    // Restore, which wipes out the evidence.
    EXPECT_FALSE(road.write()) << road.label;
    ExpectUnchanged(before, road.label);
    Restore(before);
  }
  // The item as it was: 5 at Main Warehouse at $1.250.
  EXPECT_EQ(ItemFile(item),
            "Name=W&Value=1250&CostDigits=3&Price=300&ValueDigits=2&LocationsAndQuantities=%221%2F5.00%2F1.00%2F9.00%22"
            "%2C&Quantity=5.000000&WarnQuantity=1.000000&IdealQuantity=9.000000");
}

// Refusals of requests that name something new besides what they refuse: a
// location, a category, a requester. The refusal writes none of them, and
// says why.
TEST_F(RefusedValuesWriteNothingTest, RefusalsNamingNewRecordsWriteNoneOfThem) {
  // The whole text is compared, including the line break in the order \n\r.
  constexpr char kBelowZeroText[] =
      "You tried to import item(s), but there is an error in the file:\n\r"
      "'itemqty' takes more than the stock at the location";
  // Added before the snapshot, so it belongs to the expected state. The transfers need a
  // destination that exists, or they could be refused for that instead.
  AddLocation("Back Room");
  // The XML file handed to the running program by a later start.
  const auto importCommand = [&](const char* elements, std::string* message) {
    // The item code is left to the caller, unlike in ImportXml, because one of the cases brings in
    // an item that is not on file.
    const std::string path = WriteFile("items.xml", std::string("<items><item>") + elements + "</item></items>");
    // The handler is local to the call, so the failure flag and message read from it below belong
    // to this import.
    LItemCommandHandler handler(profile.get());
    std::string arguments[] = {"--importitems", path};
    char* list[] = {arguments[0].data(), arguments[1].data()};
    char reply[kLCommandReplySize];
    const bool bDone = handler.ProcessCommand(2, list, reply) == 0;
    *message = handler.bImportFailed ? handler.importMessage.szText : "";
    return bDone;
  };
  // The desktop's transfer dialog and the browser's request page.
  const auto requestTransfer = [&](const char* quantity, const char* requester, std::string* message) {
    // The code array and the request live until RequestTransfer returns, which matters because the
    // request refers to them by pointer.
    const char* codes[] = {"W"};
    LTransferRequest request;
    request.pszOrigin = "Main Warehouse";
    request.pszDestination = "Back Room";
    request.ppszItemCodes = codes;
    request.iItemCount = 1;
    request.pszQuantity = quantity;
    request.pszRequestedBy = requester;
    LTransferRequestResult result;
    const bool bDone = RequestTransfer(profile.get(), request, &result);
    *message = result.szMessage;
    return bDone;
  };
  // Here the message is part of the expectation: a road that was refused for some other reason
  // would also write nothing, and would pass without this check.
  const struct Road {
    const char* label;
    std::function<bool(std::string*)> write;
    const char* message;
  } roads[] = {
      {"XML import taking W below zero at a new location and category",
       [&](std::string* message) {
         // The stock is judged at the location named, not over the whole item: W holds 5 at Main
         // Warehouse but none at the new place, so 0 - 1 falls below zero.
         return importCommand(
             "<itemcode>W</itemcode><itemqty>-1</itemqty><itemunitvalue>1</itemunitvalue>"
             "<itemlocation>Brand New Place</itemlocation><itemcategory>Brand New Kind</itemcategory>",
             message);
       },
       kBelowZeroText},
      {"XML import of a new item taking stock at a new location",
       [&](std::string* message) {
         // An item that does not exist yet starts from nothing, so -2 is refused, and neither the
         // item nor its location and category may be left behind.
         return importCommand(
             "<itemcode>NEW</itemcode><itemqty>-2</itemqty><itemunitvalue>1</itemunitvalue>"
             "<itemlocation>Brand New Place</itemlocation><itemcategory>Brand New Kind</itemcategory>",
             message);
       },
       kBelowZeroText},
      {"XML import of a unit value too large at a new location",
       [&](std::string* message) {
         // At the three digits W keeps its cost with, 99999999999.99 becomes 99,999,999,999,990
         // units, which the import reports as too large.
         return importCommand(
             "<itemcode>W</itemcode><itemqty>1</itemqty><itemunitvalue>99999999999.99</itemunitvalue>"
             "<itemlocation>Brand New Place</itemlocation><itemcategory>Brand New Kind</itemcategory>",
             message);
       },
       "You tried to import item(s), but there is an error in the file:\n\r'itemunitvalue' is too large"},
      {"transfer request of 10^20 by a new requester",
       [&](std::string* message) { return requestTransfer("100000000000000000000", "Newperson", message); },
       "The input value is not valid."},
      {"transfer request of 6 (5 held) by a new requester",
       [&](std::string* message) { return requestTransfer("6", "Newperson", message); }, "Not enough items."},
  };
  // Taken after Back Room was added, so that the new location does not count as a change.
  const std::map<std::string, std::string> before = Files();
  for (const Road& road : roads) {
    std::string message;
    EXPECT_FALSE(road.write(&message)) << road.label;
    EXPECT_EQ(message, road.message) << road.label;
    ExpectUnchanged(before, road.label);
    // Also clears the ground for the accepted requests below, which must start from the 5 in
    // stock.
    Restore(before);
  }
  // The same requests within what the business holds are written, the
  // location, category and requester with them.
  std::string message;
  // Exactly the 5 held is accepted where 6 was refused, so the limit includes the full stock.
  EXPECT_TRUE(requestTransfer("5", "Newperson", &message)) << message;
  // Shows that the requester is written on success, so its absence after a refusal above means
  // something.
  EXPECT_TRUE(LRecordTable::Exists(profile->TablePath(kTableSalesPerson), "Newperson"));
  EXPECT_TRUE(
      importCommand("<itemcode>W</itemcode><itemqty>2</itemqty><itemunitvalue>1</itemunitvalue>"
                    "<itemlocation>Brand New Place</itemlocation><itemcategory>Brand New Kind</itemcategory>",
                    &message))
      << message;
  LRecord place;
  // Asserted because the key of this record is needed for the expected row below.
  ASSERT_TRUE(FindLocationByName(profile->TablePath(kTableLocations), &place, "Brand New Place"));
  // A row reads location key, quantity, warning level, ideal level. The import appends one for the
  // new place with 2.00 and both levels at zero. Main Warehouse still shows 5.00, so the accepted
  // transfer request did not itself move any stock.
  EXPECT_EQ(Field(item, "LocationsAndQuantities"),
            std::string("\"1/5.00/1.00/9.00\",\"") + place.Key() + "/2.00/0.00/0.00\",");
}

}  // namespace
