/*
 * Checks the order of table rows and the HTML they become, first on tables built in memory and
 * then on pages fetched through the web test fixture. The in-memory tests fill rows, hand them to
 * a table and walk its linked list to read the resulting order. The page tests request a list with
 * or without sort parameters and search the returned body for exact markup. Expected strings
 * therefore include attribute order and spacing, and a change to the markup has to be made here as
 * well.
 */
#include "net/LHtmlTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WebPageTestSupport.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The first-cell texts of the rows in table order.
std::vector<std::string> FirstCells(const LHtmlTable& table) {
  std::vector<std::string> out;
  // Follows the table's own links, so it sees the order after sorting. Each row must have a cell
  // 0, since its text is read without a check.
  for (const LHtmlTableRow* pRow = table.pRows; pRow != nullptr; pRow = pRow->pNext) {
    out.emplace_back(pRow->CellAt(0)->strText.c_str());
  }
  return out;
}

// Keeps alive the rows that a table is given by raw pointer. The vector may move its unique_ptrs
// when it grows, but the rows stay at their addresses, so the table's links remain valid.
struct RowOwner {
  std::vector<std::unique_ptr<LHtmlTableRow>> rows;
  LHtmlTableRow* Add(LHtmlTable* pTable, const char* szName, const char* szKey, i32 iGroup = 0) {
    rows.push_back(std::make_unique<LHtmlTableRow>());
    LHtmlTableRow* pRow = rows.back().get();
    pRow->iGroup = iGroup;
    pRow->AddCellf("%s", szName);
    // A null key leaves the row with one cell, so it has nothing at column 1. Cells are added
    // before AddRow because a table that sorts on insert needs the key by then.
    if (szKey != nullptr) pRow->AddCellfWithKey(szKey, "<b>%s</b>", szKey);
    pTable->AddRow(pRow);
    return pRow;
  }
};

// Case is ignored in keys: "Alpha" and "alpha" are equal, so a1 stays before a2 as added, and
// likewise b1 before b2. Group 1 comes last although its key "alpha" would sort before "beta".
TEST(HtmlTable, SortOnInsertKeepsEqualRowsInTheirOrderAndGroupsApart) {
  LHtmlTable table;
  table.InitSorted(1, /*bAsc=*/true, /*bOnInsert=*/true);
  RowOwner owner;
  owner.Add(&table, "b1", "beta");
  owner.Add(&table, "g1", "alpha", 1);
  owner.Add(&table, "a1", "Alpha");
  owner.Add(&table, "b2", "BETA");
  owner.Add(&table, "none", nullptr);  // no cell at the sort column: first
  owner.Add(&table, "a2", "alpha");
  EXPECT_EQ(FirstCells(table), (std::vector<std::string>{"none", "a1", "a2", "b1", "b2", "g1"}));
}

// Keys c, b, a give y, x, z. The group 1 row stays last even though "zzz" is the highest key, so
// descending order applies only within a group.
TEST(HtmlTable, DescendingReversesTheKeysButNotTheGroups) {
  LHtmlTable table;
  table.InitSorted(1, /*bAsc=*/false, /*bOnInsert=*/true);
  RowOwner owner;
  owner.Add(&table, "g1", "zzz", 1);
  owner.Add(&table, "x", "b");
  owner.Add(&table, "y", "c");
  owner.Add(&table, "z", "a");
  EXPECT_EQ(FirstCells(table), (std::vector<std::string>{"y", "x", "z", "g1"}));
}

