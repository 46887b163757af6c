// History day files: line removal, look-up of a value in a column, and the
// date-range search with its filters.

#include "inventory/LHistoryFiles.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/LSyncJobContext.h"
#include "inventory/LHistoryRecordDelete.h"
#include "inventory/LHistorySearch.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LStockChange.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

// A job that records its status lines and asks to stop after a number of questions.
class RecordingJob : public LSyncJobContext {
 public:
  // How many questions are answered "go on" before the one answered "stop"; a negative value never
  // stops.
  int stopAfter = -1;
  std::vector<std::string> status[2];
  // The count falls with each question. From 2 the answers are no, no, yes; that last one leaves
  // -1, so later questions get no again and the request is made just once.
  bool IsStopRequested() override { return stopAfter >= 0 && stopAfter-- == 0; }
  // The mask keeps the index within the two lists whatever line number is passed.
  void SetStatusText(const char* text, int line) override { status[line & 1].push_back(text); }
};

// Gives the tests two stocked items, hammer and saw. Their keys are what the day files hold, while
// search results show the codes HAM and SAW, so expected file texts are built from the keys and
// expected rows from the codes.
class LHistoryFilesTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    hammer = AddItem({{"Name", "HAM"}, {"Description", "Hammer"}, {"LocationsAndQuantities", "\"1/50.00/0/0\","}});
    saw = AddItem({{"Name", "SAW"}, {"Description", "Saw"}, {"LocationsAndQuantities", "\"1/50.00/0/0\","}});
  }

  // The price is fixed at 1250 with two digits, $12.50, so a quantity of 3 makes a total of
  // $37.50. A failing ASSERT here returns from this helper alone; the calling test runs on.
  void Sell(const std::string& key, const char* customer, const char* date, double quantity, const char* note = "") {
    ASSERT_TRUE(
        AppendSalesHistoryLine(profile.get(), key.c_str(), "Main Warehouse", customer, date, note, 1250, 2, quantity));
  }

  // Joins the columns of a row with '|' for comparison as one text. The first column of a history
  // row is blank, which is why the expected rows start with '|'.
  std::vector<std::string> Search(LHistorySearchQuery query, int expectedResult = 0) {
    LHistoryRowList rows;
    RecordingJob job;
    char message[kLTextSize];
    EXPECT_EQ(SearchHistory(&job, profile.get(), query, &rows, message), expectedResult);
    std::vector<std::string> out;
    for (const LHistoryRowList::Row* row : rows.rows) {
      std::string text;
      for (int i = 0; i < row->count; ++i) text += std::string(i ? "|" : "") + row->columns[i].c_str();
      out.push_back(text);
    }
    return out;
  }

  static LHistorySearchQuery Range(const char* start, const char* end) {
    LHistorySearchQuery query;
    snprintf(query.szStartDate, sizeof query.szStartDate, "%s", start);
    snprintf(query.szEndDate, sizeof query.szEndDate, "%s", end);
    return query;
  }

  std::string hammer;
  std::string saw;
};

// 1999 times 2.5 is 4997.5 cents, which becomes 4998 and prints as $49.98. Cutting the fraction
// off would give $49.97.
TEST_F(LHistoryFilesTest, TotalIsRoundedHalfUpInThePriceDigits) {
  ASSERT_TRUE(
      AppendSalesHistoryLine(profile.get(), hammer.c_str(), "Main Warehouse", "Bo", "2026-01-05", "", 1999, 2, 2.5));
  EXPECT_EQ(DayFile("Sellhistory", "2026-01-05"),
            "\"2.50\",\"" + hammer + "\",\"$19.99\",\"Main Warehouse\",\"Bo\",\"$49.98\",\"\"\r\n");
  // Without a date there is no day file to append to, and the call reports failure.
  EXPECT_FALSE(AppendSalesHistoryLine(profile.get(), hammer.c_str(), "Main Warehouse", "Bo", "", "", 1, 2, 1));
}

