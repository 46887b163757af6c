// The rows of the item lists under their filters, the sorted names the filter
// pull-downs offer, and the stamps that tell which item records changed.

#include "inventory/LItemListRows.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/LRecordEnumerator.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LTableChanges.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

// "code@location=quantity" for each row, with a "!" for a red row.
std::string Describe(const std::vector<LItemListRow>& rows) {
  // A space goes before each row except the first, so one row gives text with no space around it.
  // An item without a location reads like BARE@=0!, with nothing between the at sign and the
  // equals sign.
  std::string out;
  for (const LItemListRow& row : rows) {
    if (!out.empty()) out += " ";
    out += row.texts[kItemColumnCode] + "@" + row.texts[kItemColumnLocation] + "=" + row.texts[kItemColumnQuantity];
    if (row.bWarning) out += "!";
  }
  return out;
}

// Takes its list by value, so a caller may pass a braced list or keep its own list in its old
// order. The order is by byte, which puts upper-case codes before lower-case ones: that is why
// drill comes last in the expected texts below.
std::vector<std::string> Sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
}

// Holds four items that between them cover a red row, a row above its warning level, rows with an
// ideal level of 0 and an item with no stock rows. The expected texts in the tests below depend on
// exactly these items, so adding one here changes many of them.
class LItemListRowsTest : public StockFixture {
 protected:
  // The base goes first because the helpers below need the profile it makes. The location and the
  // categories come before the items, since an item record refers to both by key and the keys
  // exist only once those records are saved.
  void SetUp() override {
    StockFixture::SetUp();
    van = AddLocation("Van");
    tools = AddCategory("Tools", "Hand,Power");
    paint = AddCategory("Paint", "");
    // Main Warehouse (key 1) and Van; warning/ideal levels decide the red rows.
    AddItem({{"Name", "HAMMER"},
             {"Description", "Claw\r\nhammer"},
             {"Category", tools.c_str()},
             {"SubCategory", "Hand"},
             {"Value", "1250"},
             {"CostDigits", "2"},
             {"Price", "1999"},
             {"ValueDigits", "2"},
             {"Measure", "each"},
             {"LocationsAndQuantities", ("\"1/5.00/2.00/9.00\",\"" + van + "/1.00/3.00/4.00\",").c_str()}});
    // Quantity, warning and ideal level are all 0 here. With no ideal level the row is not red,
    // although its quantity is no higher than its warning level.
    AddItem({{"Name", "drill"},
             {"Description", "Cordless DRILL"},
             {"Category", tools.c_str()},
             {"SubCategory", "Power"},
             {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\","}});
    // Stocked only in the Van, at a broken quantity, so that a list for Main Warehouse has to
    // leave it out and the quantity 2.50 has to appear as 2.5.
    AddItem({{"Name", "PRIMER"},
             {"Category", paint.c_str()},
             {"LocationsAndQuantities", ("\"" + van + "/2.50/1.00/0.00\",").c_str()}});
    // Without stock rows the item still gives one row, with an empty location, quantity 0 and the
    // red mark.
    AddItem({{"Name", "BARE"}, {"Description", "no stock rows yet"}});
  }

  // Saves a category and returns its key, which is what an item's Category field holds. The check
  // is an EXPECT because the fatal ASSERT form cannot be used in a function that returns a value.
  std::string AddCategory(const char* name, const char* subcategories) {
    LRecord category;
    category.BindNew(profile->TablePath(kTableCategories));
    category.SetString("Name", name);
    category.SetString("Subcategory", subcategories);
    EXPECT_TRUE(category.Save());
    return category.Key();
  }

  // Lists the rows under a filter as one line of text, so that a test can compare a whole list
  // with a single string and a failure shows all of it.
  std::string Rows(const LItemListFilter& filter) {
    std::vector<LItemListRow> rows;
    ListItemRows(profile.get(), filter, &rows);
    // Table order follows the folder's listing; the assertions read sorted rows.
    std::vector<std::string> words;
    // Each row is described alone and the pieces are sorted before they are joined. Location names
    // such as Main Warehouse contain a space, so a joined text could not be split back into rows.
    for (const LItemListRow& row : rows) words.push_back(Describe({row}));
    words = Sorted(words);
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
  }

