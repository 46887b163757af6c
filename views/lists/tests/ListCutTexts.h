#pragma once

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <cmath>
#include <string>
#include <vector>

#include "views/LQStringFromUTF8.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LWindowLists.h"

// What a person would find cut in a list window's list: each shown column
// whose title or whose cell text does not show whole, and columns that run
// past the rows' area (a sideways scroll bar). Empty when everything shows.
// The window tests hold their lists to it after filling them.
namespace KListTest {

inline std::vector<std::string> CutListTexts(LWindow* window, i32 id) {
  std::vector<std::string> cut;
  LCocoaListViewImpl* view = LWindowLists::GetListView(window, id);
  LCocoaListViewManager* manager = LWindowLists::GetListManager(window, id);
  if (!view || !manager) return {"no list " + std::to_string(id)};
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
    if (LCocoaOutlineViewHeader::titleWidth(title, alignment) > width) {
      cut.push_back("title \"" + title.toStdString() + "\" in " + std::to_string(width) + " px");
    }
    // Each cell as the view draws it: the text its rows' model hands over,
    // in the font the cell is drawn in, to the part of a pixel (a text
    // 59.4 px wide is shortened in a room of 59).
    for (i32 row = 0; row < view->model()->rowCount(); row++) {
      const QModelIndex index = view->model()->index(row, column);
      const QString text = index.data(Qt::DisplayRole).toString();
      const QVariant font = index.data(Qt::FontRole);
      const double advance = (font.isValid() ? QFontMetricsF(font.value<QFont>()) : cells).horizontalAdvance(text);
      const int need = int(std::ceil(advance)) + margins;
      if (!text.isEmpty() && need > width) {
        cut.push_back("cell \"" + text.toStdString() + "\" (row " + std::to_string(row) + ") in " +
                      std::to_string(width) + " px");
      }
    }
  }
  if (shown > view->viewport()->width() || view->horizontalScrollBar()->isVisible()) {
    cut.push_back("columns of " + std::to_string(shown) + " px in rows of " +
                  std::to_string(view->viewport()->width()) + " px");
  }
  return cut;
}

}  // namespace KListTest
