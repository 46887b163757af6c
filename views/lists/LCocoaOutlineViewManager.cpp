/*
 * Holds the rows of a list or tree as nodes under a root that has no row of its own, and
 * translates between row numbers, nodes and Qt indexes. Selections are carried across deletes,
 * sorts and reloads as node pointers, because row numbers shift; a node must therefore leave such
 * lists before it is freed. After a change, the Qt model is reloaded, open items are expanded
 * again and the selection is put back, with selection commands held off meanwhile. The Qt model
 * asks here for cell data, and user actions go out as window commands.
 */
#include "views/lists/LCocoaOutlineViewManager.h"

#include <QApplication>
#include <QFont>
#include <QItemSelectionModel>
#include <QPointer>

#include <algorithm>
#include <cstdio>

#include "gui/LDragDrop.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LGuiImage.h"
#include "views/LQStringFromUTF8.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LCocoaOutlineViewImpl.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LTreeNode.h"

namespace {

// The root's row model: it only says that the root has rows below it.
class LRootRowModel : public LCocoaOutlineViewRowModel {
 public:
  LRootRowModel() { canHaveChildRows = true; }
  // The root has no cells, so a column lookup on it finds nothing.
  LCocoaOutlineViewItemModel* itemForColumn(const QString&) override { return nullptr; }
};

// Shared by the managers of all views: set when a row drag begins, and cleared by the destructor
// of the manager whose view it is, so that it does not outlast that manager.
LCocoaOutlineViewImpl* gDraggedView = nullptr;

// Display-order walk below parent: calls visit with each shown node and its
// row until visit answers true; answers the node it stopped at.
LTreeNode* WalkShown(LTreeNode* parent, i32* row, const std::function<bool(LTreeNode*, i32)>& visit) {
  // The row counter is shared by the whole recursion. With A open over A1 and A2, followed by B,
  // the rows are A 0, A1 1, A2 2 and B 3; with A closed, B is row 1.
  for (u64 i = 0; i < parent->childCount(); i++) {
    LTreeNode* child = parent->childAt(i);
    if (visit(child, *row)) return child;
    (*row)++;
    LCocoaOutlineViewRowModel* model = child->representedObject();
    // Whether an item is open is read from the row model's flag, not from the Qt view, so
    // itemDidExpand must keep that flag current or row numbers go wrong.
    if (!child->isLeaf() && model && model->expanded) {
      if (LTreeNode* found = WalkShown(child, row, visit)) return found;
    }
  }
  return nullptr;
}

// A node counts as being within itself, which deleteRow relies on to drop the deleted node along
// with its descendants.
bool IsWithin(const LTreeNode* node, const LTreeNode* ancestor) {
  for (; node; node = node->parentNode()) {
    if (node == ancestor) return true;
  }
  return false;
}

}  // namespace

LCocoaOutlineViewManager::LCocoaOutlineViewManager(LCocoaOutlineViewImpl* view, LWindow* window)
    : pWindow(window),
      outlineView(view),
      rootNode(std::make_unique<LTreeNode>(std::make_unique<LRootRowModel>())),
      pModel(std::make_unique<LCocoaOutlineViewModel>(this)) {}

LCocoaOutlineViewManager::~LCocoaOutlineViewManager() {
  if (gDraggedView == outlineView) gDraggedView = nullptr;
  destroyClickHandler();
}

QAbstractItemModel* LCocoaOutlineViewManager::viewModel() const {
  return pModel.get();
}

LWindow* LCocoaOutlineViewManager::Window() const {
  return outlineView ? outlineView->llibWindow() : nullptr;
}

// --- Rows in display order ---

i32 LCocoaOutlineViewManager::rowCount() const {
  // In a tree this counts the children of closed items too, so it can be larger than the number of
  // rows WalkShown reaches. Treat it as an upper bound for row numbers there.
  if (outlineView && outlineView->_hierarchical) return rowCountOfTree(rootNode.get());
  return i32(rootNode->childCount());
}

i32 LCocoaOutlineViewManager::rowCountOfTree(const LTreeNode* node) const {
  i32 count = 0;
  for (u64 i = 0; i < node->childCount(); i++) {
    const LTreeNode* child = node->childAt(i);
    count += 1;
    if (!child->isLeaf()) count += rowCountOfTree(child);
  }
  return count;
}