  // These are record keys, not names. The filters take names instead, such as Tools and Van.
  std::string van, tools, paint;
};

TEST_F(LItemListRowsTest, RowsShowEachLocationWithTheItemsTexts) {
  std::vector<LItemListRow> rows;
  // An empty filter restricts nothing, so every item is listed.
  ListItemRows(profile.get(), {}, &rows);
  // The row is searched for by code and location because its place in the list is not fixed.
  const auto hammer = std::find_if(rows.begin(), rows.end(), [](const LItemListRow& row) {
    return row.texts[kItemColumnCode] == "HAMMER" && row.texts[kItemColumnLocation] == "Main Warehouse";
  });
  // This has to stop the test when the row is not found, since the checks below follow the
  // iterator.
  ASSERT_NE(hammer, rows.end());
  // The line break stored inside the description comes out as a single space, which keeps the row
  // on one line.
  EXPECT_EQ(hammer->texts[kItemColumnDescription], "Claw hammer");
  EXPECT_EQ(hammer->texts[kItemColumnCategory], "Tools");
  // The amount is stored as a whole number with its count of decimal digits: 1250 with 2 digits is
  // 12.50. The formatted text ends in a space, and the comparison includes it.
  EXPECT_EQ(hammer->texts[kItemColumnCost], "$12.50 ");
  EXPECT_EQ(hammer->texts[kItemColumnPrice], "$19.99 ");
  EXPECT_EQ(hammer->texts[kItemColumnQuantity], "5");
  EXPECT_EQ(hammer->texts[kItemColumnMeasure], "each");
  // The expected tax text comes from the look-up itself, so this check holds whatever tax the
  // business of the fixture uses.
  char tax[kLTextSize];
  GetItemTaxName(profile.get(), hammer->itemKey.c_str(), tax);
  EXPECT_EQ(hammer->texts[kItemColumnTax], tax);
  EXPECT_FALSE(hammer->bWarning);

  // HAMMER has 1 in the Van against a warning level of 3 and an ideal level of 4, so that row is
  // red. In Main Warehouse it has 5 against a warning level of 2, so that one is not.
  EXPECT_EQ(Rows({}), "BARE@=0! HAMMER@Main Warehouse=5 HAMMER@Van=1! PRIMER@Van=2.5 drill@Main Warehouse=0");
}

TEST_F(LItemListRowsTest, FiltersAndTheirCombinations) {
  struct Case {
    const char* label;
    LItemListFilter filter;
    const char* rows;
  };
  // The filter fields stand in the order category, sub-category, location, level and search, and a
  // row must pass all of them. An empty field and the word All both mean no restriction. In the
  // case of location and search, the letter r is in BARE, HAMMER and drill; PRIMER has it too but
  // is stocked only in the Van, so it drops out.
  const Case cases[] = {
      {"All everywhere filters nothing",
       {"All", "All", "All", "All", ""},
       "BARE@=0! HAMMER@Main Warehouse=5 HAMMER@Van=1! PRIMER@Van=2.5 drill@Main Warehouse=0"},
      {"category", {"Tools", "", "", "", ""}, "HAMMER@Main Warehouse=5 HAMMER@Van=1! drill@Main Warehouse=0"},
      {"category and sub-category", {"Tools", "Power", "", "", ""}, "drill@Main Warehouse=0"},
      {"sub-category compares exactly", {"Tools", "power", "", "", ""}, ""},
      {"location keeps the row without stock", {"", "", "Van", "", ""}, "BARE@=0! HAMMER@Van=1! PRIMER@Van=2.5"},
      {"below warning needs an ideal level", {"", "", "", kItemLevelBelowWarning, ""}, "BARE@=0! HAMMER@Van=1!"},
      {"above warning or no ideal level",
       {"", "", "", kItemLevelAboveWarning, ""},
       "HAMMER@Main Warehouse=5 PRIMER@Van=2.5 drill@Main Warehouse=0"},
      {"quantity above zero",
       {"", "", "", kItemLevelAboveZero, ""},
       "HAMMER@Main Warehouse=5 HAMMER@Van=1! PRIMER@Van=2.5"},
      {"search finds the code ignoring case", {"", "", "", "", "DRI"}, "drill@Main Warehouse=0"},
      {"search finds the description", {"", "", "", "", "claw"}, "HAMMER@Main Warehouse=5 HAMMER@Van=1!"},
      {"category, location and level together", {"Tools", "", "Van", kItemLevelAboveZero, ""}, "HAMMER@Van=1!"},
      {"location and search",
       {"", "", "Main Warehouse", "", "r"},
       "BARE@=0! HAMMER@Main Warehouse=5 drill@Main Warehouse=0"},
      {"no match", {"Paint", "", "Main Warehouse", "", ""}, ""},
  };
  for (const Case& c : cases) {
    // Adds the label to any failure below, since all cases share the same comparison.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Rows(c.filter), c.rows);
  }
}

