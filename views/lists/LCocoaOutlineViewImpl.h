#pragma once

#include <QAbstractItemView>

#include <functional>
#include <vector>

#include "foundation/LTypes.h"
#include "views/lists/LSortDescriptor.h"

class LCocoaOutlineViewCellDelegate;
class LCocoaOutlineViewManager;
class LDropTarget;
class LWindow;
class QHeaderView;
class QMouseEvent;

// The view of the toolkit's row controls, whichever Qt view draws its rows:
// a flat list is a QTableView, which keeps 8 bytes a row where a QTreeView
// keeps 40 for every row (a million-item list has two million rows), and a
// tree is a QTreeView. LCocoaRowsView<QtView> is the control itself; this is
// what its manager, cells and header see of it: the Qt view (its own scroll
// container) tagged with the control id, answering from its manager's row
// store through the manager's Qt model. The flags are set by the derived
// views from their creation flags. Redraws nest (beginUpdates/endUpdates),
// the table's sort descriptors live here (a header click replaces them and
// the manager sorts), and focus, clicks and drags are reported to the
// manager. Main thread only.
class LCocoaOutlineViewImpl {
 public:
  virtual ~LCocoaOutlineViewImpl();
  LCocoaOutlineViewImpl(const LCocoaOutlineViewImpl&) = delete;
  LCocoaOutlineViewImpl& operator=(const LCocoaOutlineViewImpl&) = delete;

  // The Qt view that is this control.
  virtual QAbstractItemView* itemView() = 0;
  const QAbstractItemView* itemView() const { return const_cast<LCocoaOutlineViewImpl*>(this)->itemView(); }
  // The column titles above the rows.
  virtual QHeaderView* columnHeader() const = 0;
  // Shows a tree item's children (nothing in a flat list).
  virtual void expandIndex(const QModelIndex& index) = 0;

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
  explicit LCocoaOutlineViewImpl(LWindow* window);
  // The right button went down; true when a command took it.
  virtual bool rightMouseDown(QMouseEvent* event);
  // The drop target of the manager; a drag point in points of the window's
  // view.
  LDropTarget* DropTarget() const;
  QPointF WindowPoint(const QPointF& viewportPoint) const;

  LCocoaOutlineViewManager* pManager = nullptr;
  LCocoaOutlineViewCellDelegate* pCells = nullptr;
  bool bTypeSelect = true;
};
