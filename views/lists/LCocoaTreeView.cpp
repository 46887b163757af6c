/*
 * Runs a one-column tree control in which each LTreeNode carries a row model holding its text,
 * images, data word, check state and expanded flag. The view makes its manager and attaches it;
 * callers then address items by node pointer. An operation on an item looks up its row model and
 * changes it there, and where the visible cell is affected it tells the Qt model. Adding or
 * deleting an item alters the node tree and then reloads with the selection restored. User edits
 * come back from Qt through the cell methods: a check box toggle is stored and sent on as a
 * command, while label text is handed to the edit handler.
 */
#include "views/lists/LCocoaTreeView.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>
#include <cstring>

#include "gui/LWindow.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LNaturalCompare.h"
#include "views/lists/LTreeNode.h"

namespace {

constexpr char kTreeColumnID[] = "TVCOLUMN";

}  // namespace

// --- View ---

LCocoaTreeViewImpl::LCocoaTreeViewImpl(QWidget* parent, const QRect& frame, i64 id, u32 style)
    : LCocoaRowsView(parent, frame, nullptr) {
  setID(id);
  // Set before the manager is made, because the manager's constructor copies _editable into its
  // column. A style of 0x108 turns on both labels that can be edited and check boxes.
  _editable = (style & 0x8) != 0;
  _hasCheckboxes = (style & 0x100) != 0;
  _hierarchical = true;
  setRootIsDecorated(true);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(_editable ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                            : QAbstractItemView::NoEditTriggers);
  pTreeManager = std::make_unique<LCocoaTreeViewManager>(this);
  attachManager(pTreeManager.get());
  // The tree has a single column, so stretching the last one makes it fill the view's width.
  header()->setStretchLastSection(true);
}

// The manager member is destroyed after this body but before the base view, so the view has to let
// go of it here, while both are still whole.
LCocoaTreeViewImpl::~LCocoaTreeViewImpl() {
  pTreeManager->setAsyncValid(false);
  attachManager(nullptr);
}

void LCocoaTreeViewImpl::mousePressEvent(QMouseEvent* event) {
  // A click on the tree ends typing elsewhere in the window first.
  LWindowSpecific::LoseEditControlFocus(this);
  LCocoaRowsView::mousePressEvent(event);
}

// --- Manager ---

LCocoaTreeViewManager::LCocoaTreeViewManager(LCocoaTreeViewImpl* view)
    : LCocoaOutlineViewManager(view, nullptr), treeView(view) {
  LOutlineTableColumn column;
  column.identifier = QString::fromLatin1(kTreeColumnID);
  column.minWidth = 200;
  column.editable = view->_editable;
  column.prototype = {
      column.identifier, true, [](const LCocoaOutlineViewItemModel* a, const LCocoaOutlineViewItemModel* b) {
        // A missing item or one without text sorts as an empty string.
        return LNaturalCompare(a && a->hasText ? a->text.c_str() : "", b && b->hasText ? b->text.c_str() : "");
      }};
  // The identifier and the sort prototype are copied out before the column is moved into
  // tableColumns; after the move their contents can't be relied on.
  nszColumn0ID = column.identifier;
  arrSortDesc = {column.prototype};
  arrColumnIDs.push_back(column.identifier);
  tableColumns.push_back(std::move(column));
  model()->reload();
}

// Gives null for a null item or a node without a row model, which callers use as their validity
// test. The cast is unchecked, so a node put into this tree must carry an LCocoaTreeViewRowModel,
// as those made by Insert do.
LCocoaTreeViewRowModel* LCocoaTreeViewManager::Row(LTreeNode* item) const {
  return item ? static_cast<LCocoaTreeViewRowModel*>(item->representedObject()) : nullptr;
}

void LCocoaTreeViewManager::ItemChanged(LTreeNode* item) {
  model()->cellChanged(item, 0);
}