TEST_F(LItemListRowsTest, BuiltItemsShowWhatCanBeBuiltWhere) {
  AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"HAMMER/2\",\"PRIMER/1\","}});
  // Two hammers and one primer a kit: the Van has 1 hammer, so no kit anywhere.
  EXPECT_EQ(Rows({"", "", "", "", "KIT"}), "KIT@=0!");
  // The one row that a kit gets when it can be built nowhere has quantity 0, so the level above
  // zero removes it and nothing is left.
  EXPECT_EQ(Rows({"", "", "", kItemLevelAboveZero, "KIT"}), "");
  // This one needs hammers only. Main Warehouse has 5, and 5 / 2 rounds down to 2; the Van has 1,
  // which is not enough for one set, so the full list has no Van row for it.
  AddItem({{"Name", "SET"}, {"BillOfMaterials", "\"HAMMER/2\","}});
  EXPECT_EQ(Rows({"", "", "", "", "SET"}), "SET@Main Warehouse=2");
  // With the list limited to the Van nothing can be built, so the item falls back to its single
  // red row without a location.
  EXPECT_EQ(Rows({"", "", "Van", "", "SET"}), "SET@=0!");
  // Main Warehouse can build 2 and its row is not red, so the item does not count as below
  // warning, even though the Van can build none.
  EXPECT_EQ(Rows({"", "", "", kItemLevelBelowWarning, "SET"}), "");
}

TEST_F(LItemListRowsTest, OneItemsRowsAreReadAloneAndAGoneItemGivesNone) {
  // The context is made before the item is added, so this also shows that an existing context can
  // read an item saved later.
  const LItemListContext context(profile.get());
  const std::string key = AddItem({{"Name", "NEW"}, {"LocationsAndQuantities", ("\"" + van + "/3/0/0\",").c_str()}});
  std::vector<LItemListRow> rows;
  ASSERT_TRUE(ListRowsOfItem(context, {}, key.c_str(), &rows));
  EXPECT_EQ(Describe(rows), "NEW@Van=3");
  // Emptied so that the last check proves that reading a deleted item adds no row; otherwise the
  // row read before would still be there.
  rows.clear();
  ASSERT_TRUE(LRecordTable::Delete(profile->pItems->Path(), key.c_str()));
  EXPECT_FALSE(ListRowsOfItem(context, {}, key.c_str(), &rows));
  EXPECT_TRUE(rows.empty());
}

TEST_F(LItemListRowsTest, ReaderHandsOutBatchesUntilTheTableEnds) {
  // The reader is given the address of the context, so the context is declared first and outlives
  // it.
  const LItemListContext context(profile.get());
  LItemRowReader reader(&context, {});
  std::vector<LItemListRow> rows;
  // Every call below gets the same list, which is not cleared in between, and it ends with the
  // rows of all batches. The batch size counts items, not rows: HAMMER gives two rows in one
  // batch, so four batches give five rows.
  int batches = 0;
  while (reader.ReadBatch(1, &rows)) ++batches;
  EXPECT_EQ(batches, 4);  // one item a batch
  EXPECT_EQ(rows.size(), 5u);
  // Asking again after the end gives false again and does not start the table over.
  EXPECT_FALSE(reader.ReadBatch(1, &rows));
}

