/*
 * Maps texts to texts in byte order with a red-black tree whose nodes link to their parents, and
 * converts to and from URL-encoded pairs. Look-ups go through Find; Set and SetMove overwrite what
 * Find returns or else call Insert, which adds an entry without looking for an equal key, so one
 * key can have several entries. Insert and Erase change the links first and then leave it to their
 * repair functions to restore the balance by recolouring and rotating. Iteration follows the
 * parent links and needs no stack.
 */
#include "foundation/LStringMap.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUrlDecode.h"

namespace {
constexpr u8 kBlack = 0;
constexpr u8 kRed = 1;
// Starting size of the name and value buffers while parsing; they grow as needed.
constexpr u64 kParseBufferSize = 8192;

const char* OrEmpty(const char* text) {
  return text ? text : "";
}
}  // namespace

struct LStringMap::Node {
  LStringLong key;
  LStringLong* value = nullptr;  // owned
  // New nodes are red: a red leaf changes no black height, so only a red parent needs repair.
  u8 colour = kRed;
  Node* left = nullptr;
  Node* right = nullptr;
  Node* parent = nullptr;

  ~Node() { delete value; }
};

namespace {
template <class N>
bool IsRed(const N* node) {
  return node && node->colour == kRed;
}

template <class N>
N* Leftmost(N* node) {
  while (node && node->left) node = node->left;
  return node;
}

// Without a right subtree the next node is the first ancestor reached from a left child; climbing
// from the last node ends at null.
template <class N>
N* Successor(N* node) {
  if (node->right) return Leftmost(node->right);
  N* parent = node->parent;
  while (parent && node == parent->right) {
    node = parent;
    parent = parent->parent;
  }
  return parent;
}
}  // namespace

// --- iteration ---------------------------------------------------------------

LStringMap::Entry LStringMap::Iterator::operator*() const {
  return Entry{node_->key.c_str(), node_->value->c_str()};
}

LStringMap::Iterator& LStringMap::Iterator::operator++() {
  node_ = Successor(node_);
  return *this;
}

LStringMap::Iterator LStringMap::begin() const {
  return Iterator(Leftmost(root_));
}

u64 LStringMap::Count() const {
  u64 count = 0;
  for (auto it = begin(); it != end(); ++it) ++count;
  return count;
}

// --- life cycle --------------------------------------------------------------

LStringMap::LStringMap(const LStringMap& other) : root_(CloneTree(other.root_, nullptr)) {}

LStringMap::LStringMap(LStringMap&& other) noexcept : root_(std::exchange(other.root_, nullptr)) {}

LStringMap& LStringMap::operator=(const LStringMap& other) {
  if (this == &other) return *this;
  Clear();
  root_ = CloneTree(other.root_, nullptr);
  return *this;
}

LStringMap& LStringMap::operator=(LStringMap&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  root_ = std::exchange(other.root_, nullptr);
  return *this;
}

LStringMap::~LStringMap() {
  Clear();
}

void LStringMap::Clear() {
  FreeTree(root_);
  root_ = nullptr;
}

void LStringMap::FreeTree(Node* node) {
  // Recursion depth is bounded by the tree height (about 2 log2 n).
  if (!node) return;
  FreeTree(node->left);
  FreeTree(node->right);
  delete node;
}

// Copies shape and colours as they are, so the clone is balanced without any repair.
LStringMap::Node* LStringMap::CloneTree(const Node* node, Node* parent) {
  if (!node) return nullptr;
  Node* copy = new Node;
  copy->key = node->key;
  copy->value = new LStringLong(*node->value);
  copy->colour = node->colour;
  copy->parent = parent;
  copy->left = CloneTree(node->left, copy);
  copy->right = CloneTree(node->right, copy);
  return copy;
}

// --- look-up -----------------------------------------------------------------

LStringMap::Node* LStringMap::Find(const char* key) const {
  key = OrEmpty(key);
  Node* node = root_;
  while (node) {
    const int order = std::strcmp(key, node->key.c_str());
    // With several equal keys this is the one nearest the root, not necessarily the first in
    // order.
    if (order == 0) return node;
    node = order < 0 ? node->left : node->right;
  }
  return nullptr;
}