std::unique_ptr<LCocoaTreeViewRowModel> LCocoaTreeViewManager::createItem(const char* text, i32 imageIndex, u64 data) {
  auto row = std::make_unique<LCocoaTreeViewRowModel>();
  row->item.canShowImage = true;
  row->item.setText(text ? text : "");
  row->item.data = data;
  if (imageIndex >= 0 && u64(imageIndex) < arrImages.size()) row->item.image = arrImages[u64(imageIndex)];
  return row;
}

// All the add methods end here. The raw row pointer is taken before ownership moves into the node,
// so that the row can then be given its way back to the node; changeCheckState relies on that
// link.
LTreeNode* LCocoaTreeViewManager::Insert(const char* text, LTreeNode* parent, i64 index, i32 imageIndex, u64 data) {
  if (!parent) parent = rootNode.get();
  std::unique_ptr<LCocoaTreeViewRowModel> row = createItem(text, imageIndex, data);
  LCocoaTreeViewRowModel* model = row.get();
  LTreeNode* node = parent->insertChild(std::make_unique<LTreeNode>(std::move(row)), index);
  model->treeNode = node;
  reloadAndRestoreSelections();
  return node;
}

LTreeNode* LCocoaTreeViewManager::addItem(const char* text, LTreeNode* parent, LTreeNode* after, i32 imageIndex,
                                          u64 data) {
  LTreeNode* under = parent ? parent : rootNode.get();
  i64 index = -1;
  // A sibling under another parent is ignored and the index stays -1, which appends. With the
  // sibling at place 2 the new item goes to place 3.
  if (after && after->parentNode() == under) {
    const i64 at = after->indexInParent();
    if (at >= 0) index = at + 1;
  }
  return Insert(text, parent, index, imageIndex, data);
}

LTreeNode* LCocoaTreeViewManager::addItemFirst(const char* text, LTreeNode* parent, i32 imageIndex, u64 data) {
  return Insert(text, parent, 0, imageIndex, data);
}

LTreeNode* LCocoaTreeViewManager::addItemLast(const char* text, LTreeNode* parent, i32 imageIndex, u64 data) {
  return addItem(text, parent, nullptr, imageIndex, data);
}

void LCocoaTreeViewManager::setText(const char* text, LTreeNode* item) {
  LCocoaTreeViewRowModel* row = Row(item);
  if (!row) return;
  row->item.setText(text ? text : "");
  ItemChanged(item);
}

// The buffer is emptied first, so a null item or one without text yields an empty string. Longer
// text is cut to kLTextSize - 1 bytes, which leaves room for the closing zero.
void LCocoaTreeViewManager::getText(char* buf, LTreeNode* item) const {
  buf[0] = 0;
  LCocoaTreeViewRowModel* row = Row(item);
  if (!row || !row->item.hasText) return;
  const size_t n = std::min<size_t>(row->item.text.size(), kLTextSize - 1);
  memcpy(buf, row->item.text.data(), n);
  buf[n] = 0;
}

void LCocoaTreeViewManager::setImage(i32 imageIndex, LTreeNode* item) {
  LCocoaTreeViewRowModel* row = Row(item);
  // An index outside the image list keeps the present image, so this call can't remove one.
  if (!row || imageIndex < 0 || u64(imageIndex) >= arrImages.size()) return;
  row->item.image = arrImages[u64(imageIndex)];
  ItemChanged(item);
}

void LCocoaTreeViewManager::setSelectedImage(i32 imageIndex, LTreeNode* item) {
  LCocoaTreeViewRowModel* row = Row(item);
  if (!row || imageIndex < 0 || u64(imageIndex) >= arrImages.size()) return;
  row->item.selectedImage = arrImages[u64(imageIndex)];
  ItemChanged(item);
}

i32 LCocoaTreeViewManager::imageForItem(LTreeNode* item) const {
  LCocoaTreeViewRowModel* row = Row(item);
  return row ? std::max(0, imageIndexOf(row->item.image)) : 0;
}

void LCocoaTreeViewManager::setData(u64 data, LTreeNode* item) {
  // No cell is refreshed, unlike in setText: only the stored word changes.
  if (LCocoaTreeViewRowModel* row = Row(item)) row->item.data = data;
}

