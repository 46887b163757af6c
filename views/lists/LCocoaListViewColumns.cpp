// The list manager's columns as the table shows them: widths in points from
// character units, stretch columns, the widths kept in the settings, hiding,
// moving and titles.
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/LInvariantNumbers.h"
#include "foundation/LPreferencesStore.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LQStringFromUTF8.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LListViewSorter.h"
#include "views/lists/LNaturalCompare.h"

namespace {

// The space the table puts around each column.
constexpr double kColumnSpacing = 12.0;
// Fitting columns: the rows measured for a column's need and the room of a
// cell control's button.
constexpr i32 kFitMeasuredRows = 500;
constexpr int kCellButton = 24;

void ColumnWidthName(char out[32], i32 number) {
  snprintf(out, 32, "ColumnWidth%d", number);
}

// Kept beside the widths: the user sized the columns himself.
constexpr char kSizedByUserName[] = "ColumnsSizedByUser";

// A section resized while the mouse button is down on the header is the
// user's drag of its edge; every other resize is the program's.
bool IsUsersDrag(QHeaderView* header) {
  const auto* titles = dynamic_cast<const LCocoaOutlineViewHeader*>(header);
  return titles && titles->isMouseDown();
}

}  // namespace

void LCocoaListViewManager::adjustColumns(const LVColDynamicGlobal* columns) {
  // Widths the user sized himself come back as he left them, even where
  // they cut a title.
  if (!sSettingsName.empty())
    bColumnsSizedByUser = LPreferencesStore::ReadUserInt(sSettingsName.c_str(), kSizedByUserName, 0) != 0;
  // Widths read at construction are given once Qt shows the columns.
  for (u64 i = 0; i < arrInitialWidths.size(); i++) {
    const int column = tableColumnOfData(i32(i));
    if (column >= 0) Header()->resizeSection(column, int(std::lround(arrInitialWidths[i])));
  }
  arrInitialWidths.clear();
  double total = 20.0;
  i32 stretchCount = 0;
  for (const LVColDynamicGlobal* entry = columns; entry && entry->title; entry++) {
    const QString prefix = LQStringFromUTF8(entry->title) + QLatin1Char('_');
    for (u64 i = 0; i < tableColumns.size(); i++) {
      LOutlineTableColumn& column = tableColumns[i];
      if (!column.identifier.startsWith(prefix)) continue;
      column.minWidth = entry->width * 8.0 - 12.0;
      if (entry->stretch) {
        stretchCount++;
      } else {
        total += std::max(double(Header()->sectionSize(int(i))), column.minWidth) + kColumnSpacing;
      }
      break;
    }
  }
  if (stretchCount > 0) {
    const double share = (listView->width() - total) / stretchCount - kColumnSpacing;
    for (u64 i = 0; i < tableColumns.size(); i++) {
      if (tableColumns[i].stretch) Header()->resizeSection(int(i), int(std::max(tableColumns[i].minWidth, share)));
    }
  }
  // A list already on screen gets no first resize: its stretch columns take
  // the free width now (one not shown yet does so when it is).
  listView->fitStretchColumns();
  reloadAndRestoreSelections();
}

void LCocoaListViewManager::columnResized(int tableColumn, int newWidth) {
  if (tableColumn < 0 || u64(tableColumn) >= tableColumns.size()) return;
  // Hiding a column first sizes it to nothing and only then marks it hidden:
  // held at its minimum there, it would leave an empty gap in the header and
  // the rows. The header keeps the width it had for when it shows again.
  if (newWidth == 0) return;
  if (!bFitting && IsUsersDrag(Header())) bColumnsSizedByUser = true;
  const LOutlineTableColumn& column = tableColumns[u64(tableColumn)];
  int wanted = newWidth;
  const int least = leastWidth(tableColumn);
  if (newWidth < least && !(column.stretch && listView->stretchGivingWay())) wanted = least;
  if (column.maxWidth > 0 && wanted > int(column.maxWidth)) wanted = int(column.maxWidth);
  if (wanted != newWidth) Header()->resizeSection(tableColumn, wanted);
}

void LCocoaListViewManager::columnsChanged() {
  if (iColumnsChangeCommand >= 0) LWindowSpecific::SendCommand(listView, iColumnsChangeCommand, Window());
}

