#include "views/lists/LCocoaListViewImpl.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/LWindow.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LCocoaOutlineViewModel.h"

LCocoaListViewImpl::LCocoaListViewImpl(QWidget* parent, const QRect& frame, LWindow* window)
    : LCocoaRowsView(parent, frame, window) {
  horizontalHeader()->setStretchLastSection(false);
  // Each column keeps its own minimum (the check-box column is 20 wide).
  horizontalHeader()->setMinimumSectionSize(8);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int newWidth) {
    if (!pListManager) return;
    pListManager->columnResized(column, newWidth);
    pListManager->columnsChanged();
  });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (!pListManager || index.data(LCocoaOutlineViewModel::kCellKindRole).toInt() != 1) return;
    pListManager->handleCellClick(pListManager->indexOfNode(pListManager->model()->nodeOf(index)), index.column());
  });
}

LCocoaListViewImpl::~LCocoaListViewImpl() {
  if (pListManager) pListManager->setAsyncValid(false);
  attachManager(nullptr);
}

void LCocoaListViewImpl::setDefaultSettingsAndFlags(const LListFlags& flags) {
  horizontalHeader()->setSectionsMovable(false);
  setSelectionMode(flags.bytes[4] ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
  bKeepSelection = flags.bytes[5] != 0;
  _singleRowSelection = flags.bytes[4] != 0;
  _editable = flags.bytes[3] != 0;
  _sortableHeader = flags.bytes[0] != 0;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_MacShowFocusRect, false);
}

void LCocoaListViewImpl::setManager(std::unique_ptr<LCocoaListViewManager> manager) {
  if (pListManager) pListManager->setAsyncValid(false);
  attachManager(nullptr);
  pListManager = std::move(manager);
  attachManager(pListManager.get());
  bStretchFitted = false;
}

std::unique_ptr<LCocoaListViewManager> LCocoaListViewImpl::takeManager() {
  if (pListManager) pListManager->setAsyncValid(false);
  attachManager(nullptr);
  return std::move(pListManager);
}

void LCocoaListViewImpl::setDefaultText(const QString& text) {
  sDefaultText = text;
  viewport()->update();
}

void LCocoaListViewImpl::setBackgroundImage(const QImage* image) {
  delete pBackgroundImage;
  pBackgroundImage = nullptr;
  if (!image || image->isNull()) return;
  pBackgroundImage = new QLabel(this);
  pBackgroundImage->setPixmap(QPixmap::fromImage(*image));
  pBackgroundImage->resize(image->size());
  pBackgroundImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* opacity = new QGraphicsOpacityEffect(pBackgroundImage);
  opacity->setOpacity(0.6);
  pBackgroundImage->setGraphicsEffect(opacity);
  pBackgroundImage->show();
  layoutBackgroundImage();
  viewport()->update();
}

void LCocoaListViewImpl::layoutBackgroundImage() {
  if (!pBackgroundImage) return;
  // The bottom-right corner of the visible rows, whatever the scrolling.
  const QRect visible = viewport()->geometry();
  const QSize size = pBackgroundImage->size();
  pBackgroundImage->move(visible.right() + 1 - size.width(), visible.bottom() + 1 - size.height());
  pBackgroundImage->raise();
}

void LCocoaListViewImpl::setColumnEditable(int tableColumn, bool bEditable) {
  if (!pListManager || tableColumn < 0 || u64(tableColumn) >= pListManager->tableColumns.size()) return;
  pListManager->tableColumns[u64(tableColumn)].editable = bEditable;
  if (bEditable) _editable = true;
  viewport()->update();
}

LRectangle LCocoaListViewImpl::DeviceBounds(const QRect& rect) const {
  const double scale = LWindowGeometry::GetBackingScale(const_cast<LCocoaListViewImpl*>(this));
  return {i32(rect.x() * scale), i32(rect.y() * scale), i32((rect.x() + rect.width()) * scale),
          i32((rect.y() + rect.height()) * scale)};
}

QModelIndex LCocoaListViewImpl::ShownIndex(i32 row, int tableColumn) const {
  return pListManager ? pListManager->shownIndexOfRow(row, tableColumn) : QModelIndex();
}

LRectangle LCocoaListViewImpl::getRowBounds(i32 row) const {
  const QModelIndex index = ShownIndex(row, 0);
  if (!index.isValid()) return {};
  QRect rect = visualRect(index);
  rect.setLeft(0);
  rect.setRight(viewport()->width() - 1);
  return DeviceBounds(rect);
}

