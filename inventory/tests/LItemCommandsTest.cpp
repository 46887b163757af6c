// The item commands of a running instance: replies and results, stock set or
// changed at the first stocked location, exact code matching, commands run in
// order, and bad operands changing nothing.

#include "inventory/LItemCommands.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

class LItemCommandsTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    pHandler = std::make_unique<LItemCommandHandler>(profile.get());
    AddLocation("Shop");  // key 2
    w1 = AddItem({{"Name", "W1"},
                  {"Quantity", "5.000000"},
                  {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\",\"2/5.00/2.00/0.00\","}});
  }
  int Run(std::vector<std::string> arguments, std::string* reply) {
    std::vector<char*> list;
    for (std::string& argument : arguments) list.push_back(argument.data());
    char buffer[kLCommandReplySize] = {};
    const int result = pHandler->Handle(static_cast<int>(list.size()), list.data(), buffer);
    *reply = buffer;
    return result;
  }
  std::unique_ptr<LItemCommandHandler> pHandler;
  std::string w1;
};

TEST_F(LItemCommandsTest, RepliesAndResults) {
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    int result;
    const char* reply;
  };
  const Case cases[] = {
      {"nothing", {}, -2, "Command Not Specified."},
      {"unknown", {"--frobnicate"}, -1, "Unknown Command: --frobnicate"},
      {"the last unknown is named", {"-x", "--setstock", "W1", "5", "-y"}, -1, "Unknown Command: -y"},
      {"code in other case", {"--updatestock", "w1", "5"}, -1, "OK"},
      {"quantity in words", {"--setstock", "W1", "five"}, -1, "OK"},
      {"operand missing", {"--setstock", "W1"}, -1, "OK"},
      {"path missing", {"--importitems"}, -1, "OK"},
  };
  const std::string before = ItemFile(w1);
  for (const Case& c : cases) {
    std::string reply;
    EXPECT_EQ(Run(c.arguments, &reply), c.result) << c.label;
    EXPECT_EQ(reply, c.reply) << c.label;
  }
  // Only the one valid command of the third case changed anything.
  EXPECT_EQ(Field(w1, "LocationsAndQuantities"), "\"1/0.00/0.00/0.00\",\"2/5.00/2.00/0.00\",");
}

TEST_F(LItemCommandsTest, SetStockRewritesRowsAtTheFirstStockedLocation) {
  std::string reply;
  ASSERT_EQ(Run({"--setstock", "W1", "12"}, &reply), 0);
  EXPECT_EQ(reply, "OK");
  EXPECT_EQ(ItemFile(w1),
            "Name=W1&Quantity=12.000000&LocationsAndQuantities=%221%2F0.00%2F0.00%2F0.00%22%2C%222%2F12.00%2F2.00%2F0."
            "00%22%2C");
  EXPECT_TRUE(pHandler->bStockChanged);
}

TEST_F(LItemCommandsTest, SetStockRaisesTheWarningFlagWhenWanted) {
  const std::string key =
      AddItem({{"Name", "V"}, {"CheckWaringEmail", "1"}, {"LocationsAndQuantities", "\"2/5.00/2.00/0.00\","}});
  ASSERT_TRUE(SetItemStock(profile.get(), "V", 2));
  EXPECT_EQ(Field(key, "SendWaringEmail"), "1");
  EXPECT_FALSE(SetItemStock(profile.get(), "v", 2));
}

TEST_F(LItemCommandsTest, UpdateStockMayGoBelowZeroAndCommandsRunInOrder) {
  const std::string path = folder + "/import.xml";
  std::ofstream(path) << "<items><item><itemcode>W1</itemcode><itemqty>1</itemqty><itemunitvalue>1</itemunitvalue>"
                         "<itemlocation>Shop</itemlocation></item></items>";
  std::string reply;
  // 5 - 3 = 2 at the shop, then set to 4 there, then the import adds 1.
  ASSERT_EQ(Run({"--updatestock", "W1", "-3", "--setstock", "W1", "4", "--importitems", path}, &reply), 0) << reply;
  EXPECT_EQ(Field(w1, "LocationsAndQuantities"), "\"1/0.00/0.00/0.00\",\"2/5.00/2.00/0.00\",");
  ASSERT_EQ(Run({"--updatestock", "W1", "-8"}, &reply), 0);
  EXPECT_EQ(Field(w1, "LocationsAndQuantities"), "\"1/0.00/0.00/0.00\",\"2/-3.00/2.00/0.00\",");
  // With stock nowhere, setting changes no quantity.
  ASSERT_EQ(Run({"--setstock", "W1", "9"}, &reply), 0);
  EXPECT_EQ(Field(w1, "Quantity"), "-3.000000");
}

// The caller's moment before each import (the window comes to the front
// there): after the commands before it have run, before the file is read.
class ImportWatch : public LItemCommandHandler {
 public:
  ImportWatch(const LProfile* pProfile, std::function<std::string()> fnSeen)
      : LItemCommandHandler(pProfile), fnSeen(std::move(fnSeen)) {}
  std::vector<std::string> seen;

