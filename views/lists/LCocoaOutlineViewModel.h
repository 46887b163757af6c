#pragma once

#include <QAbstractItemModel>

#include <functional>

#include "foundation/LTypes.h"

class LCocoaOutlineViewManager;
class LTreeNode;

// The Qt side of an outline view's row store: answers Qt's questions from the
// manager's tree as it stood at the last reload, and hands cell contents and
// edits to the manager. Rows exist for Qt only from one reload to the next.
class LCocoaOutlineViewModel : public QAbstractItemModel {
 public:
  // Roles beyond Qt's own that the cell delegate reads.
  enum Role {
    kImageCellRole = Qt::UserRole + 1,  // bool: the cell has room for an image
    kImageRole,                         // QImage shown normally
    kSelectedImageRole,                 // QImage shown while selected (absent: kImageRole)
    kCellKindRole,                      // int: the column's cell kind
  };

  explicit LCocoaOutlineViewModel(LCocoaOutlineViewManager* manager);

  // Captures the tree as it is now and tells the views (a model reset).
  void reload();
  // Runs a change that frees nodes inside a reset, so that Qt never holds an
  // index of a freed node.
  void change(const std::function<void()>& fnChange);
  LTreeNode* nodeOf(const QModelIndex& index) const;
  // The index of a node Qt knows; invalid for one added since the reload.
  QModelIndex indexOfNode(const LTreeNode* node, int column = 0) const;
  // The columns changed (added, hidden): everything is shown again.
  void columnsChanged() { reload(); }
  // One cell changed its content.
  void cellChanged(const LTreeNode* node, int column);
  void rowChanged(const LTreeNode* node);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  QStringList mimeTypes() const override;

 private:
  LTreeNode* parentNodeOf(const QModelIndex& parent) const;
  void Capture(LTreeNode* node);

  LCocoaOutlineViewManager* pManager;
  int iColumns = 0;
};