LRectangle LCocoaListViewImpl::getCellBounds(i32 row, int tableColumn) const {
  const QModelIndex index = ShownIndex(row, tableColumn);
  return index.isValid() ? DeviceBounds(visualRect(index)) : LRectangle();
}

void LCocoaListViewImpl::paintEvent(QPaintEvent* event) {
  LCocoaRowsView::paintEvent(event);
  if (sDefaultText.isEmpty() || !model() || model()->rowCount() > 0) return;
  QPainter painter(viewport());
  QFont font = QApplication::font();
  font.setPointSizeF(font.pointSizeF() + 1);
  painter.setFont(font);
  painter.setPen(QColor(Qt::darkGray));
  const QRect area(0, 20, viewport()->width(), viewport()->height());
  painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, sDefaultText);
}

void LCocoaListViewImpl::resizeEvent(QResizeEvent* event) {
  LCocoaRowsView::resizeEvent(event);
  layoutBackgroundImage();
  FollowViewportWidth();
}

void LCocoaListViewImpl::showEvent(QShowEvent* event) {
  LCocoaRowsView::showEvent(event);
  // A list sized while it was hidden (in a page not chosen yet, or laid out
  // for a picture of its window) had its resizes pass unfitted, and none
  // comes when it shows at that size: it takes the free width now.
  if (pListManager && !bStretchFitted) FitWhenShown();
}

void LCocoaListViewImpl::FitWhenShown() {
  fitStretchColumns();
  if (bStretchFitted) pListManager->widthChanged(/*bNarrowed=*/false);
}

bool LCocoaListViewImpl::viewportEvent(QEvent* event) {
  const bool bHandled = LCocoaRowsView::viewportEvent(event);
  // The rows' area also narrows when a scroll bar comes, without a resize
  // of the list itself.
  if (event->type() == QEvent::Resize) FollowViewportWidth();
  return bHandled;
}

std::vector<int> LCocoaListViewImpl::ShownStretchColumns() const {
  std::vector<int> stretch;
  if (!pListManager) return stretch;
  for (u64 i = 0; i < pListManager->tableColumns.size(); i++) {
    if (pListManager->tableColumns[i].stretch && !isColumnHidden(int(i))) stretch.push_back(int(i));
  }
  return stretch;
}

