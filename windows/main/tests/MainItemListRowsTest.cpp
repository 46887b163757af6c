// The main item list's row store on its own: many items added, removed and
// added again, each item's rows still found by its key and showing its own
// texts, whatever the order of the removals.

#include <gtest/gtest.h>

#include <QColor>

#include <string>
#include <vector>

#include "inventory/LCatalogueItem.h"
#include "windows/main/MainItemListRows.h"

namespace {

// A row of item key whose location cell says which of its rows it is.
LItemListCells RowOf(MainItemListRows* rows, int key, const char* location) {
  const std::string keyText = std::to_string(key);
  const std::string text = "Name=C" + keyText + "&Description=Item " + keyText;
  LItemListCells row;
  row.item = LCatalogueItem::FromText(keyText.c_str(), text.c_str());
  for (u32& cell : row.cells) cell = rows->Texts()->Intern("");
  row.cells[kItemColumnCode] = kItemCellCode;
  row.cells[kItemColumnDescription] = kItemCellDescription;
  row.cells[kItemColumnLocation] = rows->Texts()->Intern(location);
  return row;
}

// The texts of the item's rows: "code/description/location" each.
std::vector<std::string> TextsOf(const MainItemListRows& rows, int key) {
  std::vector<std::string> texts;
  for (const u32 slot : rows.SlotsOfItem(std::to_string(key))) {
    texts.push_back(std::string(rows.CellText(slot, kItemColumnCode)) + "/" +
                    rows.CellText(slot, kItemColumnDescription) + "/" + rows.CellText(slot, kItemColumnLocation));
  }
  return texts;
}

TEST(MainItemListRowsTest, EachItemsRowsAreFoundByKeyThroughRemovalsAndReuse) {
  MainItemListRows rows;
  constexpr int kItems = 3000;
  // Every item has two rows, added one item after the other.
  for (int key = 1; key <= kItems; ++key) {
    (void)rows.Add(RowOf(&rows, key, "Shop"));
    (void)rows.Add(RowOf(&rows, key, "Van"));
  }
  EXPECT_EQ(rows.Count(), 6000u);
  // Every third item removed, then some of them back with one row: their
  // slots are used again, and the items after them in the table stay found.
  for (int key = 3; key <= kItems; key += 3) rows.RemoveItem(std::to_string(key));
  EXPECT_EQ(rows.Count(), 4000u);
  for (int key = 6; key <= kItems; key += 6) (void)rows.Add(RowOf(&rows, key, "Back"));
  EXPECT_EQ(rows.Count(), 4500u);
  rows.RemoveItem("no such item");
  EXPECT_EQ(rows.Count(), 4500u);

  const struct {
    int key;
    std::vector<std::string> texts;
  } cases[] = {
      {1, {"C1/Item 1/Shop", "C1/Item 1/Van"}},
      {2, {"C2/Item 2/Shop", "C2/Item 2/Van"}},
      {3, {}},
      {6, {"C6/Item 6/Back"}},
      {9, {}},
      {2997, {}},
      {2998, {"C2998/Item 2998/Shop", "C2998/Item 2998/Van"}},
      {3000, {"C3000/Item 3000/Back"}},
  };
  for (const auto& c : cases) EXPECT_EQ(TextsOf(rows, c.key), c.texts) << c.key;
  // And every item, as its place in the sequence says.
  int wrong = 0;
  for (int key = 1; key <= kItems; ++key) {
    const std::string k = std::to_string(key);
    std::vector<std::string> expected;
    if (key % 6 == 0) {
      expected = {"C" + k + "/Item " + k + "/Back"};
    } else if (key % 3 != 0) {
      expected = {"C" + k + "/Item " + k + "/Shop", "C" + k + "/Item " + k + "/Van"};
    }
    if (TextsOf(rows, key) != expected) ++wrong;
  }
  EXPECT_EQ(wrong, 0);

  // A freed slot reads empty; Clear forgets every item.
  EXPECT_STREQ(rows.CellText(99999, kItemColumnCode), "");
  rows.Clear();
  EXPECT_EQ(rows.Count(), 0u);
  EXPECT_TRUE(rows.SlotsOfItem("1").empty());
}

// Every column of every row, the colour of each row, as an item's rows are
// added, as the item is given a new code and texts (its rows replaced), and
// as it goes and comes back under the same key with other rows.
TEST(MainItemListRowsTest, EveryCellAndColourOfEachRowThroughChangesOfItsItem) {
  MainItemListRows rows;
  LItemListTexts& texts = *rows.Texts();
  // A row with all nine cells: code and description from the item unless given.
  const auto row = [&](const char* key, const char* record, const std::vector<const char*>& cells, bool bWarning) {
    LItemListCells made;
    made.item = LCatalogueItem::FromText(key, record);
    for (int c = 0; c < kItemColumnCount; ++c) made.cells[c] = texts.Intern(cells[size_t(c)]);
    if (std::string(cells[kItemColumnCode]) == "=") made.cells[kItemColumnCode] = kItemCellCode;
    if (std::string(cells[kItemColumnDescription]) == "=") made.cells[kItemColumnDescription] = kItemCellDescription;
    made.bWarning = bWarning;
    return made;
  };
  // "cell|cell|...|cell" of each of the item's rows, "!" after a red one.
  const auto shown = [&](const char* key) {
    std::vector<std::string> out;
    for (const u32 slot : rows.SlotsOfItem(key)) {
      std::string line;
      for (int c = 0; c < kItemColumnCount; ++c) line += std::string(c ? "|" : "") + rows.CellText(slot, c);
      QColor colour;
      if (rows.RowTextColour(slot, &colour)) line += colour == QColor(0xBE, 0, 0) ? "!" : "?";
      out.push_back(line);
    }
    return out;
  };

  (void)rows.Add(row("7", "Name=BOLT&Description=Hex bolt",
                     {"=", "=", "Fasteners", "Standard", "$1.00", "$2.50", "Shop", "12", "each"}, false));
  (void)rows.Add(row("7", "Name=BOLT&Description=Hex bolt",
                     {"=", "=", "Fasteners", "Standard", "$1.00", "$2.50", "Van", "0", "each"}, true));
  (void)rows.Add(row("8", "Name=NUT&Description=Two\r\nlines",
                     {"=", "Two lines", "", "Exempt", "$0.10", "$0.20", "", "0", "box"}, true));
  const struct {
    const char* key;
    std::vector<std::string> rows;
  } first[] = {
      {"7",
       {"BOLT|Hex bolt|Fasteners|Standard|$1.00|$2.50|Shop|12|each",
        "BOLT|Hex bolt|Fasteners|Standard|$1.00|$2.50|Van|0|each!"}},
      {"8", {"NUT|Two lines||Exempt|$0.10|$0.20||0|box!"}},
      {"9", {}},
  };
  for (const auto& c : first) EXPECT_EQ(shown(c.key), c.rows) << c.key;

  // Item 7 saved with a new code and price: its rows are replaced by the new ones.
  rows.RemoveItem("7");
  (void)rows.Add(row("7", "Name=BOLT-2&Description=Hex bolt, zinc",
                     {"=", "=", "Fasteners", "Standard", "$1.00", "$3.00", "Shop", "11", "each"}, true));
  (void)rows.Add(row("7", "Name=BOLT-2&Description=Hex bolt, zinc",
                     {"=", "=", "Fasteners", "Standard", "$1.00", "$3.00", "Van", "4", "each"}, false));
  (void)rows.Add(row("7", "Name=BOLT-2&Description=Hex bolt, zinc",
                     {"=", "=", "Fasteners", "Standard", "$1.00", "$3.00", "Yard", "1", "each"}, false));
  // Item 8 removed and back under its key with a code of its own text.
  rows.RemoveItem("8");
  (void)rows.Add(row("8", "Name=NUT&Description=One line",
                     {"NUT (cut)", "=", "Fasteners", "Exempt", "$0.10", "$0.20", "Shop", "3", "box"}, false));
  const struct {
    const char* key;
    std::vector<std::string> rows;
  } after[] = {
      {"7",
       {"BOLT-2|Hex bolt, zinc|Fasteners|Standard|$1.00|$3.00|Shop|11|each!",
        "BOLT-2|Hex bolt, zinc|Fasteners|Standard|$1.00|$3.00|Van|4|each",
        "BOLT-2|Hex bolt, zinc|Fasteners|Standard|$1.00|$3.00|Yard|1|each"}},
      {"8", {"NUT (cut)|One line|Fasteners|Exempt|$0.10|$0.20|Shop|3|box"}},
  };
  for (const auto& c : after) EXPECT_EQ(shown(c.key), c.rows) << c.key;
  EXPECT_EQ(rows.Count(), 4u);
  // Outside the list: no text, no colour.
  QColor colour;
  EXPECT_STREQ(rows.CellText(0, kItemColumnCount), "");
  EXPECT_STREQ(rows.CellText(0, -1), "");
  EXPECT_FALSE(rows.RowTextColour(1000, &colour));
}

}  // namespace
