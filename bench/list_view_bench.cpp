// A list of 100,000 rows in a real list view (offscreen Qt): filling it
// through the list operations (the one queued reload included), sorting it
// by a column with digit runs, scrolling to its end and repainting the whole
// view; set beside building the same rows as plain strings and sorting those
// strings with the same comparison, measured in the same run.

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/LMainLoop.h"
#include "gui/LDialog.h"
#include "platform/LQtMainLoop.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LListViewSorter.h"
#include "views/lists/LNaturalCompare.h"
#include "views/lists/LWindowLists.h"

namespace {

constexpr int kRows = 100000;
constexpr i32 kList = 100;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Item code with a digit run, description, quantity, amount.
std::array<std::string, 4> RowTexts(int i) {
  const int n = (i * 7919) % kRows;
  char code[32], quantity[16], amount[32];
  snprintf(code, sizeof(code), "Item %d", n);
  snprintf(quantity, sizeof(quantity), "%d", n % 500);
  snprintf(amount, sizeof(amount), "%d.%02d", n % 9000, n % 100);
  return {code, "Hex bolt, zinc plated, M8 x 40", quantity, amount};
}

const LVColDynamicGlobal kColumns[] = {{"Item", 12, 0, false},
                                       {"Description", 30, 0, true},
                                       {"Qty", 6, 1, false},
                                       {"Amount", 10, 1, false},
                                       {nullptr, -1, 4, false}};

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (!LInstallQtMainLoop()) return 1;

  // Plain strings: the floor any list has to build.
  auto start = Clock::now();
  std::vector<std::array<std::string, 4>> plain;
  plain.reserve(kRows);
  for (int i = 0; i < kRows; i++) plain.push_back(RowTexts(i));
  const double plainBuild = MsSince(start);
  start = Clock::now();
  std::stable_sort(plain.begin(), plain.end(),
                   [](const auto& a, const auto& b) { return LNaturalCompare(a[0].c_str(), b[0].c_str()) < 0; });
  const double plainSort = MsSince(start);

  LDialog window;
  window.Create(900, 600, kLStyleDialog, /*bPanel=*/false, nullptr);
  (void)window.ShowModeless(nullptr, kLPlaceOnScreen, /*bShow=*/true);
  LWindowLists::AddListView(&window, kList, nullptr, 0, 0, 880, 580);
  LWindowLists::InitListView(&window, kList, kColumns);
  LCocoaListViewImpl* view = LWindowLists::GetListView(&window, kList);
  LListViewSorter sorter;
  sorter.Attach(&window, kList);

  start = Clock::now();
  for (int i = 0; i < kRows; i++) {
    const std::array<std::string, 4> texts = RowTexts(i);
    const i32 row = LWindowLists::AddListRow(&window, kList, texts[0].c_str(), -1, u64(i));
    for (i32 c = 1; c < 4; c++) LWindowLists::SetListItemText(&window, kList, row, c, texts[size_t(c)].c_str());
  }
  QCoreApplication::processEvents();
  const double fill = MsSince(start);
  const int shown = view->model()->rowCount();

  start = Clock::now();
  sorter.SortByColumn(0);
  const double sort = MsSince(start);

  start = Clock::now();
  LWindowLists::EnsureListRowVisible(&window, kList, kRows - 1);
  view->viewport()->repaint();
  const double scrollPaint = MsSince(start);
  const bool bAtEnd = view->verticalScrollBar()->value() == view->verticalScrollBar()->maximum();

  start = Clock::now();
  view->viewport()->repaint();
  const double repaint = MsSince(start);

  printf("rows %d (shown %d, scrolled to the end: %s)\n", kRows, shown, bAtEnd ? "yes" : "no");
  printf("plain strings: build %.1f ms, sort %.1f ms\n", plainBuild, plainSort);
  printf(
      "list view:     fill %.1f ms (x%.1f), sort %.1f ms (x%.1f), scroll to end + paint %.2f ms, full repaint "
      "%.2f ms\n",
      fill, fill / plainBuild, sort, sort / plainSort, scrollPaint, repaint);
  window.Destroy();
  return 0;
}