namespace {

// Shares the free width among columns, each between its least and its most
// width: one common width, raised as far as the free width allows, with each
// column held to its bounds; the last column that stays open takes what the
// division leaves, so the columns end at the edge. When even the least
// widths do not fit, each column gets its least.
std::vector<int> ShareWidth(int free, const std::vector<int>& least, const std::vector<int>& most) {
  const auto widthsAt = [&](i64 level) {
    i64 sum = 0;
    for (u64 i = 0; i < least.size(); i++) sum += std::clamp<i64>(level, least[i], most[i]);
    return sum;
  };
  i64 low = 0, high = std::max(free, 0);
  while (low < high) {
    const i64 middle = (low + high + 1) / 2;
    if (widthsAt(middle) <= free) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  std::vector<int> widths(least.size());
  i64 used = 0;
  for (u64 i = 0; i < least.size(); i++) {
    widths[i] = int(std::clamp<i64>(low, least[i], most[i]));
    used += widths[i];
  }
  if (used >= free) return widths;
  for (u64 i = widths.size(); i-- > 0;) {
    if (least[i] <= low && low < most[i]) {
      widths[i] += int(free - used);
      break;
    }
  }
  return widths;
}

}  // namespace

void LCocoaListViewImpl::fitStretchColumns() {
  if (!pListManager || !isVisible()) return;
  bStretchFitted = true;
  const int width = viewport()->width();
  iLastViewportWidth = width;
  const std::vector<int> stretch = ShownStretchColumns();
  if (stretch.empty()) return;
  int free = width;
  for (int column = 0; column < horizontalHeader()->count(); column++) {
    if (isColumnHidden(column) || pListManager->tableColumns[u64(column)].stretch) continue;
    free -= horizontalHeader()->sectionSize(column);
  }
  // Shared equally; a column whose minimum is more than its share keeps its
  // minimum and the others share what is left, so the columns still end at
  // the edge.
  std::vector<int> least(stretch.size()), most(stretch.size(), std::numeric_limits<int>::max());
  int minimums = 0;
  for (u64 i = 0; i < stretch.size(); i++) {
    least[i] = std::max(1, pListManager->leastWidth(stretch[i]));
    minimums += least[i];
  }
  // Rows too narrow for them: rather than push the columns after them behind
  // a sideways scroll bar, the stretch columns give way, each down to its
  // title, and their long texts are the ones shortened.
  if (minimums > free) {
    for (u64 i = 0; i < stretch.size(); i++) {
      most[i] = least[i];
      least[i] = std::clamp(pListManager->titleNeed(stretch[i]), 1, most[i]);
    }
  }
  const std::vector<int> widths = ShareWidth(free, least, most);
  const bool bWasGivingWay = bGivingWay;
  bGivingWay = true;
  for (u64 i = 0; i < stretch.size(); i++) horizontalHeader()->resizeSection(stretch[i], widths[i]);
  bGivingWay = bWasGivingWay;
}

int LCocoaListViewImpl::shownColumnsWidth() const {
  int total = 0;
  for (int column = 0; column < horizontalHeader()->count(); column++) {
    if (!isColumnHidden(column)) total += horizontalHeader()->sectionSize(column);
  }
  return total;
}

void LCocoaListViewImpl::FollowViewportWidth() {
  if (!pListManager) return;
  if (!bStretchFitted) {
    FitWhenShown();
    return;
  }
  const int width = viewport()->width();
  if (width == iLastViewportWidth) return;
  const bool bNarrowed = width < iLastViewportWidth;
  const std::vector<int> stretch = ShownStretchColumns();
  // A stretch column that gave way below its minimum takes its width back
  // as soon as there is room: fitted afresh.
  for (int column : stretch) {
    if (horizontalHeader()->sectionSize(column) < pListManager->leastWidth(column)) {
      fitStretchColumns();
      pListManager->widthChanged(bNarrowed);
      return;
    }
  }
  // Stretch columns share every change of the width equally.
  if (!stretch.empty() && iLastViewportWidth >= 0) {
    const int share = (width - iLastViewportWidth) / int(stretch.size());
    for (int column : stretch)
      horizontalHeader()->resizeSection(column, std::max(1, horizontalHeader()->sectionSize(column) + share));
  }
  iLastViewportWidth = width;
  // Held at their minimums they would run past the edge: they give way.
  if (!stretch.empty() && shownColumnsWidth() > width) fitStretchColumns();
  // Still too wide (or shortened when it was narrower): a list fitted to its
  // texts is fitted to the new width.
  pListManager->widthChanged(bNarrowed);
}

void LCocoaListViewImpl::scrollContentsBy(int dx, int dy) {
  LCocoaRowsView::scrollContentsBy(dx, dy);
  layoutBackgroundImage();
  if (dx != 0 && pListManager) pListManager->columnsChanged();
}

void LCocoaListViewImpl::focusInEvent(QFocusEvent* event) {
  LCocoaRowsView::focusInEvent(event);
  LWindowSpecific::SendCommandWithKey(this, LEventKind::kGotFocus, llibWindow());
}

void LCocoaListViewImpl::mousePressEvent(QMouseEvent* event) {
  // A click on the rows ends any typing elsewhere in the window first.
  LWindowSpecific::LoseEditControlFocus(this);
  if (event->button() == Qt::LeftButton && bKeepSelection && !indexAt(event->position().toPoint()).isValid() &&
      selectionModel() && selectionModel()->hasSelection()) {
    return;
  }
  LCocoaRowsView::mousePressEvent(event);
  // A press on an editable cell or a cell control goes on to it at once: it
  // starts editing, or opens the drop-down.
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !index.isValid() || !(model()->flags(index) & Qt::ItemIsEditable)) return;
  if (state() != QAbstractItemView::EditingState) edit(index, QAbstractItemView::AllEditTriggers, event);
}

bool LCocoaListViewImpl::rightMouseDown(QMouseEvent*) {
  LWindowSpecific::LoseEditControlFocus(this);
  return LWindowSpecific::SendCommandWithKey(this, LEventKind::kRightClick, llibWindow());
}

QItemSelectionModel::SelectionFlags LCocoaListViewImpl::selectionCommand(const QModelIndex& index,
                                                                         const QEvent* event) const {
  QItemSelectionModel::SelectionFlags flags = LCocoaRowsView::selectionCommand(index, event);
  if (!bKeepSelection || !selectionModel()) return flags;
  // Toggling off the only selected row would leave nothing selected.
  const bool bRemoves = flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle);
  if (bRemoves && index.isValid() && selectionModel()->isRowSelected(index.row(), index.parent()) &&
      selectionModel()->selectedRows().size() == 1)
    return QItemSelectionModel::NoUpdate;
  return flags;
}