u64 LCocoaTreeViewManager::dataForItem(LTreeNode* item) const {
  LCocoaTreeViewRowModel* row = Row(item);
  return row ? row->item.data : 0;
}

void LCocoaTreeViewManager::deleteItem(LTreeNode* item) {
  // A node without a parent, such as the root, can't be deleted.
  if (!item || !item->parentNode()) return;
  // An open field is closed while its node still exists.
  endRowEditing();
  // Qt may hold no index of a freed item: the view is told at once.
  std::vector<LTreeNode*> nodes = selectedNodes();
  // Removing an item takes its whole subtree along, so a selected node is dropped when the item is
  // found on its way up to the root. Deleting B in A > B > C drops a selected B or C but keeps a
  // selected A.
  auto within = [item](LTreeNode* n) {
    for (; n; n = n->parentNode())
      if (n == item) return true;
    return false;
  };
  // This has to come before the removal, since the test follows the parent links of nodes that are
  // about to go.
  nodes.erase(std::remove_if(nodes.begin(), nodes.end(), within), nodes.end());
  model()->change([item] { (void)item->parentNode()->removeChild(item); });
  reloadAndRestoreGivenSelections(&nodes);
}

LTreeNode* LCocoaTreeViewManager::getSelectedItem() const {
  const std::vector<LTreeNode*> nodes = selectedNodes();
  return nodes.empty() ? nullptr : nodes.front();
}

void LCocoaTreeViewManager::selectItem(LTreeNode* item) {
  if (!Row(item)) return;
  // A reload still waiting is done first, so that an item just added can be found in the model.
  ReloadAndRestoreSelectionsNow(/*bOnlyIfQueued=*/true);
  std::vector<LTreeNode*> parents;
  // Parents are gathered from the nearest outwards and expanded in reverse: for A > B > item the
  // list is {B, A}, and A opens before B, so each is already showing when its turn comes.
  for (LTreeNode* up = item->parentNode(); up && up != rootNode.get(); up = up->parentNode()) parents.push_back(up);
  for (auto it = parents.rbegin(); it != parents.rend(); ++it) expandItem(*it);
  const QModelIndex index = model()->indexOfNode(item);
  if (!index.isValid()) return;
  selectNodes({item}, /*bExtend=*/false);
  treeView->scrollTo(index);
}

i32 LCocoaTreeViewManager::getItemIndex(LTreeNode* item) const {
  return item ? indexOfNode(item) : -1;
}

// The width is the whole viewport's, not the cell's. At scale 2 a row at x 10, y 20 with height 18
// gives x 20, height 36 and y -(40 + 36) = -76. An item without a valid index gives an empty
// rectangle.
QRect LCocoaTreeViewManager::getItemRect(LTreeNode* item) const {
  const QModelIndex index = model()->indexOfNode(item);
  if (!index.isValid()) return {};
  const QRect rect = treeView->visualRect(index);
  const double scale = LWindowGeometry::GetBackingScale(treeView);
  const int h = int(rect.height() * scale);
  return QRect(int(rect.x() * scale), -(int(rect.y() * scale) + h), int(treeView->viewport()->width() * scale), h);
}

LTreeNode* LCocoaTreeViewManager::getItem(i32 row) const {
  return treeNodeOfRow(row, nullptr);
}

LTreeNode* LCocoaTreeViewManager::firstChildOfItem(LTreeNode* item) const {
  // A null item stands for the top level.
  return (item ? item : rootNode.get())->childAt(0);
}

LTreeNode* LCocoaTreeViewManager::nextSiblingOfItem(LTreeNode* item) const {
  if (!item || !item->parentNode()) return nullptr;
  const i64 at = item->indexInParent();
  return at < 0 ? nullptr : item->parentNode()->childAt(u64(at) + 1);
}

