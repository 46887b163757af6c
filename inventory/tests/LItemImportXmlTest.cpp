// Item import from XML and the synchronisation exports: created and updated
// items with their categories, locations and stock rows, each refusal's own
// message with the items before it kept, malformed files changing nothing,
// and the exact export lines.

#include "inventory/LItemImportXml.h"

#include <sys/stat.h>
#include <time.h>
#include <utime.h>

#include <fstream>
#include <string>

#include "inventory/LItemSyncExport.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

// Writes small XML files into the fixture's folder, runs ImportItemsXml on them and reads the
// stored records back, then checks the two CSV exports in the same way. Import passes its text
// through Write to a single path, so each call replaces the file before it. Refusals are judged
// twice: by the title and text in LItemImportMessage, and by the records, where items ahead of the
// refused one stay and those after it never appear. A file that cannot be parsed must leave the
// records untouched. Tables whose cases change the store call SetUp again for each case, while
// those expecting no change share one store.
class LItemImportXmlTest : public StockFixture {
 protected:
  std::string Write(const std::string& text) {
    const std::string path = folder + "/import.xml";
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the import opens it. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  bool Import(const std::string& text, LItemImportMessage* message) {
    // The string from Write lives until the full expression ends, so the pointer stays valid for
    // the whole call.
    return ImportItemsXml(Write(text).c_str(), profile.get(), message);
  }
  std::string Items() {
    std::string all;
    // Covers keys 1 to 9; a missing record adds just its separator, so an item that appears under
    // a new key or moves to another changes the result. A test storing ten or more items would
    // need a wider range.
    for (int key = 1; key < 10; ++key) all += ItemFile(std::to_string(key)) + "|";
    return all;
  }
};

constexpr char kOneItem[] =
    "<?xml version=\"1.0\"?>\n<items>\n <item>\n  <itemcode>A1</itemcode>\n  <itemqty>5</itemqty>\n"
    "  <itemunitvalue>2.5</itemunitvalue>\n  <itemlocation>Main Warehouse</itemlocation>\n </item>\n</items>\n";

TEST_F(LItemImportXmlTest, ImportCreatesThenAddsStock) {
  LItemImportMessage message;
  ASSERT_TRUE(Import(kOneItem, &message)) << message.szText;
  // 2.5 is kept as 250 hundredths. The stock row reads location key, quantity, warning level,
  // ideal level; in the file its quotes, slashes and commas are percent-encoded, so %2F is a
  // slash. The levels missing from the XML become zero.
  EXPECT_EQ(ItemFile("1"),
            "Name=A1&Value=250&LocationsAndQuantities=%221%2F5.00%2F0.00%2F0.00%22%2C&Quantity=5.000000&"
            "WarnQuantity=0.000000&IdealQuantity=0.000000");
  ASSERT_TRUE(Import(kOneItem, &message)) << message.szText;
  // The file's quantity is added to the row and does not replace it: 5 + 5 = 10. The total in
  // Quantity follows.
  EXPECT_EQ(Field("1", "LocationsAndQuantities"), "\"1/10.00/0.00/0.00\",");
  EXPECT_EQ(Field("1", "Quantity"), "10.000000");
  // The second import found A1 by its code, so no second record was made.
  EXPECT_EQ(ItemFile("2"), "");
}

TEST_F(LItemImportXmlTest, ImportFillsFieldsCategoryAndNewLocation) {
  // The item starts with one unit at location 1, so the import has to add a row for the new
  // location without losing this one.
  AddItem({{"Name", "b2"}, {"LocationsAndQuantities", "\"1/1.00/0.00/0.00\","}, {"Quantity", "1.000000"}});
  LItemImportMessage message;
  ASSERT_TRUE(
      Import("<items><item><itemcode>B2</itemcode><itemwebsite>http://x/b</itemwebsite>"
             "<itemcategory>Tools</itemcategory><itemlocation>shop</itemlocation>"
             "<itemdescription>Bolt</itemdescription><itemqty>3</itemqty><itemwarnqty>1</itemwarnqty>"
             "<itemidealqty>6.5</itemidealqty><itemtaxrate>1</itemtaxrate>"
             "<itemunitvalue>0.125</itemunitvalue></item>"
             "<item><itemcode>C3</itemcode><itemqty>2</itemqty><itemunitvalue>1</itemunitvalue></item>"
             "</items>",
             &message))
      << message.szText;
  // The existing item (code in other case) takes the typed code; a new
  // category and a new location were created.
  EXPECT_EQ(Field("1", "Name"), "B2");
  EXPECT_EQ(Field("1", "WebSite"), "http://x/b");
  EXPECT_EQ(Field("1", "Description"), "Bolt");
  EXPECT_EQ(Field("1", "TaxRate"), "1");
  // 0.125 is 12.5 hundredths, and the half rounds up to 13.
  EXPECT_EQ(Field("1", "Value"), "13");
  // The record holds the category's key, not its name.
  EXPECT_EQ(Field("1", "Category"), "1");
  EXPECT_EQ(KTest::ReadFile(folder + "/Categories/1.dat"), "Name=Tools");
  EXPECT_EQ(KTest::ReadFile(folder + "/Locations/2.dat"), "Name=shop");
  // The old row stays first and the new one follows, with 3 in stock, warning level 1 and ideal
  // level 6.5 from the file.
  EXPECT_EQ(Field("1", "LocationsAndQuantities"), "\"1/1.00/0.00/0.00\",\"2/3.00/1.00/6.50\",");
  // The total runs over both locations: 1 + 3 = 4.
  EXPECT_EQ(Field("1", "Quantity"), "4.000000");
  // The next item without a location of its own stocks the one named before.
  EXPECT_EQ(Field("2", "LocationsAndQuantities"), "\"2/2.00/0.00/0.00\",");
}

TEST_F(LItemImportXmlTest, RefusedItemEndsImportKeepingEarlierOnes) {
  struct Case {
    const char* label;
    const char* item;
    // What follows the common opening of the message; a missing required element adds nothing to
    // it.
    const char* detail;
  };
  // The tax rate is first checked for digits and then for its range, so -1 is "not numeric" while
  // 7 is "not between 0 and 4". Exponents and decimal commas are no numbers here either. A unit
  // value of 100000000000 makes 10^13 hundredths, one more than the largest value a record takes.
  const Case cases[] = {
      {"no code", "<itemqty>1</itemqty><itemunitvalue>1</itemunitvalue>", ""},
      {"no quantity", "<itemcode>Z</itemcode><itemunitvalue>1</itemunitvalue>", ""},
      {"no unit value", "<itemcode>Z</itemcode><itemqty>1</itemqty>", ""},
      {"quantity in words", "<itemcode>Z</itemcode><itemqty>five</itemqty><itemunitvalue>1</itemunitvalue>",
       "'itemqty' should be numeric"},
      {"warning level",
       "<itemcode>Z</itemcode><itemqty>1</itemqty><itemwarnqty>1,5</itemwarnqty>"
       "<itemunitvalue>1</itemunitvalue>",
       "'itemwarnqty' should be numeric"},
      {"ideal level",
       "<itemcode>Z</itemcode><itemqty>1</itemqty><itemidealqty>1.2.3</itemidealqty>"
       "<itemunitvalue>1</itemunitvalue>",
       "'itemidealqty' should be numeric"},
      {"tax letters",
       "<itemcode>Z</itemcode><itemqty>1</itemqty><itemtaxrate>-1</itemtaxrate>"
       "<itemunitvalue>1</itemunitvalue>",
       "'itemtaxrate' should be numeric"},
      {"tax beyond 4",
       "<itemcode>Z</itemcode><itemqty>1</itemqty><itemtaxrate>7</itemtaxrate>"
       "<itemunitvalue>1</itemunitvalue>",
       "'itemtaxrate' should have value between 0 and 4"},
      {"unit value", "<itemcode>Z</itemcode><itemqty>1</itemqty><itemunitvalue>$1</itemunitvalue>",
       "'itemunitvalue' should be numeric"},
      // Numbers the records cannot hold exactly are refused, not cut.
      {"quantity 10^20",
       "<itemcode>Z</itemcode><itemqty>100000000000000000000</itemqty><itemunitvalue>1</itemunitvalue>",
       "'itemqty' is too large"},
      {"quantity -10^15", "<itemcode>Z</itemcode><itemqty>-1000000000000000</itemqty><itemunitvalue>1</itemunitvalue>",
       "'itemqty' is too large"},
      {"quantity nan", "<itemcode>Z</itemcode><itemqty>nan</itemqty><itemunitvalue>1</itemunitvalue>",
       "'itemqty' should be numeric"},
      {"quantity 1e300", "<itemcode>Z</itemcode><itemqty>1e300</itemqty><itemunitvalue>1</itemunitvalue>",
       "'itemqty' should be numeric"},
      {"unit value 10^18",
       "<itemcode>Z</itemcode><itemqty>1</itemqty><itemunitvalue>1000000000000000000</itemunitvalue>",
       "'itemunitvalue' is too large"},
      {"unit value just too large",
       "<itemcode>Z</itemcode><itemqty>1</itemqty><itemunitvalue>100000000000</itemunitvalue>",
       "'itemunitvalue' is too large"},
      {"unit value -10^15",
       "<itemcode>Z</itemcode><itemqty>1</itemqty><itemunitvalue>-1000000000000000</itemunitvalue>",
       "'itemunitvalue' is too large"},
  };
  for (const Case& c : cases) {
    // GoogleTest calls SetUp once per test, not per table row, so it is called here to give each
    // case a fresh store; the good first item then gets key 1 again.
    SetUp();
    LItemImportMessage message;
    EXPECT_FALSE(Import(std::string("<items><item><itemcode>OK</itemcode><itemqty>1</itemqty>"
                                    "<itemunitvalue>1</itemunitvalue></item><item>") +
                            c.item +
                            "</item><item><itemcode>LATE</itemcode><itemqty>1</itemqty>"
                            "<itemunitvalue>1</itemunitvalue></item></items>",
                        &message))
        << c.label;
    EXPECT_STREQ(message.szTitle, "Item(s)Import Error") << c.label;
    EXPECT_EQ(std::string(message.szText),
              std::string("You tried to import item(s), but there is an error in the file:\n\r") + c.detail)
        << c.label;
    EXPECT_EQ(Field("1", "Name"), "OK") << c.label;
    // Key 2 is the next free one, so either the refused item or LATE would show up here.
    EXPECT_EQ(ItemFile("2"), "") << c.label;
  }
}

// A decrease in the file is held to the rule of every stock change: it may
// take what the location holds, never more, and an item with no stock there
// takes none; a refused item changes nothing and ends the import.
TEST_F(LItemImportXmlTest, DecreasesTakeNoMoreThanTheLocationHolds) {
  struct Case {
    const char* label;
    const char* item;
    bool bImported;
    const char* stockOfA1;  // LocationsAndQuantities of item 1 afterwards
    const char* quantityOfA1;
  };
  // The limit is inclusive: -5 on 5 leaves a row of 0.00, while -5.01 is one hundredth too much.
  // The code a1 finds A1, so that refusal is about the stock and not about an unknown item. NEW
  // has no stock to take from, so even -1 is refused.
  const Case cases[] = {
      {"-999 on 5", "<itemcode>A1</itemcode><itemqty>-999</itemqty>", false, "\"1/5.00/0.00/0.00\",", "5.000000"},
      {"-5.01 on 5", "<itemcode>a1</itemcode><itemqty>-5.01</itemqty>", false, "\"1/5.00/0.00/0.00\",", "5.000000"},
      {"-5 on 5", "<itemcode>A1</itemcode><itemqty>-5</itemqty>", true, "\"1/0.00/0.00/0.00\",", "0.000000"},
      {"-2 on 5", "<itemcode>A1</itemcode><itemqty>-2</itemqty>", true, "\"1/3.00/0.00/0.00\",", "3.000000"},
      {"-1 for a new item", "<itemcode>NEW</itemcode><itemqty>-1</itemqty>", false, "\"1/5.00/0.00/0.00\",",
       "5.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Without a fresh store the opening import would add to the last case's stock, and the five
    // units the table counts on would be wrong.
    SetUp();
    LItemImportMessage message;
    ASSERT_TRUE(Import(kOneItem, &message)) << message.szText;
    const bool bImported =
        Import(std::string("<items><item>") + c.item +
                   "<itemunitvalue>2.5</itemunitvalue><itemlocation>Main Warehouse</itemlocation></item>"
                   "<item><itemcode>LATE</itemcode><itemqty>1</itemqty><itemunitvalue>1</itemunitvalue></item>"
                   "</items>",
               &message);
    EXPECT_EQ(bImported, c.bImported);
    EXPECT_EQ(Field("1", "LocationsAndQuantities"), c.stockOfA1);
    EXPECT_EQ(Field("1", "Quantity"), c.quantityOfA1);
    // A1 was updated in place, so LATE, which comes after it in the file, takes key 2.
    if (c.bImported) {
      EXPECT_EQ(Field("2", "Name"), "LATE");
      continue;
    }
    EXPECT_STREQ(message.szTitle, "Item(s)Import Error");
    EXPECT_EQ(std::string(message.szText),
              "You tried to import item(s), but there is an error in the file:\n\r"
              "'itemqty' takes more than the stock at the location");
    EXPECT_EQ(ItemFile("2"), "") << "neither the refused item nor the one after it";
  }
}

// An item whose cost is kept at three digits takes the file's unit value at
// three digits: 2.5 is 2500 thousandths, not 250 (which would read 0.250).
TEST_F(LItemImportXmlTest, TheCostIsStoredAtTheDigitsTheItemKeepsItWith) {
  // The old cost is 1250 thousandths, that is 1.250.
  AddItem({{"Name", "A1"}, {"Value", "1250"}, {"CostDigits", "3"}});
  LItemImportMessage message;
  ASSERT_TRUE(Import(kOneItem, &message)) << message.szText;
  // Value changes where it stood and CostDigits stays 3; the stock fields the item did not have
  // are added at the end.
  EXPECT_EQ(ItemFile("1"),
            "Name=A1&Value=2500&CostDigits=3&LocationsAndQuantities=%221%2F5.00%2F0.00%2F0.00%22%2C&"
            "Quantity=5.000000&WarnQuantity=0.000000&IdealQuantity=0.000000");
}

// Costs and levels are never below zero: the file's item is refused, and it
// and every item after it are left as they were.
TEST_F(LItemImportXmlTest, NegativeCostsAndLevelsAreRefused) {
  // A1 has no stock row, so a quantity booked before the refusal would show up as a new field.
  AddItem({{"Name", "A1"}, {"Value", "100"}});
  const std::string before = Items();
  const struct {
    const char* element;
    const char* detail;
  } cases[] = {
      {"<itemunitvalue>-5</itemunitvalue>", "'itemunitvalue' cannot be negative"},
      {"<itemwarnqty>-5</itemwarnqty><itemunitvalue>1</itemunitvalue>", "'itemwarnqty' cannot be negative"},
      {"<itemidealqty>-5</itemidealqty><itemunitvalue>1</itemunitvalue>", "'itemidealqty' cannot be negative"},
  };
  // No new SetUp is needed, since a refusal changes nothing and the one snapshot serves the whole
  // table.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    LItemImportMessage message;
    // The level cases bring a valid unit value of their own, so the negative level is the one
    // thing wrong with the item.
    EXPECT_FALSE(Import(std::string("<items><item><itemcode>A1</itemcode><itemqty>1</itemqty>") + c.element +
                            "<itemlocation>Main Warehouse</itemlocation></item><item><itemcode>B</itemcode>"
                            "<itemqty>1</itemqty><itemunitvalue>1</itemunitvalue></item></items>",
                        &message));
    EXPECT_EQ(std::string(message.szText),
              std::string("You tried to import item(s), but there is an error in the file:\n\r") + c.detail);
    EXPECT_EQ(Items(), before);
  }
}

// The largest unit value a record holds at two currency digits is just below
// 10^11; a stock row that would grow to 10^13 is refused with the file.
TEST_F(LItemImportXmlTest, ValuesUpToWhatARecordHoldsAreTakenWhole) {
  LItemImportMessage message;
  // Thirteen nines is 10^13 - 1, and 99999999999.99 at two digits gives the same number of
  // hundredths, so A sits at the limit for both stock and cost. B tries the other end with a
  // single hundredth.
  ASSERT_TRUE(
      Import("<items><item><itemcode>A</itemcode><itemqty>9999999999999</itemqty>"
             "<itemunitvalue>99999999999.99</itemunitvalue><itemlocation>Main Warehouse</itemlocation></item>"
             "<item><itemcode>B</itemcode><itemqty>1</itemqty>"
             "<itemunitvalue>0.01</itemunitvalue></item></items>",
             &message))
      << message.szText;
  EXPECT_EQ(Field("1", "Value"), "9999999999999");
  EXPECT_EQ(Field("2", "Value"), "1");
  const std::string before = ItemFile("1");
  // The quantity of 1 is fine by itself; the refusal comes from the sum, 9999999999999 + 1 =
  // 10^13. The file's unit value of 1 must not be stored either, which the comparison of the whole
  // record proves.
  EXPECT_FALSE(
      Import("<items><item><itemcode>A</itemcode><itemqty>1</itemqty><itemunitvalue>1</itemunitvalue>"
             "<itemlocation>Main Warehouse</itemlocation></item></items>",
             &message));
  EXPECT_EQ(std::string(message.szText),
            "You tried to import item(s), but there is an error in the file:\n\r'itemqty' is too large");
  EXPECT_EQ(ItemFile("1"), before);
}

TEST_F(LItemImportXmlTest, UnreadableOrMalformedFilesChangeNothing) {
  AddItem({{"Name", "A1"}, {"Quantity", "1.000000"}});
  const std::string before = Items();
  struct Case {
    const char* label;
    const char* text;
    const char* title;
  };
  // The titles tell two failures apart: XML that does not parse, and XML that parses but has
  // another root. In the first case the item for A1 is complete and just the root is left open, so
  // the file must be parsed to its end before any item is applied.
  const Case cases[] = {
      {"unclosed element",
       "<items><item><itemcode>A1</itemcode><itemqty>5</itemqty>"
       "<itemunitvalue>1</itemunitvalue></item>",
       "Items Import Error"},
      {"mismatched tags", "<items><item><itemcode>A1</itemqty></item></items>", "Items Import Error"},
      {"no items root", "<stock><item><itemcode>A1</itemcode></item></stock>", "Item(s)Import Error"},
  };
  for (const Case& c : cases) {
    LItemImportMessage message;
    EXPECT_FALSE(Import(c.text, &message)) << c.label;
    EXPECT_STREQ(message.szTitle, c.title) << c.label;
    // The text just has to be there; its wording is not fixed here.
    EXPECT_NE(message.szText[0], 0) << c.label;
    EXPECT_EQ(Items(), before) << c.label;
  }
  LItemImportMessage message;
  EXPECT_FALSE(ImportItemsXml((folder + "/missing.xml").c_str(), profile.get(), &message));
  EXPECT_STREQ(message.szTitle, "Items Import Error");
  EXPECT_EQ(std::string(message.szText), "File does not exist: " + folder + "/missing.xml");
}

TEST_F(LItemImportXmlTest, ExportsWriteTheEightColumns) {
  AddLocation("Store");
  // The amounts use different digits: Value has no CostDigits and reads as $12.34, while Price has
  // three and reads as $25.000. The description holds a comma, a space, an ampersand and quotes to
  // try the encoding.
  AddItem({{"Name", "A\"1"},
           {"Value", "1234"},
           {"Price", "25000"},
           {"ValueDigits", "3"},
           {"Description", "Big, red & \"new\""},
           {"TaxRate", "1"},
           {"LocationsAndQuantities", "\"1/2.50/1.00/7.00\",\"2/0.00/0.00/0.00\","}});
  AddItem({{"Name", "B2"}, {"Value", "5"}, {"LocationsAndQuantities", "\"2/3.00/0.00/0.00\","}});
  const std::string full = folder + "/full.csv";
  std::ofstream(full) << "old content that must go\n";
  ASSERT_TRUE(ExportItemsForSync(profile.get(), full.c_str(), "Main Warehouse"));
  // The last four columns are quantity, tax rate, ideal level and warning level, so the row
  // 2.50/1.00/7.00 comes out with 7 before 1. Whole numbers lose their decimals. B2 has no row at
  // Main Warehouse and is left out of this export.
  EXPECT_EQ(KTest::ReadFile(full),
            "\"A\"1\",\"$12.34\",\"$25.000\",\"Big%2C%20red%20%26%20%22new%22\",\"2.50\",\"1\",\"7\",\"1\"\r\n");

  const std::string changed = folder + "/changed.csv";
  // Time zero lies before any record's change, so both items qualify.
  const time_t since = 0;
  ASSERT_TRUE(ExportChangedItemsForSync(profile.get(), changed.c_str(), &since, "Main Warehouse"));
  // Lines come in the store's order, which the folder decides.
  const std::string lineA =
      "\"A\"\"1\",\"$12.34\",\"$25.000\",\"Big%2C%20red%20%26%20%22new%22\",\"2.50\",\"1\",\"7\",\"1\"\r\n";
  // Unlike the full export, this one writes an item without stock at the location, with zeros. A
  // missing price reads $0.00 and a missing tax rate stays empty.
  const std::string lineB = "\"B2\",\"$0.05\",\"$0.00\",\"\",\"0\",\"\",\"0\",\"0\"\r\n";
  const std::string written = KTest::ReadFile(changed);
  EXPECT_TRUE(written == lineA + lineB || written == lineB + lineA) << written;

  // Only records modified at or after the time are written.
  const std::string older = folder + "/Items/1.dat";
  // Sets the first item's access and modification times to 1000, before the 2000 asked for below;
  // B2 keeps the time it was written and still counts as changed.
  struct utimbuf times = {1000, 1000};
  ASSERT_EQ(utime(older.c_str(), &times), 0);
  const time_t recent = 2000;
  const std::string later = folder + "/later.csv";
  // A1's row at Store is zero, but that would not keep it out of this export; its older file time
  // does.
  ASSERT_TRUE(ExportChangedItemsForSync(profile.get(), later.c_str(), &recent, "Store"));
  EXPECT_EQ(KTest::ReadFile(later), "\"B2\",\"$0.05\",\"$0.00\",\"\",\"3\",\"\",\"0\",\"0\"\r\n");
}

}  // namespace