namespace {

// Calls fn(column, n) for the n-th column shown (from 1), hidden ones skipped:
// the numbering of the stored widths.
template <class Fn>
void ForEachShownColumn(QHeaderView* header, Fn fn) {
  i32 number = 1;
  for (int visual = 0; visual < header->count(); visual++) {
    const int column = header->logicalIndex(visual);
    if (header->isSectionHidden(column)) continue;
    char name[32];
    ColumnWidthName(name, number++);
    fn(column, name);
  }
}

}  // namespace

void LCocoaListViewManager::saveColumnWidths(const char* settingsName) {
  if (!settingsName) return;
  ForEachShownColumn(Header(), [&](int column, const char* name) {
    char value[64];
    LFormatFixedInvariant(value, sizeof(value), double(Header()->sectionSize(column)), 16);
    (void)LPreferencesStore::WriteString(kLCurrentUser, settingsName, name, value);
  });
  (void)LPreferencesStore::WriteString(kLCurrentUser, settingsName, kSizedByUserName, bColumnsSizedByUser ? "1" : "0");
}

void LCocoaListViewManager::loadColumnWidths(const char* settingsName) {
  if (!settingsName) return;
  // Known first: the user's own widths are not widened to the titles.
  bColumnsSizedByUser = LPreferencesStore::ReadUserInt(settingsName, kSizedByUserName, 0) != 0;
  ForEachShownColumn(Header(), [&](int column, const char* name) {
    const double width = LPreferencesStore::ReadUserDouble(settingsName, name, tableColumns[u64(column)].minWidth);
    Header()->resizeSection(column, int(std::lround(width)));
  });
  reloadAndRestoreSelections();
}

void LCocoaListViewManager::resizeColumns(i32 count, i32 columnToStretch, i32 minWidth) {
  if (!listView->window()) return;
  double available = listView->viewport()->width();
  int stretch = -1;
  for (int visual = 0; visual < std::min(count, Header()->count()); visual++) {
    const int column = Header()->logicalIndex(visual);
    if (column == columnToStretch) {
      stretch = column;
      continue;
    }
    available -= Header()->sectionSize(column) + kColumnSpacing;
  }
  if (stretch < 0) return;
  const double scale = LWindowGeometry::GetBackingScale(listView);
  Header()->resizeSection(stretch, int(std::max(available, minWidth / scale) - kColumnSpacing));
  reloadAndRestoreSelections();
}

int LCocoaListViewManager::titleNeed(int tableColumn) const {
  const QString title = tableColumns[u64(tableColumn)].title;
  const u32 code = dictAlign.value(tableColumns[u64(tableColumn)].identifier);
  const Qt::Alignment alignment = code == 1 ? Qt::AlignRight : code == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  // A sorting header may show its indicator on any column.
  return LCocoaOutlineViewHeader::titleWidth(title, alignment, listView->_sortableHeader);
}

int LCocoaListViewManager::leastWidth(int tableColumn) const {
  const LOutlineTableColumn& column = tableColumns[u64(tableColumn)];
  int least = int(std::ceil(column.minWidth));
  if (!bColumnsSizedByUser && !column.title.isEmpty()) least = std::max(least, titleNeed(tableColumn));
  // A column held to a most width (the check-box column) stays within it.
  if (column.maxWidth > 0) least = std::min(least, int(column.maxWidth));
  return least;
}

LCocoaListViewManager::ColumnNeed LCocoaListViewManager::columnNeed(int tableColumn) {
  const int title = titleNeed(tableColumn);
  ColumnNeed need{title, title};
  const i32 data = dataColumnOfTable(tableColumn);
  if (data < 0) return need;
  // The widest text of the first rows, with the cell's margins and, for a
  // cell with a control (a pull-down), room for its button, measured in the
  // font the cells are drawn in (the list's own font is larger, and texts
  // measured in it fitted columns the cells then cut).
  const QFontMetricsF metrics(CellFont());
  // A cell's text is drawn inside the style's focus margin and a pixel
  // more, on both sides.
  const int textMargins = 2 * (listView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, listView) + 1);
  const i32 rows = std::min(rowCount(), kFitMeasuredRows);
  char text[kLTextSize];
  for (i32 row = 0; row < rows; row++) {
    getItemText(text, row, data);
    const QString shown = LQStringFromUTF8(text);
    if (shown.isEmpty()) continue;
    int cell = int(std::ceil(metrics.horizontalAdvance(shown)));
    LTreeNode* node = treeNodeOfRow(row, nullptr);
    // Only buttons and pull-downs are drawn as controls; a cell edited in
    // a field shows its text as any other.
    const int kind = node ? cellData(node, tableColumn, LCocoaOutlineViewModel::kCellKindRole).toInt() : 0;
    const bool bPullDown = kind == 2 || kind == 3;
    if (bPullDown) {
      cell += LCocoaOutlineViewCellDelegate::pullDownFrame(listView, kind, listView->rowHeight(row));
    } else {
      cell += textMargins + (kind == 1 ? kCellButton : 0);
    }
    need.whole = std::max(need.whole, cell);
    // A choice in a pull-down is a name to pick, read whole as a code is:
    // it keeps its room while the free texts give way.
    if (bPullDown || !shown.trimmed().contains(QLatin1Char(' '))) need.words = std::max(need.words, cell);
  }
  return need;
}

