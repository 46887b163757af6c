#pragma once

#include "foundation/LTypes.h"

// The order lines the browser order page keeps while they are edited: one CSV
// line of entries "\"%s/%s/%s/%s/%s\",", five '/'-separated parts per order
// line in the order of the page's five row controls.
struct OrderLineNode {
  OrderLineNode* next = nullptr;
  char part1[kLTextSize] = {};
  char part2[kLTextSize] = {};
  char spare[kLTextSize] = {};  // always empty
  char part3[kLTextSize] = {};
  char part4[kLTextSize] = {};
  char part5[kLTextSize] = {};
};

// Appends one node per field of the text to the end of the list: the field
// split at its first four '/' into five parts, each cut to 259 bytes, the
// last running to the end of the field or to a line end. Leading bytes below
// 33 are skipped; an empty text gives no node. The caller frees the nodes.
void ParseWebOrderItems(OrderLineNode** head, const char* text);
void FreeOrderLineNodes(OrderLineNode** head);
