/*
 * Presents the manager's tree of nodes to Qt as an item model. A reload copies the child counts
 * and positions into shownCount and shownIndex, and the structural answers (index, parent,
 * rowCount) rest on those copies, so that changes to the tree stay out of Qt's sight until the
 * next reset. An index carries its node's pointer, and the root node stands for Qt's invalid
 * index. Contents, flags, edits and titles are passed through to the manager.
 */
#include "views/lists/LCocoaOutlineViewModel.h"

#include <QMimeData>

#include "views/lists/LCocoaOutlineViewManager.h"
#include "views/lists/LCocoaOutlineViewRowModel.h"
#include "views/lists/LTreeNode.h"

LCocoaOutlineViewModel::LCocoaOutlineViewModel(LCocoaOutlineViewManager* manager) : pManager(manager) {}

// Goes through the whole tree, collapsed rows included. With children A and B under the root, the
// root gets shownCount 2, A shownIndex 0 and B shownIndex 1.
void LCocoaOutlineViewModel::Capture(LTreeNode* node) {
  node->shownCount = node->childCount();
  for (u64 i = 0; i < node->shownCount; i++) {
    LTreeNode* child = node->childAt(i);
    child->shownIndex = i;
    // The recursion skips leaves, so their count is cleared here; a row that lost its children
    // would otherwise keep the old number.
    if (!child->isLeaf())
      Capture(child);
    else
      child->shownCount = 0;
  }
}

void LCocoaOutlineViewModel::reload() {
  beginResetModel();
  iColumns = int(pManager->tableColumns.size());
  Capture(pManager->rootNode.get());
  endResetModel();
}

// The capture belongs to the same reset as the change: when the views ask again, the counts
// already match the tree that fnChange left.
void LCocoaOutlineViewModel::change(const std::function<void()>& fnChange) {
  beginResetModel();
  fnChange();
  iColumns = int(pManager->tableColumns.size());
  Capture(pManager->rootNode.get());
  endResetModel();
}

LTreeNode* LCocoaOutlineViewModel::nodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<LTreeNode*>(index.internalPointer()) : nullptr;
}

LTreeNode* LCocoaOutlineViewModel::parentNodeOf(const QModelIndex& parent) const {
  return parent.isValid() ? nodeOf(parent) : pManager->rootNode.get();
}

QModelIndex LCocoaOutlineViewModel::indexOfNode(const LTreeNode* node, int column) const {
  if (!node || !node->parentNode()) return {};
  const LTreeNode* parent = node->parentNode();
  // The stored position must still lead back to the node. If a new node goes in before A, A moves
  // to 1 while its shownIndex stays 0; childAt(0) is then the new node, and A has no index until
  // the next capture.
  if (node->shownIndex >= parent->shownCount || parent->childAt(node->shownIndex) != node) return {};
  // A node below a row unknown to Qt is unknown as well, so the check climbs to the top level.
  if (parent != pManager->rootNode.get() && !indexOfNode(parent).isValid()) return {};
  return createIndex(int(node->shownIndex), column, const_cast<LTreeNode*>(node));
}

void LCocoaOutlineViewModel::cellChanged(const LTreeNode* node, int column) {
  const QModelIndex index = indexOfNode(node, column);
  if (index.isValid()) emit dataChanged(index, index);
}

void LCocoaOutlineViewModel::rowChanged(const LTreeNode* node) {
  const QModelIndex first = indexOfNode(node, 0);
  if (first.isValid() && iColumns > 0) emit dataChanged(first, first.siblingAtColumn(iColumns - 1));
}

QModelIndex LCocoaOutlineViewModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= iColumns) return {};
  // Children hang from column 0 alone; rowCount, hasChildren and parent keep to the same rule.
  if (parent.isValid() && parent.column() != 0) return {};
  LTreeNode* node = parentNodeOf(parent);
  if (!node || u64(row) >= node->shownCount) return {};
  LTreeNode* child = node->childAt(u64(row));
  return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex LCocoaOutlineViewModel::parent(const QModelIndex& child) const {
  LTreeNode* node = nodeOf(child);
  if (!node) return {};
  LTreeNode* parent = node->parentNode();
  if (!parent || parent == pManager->rootNode.get()) return {};
  return createIndex(int(parent->shownIndex), 0, parent);
}

int LCocoaOutlineViewModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  const LTreeNode* node = parentNodeOf(parent);
  return node ? int(node->shownCount) : 0;
}

int LCocoaOutlineViewModel::columnCount(const QModelIndex&) const {
  return iColumns;
}

bool LCocoaOutlineViewModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return rowCount(parent) > 0;
  if (parent.column() != 0) return false;
  // The manager decides here, so the answer may differ from rowCount() > 0.
  return pManager->isExpandable(nodeOf(parent));
}

QVariant LCocoaOutlineViewModel::data(const QModelIndex& index, int role) const {
  LTreeNode* node = nodeOf(index);
  if (!node) return {};
  return pManager->cellData(node, index.column(), role);
}

bool LCocoaOutlineViewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  LTreeNode* node = nodeOf(index);
  return node && pManager->setCellData(node, index.column(), value, role);
}

Qt::ItemFlags LCocoaOutlineViewModel::flags(const QModelIndex& index) const {
  LTreeNode* node = nodeOf(index);
  return node ? pManager->cellFlags(node, index.column()) : Qt::NoItemFlags;
}

QVariant LCocoaOutlineViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return pManager->headerData(section, orientation, role);
}

QStringList LCocoaOutlineViewModel::mimeTypes() const {
  return {QStringLiteral("text/plain")};
}

QMimeData* LCocoaOutlineViewModel::mimeData(const QModelIndexList& indexes) const {
  // Each dragged row writes its column-0 text, one line per row.
  QStringList lines;
  for (const QModelIndex& index : indexes) {
    // A selection may name several cells of a row; column 0 stands for the row.
    if (index.column() != 0) continue;
    LTreeNode* node = nodeOf(index);
    LCocoaOutlineViewRowModel* row = node ? node->representedObject() : nullptr;
    if (!row) continue;
    const std::string* text = row->getColumnText(pManager->nszColumn0ID);
    // A row without text still writes an empty line; a node without a row model writes none.
    lines.push_back(text ? QString::fromStdString(*text) : QString());
  }
  auto* mime = new QMimeData;
  mime->setText(lines.join(QLatin1Char('\n')));
  return mime;
}