// Every text of a row, the key and the red flag, one row a line.
std::string Full(const std::vector<LItemListRow>& rows) {
  std::string out;
  for (const LItemListRow& row : rows) {
    out += row.itemKey;
    // Every column is included, so a difference in a text that the shorter descriptions leave out,
    // such as cost or tax, still makes the comparison fail.
    for (const std::string& text : row.texts) out += "|" + text;
    out += row.bWarning ? "|red\n" : "|\n";
  }
  return out;
}

// Rows read through the catalogue, in this process and in one that starts
// from the catalogue's file, are those that reading each record file gives,
// over record files written by other programs with awkward values.
TEST_F(LItemListRowsTest, RowsThroughTheCatalogueAreThoseOfTheRecordFiles) {
  const std::string items = folder + "/Items/";
  // Long enough to be cut: the check further down looks for 259 of these characters right before
  // the end of a column.
  const std::string longCode(300, 'X');
  // The texts are written as raw record files, so they can hold what saving a record would not
  // produce: a field given twice, a part without an equals sign, a field without a name, a zero
  // byte, letters where a number belongs and an escape cut short. One file is empty, and one does
  // not have the ending of a record.
  const struct {
    const char* file;
    std::string text;
  } files[] = {
      {"20.dat",
       "Name=First&Name=Second&Description=line1%0D%0Aline2%0Dx%0Ay&Value=&CostDigits=&Price=12345&"
       "ValueDigits=3&Measure=box&Measure=bag&LocationsAndQuantities=%221%2F5%2F2%2F9%22%2C"},
      {"21.dat", "Name=" + longCode + "&Description=before%00after&TaxRate=3&Value=-12345678901234&CostDigits=4"},
      {"22.dat", "Name=A%3DB&stray&Description=x=y&Measure=m%26n&&=lost&Category=" + tools},
      {"23.dat", "Name=%C3%A9t%C3%A9&Description=caf%C3%A9&Price=abc&ValueDigits=x&SubCategory=Hand&Category=nokey"},
      {"24.dat", "Name=KIT&BillOfMaterials=%22HAMMER%2F2%22%2C%22First%2F1%22%2C"},
      {"25.dat", "Name=SPACE&BillOfMaterials=%20%20"},
      {"empty.dat", ""},
      {"lower.DAT", "Name=Shouting&LocationsAndQuantities=%22" + van + "%2F-1%2F0%2F2%22%2C%22gone%2F4%2F5%2F6%22%2C"},
      {"a%20b.dat", "Name=Spaced&Description=%25%26%3D"},
      {"notes.txt", "Name=NotARecord"},
      {"26.dat", "Name=cut%2"},
  };
  for (const auto& f : files) ASSERT_TRUE(KTest::WriteFile(items + f.file, f.text)) << f.file;

  const LItemListContext context(profile.get());
  // No filter, a level, a location, and then category, sub-category and search together, so that
  // the two ways of reading are compared on filtered lists as well as on the full one.
  const LItemListFilter filters[] = {
      {}, {"", "", "", kItemLevelBelowWarning, ""}, {"", "", "Van", "", ""}, {"Tools", "Hand", "", "", "a"}};
  // Each record file read as a record, in table order.
  const auto direct = [&](const LItemListFilter& filter) {
    // This is the yardstick: it walks the table record by record and adds the rows of each one to
    // the same list. The loop ends when the enumerator leaves the record unbound.
    std::vector<LItemListRow> rows;
    LRecord record;
    for (auto pEnum = LRecordTable::Enumerate(profile->pItems->Path(), &record); record.IsBound();
         pEnum->Next(&record)) {
      context.AppendRows(filter, record, &rows);
    }
    return Full(rows);
  };
  const auto throughCatalogue = [&] {
    // Takes no arguments and returns plain text, so that the very same steps can also be run in
    // another process. The dashes close the part of each filter, so a row that moved from one
    // filter's list to the next would show.
    std::string out;
    for (const LItemListFilter& filter : filters) {
      std::vector<LItemListRow> rows;
      ListItemRows(profile.get(), filter, &rows);
      out += Full(rows) + "--\n";
    }
    return out;
  };
  // Worked out from the record files before the catalogue is first asked for rows in this test.
  std::string expected;
  for (const LItemListFilter& filter : filters) expected += direct(filter) + "--\n";
  // This check and the next make sure that the awkward records are really in the expected text.
  // Without them, two lists that both lacked these records would compare as equal.
  ASSERT_NE(expected.find("Shouting"), std::string::npos);
  ASSERT_NE(expected.find(longCode.substr(0, 259) + "|"), std::string::npos);
  EXPECT_EQ(throughCatalogue(), expected) << "read afresh";
  // The record 20.dat gives Name twice, First and then Second. The code found here is the first of
  // them, in another letter case.
  EXPECT_TRUE(ItemCodeExists(profile.get(), "first"));  // a whole reading leaves the cache file
  EXPECT_EQ(throughCatalogue(), expected) << "read again";
  EXPECT_EQ(KInventoryTest::SeenInAnotherProcess(throughCatalogue), expected) << "from the cache file";

  // Each field as the record's own getters read it.
  LRecord record;
  for (auto pEnum = LRecordTable::Enumerate(profile->pItems->Path(), &record); record.IsBound(); pEnum->Next(&record)) {
    // The catalogue is asked by the key of the record just read, so both sides describe the same
    // item.
    const LCatalogueItemRef item = LItemCatalogue::For(profile->pItems->Path()).Item(record.Key());
    // The file lower.DAT is listed in the table under the key lower, but the catalogue gives no
    // item for it. The loop has to step over it here, because the check below demands an item.
    if (std::string(record.Key()) == "lower") {
      EXPECT_FALSE(item) << "its key's own file does not exist";
      continue;
    }
    // Has to stop the test on a missing item, since the lines below read through it.
    ASSERT_TRUE(item) << record.Key();
    const LItemView view(record);
    char a[kLTextSize], b[kLTextSize];
    LStringLong x, y;
    // Each pair of calls fills one buffer from the record and the other from the catalogue. The
    // buffers are used again for the next field, so every pair must be compared before the next
    // one runs.
    view.Code(a), item->Code(b);
    EXPECT_STREQ(a, b) << record.Key();
    view.Description(&x), item->Description(&y);
    // Compared by length, because one description was written with a zero byte in the middle and a
    // plain C string comparison would stop there.
    EXPECT_EQ(std::string(x.data, x.length), std::string(y.data, y.length)) << record.Key();
    view.CategoryKey(a), item->CategoryKey(b);
    EXPECT_STREQ(a, b);
    view.SubCategory(a), item->SubCategory(b);
    EXPECT_STREQ(a, b);
    view.Measure(a), item->Measure(b);
    EXPECT_STREQ(a, b);
    view.StockRows(&x), item->StockRows(&y);
    EXPECT_STREQ(x.c_str(), y.c_str());
    view.BillOfMaterials(&x), item->BillOfMaterials(&y);
    EXPECT_STREQ(x.c_str(), y.c_str());
    EXPECT_EQ(view.Cost(), item->Cost()) << record.Key();
    // No record here stores 7 as its number of digits; the stored counts are 2, 3 and 4. An answer
    // of 7 can therefore only come from the argument.
    EXPECT_EQ(view.CostDigits(7), item->CostDigits(7)) << record.Key();
    EXPECT_EQ(view.Price(), item->Price()) << record.Key();
    EXPECT_EQ(view.PriceDigits(7), item->PriceDigits(7)) << record.Key();
    EXPECT_EQ(view.TaxRate(), item->TaxRate()) << record.Key();
    // The record 25.dat has a bill made only of blanks, so both sides must also agree on whether
    // that counts as a bill.
    EXPECT_EQ(RecordHasBillOfMaterials(&record), item->HasBillOfMaterials()) << record.Key();
  }
}