TEST_F(LHistoryFilesTest, RemovingALineTakesOnlyTheFirstMatch) {
  Sell(hammer, "Ann", "2026-02-01", 3, "twice");
  Sell(saw, "Ann", "2026-02-01", 3, "twice");
  Sell(hammer, "Ann", "2026-02-01", 3, "twice");
  const std::string before = DayFile("Sellhistory", "2026-02-01");
  const std::string hammerLine =
      "\"3\",\"" + hammer + "\",\"$12.50\",\"Main Warehouse\",\"Ann\",\"$37.50\",\"twice\"\r\n";
  const std::string sawLine = "\"3\",\"" + saw + "\",\"$12.50\",\"Main Warehouse\",\"Ann\",\"$37.50\",\"twice\"\r\n";

  // First the quantity differs, then the day. Neither attempt may change the existing file, and
  // looking in a day without a file must not create one.
  EXPECT_FALSE(
      RemoveSalesHistoryLine(profile.get(), hammer.c_str(), "Main Warehouse", "Ann", "2026-02-01", "4", "twice"));
  EXPECT_FALSE(
      RemoveSalesHistoryLine(profile.get(), hammer.c_str(), "Main Warehouse", "Ann", "2026-02-02", "3", "twice"));
  EXPECT_FALSE(KTest::FileExists(folder + "/Sellhistory/2026-02-02.csv"));
  EXPECT_EQ(DayFile("Sellhistory", "2026-02-01"), before);

  // Quantities compare as numbers, the texts ignoring case.
  ASSERT_TRUE(
      RemoveSalesHistoryLine(profile.get(), hammer.c_str(), "main warehouse", "ANN", "2026-02-01", "3.00", "TWICE"));
  // Kept lines are written back as read, ending in a line feed alone.
  auto withoutCr = [](std::string line) { return line.erase(line.size() - 2, 1); };
  // The first hammer line is the one removed: the saw line now leads and the second, identical
  // hammer line stays behind it. Removing every match would leave the saw line alone.
  EXPECT_EQ(DayFile("Sellhistory", "2026-02-01"), withoutCr(sawLine) + withoutCr(hammerLine));
}

// Each refused call differs from the received line in one value, the order number or the cost, so
// both must take part in the match. Once the only line is removed, the day reads as empty.
TEST_F(LHistoryFilesTest, ReceiveLineRemovalMatchesCostAndOrder) {
  ASSERT_TRUE(
      ReceiveItemStock(profile.get(), "Acme", hammer.c_str(), "Main Warehouse", 500, 2, "2026-02-03", "n", "10003", 5));
  EXPECT_FALSE(RemoveReceiveHistoryLine(profile.get(), hammer.c_str(), "Main Warehouse", "Acme", "2026-02-03", "5", "n",
                                        "$5.00", "10004"));
  EXPECT_FALSE(RemoveReceiveHistoryLine(profile.get(), hammer.c_str(), "Main Warehouse", "Acme", "2026-02-03", "5", "n",
                                        "$5.01", "10003"));
  EXPECT_TRUE(RemoveReceiveHistoryLine(profile.get(), hammer.c_str(), "Main Warehouse", "Acme", "2026-02-03", "5", "n",
                                       "$5.00", "10003"));
  EXPECT_EQ(DayFile("ReceiveHistory", "2026-02-03"), "");
}

// Columns count from 1 here: 2 holds the item key and 5 the customer. The comparison respects
// case, so "bob" does not find "Bob", unlike line removal, which ignores case.
TEST_F(LHistoryFilesTest, ColumnLookupFindsExactValuesInAnyDayFile) {
  Sell(hammer, "Ann", "2026-02-01", 1);
  Sell(saw, "Bob", "2026-02-09", 1);
  EXPECT_TRUE(ListHistoryFiles(profile.get(), "Sellhistory", 2, saw.c_str()));
  EXPECT_TRUE(ListHistoryFiles(profile.get(), "Sellhistory", 5, "Bob"));
  EXPECT_FALSE(ListHistoryFiles(profile.get(), "Sellhistory", 5, "bob"));
  EXPECT_TRUE(ListHistoryFiles(profile.get(), "Sellhistory", 0, "1"));  // column below 1 is the first
  EXPECT_FALSE(ListHistoryFiles(profile.get(), "ReceiveHistory", 2, saw.c_str()));
}