// A null parent means the root. With any other parent, row 0 is that parent's first child, not a
// row of the whole view.
LTreeNode* LCocoaOutlineViewManager::treeNodeOfRow(i32 row, LTreeNode* parent) const {
  if (row < 0) return nullptr;
  if (!parent) parent = rootNode.get();
  // The top level of a flat list is indexed directly, which spares a walk over the rows; a tree
  // has to be walked because open items push later rows down.
  if (parent == rootNode.get() && !(outlineView && outlineView->_hierarchical)) return parent->childAt(u64(row));
  i32 at = 0;
  return WalkShown(parent, &at, [row](LTreeNode*, i32 r) { return r == row; });
}

// Searches depth first, closed items included, and answers the first match. When nothing matches,
// the answer is the parent itself and not null, so assignRow puts a row with an unknown parent
// text at the top level.
LTreeNode* LCocoaOutlineViewManager::treeNodeOfRowWithText(const std::string& text, const QString& columnID,
                                                           LTreeNode* parent) const {
  if (!parent) parent = rootNode.get();
  std::function<LTreeNode*(LTreeNode*)> search = [&](LTreeNode* node) -> LTreeNode* {
    for (u64 i = 0; i < node->childCount(); i++) {
      LTreeNode* child = node->childAt(i);
      if (TextEquals(child->representedObject(), columnID, text)) return child;
      if (LTreeNode* found = search(child)) return found;
    }
    return nullptr;
  };
  LTreeNode* found = search(parent);
  return found ? found : parent;
}

bool LCocoaOutlineViewManager::TextEquals(LCocoaOutlineViewRowModel* row, const QString& columnID,
                                          const std::string& text) {
  if (!row) return false;
  const std::string* cell = row->getColumnText(columnID);
  // A missing cell equals the empty text and nothing else.
  return cell ? *cell == text : text.empty();
}

// Answers the first matching row at or after fromRow, or -1. Row numbers count from the parent's
// first child, and a negative fromRow starts at 0.
i32 LCocoaOutlineViewManager::searchForTreeNode(LTreeNode* parent, i32 fromRow,
                                                const std::function<bool(LTreeNode*)>& predicate) const {
  if (!parent) parent = rootNode.get();
  if (fromRow < 0) fromRow = 0;
  if (parent == rootNode.get() && !(outlineView && outlineView->_hierarchical)) {
    for (u64 i = u64(fromRow); i < parent->childCount(); i++) {
      if (predicate(parent->childAt(i))) return i32(i);
    }
    return -1;
  }
  i32 at = 0;
  i32 found = -1;
  WalkShown(parent, &at, [&](LTreeNode* node, i32 r) {
    // Rows before fromRow are still walked to keep the count right, but the predicate is not run
    // on them.
    if (r < fromRow || !predicate(node)) return false;
    found = r;
    return true;
  });
  return found;
}

// The reverse of treeNodeOfRow. In a tree, a node below a closed item has no row and gives -1, and
// each call walks from the top, so avoid calling it inside a comparison.
i32 LCocoaOutlineViewManager::indexOfNode(const LTreeNode* node) const {
  if (!node) return -1;
  if (node->parentNode() == rootNode.get() && !(outlineView && outlineView->_hierarchical))
    return i32(node->indexInParent());
  i32 at = 0;
  i32 found = -1;
  WalkShown(rootNode.get(), &at, [&](LTreeNode* candidate, i32 r) {
    if (candidate != node) return false;
    found = r;
    return true;
  });
  return found;
}

std::vector<u64> LCocoaOutlineViewManager::indexPathOfRow(i32 row) const {
  const LTreeNode* node = treeNodeOfRow(row, nullptr);
  return node ? node->indexPath() : std::vector<u64>();
}

bool LCocoaOutlineViewManager::isRowValid(i32 row) const {
  return row >= 0 && treeNodeOfRow(row, nullptr);
}

