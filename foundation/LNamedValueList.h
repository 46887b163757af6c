#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Small keyed lists that total values by name (reports add up amounts per
// item or per day). Each is a singly linked list of nodes {next; name; value}
// reached through a head pointer passed by address; one list holds one value
// kind. Names are kept cut to 259 bytes, and look-ups compare the name cut
// the same way, so a long name always meets its own node.
struct LNamedIntNode {
  LNamedIntNode* next = nullptr;
  char name[kLTextSize] = {};
  i32 value = 0;
};

struct LNamedU64Node {
  LNamedU64Node* next = nullptr;
  char name[kLTextSize] = {};
  u64 value = 0;
};

struct LNamedTextNode {
  LNamedTextNode* next = nullptr;
  char name[kLTextSize] = {};
  LStringLong value;
};

struct LNamedValueList {
  // The node with that name gets the value; otherwise a new node is pushed at the front.
  static void SetInt(LNamedIntNode** head, const char* name, i32 value);
  static void SetValue(LNamedU64Node** head, const char* name, u64 value);
  static void SetString(LNamedTextNode** head, const char* name, const char* text);

  // The node with that name, or null.
  static LNamedIntNode* Find(LNamedIntNode* head, const char* name);
  static LNamedU64Node* Find(LNamedU64Node* head, const char* name);
  static LNamedTextNode* Find(LNamedTextNode* head, const char* name);

  // Frees every node (and its text); *head becomes null.
  static void Free(LNamedIntNode** head);
  static void Free(LNamedU64Node** head);
  static void Free(LNamedTextNode** head);
};

// Sorts a list of any of these node kinds by name, ascending byte-wise, by
// collecting the node pointers, sorting them and relinking. Lists of fewer
// than two nodes are left alone and give false; others give true. Nodes with
// equal names keep their order.
template <class Node>
bool LSortListByName(Node** head) {
  if (!*head || !(*head)->next) return false;
  std::vector<Node*> nodes;
  for (Node* node = *head; node; node = node->next) nodes.push_back(node);
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const Node* a, const Node* b) { return std::strcmp(a->name, b->name) < 0; });
  for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i]->next = nodes[i + 1];
  nodes.back()->next = nullptr;
  *head = nodes.front();
  return true;
}