// Equal rows must compare false both ways, also when descending; simply negating the ascending
// result would make each come before the other. A row without a cell ranks before one with a cell,
// and two such rows are equal.
TEST(HtmlTable, RowOrderIsAStrictOrder) {
  LHtmlTableRow a;
  LHtmlTableRow b;
  a.AddCellf("same");
  b.AddCellf("SAME");
  EXPECT_FALSE(a.Compare(&b));
  EXPECT_FALSE(b.Compare(&a));
  EXPECT_FALSE(a.Compare(&a));
  LHtmlTableRow empty1;
  LHtmlTableRow empty2;
  EXPECT_FALSE(empty1.Compare(&empty2));
  EXPECT_TRUE(empty1.Compare(&a));
  EXPECT_FALSE(a.Compare(&empty1));
  a.bAscending = false;
  b.bAscending = false;
  EXPECT_FALSE(a.Compare(&b));
  EXPECT_FALSE(b.Compare(&a));
}

TEST(HtmlTable, NumericCellsSortAsNumbers) {
  LHtmlTable table;
  table.InitSorted(0, /*bAsc=*/true, /*bOnInsert=*/true);
  // Rows the table keeps sort as those their caller keeps.
  for (const i32 value : {5, 40, -3, 0, 2147483647, -2147483647 - 1}) {
    auto pRow = std::make_unique<LHtmlTableRow>();
    pRow->AddNumericCell(static_cast<u32>(value), std::to_string(value).c_str());
    // Ownership moves to the table here, unlike the raw pointer form that RowOwner uses.
    table.AddRow(std::move(pRow));
  }
  EXPECT_EQ(FirstCells(table), (std::vector<std::string>{"-2147483648", "-3", "0", "5", "40", "2147483647"}));
}

