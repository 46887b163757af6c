// The sales history window over a year of day files (365 files of 100 lines)
// in a business of 2,000 items: the whole year listed, and the year filtered
// to one item, each as the window rebuilds its list (search, rows added and
// shown, sorted by date). Each figure is printed beside the time plain system
// calls take to read the same day files in the same run, and their ratio.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchBusiness.h"
#include "foundation/LFileSystem.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LUniqueFd.h"
#include "inventory/LHistorySearch.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "platform/LQtMainLoop.h"
#include "views/lists/LWindowLists.h"
#include "windows/stock/LHistoryWindow.h"

namespace {

constexpr int kItems = 2000;
constexpr int kDays = 365;
constexpr int kLinesPerDay = 100;
constexpr int kRuns = 3;

struct Business : BenchBusiness {
  std::vector<std::string> dayDates;

  Business() : BenchBusiness("stock-history") {
    WriteNamed("Locations", 1, "Main Warehouse");
    WriteNamed("Locations", 2, "Store");
    for (int i = 1; i <= kItems; ++i) WriteItem(i, "&Price=250&Quantity=10.000000", "\"1/10.00/0.00/0.00\",");
    LCreateFolderPath((folder + "/Sellhistory").c_str(), 0777);
    for (int day = 0; day < kDays; ++day) {
      struct tm when {};
      when.tm_year = 125;
      when.tm_mday = 1 + day;
      when.tm_hour = 12;
      mktime(&when);
      char date[32];
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
      dayDates.push_back(date);
      std::string lines;
      for (int n = 0; n < kLinesPerDay; ++n) {
        const int item = (day * 7919 + n * 104729) % kItems + 1;
        char line[256];
        std::snprintf(line, sizeof line, "\"%d\",\"%d\",\"$2.50\",\"%s\",\"Customer %d\",\"$%d.00\",\"note %d\"\r\n",
                      n % 5 + 1, item, n % 2 ? "Store" : "Main Warehouse", n % 40, (n % 5 + 1) * 5 / 2, n);
        lines += line;
      }
      BenchWriteWhole(folder + "/Sellhistory/" + std::string(date) + ".csv", lines);
    }
  }
};

unsigned long long ReadPlain(const std::string& path) {
  static char buffer[65536];
  const LUniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return 0;
  unsigned long long total = 0;
  for (ssize_t got; (got = read(fd.Get(), buffer, sizeof buffer)) > 0;) total += static_cast<unsigned long long>(got);
  return total;
}

double PlainYear(const Business& business) {
  const auto start = BenchClock::now();
  unsigned long long bytes = 0;
  for (const std::string& date : business.dayDates)
    bytes += ReadPlain(business.folder + "/Sellhistory/" + date + ".csv");
  const double ms = BenchMsSince(start);
  if (bytes == 0) std::printf("no day files read\n");
  return ms;
}

// Rebuilds the window's list for the filter and answers the time and the rows listed.
double TimeRebuild(LHistoryWindow* window, const char* item, int* rows) {
  window->SelectPullDownListItemByText(LHistoryWindow::kItemId, item);
  const auto start = BenchClock::now();
  window->Rebuild();
  QCoreApplication::processEvents();  // the rows are shown
  const double ms = BenchMsSince(start);
  *rows = LWindowLists::GetListRowCount(window, LHistoryWindow::kListId);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (!LInstallQtMainLoop()) return 1;
  Business business;
  LProfile profile(business.folder.c_str());
  LHistoryWindow window(&profile, /*bReceive=*/false, "");
  window.Create(1200, 700, kLStyleFrameWindow, /*bPanel=*/false, nullptr);
  (void)window.ShowModeless(nullptr, kLPlaceOnScreen, /*bShow=*/true);
  // The whole year in the date pickers.
  struct tm first {
  }, last{};
  first.tm_year = last.tm_year = 125;
  first.tm_mday = 1;
  last.tm_mon = 11;
  last.tm_mday = 31;
  first.tm_hour = last.tm_hour = 12;
  first.tm_isdst = last.tm_isdst = -1;
  const time_t from = mktime(&first), to = mktime(&last);
  window.SetDateTimeValue(LHistoryWindow::kStartId, &from);
  window.SetDateTimeValue(LHistoryWindow::kEndId, &to);

  struct Case {
    const char* label;
    const char* item;
  } cases[] = {{"whole year, all items", "All"}, {"whole year, one item", "ITEM000730"}};
  for (const Case& c : cases) {
    double windowMs = 0, plainMs = 0;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
      windowMs += TimeRebuild(&window, c.item, &rows);
      plainMs += PlainYear(business);
    }
    std::printf("%-24s rows %6d  window %8.1f ms  plain read %6.1f ms  ratio %6.1f\n", c.label, rows, windowMs / kRuns,
                plainMs / kRuns, plainMs > 0 ? windowMs / plainMs : 0);
  }
  // The engine's search alone, into memory, for the share of the window's own work.
  {
    LHistorySearchQuery query;
    std::snprintf(query.szStartDate, sizeof query.szStartDate, "%s", business.dayDates.front().c_str());
    std::snprintf(query.szEndDate, sizeof query.szEndDate, "%s", business.dayDates.back().c_str());
    double searchMs = 0, plainMs = 0;
    u64 rows = 0;
    for (int run = 0; run < kRuns; ++run) {
      const auto start = BenchClock::now();
      LSyncJobContext job;
      LHistoryRowList found;
      (void)SearchHistory(&job, &profile, query, &found, nullptr);
      searchMs += BenchMsSince(start);
      rows = found.rows.size;
      plainMs += PlainYear(business);
    }
    std::printf("%-24s rows %6llu  search %8.1f ms  plain read %6.1f ms  ratio %6.1f\n", "engine search alone",
                static_cast<unsigned long long>(rows), searchMs / kRuns, plainMs / kRuns,
                plainMs > 0 ? searchMs / plainMs : 0);
  }
  window.EndDialog(kLCmdCancel);
  ClearItemCodeCache();
  return 0;
}