LTreeNode* LCocoaTreeViewManager::previousSiblingOfItem(LTreeNode* item) const {
  if (!item || !item->parentNode()) return nullptr;
  const i64 at = item->indexInParent();
  // Stopping at 0 also keeps the unsigned subtraction from wrapping round for the first child.
  return at <= 0 ? nullptr : item->parentNode()->childAt(u64(at) - 1);
}

LTreeNode* LCocoaTreeViewManager::getRoot() const {
  // This is the first top-level item, not the hidden rootNode that holds the top level.
  return rootNode->childAt(0);
}

void LCocoaTreeViewManager::expandTreeRoot() {
  expandItem(getRoot());
}

void LCocoaTreeViewManager::expandItem(LTreeNode* item) {
  LCocoaTreeViewRowModel* row = Row(item);
  if (!row) return;
  // The flag is kept in the row even when the model has no index for the node, in which case the
  // view is left alone.
  row->expanded = true;
  const QModelIndex index = model()->indexOfNode(item);
  if (index.isValid()) treeView->expand(index);
}

void LCocoaTreeViewManager::collapseItem(LTreeNode* item) {
  LCocoaTreeViewRowModel* row = Row(item);
  if (!row) return;
  row->expanded = false;
  const QModelIndex index = model()->indexOfNode(item);
  if (index.isValid()) treeView->collapse(index);
}

// Sets the state from code and redraws the cell; unlike a user's click, which arrives in
// setCellData, it sends no command.
void LCocoaTreeViewManager::changeCheckState(i32 row, bool bCheck) {
  LCocoaTreeViewRowModel* model = Row(treeNodeOfRow(row, nullptr));
  if (!model) return;
  model->checkboxState = bCheck;
  ItemChanged(model->treeNode);
}

bool LCocoaTreeViewManager::isRowChecked(i32 row) const {
  // Without check boxes the answer is false, whatever state the row stores.
  if (row < 0 || !treeView->_hasCheckboxes) return false;
  LCocoaTreeViewRowModel* model = Row(treeNodeOfRow(row, nullptr));
  return model && model->checkboxState;
}

QVariant LCocoaTreeViewManager::cellData(LTreeNode* node, int column, int role) {
  if (role == Qt::CheckStateRole) {
    LCocoaOutlineViewRowModel* row = node->representedObject();
    // An empty value makes Qt draw no check box, so single rows can go without one in a tree that
    // has them.
    if (!treeView->_hasCheckboxes || !row || !row->showCheckBox) return {};
    return row->checkboxState ? Qt::Checked : Qt::Unchecked;
  }
  return LCocoaOutlineViewManager::cellData(node, column, role);
}

bool LCocoaTreeViewManager::setCellData(LTreeNode* node, int column, const QVariant& value, int role) {
  LCocoaOutlineViewRowModel* row = node->representedObject();
  if (!row) return false;
  if (role == Qt::CheckStateRole) {
    // Only this item changes; parents and children keep their states.
    row->checkboxState = value.toInt() == Qt::Checked;
    ItemChanged(node);
    // Sent after the new state is stored, so a receiver that asks isRowChecked gets the new
    // answer.
    LWindowSpecific::SendCommand(treeView, checkStateChangeCommand(), Window());
    return true;
  }
  // A finished label edit goes to the handler, which sets the text.
  return role == Qt::EditRole;
}

Qt::ItemFlags LCocoaTreeViewManager::cellFlags(LTreeNode* node, int column) const {
  Qt::ItemFlags flags = LCocoaOutlineViewManager::cellFlags(node, column);
  // Set for rows without a box too; cellData gives those no check state, so there is nothing to
  // click.
  if (treeView->_hasCheckboxes) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

void LCocoaTreeViewManager::handleEndEditing(LTreeNode* node, int, const std::string& text) {
  // Without a handler the typed text is dropped, and so is an edit whose node no longer has a row.
  if (!pEditHandler || !node || indexOfNode(node) < 0) return;
  (void)pEditHandler->LabelEdited(i32(treeView->tag()), node, text.c_str());
}