TEST(HtmlTable, UnsortedTableKeepsTheOrderOfAdding) {
  LHtmlTable table;
  RowOwner owner;
  owner.Add(&table, "c", "1");
  owner.Add(&table, "a", "3");
  owner.Add(&table, "b", "2");
  EXPECT_EQ(FirstCells(table), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(table.RowCount(), 3u);
}

TEST(HtmlTable, CellsOwnTheirKeysAndCutThem) {
  LHtmlTableRow row;
  // The key comes from a temporary string that is gone after this statement, so the cell must hold
  // its own copy. Of the 100 characters 63 are kept.
  row.AddCellfWithKey(std::string(100, 'k').c_str(), "%d items", 3);
  row.AddIconLinkCell("itemprop", "edit.gif", "Edit \"it\"");
  // The query applies to link cells added after it is set: cell 1 keeps the plain address, while
  // cell 2 gets "?id=7".
  row.strLinkQuery.Assign("id=7");
  row.AddIconLinkCell("itemprop", "edit.gif", "Edit");
  // The null ends the list of options. Each option's value is its index, a dollar sign and the
  // escaped text, while the selected one is matched by its unescaped text.
  static const char* const kOptions[] = {"Red", "Blue & Green", nullptr};
  row.AddSelectCell(9, kOptions, "Blue & Green");
  EXPECT_EQ(std::string(row.CellAt(0)->SortKey()), std::string(63, 'k'));
  EXPECT_STREQ(row.CellAt(0)->strText.c_str(), "3 items");
  EXPECT_STREQ(row.CellAt(1)->strText.c_str(),
               "<a href=\"itemprop\"><img src=\"edit.gif\" height=16 width=16 title=\"Edit &quot;it&quot;\" "
               "alt=\"Edit &quot;it&quot;\" border=0></a>");
  EXPECT_TRUE(Contains(row.CellAt(2)->strText.c_str(), "<a href=\"itemprop?id=7\">"));
  EXPECT_STREQ(row.CellAt(3)->strText.c_str(),
               "<select id=9 name=9><option value=\"0$Red\" >Red</option><option value=\"1$Blue &amp; Green\" "
               "selected>Blue &amp; Green</option></select>");
  EXPECT_EQ(row.CellCount(), 4u);
}

using HtmlTablePageTest = WebPagesTest;

// The texts of the first cell of each body row, in page order.
std::vector<std::string> PageRows(const std::string& body) {
  std::vector<std::string> out;
  size_t at = body.find("<tbody>");
  // Takes the first cell after the current position, then jumps past that row's end so that its
  // other cells are skipped. Without a tbody the position is npos, the first search fails and the
  // list is empty.
  for (;;) {
    at = body.find("<td ", at);
    if (at == std::string::npos) break;
    const size_t start = body.find('>', at) + 1;
    const size_t end = body.find("</td>", start);
    out.push_back(body.substr(start, end - start));
    at = body.find("</tr>", end);
    if (at == std::string::npos) break;
  }
  return out;
}

// Reversing the order on column 1 reverses the first four rows, but the Zucchini row stays last in
// all three requests. Without parameters the rows come by name.
TEST_F(HtmlTablePageTest, RequestChoosesColumnAndOrderAndTheTableCarriesThem) {
  const std::string body = Get("itemlist?iCol=1&bAsc=0").body;
  EXPECT_TRUE(Contains(body, "<table style='width:100%' class='hltbl' data-sortcolumn=1 data-asc=0 id=7><thead>"));
  EXPECT_EQ(PageRows(body), (std::vector<std::string>{"Apple", "dates", "banana", "cherry", "Zucchini &lt;old&gt;"}));
  const std::string ascending = Get("itemlist?iCol=1&bAsc=1").body;
  EXPECT_EQ(PageRows(ascending),
            (std::vector<std::string>{"cherry", "banana", "dates", "Apple", "Zucchini &lt;old&gt;"}));
  EXPECT_EQ(PageRows(Get("itemlist").body),
            (std::vector<std::string>{"Apple", "banana", "cherry", "dates", "Zucchini &lt;old&gt;"}));
}

TEST_F(HtmlTablePageTest, HeaderCellsRowCellsHiddenColumnsAndShortRows) {
  const std::string body = Get("itemlist").body;
  EXPECT_TRUE(Contains(body,
                       "<th data-sort='true' style='width:40%; text-align:left; cursor:pointer'><span "
                       "class=hlhtd title=\"The item&#39;s name\">Name</span></th>"));
  EXPECT_TRUE(Contains(body,
                       "<th data-sort='true' style='width:20%; text-align:right; cursor:pointer'><span "
                       "class=hlhtd>Quantity</span></th>"));
  EXPECT_FALSE(Contains(body, ">Hidden<"));
  // The order value of a number is the number plus 2147483648, which keeps negative values below
  // positive ones when compared as unsigned: 5 becomes 2147483653, and 12 below becomes
  // 2147483660.
  EXPECT_TRUE(Contains(body,
                       "<td data-order=\"banana\" align=left class=hltd title=\"The item&#39;s name\">banana</td>"
                       "<td data-order=\"2147483653\" align=right class=hltd>5</td>"));
  // The hidden column's title is absent from the page, yet its cell is still sent, only not
  // displayed.
  EXPECT_TRUE(Contains(body, "<td align=left class=hltd style='display:none'>secret</td></tr>"));
  // Two cells in a table of four columns: the second spans three.
  EXPECT_TRUE(Contains(body, "<td data-order=\"2147483660\" align=right class=hltd colspan=3>12</td></tr>"));
  EXPECT_TRUE(Contains(body, "<tr data-group=1>"));
}

// An unsorted table carries no sort attributes on the table tag or its header cells. The message
// cell spans all three columns.
TEST_F(HtmlTablePageTest, EmptyTableSaysSoAcrossAllColumns) {
  const std::string body = Get("emptylist").body;
  EXPECT_TRUE(Contains(body,
                       "<table style='width:80%' class='hltbl'><thead><tr style='height:25px' class=hlhtr>"
                       "<th style='width:50%; text-align:left;' class=hlhtd>One</th>"));
  EXPECT_TRUE(Contains(body,
                       "<tbody><tr style='height:20px'><td colspan=3 style='text-align:center' "
                       "class=hltd>There are no items in this list</td></tr></tbody></table>"));
}

}  // namespace