 protected:
  void OnImportStarting() override { seen.push_back(fnSeen()); }

 private:
  std::function<std::string()> fnSeen;
};

TEST_F(LItemCommandsTest, TheCallerHearsOfEachImportJustBeforeItRuns) {
  const std::string path = folder + "/import.xml";
  std::ofstream(path) << "<items><item><itemcode>W1</itemcode><itemqty>1</itemqty><itemunitvalue>1</itemunitvalue>"
                         "<itemlocation>Shop</itemlocation></item></items>";
  auto watch = std::make_unique<ImportWatch>(profile.get(), [this] { return Field(w1, "Quantity"); });
  ImportWatch* pWatch = watch.get();
  pHandler = std::move(watch);
  std::string reply;
  ASSERT_EQ(Run({"--setstock", "W1", "4", "--importitems", path, "--importitems", path}, &reply), 0) << reply;
  EXPECT_EQ(pWatch->seen, std::vector<std::string>({"4.000000", "5.000000"}));
  // Commands without an import, and an import without its path, say nothing.
  pWatch->seen.clear();
  EXPECT_EQ(Run({"--updatestock", "W1", "1", "--importitems"}, &reply), -1);
  EXPECT_EQ(pWatch->seen, std::vector<std::string>());
}

TEST_F(LItemCommandsTest, FailedImportKeepsItsMessage) {
  std::string reply;
  EXPECT_EQ(Run({"--importitems", folder + "/none.xml"}, &reply), -1);
  EXPECT_TRUE(pHandler->bImportFailed);
  EXPECT_STREQ(pHandler->importMessage.szTitle, "Items Import Error");
}

// The quantity of --setstock is read as every road reads a typed quantity
// of the business: a leading group of zeros groups no thousands ("0.500" is a
// half, never 500), "1.000" is a thousand only where '.' groups thousands,
// and a text that is no quantity, or rounds to nothing at the two decimals
// the rows keep, leaves the stock as it was.
TEST_F(LItemCommandsTest, SetStockReadsTheQuantityAsEveryRoadDoes) {
  struct Case {
    const char* typed;
    const char* point;  // the Shop's row afterwards (5.00 before)
    const char* german;
    const char* french;
  };
  const Case cases[] = {
      {"0.500", "0.50", "0.50", "0.50"},        {"0,500", "5.00", "0.50", "0.50"},
      {"0.001", "5.00", "5.00", "5.00"},        {"0.004", "5.00", "5.00", "5.00"},
      {"00.500", "0.50", "0.50", "0.50"},       {"0.500,5", "5.00", "5.00", "5.00"},
      {"1.000", "1.00", "1000.00", "1.00"},     {"1.000,5", "5.00", "1000.50", "5.00"},
      {"10.000", "10.00", "10000.00", "10.00"},
  };
  struct Business {
    const char* name;
    const char* decimal;
    const char* thousands;
  };
  const Business businesses[] = {{"point", ".", ","}, {"German", ",", "."}, {"French", ",", " "}};
  for (int b = 0; b < 3; ++b) {
    UseNumberMarks(businesses[b].decimal, businesses[b].thousands);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(businesses[b].name) + " business, --setstock W1 " + c.typed);
      const char* row = b == 0 ? c.point : (b == 1 ? c.german : c.french);
      std::string reply;
      ASSERT_EQ(Run({"--setstock", "W1", "5"}, &reply), 0);
      (void)Run({"--setstock", "W1", c.typed}, &reply);
      EXPECT_EQ(Field(w1, "LocationsAndQuantities"), std::string("\"1/0.00/0.00/0.00\",\"2/") + row + "/2.00/0.00\",");
    }
  }
}

// --updatestock rounds the change on its digits as typed, halves away from
// zero: the doubles nearest 1.005 and 2.675 lie just below them.
TEST_F(LItemCommandsTest, UpdateStockRoundsHalvesAwayFromZeroAsTyped) {
  struct Case {
    i32 digits;
    const char* typed;
    const char* row;  // the Shop's row afterwards (5 before)
    const char* total;
  };
  const Case cases[] = {
      {2, "1.005", "6.01", "6.010000"},  {2, "2.675", "7.68", "7.680000"},   {2, "0.125", "5.13", "5.130000"},
      {2, "-2.675", "2.32", "2.320000"}, {3, "0.0005", "5.001", "5.001000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("--updatestock W1 ") + c.typed + " at " + std::to_string(c.digits) + " decimals");
    UseNumberMarks(".", ",", c.digits);
    std::string reply;
    ASSERT_EQ(Run({"--setstock", "W1", "5"}, &reply), 0);
    ASSERT_EQ(Run({"--updatestock", "W1", c.typed}, &reply), 0) << reply;
    EXPECT_EQ(Field(w1, "Quantity"), c.total);
    EXPECT_NE(Field(w1, "LocationsAndQuantities").find(std::string("\"2/") + c.row + "/"), std::string::npos)
        << Field(w1, "LocationsAndQuantities");
  }
}

}  // namespace