// Both ends of the range are included: the 30th is listed and the 31st is not. In a zone that
// loses an hour on the 29th, adding 24 hours to local midnight lands at 01:00 on the 30th; an end
// held at midnight would then drop the last day.
TEST_F(LHistoryFilesTest, SearchListsEveryDayOfTheRangeWithItsRows) {
  Sell(hammer, "Ann", "2026-03-28", 1.5, "a");
  Sell(saw, "Bob", "2026-03-29", 2);  // the day daylight saving starts in Berlin
  Sell(hammer, kDamagedLost, "2026-03-30", 1);
  Sell(hammer, "Ann", "2026-03-31", 1);
  const auto rows = Search(Range("2026-03-28", "2026-03-30"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "|1.5|HAM|Hammer|$12.50|2026-03-28|Main Warehouse|Ann|$18.75|a");
  EXPECT_EQ(rows[1], "|2|SAW|Saw|$12.50|2026-03-29|Main Warehouse|Bob|$25.00|");
  EXPECT_EQ(rows[2], "|1|HAM|Hammer|$12.50|2026-03-30|Main Warehouse|Damaged/lost|$12.50|");
  EXPECT_EQ(Search(Range("2026-03-31", "2026-03-31")).size(), 1u);
  EXPECT_EQ(Search(Range("2026-04-01", "2026-04-30")).size(), 0u);  // days without files
}

TEST_F(LHistoryFilesTest, SearchFilters) {
  Sell(hammer, "Ann", "2026-05-01", 1);
  Sell(saw, "Bob", "2026-05-01", 2);
  Sell(hammer, kDamagedLost, "2026-05-01", 3);
  // No item has this key, yet the line must still be listed under "All" and under its customer.
  Sell("999", "Ann", "2026-05-01", 4);  // an item deleted since
  struct Case {
    const char* item;
    const char* party;
    std::vector<std::string> quantities;
  };
  // The item filter is compared with the code, and case matters: "HAM" finds quantities 1 and 3,
  // "ham" none. "Damaged/lost item" selects by the customer column instead, and "All but
  // damaged/lost" leaves those same lines out.
  const Case cases[] = {
      {"All", "All", {"1", "2", "3", "4"}},
      {"All but damaged/lost", "All", {"1", "2", "4"}},
      {"Damaged/lost item", "All", {"3"}},
      {"HAM", "All", {"1", "3"}},
      {"ham", "All", {}},
      {"All", "Ann", {"1", "4"}},
      {"HAM", "Ann", {"1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + "/" + c.party);
    LHistorySearchQuery query = Range("2026-05-01", "2026-05-01");
    snprintf(query.szItem, sizeof query.szItem, "%s", c.item);
    snprintf(query.szParty, sizeof query.szParty, "%s", c.party);
    std::vector<std::string> quantities;
    // Takes the text between the first two bars, which is the quantity: "|4|||$12.50" gives "4".
    for (const std::string& row : Search(query)) quantities.push_back(row.substr(1, row.find('|', 1) - 1));
    EXPECT_EQ(quantities, c.quantities);
  }
  LHistorySearchQuery query = Range("2026-05-01", "2026-05-01");
  // The query sets nothing but its dates, so finding four rows shows that the initial item, party
  // and location filters let everything through.
  const auto rows = Search(query);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3], "|4|||$12.50|2026-05-01|Main Warehouse|Ann|$50.00|");  // no code, no description
  // The location filter respects case as well, so the lower-case name finds nothing although
  // RemoveSalesHistoryLine would accept it.
  snprintf(query.szLocation, sizeof query.szLocation, "%s", "main warehouse");
  EXPECT_EQ(Search(query).size(), 0u);
}

TEST_F(LHistoryFilesTest, ReceiveSearchHasTheOrderColumnAndSupplierFilter) {
  ASSERT_TRUE(
      ReceiveItemStock(profile.get(), "Acme", hammer.c_str(), "Main Warehouse", 500, 2, "2026-06-02", "n", "10003", 2));
  ASSERT_TRUE(
      ReceiveItemStock(profile.get(), "Other", saw.c_str(), "Main Warehouse", 500, 2, "2026-06-02", "", "", -1));
  LHistorySearchQuery query = Range("2026-06-02", "2026-06-02");
  query.bReceive = true;
  snprintf(query.szParty, sizeof query.szParty, "%s", "Acme");
  const auto rows = Search(query);
  ASSERT_EQ(rows.size(), 1u);
  // The order number stands between supplier and total, which makes eleven columns with the blank
  // first one, the most that a row holds.
  EXPECT_EQ(rows[0], "|2|HAM|Hammer|$5.00|2026-06-02|Main Warehouse|Acme|10003|$10.00|n");
}

TEST_F(LHistoryFilesTest, AmountsAndQuantitiesAreWrittenInTheBusinessFormats) {
  // Lines as other programs and older versions wrote them: amounts without a
  // currency sign or grouping, quantities with trailing zeros. More distinct
  // texts than the search keeps rewritten, and each text many times.
  struct Line {
    std::string quantity;
    std::string unit;
    std::string total;
  };
  std::vector<Line> lines = {
      {"2.50", "1234.5", "3086.25"}, {"1000", "$1,234.50", "$1234500"}, {"-1", "-3", "-3.00"},
      {"0.125", ".5", "0.0625"},     {"2.50", "1234.5", "3086.25"},     {"abc", "", "x"},
  };
  // Texts repeat after 4500 lines, so the second half asks again for values met long before. For n
  // = 4321 the line has quantity "1.0", unit price "4321.1" and total "$4321".
  for (int i = 0; i < 9000; ++i) {
    const int n = i % 4500;
    lines.push_back(
        {std::to_string(n % 40) + ".0", std::to_string(n) + "." + std::to_string(n % 10), "$" + std::to_string(n)});
  }
  Sell(saw, "Bob", "2026-08-31", 1);  // (makes the history folder)
  std::string day;
  for (const Line& line : lines) {
    day += "\"" + line.quantity + "\",\"" + hammer + "\",\"" + line.unit + "\",\"Main Warehouse\",\"Ann\",\"" +
           line.total + "\",\"\"\r\n";
  }
  // The day file is written directly because AppendSalesHistoryLine formats the amounts itself,
  // and the raw spellings would never reach the search.
  ASSERT_TRUE(KTest::WriteFile(folder + "/Sellhistory/2026-09-01.csv", day));
  const auto rows = Search(Range("2026-09-01", "2026-09-01"));
  ASSERT_EQ(rows.size(), lines.size());
  const auto money = [&](const std::string& text) {
    char out[kLTextSize];
    snprintf(out, sizeof out, "%s", text.c_str());
    NormalizeMoneyText(profile.get(), out);
    return std::string(out);
  };
  // The search must give for each line what the plain formatting functions give when called for
  // that line alone, however it reuses earlier results.
  for (u64 i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    char quantity[kLTextSize];
    FormatQuantity(profile.get(), quantity, ParseQuantity(profile.get(), lines[i].quantity.c_str()));
    ASSERT_EQ(rows[i], std::string("|") + quantity + "|HAM|Hammer|" + money(lines[i].unit) +
                           "|2026-09-01|Main Warehouse|Ann|" + money(lines[i].total) + "|");
  }
  // Fixed texts back up the loop above, which would not notice a formatting change that altered
  // both sides alike.
  EXPECT_EQ(rows[0], "|2.5|HAM|Hammer|$1,234.50|2026-09-01|Main Warehouse|Ann|$3,086.25|");
  EXPECT_EQ(rows[1], "|1,000|HAM|Hammer|$1,234.50|2026-09-01|Main Warehouse|Ann|$1,234,500.00|");
}

TEST_F(LHistoryFilesTest, RowListKeepsEveryRowWhole) {
  LHistoryRowList list;
  std::vector<std::vector<std::string>> added;
  for (int i = 0; i < 10000; ++i) {
    // Counts run from 1 to 12, so the list sees rows below, at and above its limit of eleven
    // columns.
    const int count = 1 + i % 12;  // a row of 12 keeps its first 11
    std::vector<std::string> texts;
    for (int column = 0; column < count; ++column) {
      texts.push_back(i == 4321 && column == 3 ? std::string(5000, 'x')
                                               : std::to_string(i) + std::string(static_cast<u64>(column), '.'));
    }
    // The pointers are collected once the vector is complete; growing it afterwards could move the
    // strings and leave the pointers dangling.
    std::vector<const char*> pointers;
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    // The texts and the pointers to them die at the end of each pass, so the checks below can only
    // hold if the list has its own copies.
    list.AddRow(pointers.data(), count);
    texts.resize(std::min(count, 11));
    added.push_back(texts);
  }
  ASSERT_EQ(list.rows.size, added.size());
  for (u64 i = 0; i < added.size(); ++i) {
    const LHistoryRowList::Row* row = list.rows[i];
    ASSERT_EQ(row->count, static_cast<int>(added[i].size()));
    for (int column = 0; column < row->count; ++column) ASSERT_EQ(row->columns[column].c_str(), added[i][column]);
    // Columns beyond the row's count must read as empty strings, so code that goes through all
    // eleven needs no check of the count.
    for (int column = row->count; column < 11; ++column) ASSERT_STREQ(row->columns[column].c_str(), "");
  }
}

TEST_F(LHistoryFilesTest, EndBeforeStartIsRefusedWithTheHint) {
  Sell(hammer, "Ann", "2026-05-01", 1);
  LHistoryRowList rows;
  RecordingJob job;
  char message[kLTextSize];
  // The refusal is told by result 2 and a message, and no row is added even though a sale exists
  // on the range's end day.
  EXPECT_EQ(SearchHistory(&job, profile.get(), Range("2026-05-02", "2026-05-01"), &rows, message), 2);
  EXPECT_STREQ(message, "End date must follow start date.");
  EXPECT_EQ(rows.rows.size, 0u);
}

TEST_F(LHistoryFilesTest, StopRequestKeepsTheRowsFoundSoFar) {
  Sell(hammer, "Ann", "2026-05-01", 1);
  Sell(hammer, "Ann", "2026-05-02", 1);
  LHistoryRowList rows;
  RecordingJob job;
  job.stopAfter = 2;  // before day 1, before its line, then stop before day 2
  // Result 1 marks a stopped search, different from 0 for a finished one and 2 for a refused
  // range. This call also passes a null message buffer.
  EXPECT_EQ(SearchHistory(&job, profile.get(), Range("2026-05-01", "2026-05-02"), &rows, nullptr), 1);
  EXPECT_EQ(rows.rows.size, 1u);
  ASSERT_FALSE(job.status[0].empty());
  EXPECT_EQ(job.status[0][0], "Searching records for 05/01/26...");
  EXPECT_EQ(job.status[1].back(), "1 records found");
}

// Two processes append 200 lines each to one day file. A lost line would lower the total, and
// lines run into each other would no longer be found as separate rows, so the counts of 400 and
// 200 cover both.
TEST_F(LHistoryFilesTest, SalesOfTheSameDayFromTwoProcessesStayWhole) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens the business through its own LProfile, as a second running program would,
    // and does not use the object copied by fork.
    LProfile own(folder.c_str());
    bool bOk = true;
    for (int i = 0; i < 200; ++i) {
      bOk &= AppendSalesHistoryLine(&own, "1", "Main Warehouse", "child", "2026-07-01", "", 100, 2, 1);
    }
    // _exit ends the child without running the test framework's exit handlers or flushing output
    // buffers inherited from the parent. The exit code carries the result back, because a failed
    // expectation in the child would not be counted by the parent.
    _exit(bOk ? 0 : 1);
  }
  for (int i = 0; i < 200; ++i) Sell("1", "parent", "2026-07-01", 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  LHistorySearchQuery query = Range("2026-07-01", "2026-07-01");
  EXPECT_EQ(Search(query).size(), 400u);
  snprintf(query.szParty, sizeof query.szParty, "%s", "child");
  EXPECT_EQ(Search(query).size(), 200u);
}

}  // namespace