void LCocoaListViewManager::rowsReloaded() {
  if (bFitOnFill) fitColumnsToWidth();
}

// The rows' area of the list as it is once the list shows: a vertical
// scroll bar that comes with more rows narrows it. Before it shows, the
// list as placed with room kept for such a scroll bar.
int LCocoaListViewManager::rowsWidth() const {
  const int scroller = listView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, listView);
  return listView->isVisible() ? listView->viewport()->width()
                               : listView->width() - 2 * listView->frameWidth() - scroller;
}

int LCocoaListViewManager::widthWanted() {
  int needs = 0;
  for (u64 i = 0; i < tableColumns.size(); i++) {
    const int column = int(i);
    if (listView->isColumnHidden(column)) continue;
    const LOutlineTableColumn& shown = tableColumns[i];
    if (shown.maxWidth > 0 && shown.maxWidth <= shown.minWidth) {
      needs += Header()->sectionSize(column);  // the check-box column
      continue;
    }
    needs += std::max(columnNeed(column).whole, shown.stretch ? leastWidth(column) : 0);
  }
  return std::max(0, needs - rowsWidth());
}

void LCocoaListViewManager::fitColumnsToWidth() {
  bFitOnFill = true;
  if (bColumnsSizedByUser || bFitting) return;
  bFitting = true;
  struct EndFitting {
    bool* flag;
    ~EndFitting() { *flag = false; }
  } endFitting{&bFitting};
  QHeaderView* header = Header();
  // Fitted again when the list shows and when a scroll bar comes (before it
  // shows, room is kept for one: kept for nothing, the room went to a
  // stretch column, often an empty one, while a name beside it stayed
  // shortened).
  const int available = rowsWidth();
  struct Fit {
    int column;
    int width;  // as it is (0 for a stretch column, which takes what is left)
    int title;  // what the title needs
    int words;  // what the title and the texts of one word need
    int need;   // what the title and every text need
    bool bStretch;
  };
  std::vector<Fit> fits;
  int fixed = 0, needs = 0, spare = 0, stretchRoom = 0;
  bool bNarrow = false;
  for (u64 i = 0; i < tableColumns.size(); i++) {
    const int column = int(i);
    if (listView->isColumnHidden(column)) continue;
    const LOutlineTableColumn& shown = tableColumns[i];
    if (shown.maxWidth > 0 && shown.maxWidth <= shown.minWidth) {
      fixed += header->sectionSize(column);  // the check-box column
      continue;
    }
    const ColumnNeed need = columnNeed(column);
    const Fit fit{
        column,       shown.stretch ? 0 : header->sectionSize(column), titleNeed(column), need.words, need.whole,
        shown.stretch};
    needs += fit.need;
    if (fit.bStretch) {
      stretchRoom += std::max(fit.need, leastWidth(column));
    } else {
      spare += std::max(0, fit.width - fit.need);
      bNarrow = bNarrow || fit.width < fit.need;
    }
    fits.push_back(fit);
  }
  const int room = available - fixed;
  int widths = 0;
  for (const Fit& fit : fits) widths += fit.bStretch ? 0 : fit.width;
  // Nothing to do when every column shows whole and the stretch columns,
  // held at their declared minimum, still find room.
  bTextsShortened = needs > room;
  if (!bTextsShortened && !bNarrow && widths + stretchRoom <= room) return;
  // Room for every text: a column narrower than its need gets it, and each
  // keeps the same share of what it has beyond (a kept or declared width),
  // so the declared proportions show in what is left.
  const double keep = spare > 0 ? std::clamp(double(room - needs) / double(spare), 0.0, 1.0) : 0.0;
  // Too little room: the columns give way in two rounds, in each the widest
  // first: every column is held to at most one common width, the widest
  // that frees the room wanted, so short place names stay whole beside a
  // long description. First the texts of words (descriptions, names,
  // places) go down towards the widest one-word text of their column (an
  // empty column is at its title already); only when they are there do the
  // words themselves (codes, amounts, one-word names such as "Default") give
  // way, down to the titles, so a long code shows shortened before an
  // amount does. A round not needed holds no column.
  const int cut = std::max(0, needs - room);
  const auto capFor = [&](int Fit::*top, int Fit::*floor, int giveUp) {
    if (giveUp <= 0) return std::numeric_limits<int>::max();
    const auto saved = [&](int cap) {
      int total = 0;
      for (const Fit& fit : fits) total += fit.*top - std::max(fit.*floor, std::min(fit.*top, cap));
      return total;
    };
    int low = 0, high = 0;
    for (const Fit& fit : fits) high = std::max(high, fit.*top);
    while (low < high) {
      const int mid = (low + high + 1) / 2;
      if (saved(mid) >= giveUp) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    return low;
  };
  int sentences = 0;
  for (const Fit& fit : fits) sentences += fit.need - fit.words;
  const int textsCap = capFor(&Fit::need, &Fit::words, std::min(cut, sentences));
  const int wordsCap = capFor(&Fit::words, &Fit::title, std::max(0, cut - sentences));
  std::vector<int> fitted;
  int used = fixed;
  for (const Fit& fit : fits) {
    int width = std::max(fit.title, std::min(std::max(fit.words, std::min(fit.need, textsCap)), wordsCap));
    if (!fit.bStretch && !bTextsShortened) width = fit.need + int(std::floor(std::max(0, fit.width - fit.need) * keep));
    fitted.push_back(width);
    used += width;
  }
  // One common width frees the room to the pixel only by chance; what it
  // frees beyond goes back to the shortened columns, a pixel each, not to a
  // stretch column that needs none of it.
  for (bool bGiven = true; bTextsShortened && bGiven && used < available;) {
    bGiven = false;
    for (u64 i = 0; i < fits.size() && used < available; i++) {
      if (fitted[i] >= fits[i].need) continue;
      fitted[i]++;
      used++;
      bGiven = true;
    }
  }
  for (u64 i = 0; i < fits.size(); i++) {
    tableColumns[u64(fits[i].column)].minWidth = fitted[i];
    if (!fits[i].bStretch) header->resizeSection(fits[i].column, fitted[i]);
  }
  // The stretch columns share what is left, down to what they were given
  // (once shown they take the whole free width).
  std::vector<const Fit*> stretch;
  for (const Fit& fit : fits) {
    if (fit.bStretch) stretch.push_back(&fit);
  }
  const int share = stretch.empty() ? 0 : std::max(0, available - used) / int(stretch.size());
  for (const Fit* fit : stretch) {
    const int width = int(tableColumns[u64(fit->column)].minWidth);
    header->resizeSection(fit->column, width + share);
  }
  listView->fitStretchColumns();
}

void LCocoaListViewManager::widthChanged(bool bNarrowed) {
  if (!bFitOnFill) return;
  // Shortened texts are fitted afresh at any new width: a wider list gives
  // them room, and a narrower one (a scroll bar that came) would otherwise
  // take its room from a stretch column already down to its title.
  // A stretch column that gave way below what it was fitted to (the free
  // width goes to and comes from the stretch columns first) is fitted
  // afresh as well: the columns then give way by what their texts need, and
  // a code in the stretch column is not shortened beside a whole sentence.
  bool bStretchGaveWay = false;
  for (int column : listView->ShownStretchColumns()) {
    bStretchGaveWay = bStretchGaveWay || Header()->sectionSize(column) < leastWidth(column);
  }
  if (bTextsShortened || bStretchGaveWay ||
      (bNarrowed && listView->shownColumnsWidth() > listView->viewport()->width())) {
    fitColumnsToWidth();
  }
}

void LCocoaListViewManager::rearrangeColumns(i32 count, const i32* order) {
  if (!listView->window() || !order) return;
  for (i32 i = 0; i < count && i < columnCount(); i++) {
    const int column = tableColumnOfData(order[i]);
    if (column < 0) continue;
    Header()->moveSection(Header()->visualIndex(column), i);
  }
  reloadAndRestoreSelections();
}

i32 LCocoaListViewManager::getColumnWidth(i32 column) const {
  const int tableColumn = tableColumnOfData(column);
  return tableColumn < 0 ? 0 : Header()->sectionSize(tableColumn);
}

void LCocoaListViewManager::setColumnWidth(i32 width, i32 column) {
  const int tableColumn = tableColumnOfData(column);
  if (tableColumn >= 0) Header()->resizeSection(tableColumn, width);
}

void LCocoaListViewManager::showHideColumn(i32 column, bool bHide) {
  const int tableColumn = tableColumnOfData(column);
  if (tableColumn < 0) return;
  listView->setColumnHidden(tableColumn, bHide);
  // The stretch columns take (or give back) the width, so the columns still
  // end at the list's edge.
  listView->fitStretchColumns();
  reloadAndRestoreSelections();
}

bool LCocoaListViewManager::isColumnHidden(i32 column) const {
  const int tableColumn = tableColumnOfData(column);
  return tableColumn >= 0 && listView->isColumnHidden(tableColumn);
}

void LCocoaListViewManager::setColumnHeaderTitle(const char* title, i32 column) {
  const int tableColumn = tableColumnOfData(column);
  if (tableColumn < 0) return;
  tableColumns[u64(tableColumn)].title = LQStringFromUTF8(title);
  emit model()->headerDataChanged(Qt::Horizontal, tableColumn, tableColumn);
  // A longer title widens its column; the stretch columns make the room.
  if (listView->isColumnHidden(tableColumn) || Header()->sectionSize(tableColumn) >= leastWidth(tableColumn)) return;
  Header()->resizeSection(tableColumn, leastWidth(tableColumn));
  listView->fitStretchColumns();
}

void LCocoaListViewManager::showHeader(bool bShow) {
  listView->horizontalHeader()->setVisible(bShow);
}

// --- Sorting ---

void LCocoaListViewManager::setLvSorter(LListViewSorter* sorter) {
  pSorter = sorter;
  if (sorter) listView->_sortableHeader = true;
}

LSortDescriptor LCocoaListViewManager::sortDescriptorForColumn(const QString& identifier, bool bAscending) {
  return {identifier, bAscending,
          [this](const LCocoaOutlineViewItemModel* a, const LCocoaOutlineViewItemModel* b) { return Compare(a, b); }};
}

void LCocoaListViewManager::sortRowsUsingColumn(i32 column) {
  const int tableColumn = tableColumnOfData(column);
  if (tableColumn < 0 || listView->isColumnHidden(tableColumn)) return;
  listView->sortDescriptors = {tableColumns[u64(tableColumn)].prototype};
  outlineViewSortDescriptorsDidChange();
}

void LCocoaListViewManager::sortRowsUsingColumn(i32 column, bool bAscending) {
  const int tableColumn = tableColumnOfData(column);
  if (tableColumn < 0 || listView->isColumnHidden(tableColumn)) return;
  LOutlineTableColumn& shown = tableColumns[u64(tableColumn)];
  shown.prototype = sortDescriptorForColumn(shown.identifier, bAscending);
  const bool bWasIgnoring = bIgnoreSelectionChangeNotification;
  bIgnoreSelectionChangeNotification = true;
  listView->sortDescriptors = {shown.prototype};
  outlineViewSortDescriptorsDidChange();
  bIgnoreSelectionChangeNotification = bWasIgnoring;
}

i32 LCocoaListViewManager::getSortColumn() const {
  if (arrSortDesc.empty()) return 0;
  for (u64 i = 0; i < arrColumnIDs.size(); i++) {
    if (arrColumnIDs[i] == arrSortDesc.front().key) return i32(i);
  }
  return 0;
}

bool LCocoaListViewManager::isSortAscending() const {
  return !listView->sortDescriptors.empty() && listView->sortDescriptors.front().ascending;
}

int LCocoaListViewManager::Compare(const LCocoaOutlineViewItemModel* a, const LCocoaOutlineViewItemModel* b) {
  return CompareTexts(a && a->hasText ? a->text.c_str() : "", b && b->hasText ? b->text.c_str() : "", a ? a->data : 0,
                      b ? b->data : 0);
}

int LCocoaListViewManager::CompareTexts(const char* textA, const char* textB, u64 dataA, u64 dataB) {
  if (!pSorter) return LNaturalCompare(textA, textB);
  if (arrSortDesc.empty()) return 0;
  pSorter->dataA = dataA;
  pSorter->dataB = dataB;
  const int r = pSorter->Compare(pSorter, textA, textB);
  // The sorter answered for the current direction; the descriptor turns
  // the order round again itself.
  const int sign = r > 0 ? 1 : (r < 0 ? -1 : 0);
  return arrSortDesc.front().ascending ? sign : -sign;
}
