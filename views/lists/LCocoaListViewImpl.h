#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

#include "views/lists/LCocoaRowsView.h"
#include "views/lists/LListViewTypes.h"

class LCocoaListViewManager;
class QLabel;

// A rectangle in device pixels.
struct LRectangle {
  i32 left = 0;
  i32 top = 0;
  i32 right = 0;
  i32 bottom = 0;
};

// The list view: a flat row control on a QTableView, with the list's creation flags, the
// text drawn while it has no rows, a translucent picture in the bottom-right
// corner, the focus and right-click commands, and the stretch columns: the
// first time the list is shown with its columns they take the width the
// other columns leave, and afterwards they share every change of the width
// of the rows' area (a resize, a scroll bar coming or going). It owns its
// manager (from the list's initialisation until it is detached).
class LCocoaListViewImpl : public LCocoaRowsView<QTableView> {
 public:
  LCocoaListViewImpl(QWidget* parent, const QRect& frame, LWindow* window);
  ~LCocoaListViewImpl() override;

  void setDefaultSettingsAndFlags(const LListFlags& flags);
  LCocoaListViewManager* manager() const { return pListManager.get(); }
  void setManager(std::unique_ptr<LCocoaListViewManager> manager);
  // Takes the manager away (queued work of it is dropped).
  std::unique_ptr<LCocoaListViewManager> takeManager();
  const QString& defaultText() const { return sDefaultText; }
  void setDefaultText(const QString& text);
  // Null removes the picture.
  void setBackgroundImage(const QImage* image);
  bool hasBackgroundImage() const { return pBackgroundImage != nullptr; }
  void layoutBackgroundImage();
  // The selection may not become empty once a row is selected.
  bool keepsSelection() const { return bKeepSelection; }
  void setColumnEditable(int tableColumn, bool bEditable);
  LRectangle getRowBounds(i32 row) const;
  LRectangle getCellBounds(i32 row, int tableColumn) const;
  // The stretch columns take the width the other shown columns leave (each
  // at least its least width), when the list is shown; later widths are shared
  // as changes. Where the rows are too narrow for their minimums they give
  // way, down to their titles, so the other columns stay in sight.
  void fitStretchColumns();
  // The widths of the shown columns together.
  int shownColumnsWidth() const;
  // The stretch columns not hidden (table order).
  std::vector<int> ShownStretchColumns() const;
  // A stretch column is being sized below its minimum by fitStretchColumns.
  bool stretchGivingWay() const { return bGivingWay; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool rightMouseDown(QMouseEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

 private:
  LRectangle DeviceBounds(const QRect& rect) const;
  QModelIndex ShownIndex(i32 row, int tableColumn) const;
  void FollowViewportWidth();
  // The first time the list shows: the stretch columns take the free width,
  // and a list fitted to its texts before it showed (with room kept for a
  // scroll bar) is fitted to the rows' area it has.
  void FitWhenShown();

  std::unique_ptr<LCocoaListViewManager> pListManager;
  QString sDefaultText;
  QLabel* pBackgroundImage = nullptr;
  bool bKeepSelection = false;
  int iLastViewportWidth = -1;
  // The stretch columns took the free width since the manager came.
  bool bStretchFitted = false;
  bool bGivingWay = false;
};