namespace {

class LHistoryRecordDeleteTest : public KStockTest::StockFixture {};

struct OrderCorrection {
  std::string order;
  std::string code;
  double quantity = 0;
  int calls = 0;
};
// The correction hook is a plain function and cannot capture a test's variables, so its arguments
// are kept in this global. A test must clear it before the calls it wants to count.
OrderCorrection gCorrection;
// The order and code are copied into strings, so the later checks do not depend on how long the
// caller's pointers stay valid.
void RecordCorrection(const LProfile*, const char* order, const char* code, double quantity) {
  gCorrection.order = order;
  gCorrection.code = code;
  gCorrection.quantity = quantity;
  ++gCorrection.calls;
}

// Appending a history line leaves the stock at 10, so the effect of each deletion can be seen
// alone: 10 + 3 gives 13, then 13 + 3 gives 16. The third call finds no line and must add nothing.
TEST_F(LHistoryRecordDeleteTest, DeletedSaleGivesItsStockBackOnce) {
  const std::string key = AddItem({{"Name", "HAM"}, {"LocationsAndQuantities", "\"1/10.00/0.00/0.00\","}});
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(
        AppendSalesHistoryLine(profile.get(), key.c_str(), "Main Warehouse", "Ann", "2026-08-01", "", 500, 2, 3));
  }
  ASSERT_TRUE(DeleteSalesHistoryRecord(profile.get(), "HAM", "Main Warehouse", "Ann", "2026-08-01", "3", ""));
  EXPECT_EQ(Field(key, "LocationsAndQuantities"), "\"1/13.00/0.00/0.00\",");
  // One of two equal lines is left, ending in a line feed alone because the deletion rewrote the
  // file.
  EXPECT_EQ(DayFile("Sellhistory", "2026-08-01"),
            "\"3\",\"" + key + "\",\"$5.00\",\"Main Warehouse\",\"Ann\",\"$15.00\",\"\"\n");
  ASSERT_TRUE(DeleteSalesHistoryRecord(profile.get(), "HAM", "Main Warehouse", "Ann", "2026-08-01", "3", ""));
  EXPECT_FALSE(DeleteSalesHistoryRecord(profile.get(), "HAM", "Main Warehouse", "Ann", "2026-08-01", "3", ""));
  EXPECT_EQ(Field(key, "LocationsAndQuantities"), "\"1/16.00/0.00/0.00\",");
}

