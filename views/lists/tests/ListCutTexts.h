#pragma once

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "views/LQStringFromUTF8.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LWindowLists.h"

// What a person would find cut in a list window's list: each shown column
// whose title or whose cell text does not show whole, and columns that run
// past the rows' area (a sideways scroll bar). Empty when everything shows.
// The window tests hold their lists to it after filling them.
namespace KListTest {

// One thing found cut, as CutListTexts words it.
struct CutText {
  std::string found;
  // A title, a text of one word (a code, an amount, a date, a one-word name;
  // a blank at an end is no word break) or the columns running past the
  // rows: shortened only when the list cannot show it otherwise, never
  // before the texts of words beside it.
  bool bOneWord = false;
};

// What the shown columns of a list hold, measured as the view draws them.
struct ListColumnsMeasure {
  std::vector<CutText> cut;
  int need = 0;  // every title and text whole, side by side
  // The columns with no text in any row, each wider than its title needs:
  // room held from the texts cut beside them.
  std::vector<std::string> roomyEmpty;
  // The columns with texts wider than their title and texts need.
  std::vector<std::string> roomy;
  int rowsWidth = 0;
};

inline ListColumnsMeasure MeasureListColumns(LWindow* window, i32 id) {
  ListColumnsMeasure measure;
  LCocoaListViewImpl* view = LWindowLists::GetListView(window, id);
  LCocoaListViewManager* manager = LWindowLists::GetListManager(window, id);
  if (!view || !manager) {
    measure.cut.push_back({"no list " + std::to_string(id), true});
    return measure;
  }
  QHeaderView* header = view->horizontalHeader();
  const QFontMetricsF cells(view->font());
  // A cell's text is drawn inside the style's focus margin and one pixel
  // more, on both sides.
  const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  int shown = 0;
  for (int column = 0; column < header->count(); column++) {
    if (view->isColumnHidden(column)) continue;
    const int width = header->sectionSize(column);
    shown += width;
    const QString title = view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const auto alignment =
        Qt::Alignment(view->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    // Right-aligned titles of a sorting header keep clear of the indicator.
    const bool bArrowRoom = view->_sortableHeader && (alignment & Qt::AlignRight);
    if (LCocoaOutlineViewHeader::titleWidth(title, alignment, bArrowRoom) > width) {
      measure.cut.push_back({"title \"" + title.toStdString() + "\" in " + std::to_string(width) + " px", true});
    }
    // A sorting header may show its indicator on any column.
    const int titleNeed = LCocoaOutlineViewHeader::titleWidth(title, alignment, view->_sortableHeader);
    int need = titleNeed;
    bool bAnyText = false;
    // Each cell as the view draws it: the text its rows' model hands over,
    // in the font the cell is drawn in, to the part of a pixel (a text
    // 59.4 px wide is shortened in a room of 59).
    for (i32 row = 0; row < view->model()->rowCount(); row++) {
      const QModelIndex index = view->model()->index(row, column);
      const QString text = index.data(Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      bAnyText = true;
      const QVariant font = index.data(Qt::FontRole);
      const double advance = (font.isValid() ? QFontMetricsF(font.value<QFont>()) : cells).horizontalAdvance(text);
      // A pull-down cell draws its arrow and its label's margins beside the
      // text.
      const int kind = index.data(LCocoaOutlineViewModel::kCellKindRole).toInt();
      const int cell = int(std::ceil(advance)) + (kind == 2 || kind == 3 ? LCocoaOutlineViewCellDelegate::pullDownFrame(
                                                                               view, kind, view->rowHeight(row))
                                                                         : margins);
      need = std::max(need, cell);
      if (cell > width) {
        measure.cut.push_back({"cell \"" + text.toStdString() + "\" (row " + std::to_string(row) + ") in " +
                                   std::to_string(width) + " px",
                               !text.trimmed().contains(QLatin1Char(' '))});
      }
    }
    measure.need += need;
    if (bAnyText && width > need) {
      measure.roomy.push_back("column \"" + title.toStdString() + "\" of " + std::to_string(width) +
                              " px, its title and texts need " + std::to_string(need) + " px");
    }
    // A column without a title holds a control (the tick boxes), not texts.
    if (!bAnyText && !title.isEmpty() && width > titleNeed && view->model()->rowCount() > 0) {
      measure.roomyEmpty.push_back("empty column \"" + title.toStdString() + "\" of " + std::to_string(width) +
                                   " px, its title needs " + std::to_string(titleNeed) + " px");
    }
  }
  measure.rowsWidth = view->viewport()->width();
  if (shown > measure.rowsWidth || view->horizontalScrollBar()->isVisible()) {
    measure.cut.push_back(
        {"columns of " + std::to_string(shown) + " px in rows of " + std::to_string(measure.rowsWidth) + " px", true});
  }
  return measure;
}

inline std::vector<std::string> CutListTexts(LWindow* window, i32 id) {
  std::vector<std::string> cut;
  for (const CutText& text : MeasureListColumns(window, id).cut) cut.push_back(text.found);
  return cut;
}

// What a person rightly finds cut in a list of long texts: a title, a code
// or an amount shortened, columns running past the rows; a text of words
// shortened although the rows have room for every text whole; and, while
// anything is shortened, an empty column wider than its title. Texts of
// words (descriptions, names) shortened in rows too narrow for them all are
// not listed.
inline std::vector<std::string> CutTextsThatShouldShow(LWindow* window, i32 id) {
  const ListColumnsMeasure measure = MeasureListColumns(window, id);
  const bool bRoomForAll = measure.need <= measure.rowsWidth;
  std::vector<std::string> cut;
  for (const CutText& text : measure.cut) {
    if (text.bOneWord || bRoomForAll) cut.push_back(text.found);
  }
  if (!measure.cut.empty()) cut.insert(cut.end(), measure.roomyEmpty.begin(), measure.roomyEmpty.end());
  return cut;
}

// The columns that keep room their title and texts do not need while a
// text beside them shows shortened (empty when nothing is shortened).
inline std::vector<std::string> RoomBesideCutTexts(LWindow* window, i32 id) {
  const ListColumnsMeasure measure = MeasureListColumns(window, id);
  if (measure.cut.empty()) return {};
  std::vector<std::string> roomy = measure.roomy;
  roomy.insert(roomy.end(), measure.roomyEmpty.begin(), measure.roomyEmpty.end());
  return roomy;
}

// The room a cell gives its text as the view draws it: the column's width
// less the text margins on both sides, or, for a cell that draws a
// pull-down, the pull-down's text field.
inline int CellTextRoom(LCocoaListViewImpl* view, const QModelIndex& index) {
  const int width = view->horizontalHeader()->sectionSize(index.column());
  const int kind = index.data(LCocoaOutlineViewModel::kCellKindRole).toInt();
  if (kind == 2 || kind == 3) {
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, width, view->rowHeight(index.row()));
    combo.frame = false;
    combo.editable = kind == 3;
    // The label is drawn a pixel inside the field on each side.
    return view->style()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, view).width() - 2;
  }
  return width - 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

// Each {cell text, its part that must show} whose part does not show whole
// in the list: a cell holding the text (its blanks at the ends aside) whose
// room (CellTextRoom) is narrower than the part in the cell's font, or a
// text no shown cell holds. Empty when every part shows whole.
inline std::vector<std::string> PartsNotWhole(LWindow* window, i32 id,
                                              const std::vector<std::pair<std::string, std::string>>& parts) {
  std::vector<std::string> notWhole;
  LCocoaListViewImpl* view = LWindowLists::GetListView(window, id);
  if (!view) return {"no list " + std::to_string(id)};
  for (const auto& [wanted, part] : parts) {
    const QString text = LQStringFromUTF8(wanted.c_str());
    bool bFound = false;
    for (int column = 0; column < view->model()->columnCount(); column++) {
      if (view->isColumnHidden(column)) continue;
      for (int row = 0; row < view->model()->rowCount(); row++) {
        const QModelIndex index = view->model()->index(row, column);
        const QString shown = index.data(Qt::DisplayRole).toString();
        if (shown.trimmed() != text) continue;
        bFound = true;
        const QVariant font = index.data(Qt::FontRole);
        const QFontMetricsF metrics(font.isValid() ? font.value<QFont>() : view->font());
        const QString measured = part == wanted ? shown : LQStringFromUTF8(part.c_str());
        const int need = int(std::ceil(metrics.horizontalAdvance(measured)));
        const int room = CellTextRoom(view, index);
        if (need > room) {
          notWhole.push_back("\"" + part + "\" of \"" + wanted + "\" needs " + std::to_string(need) + " px in " +
                             std::to_string(room) + " px (column " + std::to_string(column) + ")");
        }
      }
    }
    if (!bFound) notWhole.push_back("\"" + wanted + "\" in no cell");
  }
  return notWhole;
}

// Each of texts that does not show whole in the list (PartsNotWhole).
inline std::vector<std::string> TextsNotWhole(LWindow* window, i32 id, const std::vector<std::string>& texts) {
  std::vector<std::pair<std::string, std::string>> parts;
  for (const std::string& text : texts) parts.emplace_back(text, text);
  return PartsNotWhole(window, id, parts);
}

}  // namespace KListTest
