/*
 * Turns the browser page's order lines text into a linked list and frees that list: the CSV reader
 * yields the fields, and SplitField cuts each one into a new node.
 */
#include "purchasing/LWebOrderItems.h"

#include <string.h>

#include "foundation/LCsvLine.h"

namespace {

// Copies text up to the first of stops (or its end) cut to 259 bytes; returns
// where the copy stopped.
const char* CopyPart(const char* text, const char* stops, char out[kLTextSize]) {
  const size_t length = strcspn(text, stops);
  const size_t kept = length < kLTextSize - 1 ? length : kLTextSize - 1;
  memcpy(out, text, kept);
  out[kept] = 0;
  return text + length;
}

// A field with fewer than four slashes leaves the later parts empty, because the cursor then rests
// on the terminator: "7/2" gives part1 "7", part2 "2" and three empty parts.
void SplitField(const char* field, OrderLineNode* node) {
  char* const parts[] = {node->part1, node->part2, node->part3, node->part4};
  const char* cursor = field;
  for (char* part : parts) {
    cursor = CopyPart(cursor, "/", part);
    if (*cursor == '/') ++cursor;
  }
  CopyPart(cursor, "\r\n", node->part5);
}

}  // namespace

void ParseWebOrderItems(OrderLineNode** head, const char* text) {
  if (!text) return;
  while (*text && static_cast<unsigned char>(*text) < 33) ++text;
  if (!*text) return;
  // tail addresses the link to fill next, so an empty list needs no case of its own.
  OrderLineNode** tail = head;
  while (*tail) tail = &(*tail)->next;
  LCsvLine line;
  for (line.Begin(text); !line.bAtEnd; line.NextField()) {
    OrderLineNode* node = new OrderLineNode;
    SplitField(line.field.c_str(), node);
    *tail = node;
    tail = &node->next;
  }
}

void FreeOrderLineNodes(OrderLineNode** head) {
  while (*head) {
    OrderLineNode* node = *head;
    *head = node->next;
    delete node;
  }
}