// The line's key 77 belongs to no item. Deleting by the empty code must fail, leave the line in
// the file and not touch the stock of the item that does exist.
TEST_F(LHistoryRecordDeleteTest, LineOfADeletedItemChangesNoStock) {
  const std::string other = AddItem({{"Name", "KEEP"}, {"LocationsAndQuantities", "\"1/10.00/0.00/0.00\","}});
  ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), "77", "Main Warehouse", "Ann", "2026-08-02", "", 500, 2, 1));
  // The history list shows an empty code for it: no line matches.
  EXPECT_FALSE(DeleteSalesHistoryRecord(profile.get(), "", "Main Warehouse", "Ann", "2026-08-02", "1", ""));
  EXPECT_EQ(Field(other, "LocationsAndQuantities"), "\"1/10.00/0.00/0.00\",");
  EXPECT_NE(DayFile("Sellhistory", "2026-08-02"), "");
}

TEST_F(LHistoryRecordDeleteTest, DeletedReceiptTakesItsStockOutAndCorrectsTheOrder) {
  const std::string key = AddItem({{"Name", "SAW"}, {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\","}});
  ASSERT_TRUE(
      ReceiveItemStock(profile.get(), "Acme", key.c_str(), "Main Warehouse", 500, 2, "2026-08-03", "", "10003", 5));
  SetOrderReceiptCorrection(RecordCorrection);
  gCorrection = {};
  // The order number does not match, so no line is removed and the order must not be corrected
  // either; the call count of 0 proves the hook stayed silent.
  EXPECT_FALSE(DeleteReceiveHistoryRecord(profile.get(), "SAW", "Main Warehouse", "Acme", "2026-08-03", "5", "",
                                          "$5.00", "10004"));
  EXPECT_EQ(gCorrection.calls, 0);
  ASSERT_TRUE(DeleteReceiveHistoryRecord(profile.get(), "SAW", "Main Warehouse", "Acme", "2026-08-03", "5", "", "$5.00",
                                         "10003"));
  // The hook outlives the test's objects, so it is taken out again before another test can delete
  // a receipt.
  SetOrderReceiptCorrection(nullptr);
  // The receipt brought the stock from 0 to 5 and its deletion takes the 5 out again. The order
  // gets the same change as a negative quantity, -5, under the item's code and not its key.
  EXPECT_EQ(Field(key, "LocationsAndQuantities"), "\"1/0.00/0.00/0.00\",");
  EXPECT_EQ(gCorrection.calls, 1);
  EXPECT_EQ(gCorrection.order, "10003");
  EXPECT_EQ(gCorrection.code, "SAW");
  EXPECT_DOUBLE_EQ(gCorrection.quantity, -5);
}

}  // namespace

