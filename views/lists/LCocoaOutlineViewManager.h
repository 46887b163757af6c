#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/LTypes.h"
#include "views/lists/LCocoaOutlineViewRowModel.h"
#include "views/lists/LSortDescriptor.h"

class LCocoaOutlineViewImpl;
class QAbstractItemModel;
class LDragSource;
class LDropTarget;
class LCocoaOutlineViewModel;
class LGuiIcon;
class LTreeNode;
class LWindow;
class QMimeData;
class QWidget;

// A column as the table shows it (the check-box column of a list included).
struct LOutlineTableColumn {
  QString identifier;
  QString title;
  // 0 left, 1 right, 2 centred, 4 natural.
  u32 alignment = 0;
  bool editable = false;
  // The cell kind (0 text; the list's cell controls use 1 to 4).
  i32 kind = 0;
  // The descriptor a click on the header sorts by.
  LSortDescriptor prototype;
  bool stretch = false;
  bool resizable = true;
  double minWidth = 0;
  double maxWidth = 0;  // 0: no limit
};

// The data source and delegate of one outline view: the rows as a tree of
// nodes (each node holds a row model), numbered in display order (depth
// first, children only under expanded rows); finding, adding and deleting
// rows; reloads that keep the user's selection by row object, including a
// deferred reload that any number of requests in one pass of the main loop
// share; sorting by the clicked column; expansion; and the selection, click,
// check-box and drag commands sent to the window. Row numbers are i32, -1
// for none. Main thread only.
class LCocoaOutlineViewManager {
 public:
  LCocoaOutlineViewManager(LCocoaOutlineViewImpl* view, LWindow* window);
  virtual ~LCocoaOutlineViewManager();
  LCocoaOutlineViewManager(const LCocoaOutlineViewManager&) = delete;
  LCocoaOutlineViewManager& operator=(const LCocoaOutlineViewManager&) = delete;

  // The window the view was made for (its character width sizes columns).
  LWindow* pWindow = nullptr;
  LCocoaOutlineViewImpl* outlineView = nullptr;
  // The window that gets the commands now; none once it is gone.
  LWindow* Window() const;
  std::unique_ptr<LTreeNode> rootNode;
  std::vector<QString> arrColumnIDs;
  std::vector<LOutlineImage> arrImages;
  std::vector<LSortDescriptor> arrSortDesc;
  QString nszColumn0ID;
  QHash<QString, u32> dictAlign;
  std::vector<LOutlineTableColumn> tableColumns;
  std::vector<LTreeNode*> draggedNodes;
  bool bDragging = false;
  bool bIgnoreSelectionChangeNotification = false;
  bool bReceivedSelectionChangeNotification = false;
  bool bReloadQueued = false;

  LCocoaOutlineViewModel* model() const { return pModel.get(); }
  // The model the view shows: the row store's, unless a derived manager
  // shows rows of its own.
  virtual QAbstractItemModel* viewModel() const;

  // --- Rows in display order ---
  virtual i32 rowCount() const;
  i32 rowCountOfTree(const LTreeNode* node) const;
  LTreeNode* treeNodeOfRow(i32 row, LTreeNode* parent) const;
  // Depth first below parent (collapsed rows too): the first node whose
  // column text equals text; the parent itself when none does.
  LTreeNode* treeNodeOfRowWithText(const std::string& text, const QString& columnID, LTreeNode* parent) const;
  // The display row of the first node at or after fromRow for which the
  // predicate holds; -1 when none.
  i32 searchForTreeNode(LTreeNode* parent, i32 fromRow, const std::function<bool(LTreeNode*)>& predicate) const;
  i32 indexOfNode(const LTreeNode* node) const;
  std::vector<u64> indexPathOfRow(i32 row) const;
  bool isRowValid(i32 row) const;
  // Puts the row into a new node under the row whose column-0 text is
  // parentText (the top level when empty or when no row has it); appends
  // when index < 0.
  LTreeNode* assignRow(std::unique_ptr<LCocoaOutlineViewRowModel> row, const std::string& parentText, i64 index);
  virtual void deleteAllRows();
  void deleteRow(i32 row);

  // --- Reloads ---
  void sortRows();
  void reloadAndRestoreSelections() { reloadAndRestoreGivenSelections(nullptr); }
  // nodes null: the rows selected now.
  void reloadAndRestoreGivenSelections(const std::vector<LTreeNode*>* nodes);
  void queueReloadAndRestoreSelections(std::optional<std::vector<LTreeNode*>> nodes);
  void ReloadAndRestoreSelectionsNow(bool bOnlyIfQueued = false);
  bool asyncValid() const { return bAsyncValid; }
  void setAsyncValid(bool b) { bAsyncValid = b; }
  void endRowEditing();
  void endRowEditing(i32 row);

  // --- Selection ---
  // The nodes of the selected rows in ascending row order.
  std::vector<LTreeNode*> selectedNodes() const;
  virtual std::vector<i32> selectedRows() const;
  // Selects the rows of the nodes Qt shows; extend keeps the selection.
  void selectNodes(const std::vector<LTreeNode*>& nodes, bool bExtend);
  void deselectAll();

