#pragma once

#include <QTreeView>

#include <functional>
#include <vector>

#include "foundation/LTypes.h"
#include "views/lists/LSortDescriptor.h"

class LCocoaOutlineViewCellDelegate;
class LCocoaOutlineViewManager;
class LDropTarget;
class LWindow;

// The view of the toolkit's row controls: a QTreeView (its own scroll
// container) tagged with the control id, answering from its manager's row
// store through the manager's Qt model. The flags are set by the derived
// views from their creation flags. Redraws nest (beginUpdates/endUpdates),
// the table's sort descriptors live here (a header click replaces them and
// the manager sorts), type-to-select is off while a modifier is held, and
// focus, clicks and drags are reported to the manager. Main thread only.
class LCocoaOutlineViewImpl : public QTreeView {
 public:
  // frame in points of the parent view.
  LCocoaOutlineViewImpl(QWidget* parent, const QRect& frame, LWindow* window);
  ~LCocoaOutlineViewImpl() override;

  // The window the view was made for; commands go to the window the view
  // is bound to now (llibWindow), which is none once that window is gone.
  LWindow* pWindow = nullptr;
  u64 nBeginUpdatesCntr = 0;
  bool _editable = false;
  bool _singleRowSelection = false;
  bool _sortableHeader = false;
  bool _hierarchical = false;
  bool _hasCheckboxes = false;
  // The table's sort order; the first entry is in force.
  std::vector<LSortDescriptor> sortDescriptors;

  LWindow* llibWindow() const;
  void setID(i64 id);
  i64 tag() const;
  // Shows the manager's rows (null: none); the manager is not owned here.
  void attachManager(LCocoaOutlineViewManager* manager);
  LCocoaOutlineViewManager* outlineManager() const { return pManager; }
  LCocoaOutlineViewCellDelegate* cellDelegate() const { return pCells; }

  void beginUpdates();
  void endUpdates();
  bool isRedrawSuspended() const { return nBeginUpdatesCntr > 0; }
  // Runs fn with drawing on even while redraw is suspended.
  void runBlockEvenIfSuspended(const std::function<void()>& fn);
  i32 firstSelectedRow() const;
  void scrollByOneRow(bool bDown);
  // The header was clicked on a column: sorts by it, or the other way round
  // when it is already the sorted column.
  void headerClicked(int column);
  // Starts editing a cell (table column).
  void editItem(i32 row, i32 column);
  // Points of the viewport to device pixels of the window.
  void viewPointToWindowPixels(const QPoint& point, i32* x, i32* y) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyboardSearch(const QString& search) override;
  void focusInEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The right button went down; true when a command took it.
  virtual bool rightMouseDown(QMouseEvent* event);
  // Closes a cell's field, then tells the manager what was committed, then
  // goes on to the next cell for Tab (by row and column, which a refill of
  // the rows leaves in place).
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  LCocoaOutlineViewManager* pManager = nullptr;
  LCocoaOutlineViewCellDelegate* pCells = nullptr;
  bool bTypeSelect = true;
  // The drop target of the manager; a drag point in points of the window's
  // view.
  LDropTarget* DropTarget() const;
  QPointF WindowPoint(const QPointF& viewportPoint) const;
};