namespace {

class LHistoryRewriteRaceTest : public KStockTest::StockFixture {};

// Lines appended by another process while this one removes lines (each
// removal replaces the whole file) are never lost to the replacement.
TEST_F(LHistoryRewriteRaceTest, AppendsDuringRemovalsAllSurvive) {
  constexpr int kLines = 150;
  KStockTest::MemoryBusiness memory(this);
  const char* day = "2026-09-01";
  // The lines to remove are in the file before the fork, so the parent has work from its first
  // pass and its rewrites overlap with the child's appends.
  for (int i = 0; i < kLines; ++i) {
    ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), "1", "Main Warehouse", "old", day, "", 100, 2, 1));
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LProfile own(folder.c_str());
    bool bOk = true;
    for (int i = 0; i < kLines; ++i) {
      bOk &= AppendSalesHistoryLine(&own, "1", "Main Warehouse", "new", day, "", 100, 2, 1);
    }
    _exit(bOk ? 0 : 1);
  }
  int removed = 0;
  for (int i = 0; i < kLines; ++i) {
    // A removal reads the file, drops a line and replaces the whole. An append landing between the
    // reading and the replacing would vanish unless both take turns, and the count of "new" lines
    // below would then fall short of 150.
    removed += RemoveSalesHistoryLine(profile.get(), "1", "Main Warehouse", "old", day, "1", "") ? 1 : 0;
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Each call had an "old" line left to find, so a smaller count means that a removal failed while
  // the child was writing.
  EXPECT_EQ(removed, kLines);
  const std::string text = DayFile("Sellhistory", day);
  EXPECT_EQ(text.find("\"old\""), std::string::npos);
  int kept = 0;
  // The quoted customer name occurs once in a line, so counting its occurrences counts the child's
  // lines.
  for (size_t at = text.find("\"new\""); at != std::string::npos; at = text.find("\"new\"", at + 1)) ++kept;
  EXPECT_EQ(kept, kLines);
}

}  // namespace