const char* LStringMap::Get(const char* key, const char* def) const {
  const Node* node = Find(key);
  return node ? node->value->c_str() : def;
}

// An empty or missing value gives def, but a text that is no number gives 0. Out-of-range numbers
// are clamped: "3000000000" becomes 2147483647.
i32 LStringMap::GetInt(const char* key, i32 def) const {
  const Node* node = Find(key);
  if (!node || node->value->IsEmpty()) return def;
  char text[kLTextSize];
  LStrCopyN(text, node->value->c_str(), sizeof text);
  const long number = std::strtol(text, nullptr, 10);
  if (number > INT32_MAX) return INT32_MAX;
  if (number < INT32_MIN) return INT32_MIN;
  return static_cast<i32>(number);
}

bool LStringMap::GetBool(const char* key, bool def) const {
  const Node* node = Find(key);
  if (!node || node->value->IsEmpty()) return def;
  return node->value->c_str()[0] == '1';
}

void LStringMap::GetInto(const char* key, const char* def, char out[kLTextSize]) const {
  LStrCopyN(out, OrEmpty(Get(key, def)), kLTextSize);
}

void LStringMap::GetString(const char* key, const char* def, LStringLong* out) const {
  const Node* node = Find(key);
  if (node) {
    out->CopyFrom(*node->value);
    // Copying a value that has no buffer leaves out->data null, so out gets an allocated empty
    // text instead.
    if (!out->data) out->Assign("");
    return;
  }
  out->Assign(OrEmpty(def));
}

bool LStringMap::Contains(const char* key) const {
  return Find(key) != nullptr;
}

// --- changes -----------------------------------------------------------------

void LStringMap::Set(const char* key, const char* value) {
  value = OrEmpty(value);
  if (Node* node = Find(key)) {
    // Only the entry found is changed; other entries with the same key keep their values.
    node->value->Assign(value);
    return;
  }
  Insert(key, new LStringLong(value));
}

void LStringMap::SetMove(const char* key, LStringLong* value) {
  if (Node* node = Find(key)) {
    *node->value = std::move(*value);
    return;
  }
  Insert(key, new LStringLong(std::move(*value)));
}

void LStringMap::Remove(const char* key) {
  Node* node = Find(key);
  if (!node) return;
  // The key may be the text of the node being erased (a caller walking the
  // map): keep a copy for the look-ups of further entries with that key.
  const LStringLong ownKey(OrEmpty(key));
  do {
    Erase(node);
    node = Find(ownKey.c_str());
  } while (node);
}

void LStringMap::Insert(const char* key, LStringLong* value) {
  Node* fresh = new Node;
  fresh->key.Assign(OrEmpty(key));
  fresh->value = value;

  // Equal keys go to the right, so entries of one key keep the order in
  // which they were added (rotations keep the in-order sequence).
  Node* parent = nullptr;
  Node** link = &root_;
  while (*link) {
    parent = *link;
    link = std::strcmp(fresh->key.c_str(), parent->key.c_str()) < 0 ? &parent->left : &parent->right;
  }
  fresh->parent = parent;
  *link = fresh;
  FixAfterInsert(fresh);
}

// Lifts the right child, which must exist, into node's place. The pivot's left subtree lies
// between the two in order and moves under node, so the sequence is kept.
void LStringMap::RotateLeft(Node* node) {
  Node* pivot = node->right;
  node->right = pivot->left;
  if (pivot->left) pivot->left->parent = node;
  // Transplant reads node->parent, so it has to run before that link is turned to pivot.
  Transplant(node, pivot);
  pivot->left = node;
  node->parent = pivot;
}

void LStringMap::RotateRight(Node* node) {
  Node* pivot = node->left;
  node->left = pivot->right;
  if (pivot->right) pivot->right->parent = node;
  Transplant(node, pivot);
  pivot->right = node;
  node->parent = pivot;
}

