/*
 * Implements the three typed lists with shared templates. Setting a value searches the list first
 * and pushes a node only when the name is missing, so a name set through these calls stays unique.
 * Look-ups are linear, which suits short lists.
 */
#include "foundation/LNamedValueList.h"

#include "foundation/LTextRoutines.h"

namespace {

// Cuts the name to the node's field size before comparing. Without this, a name longer than the
// field would never match its stored form, and each set would push another node.
template <class Node>
Node* FindNode(Node* head, const char* name) {
  char cut[kLTextSize];
  LStrCopyN(cut, name, sizeof cut);
  for (Node* node = head; node; node = node->next) {
    if (std::strcmp(node->name, cut) == 0) return node;
  }
  return nullptr;
}

template <class Node>
Node* FindOrPush(Node** head, const char* name) {
  if (Node* node = FindNode(*head, name)) return node;
  Node* node = new Node;
  LStrCopyN(node->name, name, sizeof node->name);
  node->next = *head;
  *head = node;
  return node;
}

template <class Node>
void FreeNodes(Node** head) {
  // The head moves on before the node is deleted, so the next pointer is never read from freed
  // memory.
  while (Node* node = *head) {
    *head = node->next;
    delete node;
  }
}

}  // namespace

void LNamedValueList::SetInt(LNamedIntNode** head, const char* name, i32 value) {
  FindOrPush(head, name)->value = value;
}

void LNamedValueList::SetValue(LNamedU64Node** head, const char* name, u64 value) {
  FindOrPush(head, name)->value = value;
}

void LNamedValueList::SetString(LNamedTextNode** head, const char* name, const char* text) {
  // Null text is stored as an empty string.
  FindOrPush(head, name)->value.Assign(text ? text : "");
}

LNamedIntNode* LNamedValueList::Find(LNamedIntNode* head, const char* name) {
  return FindNode(head, name);
}
LNamedU64Node* LNamedValueList::Find(LNamedU64Node* head, const char* name) {
  return FindNode(head, name);
}
LNamedTextNode* LNamedValueList::Find(LNamedTextNode* head, const char* name) {
  return FindNode(head, name);
}

void LNamedValueList::Free(LNamedIntNode** head) {
  FreeNodes(head);
}
void LNamedValueList::Free(LNamedU64Node** head) {
  FreeNodes(head);
}
void LNamedValueList::Free(LNamedTextNode** head) {
  FreeNodes(head);
}