TEST_F(LItemListRowsTest, NamesAreSortedIgnoringCaseAndEqualNamesKeepTableOrder) {
  std::vector<std::string> names;
  // A name goes after the equal ones already there. Here beta comes first, Alpha goes before it,
  // and then alpha and ALPHA each land behind the names that differ from them only in case.
  for (const char* name : {"beta", "Alpha", "alpha", "ALPHA"}) InsertNameSorted(&names, name);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha", "ALPHA", "beta"}));

  // The list still holds the four names from above, and the check shows that they are replaced,
  // not added to.
  ListSortedRecordNames(profile.get(), kTableCategories, &names);
  EXPECT_EQ(names, (std::vector<std::string>{"Paint", "Tools"}));
  // Quotes keep the comma inside one name, and the empty piece between two commas counts as a name
  // as well. Four pieces thus give four names, with the empty one sorted first.
  AddCategory("Mixed", "zinc,\"a, b\",,Brass");
  ListSortedSubcategories(profile.get(), "Mixed", &names);
  EXPECT_EQ(names, (std::vector<std::string>{"", "a, b", "Brass", "zinc"}));
  ListSortedSubcategories(profile.get(), "Paint", &names);
  EXPECT_EQ(names, (std::vector<std::string>{""}));
  // The category name must match in letter case. An unknown category gives an empty list, which
  // differs from Paint, whose empty text gives one empty name.
  ListSortedSubcategories(profile.get(), "tools", &names);
  EXPECT_TRUE(names.empty());
}