LTreeNode* LCocoaOutlineViewManager::assignRow(std::unique_ptr<LCocoaOutlineViewRowModel> row,
                                               const std::string& parentText, i64 index) {
  LTreeNode* parent = rootNode.get();
  if (!parentText.empty()) parent = treeNodeOfRowWithText(parentText, nszColumn0ID, rootNode.get());
  // The plain pointer is taken before the move empties row; the object itself lives on in the new
  // node. The Qt model is not told here, so the view needs a reload to show the row.
  LCocoaOutlineViewRowModel* model = row.get();
  LTreeNode* node = parent->insertChild(std::make_unique<LTreeNode>(std::move(row)), index);
  model->treeNode = node;
  return node;
}

void LCocoaOutlineViewManager::deleteAllRows() {
  // Editing ends while the edited node still exists, and the nodes kept for a queued reload are
  // dropped because they are about to be freed. A reload that is still queued then uses the
  // selection it finds when it runs.
  endRowEditing();
  pendingNodes.reset();
  pModel->change([this] { rootNode->removeAllChildren(); });
  outlineView->itemView()->viewport()->update();
}

void LCocoaOutlineViewManager::deleteRow(i32 row) {
  if (row < 0) return;
  endRowEditing();
  LTreeNode* node = treeNodeOfRow(row, nullptr);
  const QModelIndex shown = pModel->indexOfNode(node);
  // The row is deselected before the selection is read, so that it is not among the nodes to
  // restore. This happens before notifications are held off, so deselecting a selected row still
  // reports a selection change.
  if (shown.isValid())
    outlineView->itemView()->selectionModel()->select(shown, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  std::vector<LTreeNode*> nodes = selectedNodes();
  if (!node || !node->representedObject()) return;
  // Nothing that is freed with the row may be selected again.
  auto gone = [node](LTreeNode* n) { return IsWithin(n, node); };
  nodes.erase(std::remove_if(nodes.begin(), nodes.end(), gone), nodes.end());
  if (pendingNodes)
    pendingNodes->erase(std::remove_if(pendingNodes->begin(), pendingNodes->end(), gone), pendingNodes->end());
  // Removing the row can make Qt change the selection, which is not the user's doing. With rows 1
  // and 3 selected, deleting row 1 leaves the node of row 3 selected, now as row 2.
  bIgnoreSelectionChangeNotification = true;
  pModel->change([node] { (void)node->parentNode()->removeChild(node); });
  bIgnoreSelectionChangeNotification = false;
  reloadAndRestoreGivenSelections(&nodes);
}

// --- Reloads ---

void LCocoaOutlineViewManager::sortRows() {
  // Feeds the manager's own sort order through the same path as a header click. With no order set,
  // the call below returns without sorting.
  outlineView->sortDescriptors.clear();
  outlineView->sortDescriptors = arrSortDesc;
  outlineViewSortDescriptorsDidChange();
}

// Null keeps the current selection, while a given list is selected instead. The nodes must still
// be in the tree, since their indexes are looked up after the reload.
void LCocoaOutlineViewManager::reloadAndRestoreGivenSelections(const std::vector<LTreeNode*>* given) {
  bIgnoreSelectionChangeNotification = true;
  std::vector<LTreeNode*> nodes = given ? *given : selectedNodes();
  endRowEditing();
  pModel->reload();
  restoreExpansion(rootNode.get());
  if (!nodes.empty()) selectNodes(nodes, /*bExtend=*/true);
  bIgnoreSelectionChangeNotification = false;
  outlineView->itemView()->viewport()->update();
}

// Several requests before the event loop runs make one reload. The first one decides: nodes passed
// by a later call are dropped while a reload is queued. Without nodes, the selection is read when
// the reload runs, not now.
void LCocoaOutlineViewManager::queueReloadAndRestoreSelections(std::optional<std::vector<LTreeNode*>> nodes) {
  if (bReloadQueued) return;
  bReloadQueued = true;
  pendingNodes = std::move(nodes);
  LWindow* owner = Window();
  QPointer<QWidget> windowView = owner ? owner->View() : nullptr;
  // The model is the context object, so Qt discards the queued call if the model is destroyed
  // first, and the captured this is not used after that. The window's view is held by a QPointer,
  // which turns null when the widget goes.
  QMetaObject::invokeMethod(
      pModel.get(),
      [this, windowView] {
        if (!bReloadQueued || !bAsyncValid) return;
        std::optional<std::vector<LTreeNode*>> nodes = std::move(pendingNodes);
        pendingNodes.reset();
        reloadAndRestoreGivenSelections(nodes ? &*nodes : nullptr);
        // Cleared after the reload, so a request made during it is absorbed, but before
        // rowsReloaded, so a request made there queues a new reload.
        bReloadQueued = false;
        rowsReloaded();
        LWindow* window = windowView ? LWindowFromView(windowView) : nullptr;
        if (window && window->IsCreated()) window->UpdateControls();
      },
      Qt::QueuedConnection);
}

void LCocoaOutlineViewManager::ReloadAndRestoreSelectionsNow(bool bOnlyIfQueued) {
  if (bOnlyIfQueued && !bReloadQueued) return;
  // Clearing the flag makes the call already posted return without doing anything, unless another
  // reload is queued before it runs.
  bReloadQueued = false;
  pendingNodes.reset();
  reloadAndRestoreSelections();
}

void LCocoaOutlineViewManager::endRowEditing() {
  if (!outlineView->_editable) return;
  if (LCocoaOutlineViewCellDelegate* cells = outlineView->cellDelegate()) cells->finishEditing();
}

void LCocoaOutlineViewManager::endRowEditing(i32 row) {
  if (!outlineView->_editable || row >= rowCount()) return;
  LCocoaOutlineViewCellDelegate* cells = outlineView->cellDelegate();
  // The check for a null edited node matters: a row that is not found gives null too, and the two
  // would otherwise compare equal.
  if (cells && cells->editedNode() && cells->editedNode() == treeNodeOfRow(row, nullptr)) cells->finishEditing();
}

void LCocoaOutlineViewManager::restoreExpansion(LTreeNode* node) {
  if (!outlineView->_hierarchical) return;
  for (u64 i = 0; i < node->childCount(); i++) {
    LTreeNode* child = node->childAt(i);
    LCocoaOutlineViewRowModel* model = child->representedObject();
    if (child->isLeaf() || !model || !model->expanded) continue;
    // A parent is opened before its children are visited. Items below a closed parent are skipped,
    // and their own flags stay as they were.
    outlineView->expandIndex(pModel->indexOfNode(child));
    restoreExpansion(child);
  }
}

// --- Selection ---

std::vector<LTreeNode*> LCocoaOutlineViewManager::selectedNodes() const {
  // The selection model is null until the view has been given a model. Qt gives the selected rows
  // in no fixed order, so they are sorted into display order, with the row of each node looked up
  // once beforehand.
  QItemSelectionModel* selection = outlineView->itemView()->selectionModel();
  if (!selection || !selection->hasSelection()) return {};
  std::vector<std::pair<i32, LTreeNode*>> rows;
  for (const QModelIndex& index : selection->selectedRows(0)) {
    LTreeNode* node = pModel->nodeOf(index);
    if (node) rows.emplace_back(indexOfNode(node), node);
  }
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LTreeNode*> nodes;
  nodes.reserve(rows.size());
  for (const auto& row : rows) nodes.push_back(row.second);
  return nodes;
}

std::vector<i32> LCocoaOutlineViewManager::selectedRows() const {
  std::vector<i32> rows;
  for (LTreeNode* node : selectedNodes()) {
    const i32 row = indexOfNode(node);
    // Selected nodes below a closed item have no row and are left out here, though selectedNodes
    // keeps them.
    if (row >= 0) rows.push_back(row);
  }
  return rows;
}

void LCocoaOutlineViewManager::selectNodes(const std::vector<LTreeNode*>& nodes, bool bExtend) {
  QItemSelection selection;
  for (LTreeNode* node : nodes) {
    const QModelIndex index = pModel->indexOfNode(node);
    if (index.isValid()) selection.select(index, index);
  }
  // The nodes go to Qt as one selection, so there is one change and not one for each node. Rows
  // widens each index to its full row. Without bExtend the old selection is replaced, and an empty
  // list then clears it.
  QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
  flags |= bExtend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
  outlineView->itemView()->selectionModel()->select(selection, flags);
}

void LCocoaOutlineViewManager::deselectAll() {
  outlineView->itemView()->selectionModel()->clearSelection();
}

// --- Commands ---

void LCocoaOutlineViewManager::createClickHandler() {
  // The handler needs a window. Without one the flag stays false, and the three setters below
  // leave their commands unchanged.
  if (Window() && !bClickHandler) bClickHandler = true;
}

void LCocoaOutlineViewManager::destroyClickHandler() {
  bClickHandler = false;
  // A negative number means no command; outlineViewClicked returns on it.
  iClickCommand = iDoubleClickCommand = iRightClickCommand = -1;
}

void LCocoaOutlineViewManager::setClickCommand(i32 command) {
  createClickHandler();
  if (bClickHandler) iClickCommand = command;
}

void LCocoaOutlineViewManager::setDoubleClickCommand(i32 command) {
  createClickHandler();
  if (bClickHandler) iDoubleClickCommand = command;
}

void LCocoaOutlineViewManager::setRightClickCommand(i32 command) {
  createClickHandler();
  if (bClickHandler) iRightClickCommand = command;
}

void LCocoaOutlineViewManager::outlineViewClicked(bool bDouble) {
  const i32 command = bDouble ? doubleClickCommand() : clickCommand();
  if (command < 0 || !outlineView->itemView()->isVisible() || !outlineView->itemView()->isEnabled()) return;
  LWindowSpecific::PostCommand(outlineView->itemView(), command, Window());
}

// --- Images ---

void LCocoaOutlineViewManager::setImages(const i32* ids) {
  // The list ends at the first 0, and a null list adds nothing. An id that fails to load takes no
  // index: of 5, 6 and 7 with 6 failing, 7 gets index 1 in an empty set.
  for (; ids && *ids; ids++) {
    char name[32];
    snprintf(name, sizeof(name), "%d", *ids);
    LGuiCocoaImage image;
    if (image.LoadResource(name) && image.GetNSImage()) {
      arrImages.push_back(std::make_shared<const QImage>(*image.GetNSImage()));
      // Keeps the sources in step with the images, index for index. A null source never matches in
      // setIcon, which looks for non-null ones.
      arrImageSources.push_back(nullptr);
    }
  }
}

void LCocoaOutlineViewManager::setIcons(const LGuiIcon* icons, u64 count) {
  for (u64 i = 0; icons && i < count; i++) (void)setIcon(&icons[i]);
}

// Answers the index of the icon's image, adding it when it is new, or -1 when there is no image.
// Icons are recognised by the address of their QImage and not by their pixels, so an equal image
// at another address is added again.
i32 LCocoaOutlineViewManager::setIcon(const LGuiIcon* icon) {
  if (!icon || !icon->GetNSImage()) return -1;
  const QImage* source = icon->GetNSImage();
  for (u64 i = 0; i < arrImageSources.size(); i++) {
    if (arrImageSources[i] == source) return i32(i);
  }
  arrImages.push_back(std::make_shared<const QImage>(*source));
  arrImageSources.push_back(source);
  return i32(arrImages.size()) - 1;
}

i32 LCocoaOutlineViewManager::imageIndexOf(const LOutlineImage& image) const {
  if (!image) return -1;
  for (u64 i = 0; i < arrImages.size(); i++) {
    if (arrImages[i] == image) return i32(i);
  }
  return -1;
}

// --- What the view and its Qt model ask ---

bool LCocoaOutlineViewManager::isExpandable(LTreeNode* node) const {
  LCocoaOutlineViewRowModel* model = node ? node->representedObject() : nullptr;
  // Goes by the flag and not by the child count, so an item without children can still be
  // expandable.
  return model && model->canHaveChildRows;
}

LCocoaOutlineViewItemModel* LCocoaOutlineViewManager::cellItem(LTreeNode* node, int column) const {
  LCocoaOutlineViewRowModel* row = node ? node->representedObject() : nullptr;
  if (!row || column < 0 || u64(column) >= tableColumns.size()) return nullptr;
  // Cells are found by column identifier; the column number only picks the identifier from
  // tableColumns.
  return row->getColumnItem(tableColumns[u64(column)].identifier);
}

int LCocoaOutlineViewManager::tableColumnOf(const QString& identifier) const {
  for (u64 i = 0; i < tableColumns.size(); i++) {
    if (tableColumns[i].identifier == identifier) return int(i);
  }
  return -1;
}

QVariant LCocoaOutlineViewManager::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || u64(section) >= tableColumns.size()) return {};
  const LOutlineTableColumn& column = tableColumns[u64(section)];
  if (role == Qt::DisplayRole) return column.title;
  if (role == Qt::TextAlignmentRole) return int(QtAlignment(column.alignment));
  return {};
}