// Puts replacement (may be null) where node hangs in the tree.
void LStringMap::Transplant(Node* node, Node* replacement) {
  if (!node->parent) {
    root_ = replacement;
  } else if (node == node->parent->left) {
    node->parent->left = replacement;
  } else {
    node->parent->right = replacement;
  }
  if (replacement) replacement->parent = node->parent;
}

// Repairs a red node under a red parent. Adding "a", "b" and "c" in turn puts red c under red b
// under black a; there is no uncle, so a is rotated left and b ends black above red a and c.
void LStringMap::FixAfterInsert(Node* node) {
  while (IsRed(node->parent)) {
    Node* parent = node->parent;
    Node* grand = parent->parent;  // exists: a red node is never the root
    const bool bParentIsLeft = parent == grand->left;
    Node* uncle = bParentIsLeft ? grand->right : grand->left;
    // A red uncle allows recolouring alone: the black height stays, but grand is now red and may
    // clash with its own parent, so the loop goes on from there.
    if (IsRed(uncle)) {
      parent->colour = kBlack;
      uncle->colour = kBlack;
      grand->colour = kRed;
      node = grand;
      continue;
    }
    if (bParentIsLeft) {
      // An inner grandchild is first rotated outward; node and parent have then changed places, so
      // parent is set to the upper one, which gets the black colour.
      if (node == parent->right) {
        RotateLeft(parent);
        parent = node;
      }
      RotateRight(grand);
    } else {
      if (node == parent->left) {
        RotateRight(parent);
        parent = node;
      }
      RotateLeft(grand);
    }
    parent->colour = kBlack;
    grand->colour = kRed;
    break;
  }
  root_->colour = kBlack;
}

// Nodes are relinked rather than having their contents copied, so pointers to the other nodes stay
// valid. With two children the in-order successor takes over the place and colour of node, and
// only the spot it left can lack a black.
void LStringMap::Erase(Node* node) {
  Node* child = nullptr;        // the node that moves into the removed place
  Node* childParent = nullptr;  // its parent afterwards (child may be null)
  u8 removedColour = node->colour;
  if (!node->left || !node->right) {
    child = node->left ? node->left : node->right;
    childParent = node->parent;
    Transplant(node, child);
  } else {
    Node* next = Leftmost(node->right);
    removedColour = next->colour;
    child = next->right;
    // When next is the direct right child, it keeps its right subtree and so is itself the parent
    // of child.
    if (next->parent == node) {
      childParent = next;
    } else {
      childParent = next->parent;
      Transplant(next, next->right);
      next->right = node->right;
      next->right->parent = next;
    }
    Transplant(node, next);
    next->left = node->left;
    next->left->parent = next;
    next->colour = node->colour;
  }
  delete node;
  if (removedColour == kBlack) FixAfterErase(child, childParent);
}

// node heads a subtree whose paths are one black short; it may be null, which is why its parent is
// passed separately.
void LStringMap::FixAfterErase(Node* node, Node* parent) {
  while (node != root_ && !IsRed(node)) {
    const bool bIsLeft = node == parent->left;
    Node* sibling = bIsLeft ? parent->right : parent->left;  // exists: black heights differ otherwise
    // A red sibling is rotated above parent, so that the new sibling is black and the cases below
    // apply.
    if (IsRed(sibling)) {
      sibling->colour = kBlack;
      parent->colour = kRed;
      if (bIsLeft) {
        RotateLeft(parent);
        sibling = parent->right;
      } else {
        RotateRight(parent);
        sibling = parent->left;
      }
    }
    // With two black nephews the sibling turns red, which evens out both sides and moves the
    // shortage up to parent.
    if (!IsRed(sibling->left) && !IsRed(sibling->right)) {
      sibling->colour = kRed;
      node = parent;
      parent = node->parent;
      continue;
    }
    if (bIsLeft) {
      // The last rotation needs a red outer nephew; if only the inner one is red, it is rotated
      // into the sibling's place first.
      if (!IsRed(sibling->right)) {
        sibling->left->colour = kBlack;
        sibling->colour = kRed;
        RotateRight(sibling);
        sibling = parent->right;
      }
      sibling->colour = parent->colour;
      parent->colour = kBlack;
      sibling->right->colour = kBlack;
      RotateLeft(parent);
    } else {
      if (!IsRed(sibling->left)) {
        sibling->right->colour = kBlack;
        sibling->colour = kRed;
        RotateLeft(sibling);
        sibling = parent->left;
      }
      sibling->colour = parent->colour;
      parent->colour = kBlack;
      sibling->left->colour = kBlack;
      RotateRight(parent);
    }
    node = root_;
  }
  // A red node takes up the missing black here; node is null when the last entry was removed.
  if (node) node->colour = kBlack;
}