TEST(LItemTaxChoiceNameTest, ChoicesNameTheBusinessTaxes) {
  LTaxSettings settings;
  settings.iTaxSystem = 2;
  snprintf(settings.szName[0], kLTextSize, "GST");
  snprintf(settings.szName[1], kLTextSize, "PST");
  // Choices 0 and 1 have fixed words, and from 2 on the choice less 2 picks the tax name: 2 gives
  // GST and 3 gives PST. Numbers outside this range give an empty text.
  const std::pair<int, const char*> cases[] = {{0, "Default"}, {1, "None"}, {2, "GST"}, {3, "PST"}, {4, ""}, {-1, ""}};
  char out[kLTextSize];
  for (const auto& [choice, name] : cases) {
    ItemTaxChoiceName(settings, choice, out);
    EXPECT_STREQ(out, name) << choice;
  }
  // The name GST is still stored in the settings, yet choice 2 now reads None, so the tax system
  // is looked at before the name.
  settings.iTaxSystem = 0;
  ItemTaxChoiceName(settings, 2, out);
  EXPECT_STREQ(out, "None");
}

// Adds nothing to the base fixture but its own test name. The items table starts out empty, so the
// counts below include only what each test adds.
class LTableChangesTest : public StockFixture {};

TEST_F(LTableChangesTest, SavesNewRecordsAndDeletionsAreTold) {
  const std::string a = AddItem({{"Name", "A"}});
  const std::string b = AddItem({{"Name", "B"}});
  // A new object has seen no record yet, so its first scan reports every record in the table as
  // changed.
  LTableChanges changes;
  std::vector<std::string> changed, removed;
  changes.Scan(profile->pItems->Path(), &changed, &removed);
  EXPECT_EQ(Sorted(changed), Sorted({a, b}));
  EXPECT_TRUE(removed.empty());

  // Cleared here so that the next check can only see what the second scan reports.
  changed.clear();
  changes.Scan(profile->pItems->Path(), &changed, &removed);
  EXPECT_TRUE(changed.empty()) << "nothing changed between two looks";

  // A save within the same clock tick still replaces the file.
  LRecord item;
  ASSERT_TRUE(item.Open(profile->pItems->Path(), a.c_str()));
  item.SetString("Description", "x");
  ASSERT_TRUE(item.Save());
  const std::string c = AddItem({{"Name", "C"}});
  ASSERT_TRUE(LRecordTable::Delete(profile->pItems->Path(), b.c_str()));
  changes.Scan(profile->pItems->Path(), &changed, &removed);
  // A saved record and a new one are reported in the same list. The lists are compared sorted, as
  // the order in which a scan reports records is not part of the check.
  EXPECT_EQ(Sorted(changed), Sorted({a, c}));
  EXPECT_EQ(removed, std::vector<std::string>{b});
  // The object now remembers a and c; the deleted b no longer counts.
  EXPECT_EQ(changes.Count(), 2u);

  // Files that are no records are not looked at; a missing table is empty.
  KTest::WriteFile(folder + "/Items/notes.txt", "x");
  changed.clear();
  removed.clear();
  changes.Scan(profile->pItems->Path(), &changed, &removed);
  EXPECT_TRUE(changed.empty());
  // The same object is pointed at a folder that does not exist. It still remembers a and c from
  // the last scan, finds neither and reports both as removed.
  changes.Scan((folder + "/NoSuchTable").c_str(), &changed, &removed);
  EXPECT_EQ(Sorted(removed), Sorted({a, c}));
}

}  // namespace