Qt::Alignment LCocoaOutlineViewManager::QtAlignment(u32 alignment) {
  switch (alignment) {
    case 1:
      return Qt::AlignRight;
    case 2:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

QFont LCocoaOutlineViewManager::CellFont() {
  QFont font = QApplication::font();
  font.setPointSizeF(font.pointSizeF() - 1);
  return font;
}

// The item may be null, which gives an empty text or value. The node must be real and the column
// within tableColumns, because the background, alignment and kind cases use them directly.
QVariant LCocoaOutlineViewManager::cellData(LTreeNode* node, int column, int role) {
  LCocoaOutlineViewItemModel* item = cellItem(node, column);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return item && item->hasText ? LQStringFromUTF8(item->text.c_str()) : QString();
    case Qt::TextAlignmentRole: {
      const QString& id = tableColumns[u64(column)].identifier;
      // A column without an entry in dictAlign gets 0, which is left. A value of 1 gives right
      // alignment, centred vertically.
      return int(QtAlignment(dictAlign.value(id, 0)) | Qt::AlignVCenter);
    }
    case Qt::FontRole:
      return CellFont();
    case Qt::BackgroundRole: {
      LCocoaOutlineViewRowModel* row = node->representedObject();
      if (row && row->backgroundColor) return *row->backgroundColor;
      return {};
    }
    case LCocoaOutlineViewModel::kImageCellRole:
      // This asks whether the cell may show an image and the control has any, not whether this
      // cell has one set.
      return item && item->canShowImage && !arrImages.empty();
    case LCocoaOutlineViewModel::kImageRole:
      if (item && item->image) return *item->image;
      return {};
    case LCocoaOutlineViewModel::kSelectedImageRole:
      if (item && item->selectedImage) return *item->selectedImage;
      return {};
    case LCocoaOutlineViewModel::kCellKindRole:
      return tableColumns[u64(column)].kind;
    default:
      return {};
  }
}

bool LCocoaOutlineViewManager::setCellData(LTreeNode* node, int column, const QVariant& value, int role) {
  if (role != Qt::EditRole) return false;
  LCocoaOutlineViewItemModel* item = cellItem(node, column);
  if (!item) return false;
  // The edited text stays in the cell, as a text field keeps what was typed.
  item->setText(value.toString().toStdString());
  pModel->cellChanged(node, column);
  return true;
}

Qt::ItemFlags LCocoaOutlineViewManager::cellFlags(LTreeNode* node, int column) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Editing needs both the view's flag and the column's.
  if (column >= 0 && u64(column) < tableColumns.size() && outlineView->_editable && tableColumns[u64(column)].editable)
    flags |= Qt::ItemIsEditable;
  if (canDragRows()) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

// --- Notifications ---

void LCocoaOutlineViewManager::itemDidExpand(LTreeNode* node, bool bExpanded) {
  LCocoaOutlineViewRowModel* model = node ? node->representedObject() : nullptr;
  // A report that matches the stored flag changes nothing, so an item reopened after a reload does
  // not end an edit.
  if (!model || model->expanded == bExpanded) return;
  model->expanded = bExpanded;
  endRowEditing();
}

void LCocoaOutlineViewManager::outlineViewSelectionDidChange() {
  // Held-off changes are only noted in a flag; no command is sent for them here.
  if (bIgnoreSelectionChangeNotification) {
    bReceivedSelectionChangeNotification = true;
    return;
  }
  LWindowSpecific::SendCommand(outlineView->itemView(), iSelectionChangeCommand, Window());
}

void LCocoaOutlineViewManager::outlineViewSortDescriptorsDidChange() {
  if (!outlineView->_sortableHeader || outlineView->sortDescriptors.empty()) return;
  endRowEditing();
  // The oldest entry gives way to the new one, so a single sort order is replaced and the list
  // does not grow with each click.
  if (!arrSortDesc.empty()) arrSortDesc.erase(arrSortDesc.begin());
  // Copied, so the order being sorted by stays valid even if the view's list is replaced
  // meanwhile.
  const LSortDescriptor descriptor = outlineView->sortDescriptors.front();
  arrSortDesc.push_back(descriptor);
  sortRowsBy(descriptor);
  outlineView->columnHeader()->viewport()->update();
}

void LCocoaOutlineViewManager::sortRowsBy(const LSortDescriptor& descriptor) {
  // Read before sorting, while the view's indexes still match the tree; the reload at the end
  // selects the same nodes in their new places.
  std::vector<LTreeNode*> nodes = selectedNodes();
  // Each row's cell is looked up once, not at every comparison.
  std::function<void(LTreeNode*)> lookUp = [&](LTreeNode* node) {
    for (u64 i = 0; i < node->childCount(); i++) {
      LTreeNode* child = node->childAt(i);
      LCocoaOutlineViewRowModel* row = child->representedObject();
      child->sortValue = row ? row->valueForKey(descriptor.key) : nullptr;
      if (!child->isLeaf()) lookUp(child);
    }
  };
  lookUp(rootNode.get());
  rootNode->sortRecursively([&descriptor](const LTreeNode* a, const LTreeNode* b) {
    // Equal values must answer false, as a sort needs a strict order.
    return descriptor.compare(a->sortValue, b->sortValue) < 0;
  });
  reloadAndRestoreGivenSelections(&nodes);
}

// --- Drag ---

bool LCocoaOutlineViewManager::draggingSessionWillBegin(const std::vector<LTreeNode*>& nodes) {
  if (nodes.empty() || !canDragRows()) return false;
  selectNodes(nodes, /*bExtend=*/false);
  draggedNodes = nodes;
  bDragging = true;
  gDraggedView = outlineView;
  // Sent last, so that the command's handler already finds the selection, the dragged nodes and
  // the dragging flag set.
  LWindowSpecific::SendCommand(outlineView->itemView(), iDragStartCommand, Window());
  return true;
}

void LCocoaOutlineViewManager::draggingSessionEnded(i32, i32) {
  resetDraggingSession();
}

void LCocoaOutlineViewManager::resetDraggingSession() {
  // The source's record goes with the row drag, unless the source started
  // a drag of its own meanwhile.
  if (pDragSource && (!pDragSource->pRecordedDrag || pDragSource->pRecordedDrag == pCurrentDrag))
    pDragSource->pRecordedDrag = nullptr;
  // Must follow the check above, which compares the source's record with this drag.
  pCurrentDrag = nullptr;
  draggedNodes.clear();
  bDragging = false;
}

void LCocoaOutlineViewManager::setDragSource(LDragSource* source) {
  pDragSource = source;
  outlineView->itemView()->setDragEnabled(canDragRows());
}

void LCocoaOutlineViewManager::draggingSessionStarted(const void* drag) {
  pCurrentDrag = drag;
  // A record the source already has is left alone, and resetDraggingSession later clears it only
  // if it is this drag's.
  if (pDragSource && !pDragSource->pRecordedDrag) pDragSource->pRecordedDrag = drag;
}

LCocoaOutlineViewImpl* LCocoaOutlineViewManager::draggedView() {
  return gDraggedView;
}

void LCocoaOutlineViewManager::setDropTarget(LDropTarget* target) {
  pDropTarget = target;
  // Rows that can be dragged also make the view accept drops, even without a target. The drag
  // setting is read here and now, so setDragSource has to be called before this for it to count.
  const bool bDrops = target != nullptr || outlineView->itemView()->dragEnabled();
  outlineView->itemView()->setAcceptDrops(bDrops);
  // Qt delivers drag events of a scrolling view to its viewport, so the viewport needs the setting
  // as well.
  outlineView->itemView()->viewport()->setAcceptDrops(bDrops);
}
