// Fuzz target for the browser order page's line list: any text parses into
// nodes whose parts stay within their buffers, and a node's first part never
// holds a '/'.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "purchasing/LWebOrderItems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  OrderLineNode* head = nullptr;
  ParseWebOrderItems(&head, text.c_str());
  for (OrderLineNode* node = head; node; node = node->next) {
    for (const char* part : {node->part1, node->part2, node->part3, node->part4, node->part5}) {
      if (strnlen(part, kLTextSize) >= kLTextSize) std::abort();
    }
    if (strchr(node->part1, '/') || node->spare[0] || strpbrk(node->part5, "\r\n")) std::abort();
  }
  FreeOrderLineNodes(&head);
  return 0;
}
