#include "views/lists/LListSortKeys.h"

#include <ctype.h>

#include <algorithm>
#include <string_view>

namespace {

// A row as it is sorted: its key's first eight bytes as a number (most rows
// differ there, so most comparisons compare two numbers) and where the whole
// key lies.
struct KeyedRow {
  u64 head = 0;
  u32 start = 0;
  u32 length = 0;
  u32 slot = 0;
};

u64 HeadOf(std::string_view key) {
  u64 head = 0;
  for (u64 i = 0; i < 8; i++) head = head << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0);
  return head;
}

}  // namespace

void LAppendCaselessSortKey(const char* text, std::string* key) {
  for (const char* p = text; *p; p++) key->push_back(static_cast<char>(tolower(static_cast<unsigned char>(*p))));
}

bool LSortSlotsByKey(std::vector<u32>* order, bool bAscending, const std::function<bool(u32, std::string*)>& keyOf,
                     const std::function<void(u64)>& ahead) {
  std::string keys;
  keys.reserve(order->size() * 16);
  std::vector<KeyedRow> rows(order->size());
  for (u64 i = 0; i < order->size(); i++) {
    if (ahead) ahead(i);
    const u64 start = keys.size();
    if (!keyOf((*order)[i], &keys)) return false;
    rows[i].start = static_cast<u32>(start);
    rows[i].length = static_cast<u32>(keys.size() - start);
    rows[i].slot = (*order)[i];
  }
  for (KeyedRow& row : rows) row.head = HeadOf(std::string_view(keys).substr(row.start, row.length));
  // Equal heads (keys sharing eight bytes, or shorter keys padded with zero
  // bytes) are told apart by the whole keys.
  const auto compare = [&keys](const KeyedRow& a, const KeyedRow& b) {
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    return std::string_view(keys).substr(a.start, a.length).compare(std::string_view(keys).substr(b.start, b.length));
  };
  if (bAscending) {
    std::stable_sort(rows.begin(), rows.end(), [&](const KeyedRow& a, const KeyedRow& b) { return compare(a, b) < 0; });
  } else {
    std::stable_sort(rows.begin(), rows.end(), [&](const KeyedRow& a, const KeyedRow& b) { return compare(a, b) > 0; });
  }
  for (u64 i = 0; i < rows.size(); i++) (*order)[i] = rows[i].slot;
  return true;
}
