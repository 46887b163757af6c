/*
 * Keeps rows as a tree in which a node owns its children and points back at its parent without
 * owning it. insertChild and removeChild change both links together, and the index methods read
 * them to tell where a node stands.
 */
#include "views/lists/LTreeNode.h"

#include <algorithm>

#include "views/lists/LCocoaOutlineViewRowModel.h"

LTreeNode::LTreeNode(std::unique_ptr<LCocoaOutlineViewRowModel> object) : pObject(std::move(object)) {}

LTreeNode::~LTreeNode() = default;

LTreeNode* LTreeNode::insertChild(std::unique_ptr<LTreeNode> child, i64 index) {
  child->pParent = this;
  // Taken before the move below, which leaves child null.
  LTreeNode* node = child.get();
  if (index < 0 || u64(index) >= children.size()) {
    children.push_back(std::move(child));
  } else {
    children.insert(children.begin() + index, std::move(child));
  }
  return node;
}

std::unique_ptr<LTreeNode> LTreeNode::removeChild(LTreeNode* child) {
  // Searched from the end first: deletions usually hit recent rows.
  for (u64 i = children.size(); i-- > 0;) {
    if (children[i].get() != child) continue;
    std::unique_ptr<LTreeNode> taken = std::move(children[i]);
    children.erase(children.begin() + i64(i));
    taken->pParent = nullptr;
    return taken;
  }
  return nullptr;
}

// A stale shownIndex does no harm: childAt answers null past the end, a different node fails the
// comparison, and the search then finds the true place.
i64 LTreeNode::indexInParent() const {
  if (!pParent) return -1;
  // The position of the last reload is right unless rows moved since.
  if (pParent->childAt(shownIndex) == this) return i64(shownIndex);
  for (u64 i = 0; i < pParent->children.size(); i++) {
    if (pParent->children[i].get() == this) return i64(i);
  }
  return -1;
}

std::vector<u64> LTreeNode::indexPath() const {
  std::vector<u64> path;
  // Collected from the node upwards, hence the reverse at the end; the root gives an empty path.
  for (const LTreeNode* node = this; node->pParent; node = node->pParent) {
    const i64 index = node->indexInParent();
    if (index < 0) return {};
    path.push_back(u64(index));
  }
  std::reverse(path.begin(), path.end());
  return path;
}

void LTreeNode::sortRecursively(const std::function<bool(const LTreeNode*, const LTreeNode*)>& less) {
  std::stable_sort(children.begin(), children.end(),
                   [&less](const std::unique_ptr<LTreeNode>& a, const std::unique_ptr<LTreeNode>& b) {
                     return less(a.get(), b.get());
                   });
  for (auto& child : children) {
    if (!child->isLeaf()) child->sortRecursively(less);
  }
}
