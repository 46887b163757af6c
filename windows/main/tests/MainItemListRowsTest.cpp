// The main item list's row store on its own: many items added, removed and
// added again, each item's rows still found by its key and showing its own
// texts, whatever the order of the removals.

#include <gtest/gtest.h>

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

}  // namespace
