/*
 * Builds the small list the list tests work on, reads its rows back and drives it with header
 * clicks. Texts come from the list's own rows through LWindowLists, while ShownRows asks the Qt
 * model, which follows only after a queued reload. Call Settle between changing rows and looking
 * at what Qt shows.
 */
#include "ListTestSupport.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTest>

#include <cstdlib>

#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"

namespace KListTest {

// The entry with the null title ends the table.
const LVColDynamicGlobal kColumns[] = {
    {"Item", 10, 0, true}, {"Qty", 9, 1, false}, {"Date", 10, 0, false}, {nullptr, -1, 4, false}};

void BuildList(ControlDialog* d, const LListFlags& flags, const char* settingsName) {
  LWindowLists::AddListView(d, kList, &flags, 10, 10, 380, 200);
  LWindowLists::InitListViewWithSettings(d, kList, kColumns, settingsName);
}

std::string RowText(ControlDialog& d, i32 row, i32 column) {
  char buf[kLTextSize];
  LWindowLists::GetListItemText(&d, kList, row, column, buf);
  return buf;
}

std::vector<std::string> Column(ControlDialog& d, i32 column) {
  std::vector<std::string> texts;
  for (LVIterator it(&d, kList); it.IsValid(); it.Next()) texts.push_back(RowText(d, it.GetRow(), column));
  return texts;
}

int ShownRows(ControlDialog& d) {
  LCocoaListViewImpl* view = LWindowLists::GetListView(&d, kList);
  // -1 tells a missing list or model from an empty one.
  return view && view->model() ? view->model()->rowCount() : -1;
}

// Several passes, since an event handled in one may post another.
void Settle() {
  for (int i = 0; i < 3; i++) QCoreApplication::processEvents();
}

LCocoaListViewImpl* ListView(ControlDialog& d) {
  return LWindowLists::GetListView(&d, kList);
}

void ClickHeader(ControlDialog& d, int column) {
  QHeaderView* header = ListView(d)->horizontalHeader();
  const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
}

// Commas are dropped before parsing, so "1,250" becomes 1250 and sorts above "900"; as text it
// would come first. An empty amount counts as 0.
int AmountAndDateSorter::Compare(LListViewSorter* sorter, const char* textA, const char* textB) {
  const auto amount = [](const char* text) {
    std::string digits;
    for (const char* p = text; *p; p++)
      if (*p != ',') digits += *p;
    return std::strtod(digits.c_str(), nullptr);
  };
  int r = 0;
  if (GetSortColumn() == 1) {
    const double a = amount(textA), b = amount(textB);
    r = a < b ? -1 : (a > b ? 1 : 0);
  } else if (GetSortColumn() == 2) {
    r = dataA < dataB ? -1 : (dataA > dataB ? 1 : 0);
  } else {
    // Returned as it is: the direction is applied below only to the results worked out here.
    return LListViewSorter::Compare(sorter, textA, textB);
  }
  return IsSortAscending() ? r : -r;
}

}  // namespace KListTest
