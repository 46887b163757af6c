#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/LTypes.h"

class LCocoaOutlineViewRowModel;
struct LCocoaOutlineViewItemModel;

// One node of a row store: it owns the row model it represents and its child
// nodes, in order. The outline view's Qt model answers from the counts and
// positions captured at the last reload (shownCount, shownIndex), so rows
// added since then stay invisible to Qt until the next reload, and no index
// Qt holds ever points at a freed node: nodes are only freed by a reload's
// caller after the model was told.
class LTreeNode {
 public:
  explicit LTreeNode(std::unique_ptr<LCocoaOutlineViewRowModel> object);
  ~LTreeNode();
  LTreeNode(const LTreeNode&) = delete;
  LTreeNode& operator=(const LTreeNode&) = delete;

  LCocoaOutlineViewRowModel* representedObject() const { return pObject.get(); }
  LTreeNode* parentNode() const { return pParent; }
  u64 childCount() const { return children.size(); }
  LTreeNode* childAt(u64 index) const { return index < children.size() ? children[index].get() : nullptr; }
  bool isLeaf() const { return children.empty(); }

  // Inserts at index; a negative index or one past the end appends. Answers
  // the node inserted.
  LTreeNode* insertChild(std::unique_ptr<LTreeNode> child, i64 index);
  // Takes the child out (null when it is not a child of this node).
  std::unique_ptr<LTreeNode> removeChild(LTreeNode* child);
  void removeAllChildren() { children.clear(); }
  // Position among the parent's children, -1 for the root or a stray node.
  i64 indexInParent() const;
  // Positions from the root down to this node.
  std::vector<u64> indexPath() const;
  // Orders every child list of the subtree; equal rows keep their order.
  void sortRecursively(const std::function<bool(const LTreeNode*, const LTreeNode*)>& less);

  // What the Qt model saw at the last reload.
  u64 shownCount = 0;
  u64 shownIndex = 0;
  // The cell a sort under way compares, looked up once per row.
  const LCocoaOutlineViewItemModel* sortValue = nullptr;

 private:
  std::unique_ptr<LCocoaOutlineViewRowModel> pObject;
  LTreeNode* pParent = nullptr;
  std::vector<std::unique_ptr<LTreeNode>> children;
};