namespace {

TEST_F(LTableChangesTest, RecordsAreCountedUpToTheLimit) {
  EXPECT_EQ(CountRecords(profile->pItems->Path(), 5), 0u);
  // The returned keys are dropped on purpose, as only the number of records matters here.
  for (const char* code : {"A", "B", "C"}) (void)AddItem({{"Name", code}});
  KTest::WriteFile(folder + "/Items/readme.txt", "not a record");
  EXPECT_EQ(CountRecords(profile->pItems->Path(), 5), 3u);
  // Three records are there, but the count stops at the limit of 2. A result equal to the limit
  // therefore means at least that many.
  EXPECT_EQ(CountRecords(profile->pItems->Path(), 2), 2u);
  EXPECT_EQ(CountRecords((folder + "/Missing").c_str(), 2), 0u);
}

}  // namespace

namespace {

// A second business: amounts of other digits, an ideal level of 0 and a kit.
class LItemListRowsFormatsTest : public StockFixture {
 protected:
  // Location and category are saved before the items because the item texts below contain their
  // keys. The ASSERT form works here, as this method returns nothing.
  void SetUp() override {
    StockFixture::SetUp();
    van = AddLocation("Van");
    LRecord category;
    category.BindNew(profile->TablePath(kTableCategories));
    category.SetString("Name", "Tools");
    ASSERT_TRUE(category.Save());
    tools = category.Key();
    // Main Warehouse: 5 of ideal 9, warning 1; Van: 1 at its warning level of 2 (red).
    AddItem({{"Name", "HAM"},
             {"Description", "Claw\r\nhammer"},
             {"Category", tools.c_str()},
             {"SubCategory", "Hand"},
             {"Value", "1250"},
             {"CostDigits", "2"},
             {"Price", "19990"},
             {"ValueDigits", "3"},
             {"Measure", "each"},
             {"LocationsAndQuantities", ("\"1/5.00/1.00/9.00\",\"" + van + "/1.00/2.00/4.00\",").c_str()}});
    // No stock rows at all.
    AddItem({{"Name", "BARE"}, {"Description", "Nothing stocked"}});
    // Ideal level 0: never red, never below warning.
    AddItem({{"Name", "NAIL"}, {"LocationsAndQuantities", "\"1/0.00/3.00/0.00\","}});
    // Built from two hammers: two can be built at the warehouse, none in the van.
    AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"HAM/2\","}});
  }

  // Returns the rows as a sorted list with one text for each, so a test can write its expected
  // rows in any order and sort them the same way.
  std::vector<std::string> Rows(const LItemListFilter& filter) {
    std::vector<LItemListRow> rows;
    ListItemRows(profile.get(), filter, &rows);
    std::vector<std::string> out;
    for (const LItemListRow& row : rows) {
      out.push_back(row.texts[kItemColumnCode] + "@" + row.texts[kItemColumnLocation] + "=" +
                    row.texts[kItemColumnQuantity] + (row.bWarning ? " red" : ""));
    }
    return Sorted(out);
  }

  std::string van, tools;
};