  // --- Commands ---
  void setClickCommand(i32 command);
  void setDoubleClickCommand(i32 command);
  void setRightClickCommand(i32 command);
  i32 clickCommand() const { return bClickHandler ? iClickCommand : -1; }
  i32 doubleClickCommand() const { return bClickHandler ? iDoubleClickCommand : -1; }
  i32 rightClickCommand() const { return bClickHandler ? iRightClickCommand : -1; }
  void createClickHandler();
  void destroyClickHandler();
  i32 selectionChangeCommand() const { return iSelectionChangeCommand; }
  void setSelectionChangeCommand(i32 command) { iSelectionChangeCommand = command; }
  i32 checkStateChangeCommand() const { return iCheckStateChangeCommand; }
  void setCheckStateChangeCommand(i32 command) { iCheckStateChangeCommand = command; }
  i32 dragStartCommand() const { return iDragStartCommand; }
  void setDragStartCommand(i32 command) { iDragStartCommand = command; }

  // --- Images (cells refer to them by position) ---
  // Zero-terminated list of resource ids, each loaded by its decimal name.
  void setImages(const i32* ids);
  void setIcons(const LGuiIcon* icons, u64 count);
  i32 setIcon(const LGuiIcon* icon);
  i32 imageIndexOf(const LOutlineImage& image) const;

  // --- What the view and its Qt model ask ---
  virtual bool isExpandable(LTreeNode* node) const;
  virtual QVariant cellData(LTreeNode* node, int column, int role);
  // The font every list cell is drawn in: the label font a point smaller
  // than the system's.
  static QFont CellFont();
  virtual bool setCellData(LTreeNode* node, int column, const QVariant& value, int role);
  virtual Qt::ItemFlags cellFlags(LTreeNode* node, int column) const;
  // The item model of a cell, by table column.
  LCocoaOutlineViewItemModel* cellItem(LTreeNode* node, int column) const;
  // Table column of an identifier, -1 when none.
  int tableColumnOf(const QString& identifier) const;
  static Qt::Alignment QtAlignment(u32 alignment);
  // The header's titles and their alignment.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const;

  // Notifications from the view.
  void itemDidExpand(LTreeNode* node, bool bExpanded);
  virtual void outlineViewSelectionDidChange();
  // After the queued reload that shows the rows added or changed since the
  // last one.
  virtual void rowsReloaded() {}
  void outlineViewSortDescriptorsDidChange();
  void outlineViewClicked(bool bDouble);
  // Cell editing, reported by the cell delegate; empty here.
  virtual void handleBeginEditing(LTreeNode* node, int column, const std::string& text) {}
  virtual void handleEditChanging(LTreeNode* node, int column, const std::string& text) {}
  virtual void handleEndEditing(LTreeNode* node, int column, const std::string& text) {}
  virtual void textFieldReceivedFocus(LTreeNode* node, int column, const std::string& text) {}
  // A cell whose column holds a control other than a text field gets its
  // editor here; null: the text field.
  virtual QWidget* createCellEditor(QWidget* parent, LTreeNode* node, int column) { return nullptr; }

  // --- Drag of rows out of the view ---
  // The dragged nodes become the selection; false when nothing is dragged.
  virtual bool draggingSessionWillBegin(const std::vector<LTreeNode*>& nodes);
  // Moves of the drag, in device pixels of the window.
  virtual void draggingSessionMoved(i32 x, i32 y) {}
  // The drag ended at the view's point (device pixels of the view).
  virtual void draggingSessionEnded(i32 x, i32 y);
  void resetDraggingSession();
  // Rows may be dragged out (a drag source is attached).
  virtual bool canDragRows() const { return pDragSource != nullptr; }
  // The source that answers for row drags (not owned; null: none). The drag
  // under way is recorded with it unless it records one of its own, and its
  // record is cleared when the row drag ends.
  void setDragSource(LDragSource* source);
  LDragSource* dragSource() const { return pDragSource; }
  // The drag that carries the dragged rows has begun.
  void draggingSessionStarted(const void* drag);
  // The view class-wide from which the last row drag started.
  static LCocoaOutlineViewImpl* draggedView();

  // --- Drops onto the view ---
  // Drags over the view go to the target (not owned; null: none); a drag
  // from outside the program reaches only a target of file lists.
  void setDropTarget(LDropTarget* target);
  LDropTarget* dropTarget() const { return pDropTarget; }

 protected:
  // Orders the rows by the descriptor now in force, keeping the selection.
  virtual void sortRowsBy(const LSortDescriptor& descriptor);
  // Text compared when searching by a column (the row model's text).
  static bool TextEquals(LCocoaOutlineViewRowModel* row, const QString& columnID, const std::string& text);
  void restoreExpansion(LTreeNode* node);

 private:
  std::unique_ptr<LCocoaOutlineViewModel> pModel;
  // The rows the queued reload selects again (none: those selected then).
  std::optional<std::vector<LTreeNode*>> pendingNodes;
  // Where each image of the list came from, so an icon is added once.
  std::vector<const QImage*> arrImageSources;
  bool bAsyncValid = true;
  LDropTarget* pDropTarget = nullptr;
  LDragSource* pDragSource = nullptr;
  // The row drag under way (none between drags).
  const void* pCurrentDrag = nullptr;
  bool bClickHandler = false;
  i32 iClickCommand = -1;
  i32 iDoubleClickCommand = -1;
  i32 iRightClickCommand = -1;
  i32 iSelectionChangeCommand = -1;
  i32 iCheckStateChangeCommand = -1;
  i32 iDragStartCommand = -1;
};