// --- URL-encoded text --------------------------------------------------------

template <class Put>
void LStringMap::ForEachUrlEncodedPair(const char* text, Put put) {
  if (!text) return;
  LStringLong name;
  LStringLong value;
  name.Reserve(kParseBufferSize);
  value.Reserve(kParseBufferSize);
  const char* at = text;
  // "a=1&b&=2&c=x=y" yields a with 1, b with an empty value and c with x=y; the pair without a
  // name is skipped. Only '&' ends a value, so a later '=' belongs to it.
  while (*at) {
    name.Clear();
    value.Clear();
    LStringAppender nameOut(&name);
    at += LUrlDecodeToken(&nameOut, at, "=&");
    if (*at == '=') {
      ++at;
      LStringAppender valueOut(&value);
      at += LUrlDecodeUntil(&valueOut, at, '&');
    }
    if (*at == '&') ++at;
    if (name.IsEmpty()) continue;
    put(name, value);
  }
}

// Adds entries without replacing: on an empty map "a=1&a=2" leaves two entries for a, where
// SetUrlEncoded leaves one with 2.
void LStringMap::ParseUrlEncoded(const char* text) {
  ForEachUrlEncodedPair(text, [this](const LStringLong& name, const LStringLong& value) {
    Insert(name.c_str(), new LStringLong(value.c_str()));
  });
}

void LStringMap::SetUrlEncoded(const char* text) {
  ForEachUrlEncodedPair(
      text, [this](const LStringLong& name, const LStringLong& value) { Set(name.c_str(), value.c_str()); });
}

// Pairs come out in key order, so "b=2&a=1" parsed into an empty map returns as "a=1&b=2".
void LStringMap::SerializeUrlEncoded(LStringLong* out) const {
  out->Reserve(kLTextSize);
  out->Clear();
  LStringAppender put(out);
  bool bFirst = true;
  for (const Entry entry : *this) {
    if (!bFirst) put.PutChar('&');
    bFirst = false;
    for (const char* c = entry.key; *c; ++c) LFormatAppendPercentEncoded(&put, *c);
    put.PutChar('=');
    for (const char* c = entry.value; *c; ++c) LFormatAppendPercentEncoded(&put, *c);
  }
  put.Terminate();
}

// --- checks ------------------------------------------------------------------

namespace {
// Black height of the subtree, or -1 when a red-black, order or link rule fails.
template <class N>
int CheckSubtree(const N* node, const N* parent, const char* low, const char* high) {
  if (!node) return 1;
  if (node->parent != parent || !node->value) return -1;
  const char* key = node->key.c_str();
  // Both bounds admit equality, since rotations can leave equal keys on either side.
  if (low && std::strcmp(key, low) < 0) return -1;
  if (high && std::strcmp(key, high) > 0) return -1;
  if (IsRed(node) && (IsRed(node->left) || IsRed(node->right))) return -1;
  const int left = CheckSubtree(node->left, node, low, key);
  const int right = CheckSubtree(node->right, node, key, high);
  if (left < 0 || right < 0 || left != right) return -1;
  return left + (IsRed(node) ? 0 : 1);
}
}  // namespace

bool LStringMap::IsValidTreeForTesting() const {
  if (root_ && (root_->parent || IsRed(root_))) return false;
  return CheckSubtree<Node>(root_, nullptr, nullptr, nullptr) > 0;
}