TEST_F(LItemListRowsFormatsTest, RowsUnderEachLevelAndFilter) {
  struct Case {
    const char* label;
    LItemListFilter filter;
    std::vector<std::string> rows;
  };
  // Builds a filter from the level alone, with the word All or an empty search for what is not
  // given. The sub-category stays at its default.
  auto with = [](const char* level, const char* location = "All", const char* search = "",
                 const char* category = "All") {
    LItemListFilter filter;
    filter.level = level;
    filter.location = location;
    filter.search = search;
    filter.category = category;
    return filter;
  };
  // KIT needs two HAM. Main Warehouse has 5, and 5 / 2 rounds down to 2; the Van has 1, which
  // makes none, so KIT turns into a red row only when the list is limited to the Van. NAIL has 0
  // against a warning level of 3 and still is not red, because its ideal level is 0.
  const Case cases[] = {
      {"all",
       with("All"),
       {"HAM@Main Warehouse=5", "HAM@Van=1 red", "BARE@=0 red", "NAIL@Main Warehouse=0", "KIT@Main Warehouse=2"}},
      {"below warning", with(kItemLevelBelowWarning), {"HAM@Van=1 red", "BARE@=0 red"}},
      {"above warning",
       with(kItemLevelAboveWarning),
       {"HAM@Main Warehouse=5", "NAIL@Main Warehouse=0", "KIT@Main Warehouse=2"}},
      {"above zero", with(kItemLevelAboveZero), {"HAM@Main Warehouse=5", "HAM@Van=1 red", "KIT@Main Warehouse=2"}},
      // An item without rows is listed whatever the location; a built item
      // that can be built nowhere there shows its one red row.
      {"van only", with("", "Van"), {"HAM@Van=1 red", "BARE@=0 red", "KIT@=0 red"}},
      {"search in the description, any case", with("All", "All", "HAMMER"), {"HAM@Main Warehouse=5", "HAM@Van=1 red"}},
      {"category", with("All", "All", "", "Tools"), {"HAM@Main Warehouse=5", "HAM@Van=1 red"}},
      {"category compared exactly", with("All", "All", "", "tools"), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(c.filter), Sorted(c.rows)) << c.label;
}

TEST_F(LItemListRowsFormatsTest, ColumnsShowTheItemInTheBusinessFormats) {
  // Starts with one blank row, so a count of 2 below shows that the list was replaced; added rows
  // would make it 3.
  std::vector<LItemListRow> rows = {LItemListRow()};
  LItemListFilter filter;
  filter.search = "ham";
  filter.subcategory = "Hand";
  ListItemRows(profile.get(), filter, &rows);
  ASSERT_EQ(rows.size(), 2u) << "the rows given are replaced";
  // Both rows belong to HAM, one for each location, and the columns checked here do not depend on
  // the location. The checks therefore hold whichever row comes first.
  EXPECT_EQ(rows[0].texts[kItemColumnDescription], "Claw hammer");
  EXPECT_EQ(rows[0].texts[kItemColumnCategory], "Tools");
  EXPECT_EQ(rows[0].texts[kItemColumnCost], "$12.50 ");
  // The price is stored as 19990 with 3 digits, which is 19.990, and it is shown with two
  // decimals.
  EXPECT_EQ(rows[0].texts[kItemColumnPrice], "$19.99 ");
  EXPECT_EQ(rows[0].texts[kItemColumnMeasure], "each");
  EXPECT_EQ(rows[0].texts[kItemColumnTax], "None");  // the business uses no tax
  filter.subcategory = "Power";
  // HAM has the sub-category Hand, so Power leaves nothing, and the two rows from the first call
  // must be gone from the list as well.
  ListItemRows(profile.get(), filter, &rows);
  EXPECT_TRUE(rows.empty());
}

}  // namespace
