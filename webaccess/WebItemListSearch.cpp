#include "webaccess/WebItemListSearch.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Items per block: a change rewrites one block's texts, about 40 kB.
constexpr u64 kBlockItems = 1024;

// Appends text lower-cased as the page compares it, with its NUL.
void AppendLower(std::string* out, const char* text) {
  for (; *text != 0; ++text) out->push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*text))));
  out->push_back('\0');
}

}  // namespace

std::shared_ptr<const WebItemListSearch::Block> WebItemListSearch::MakeBlock(
    const std::vector<WebItemListItemRef>& items, u64 first, u64 last) {
  auto block = std::make_shared<Block>();
  block->items.assign(items.begin() + static_cast<std::ptrdiff_t>(first),
                      items.begin() + static_cast<std::ptrdiff_t>(last));
  block->starts.reserve(last - first);
  block->text.reserve((last - first) * 48);
  for (const WebItemListItemRef& item : block->items) {
    block->starts.push_back(static_cast<u32>(block->text.size()));
    AppendLower(&block->text, item->Code());
    AppendLower(&block->text, item->Description());
  }
  block->text.shrink_to_fit();
  return block;
}

std::shared_ptr<const WebItemListSearch> WebItemListSearch::Make(const std::vector<WebItemListItemRef>& items,
                                                                 const WebItemListSearch* pBefore) {
  auto made = std::make_shared<WebItemListSearch>();
  made->count_ = items.size();
  for (u64 first = 0; first < items.size(); first += kBlockItems) {
    const u64 last = std::min<u64>(first + kBlockItems, items.size());
    const u64 iBlock = first / kBlockItems;
    if (pBefore != nullptr && iBlock < pBefore->blocks_.size()) {
      const std::shared_ptr<const Block>& old = pBefore->blocks_[iBlock];
      if (old->items.size() == last - first &&
          std::equal(old->items.begin(), old->items.end(), items.begin() + static_cast<std::ptrdiff_t>(first))) {
        made->blocks_.push_back(old);
        continue;
      }
    }
    made->blocks_.push_back(MakeBlock(items, first, last));
  }
  return made;
}

void WebItemListSearch::Find(const char* szLower, std::vector<u8>* pFound) const {
  pFound->assign(count_, 0);
  const u64 length = std::strlen(szLower);
  if (length == 0) return;
  u64 base = 0;
  for (const std::shared_ptr<const Block>& block : blocks_) {
    const char* text = block->text.data();
    const u64 size = block->text.size();
    u64 at = 0;
    while (at < size) {
      const void* hit = memmem(text + at, size - at, szLower, length);
      if (hit == nullptr) break;
      const u64 where = static_cast<u64>(static_cast<const char*>(hit) - text);
      // The item whose texts hold the match; the search goes on after them.
      const auto next = std::upper_bound(block->starts.begin(), block->starts.end(), static_cast<u32>(where));
      const u64 iItem = static_cast<u64>(next - block->starts.begin()) - 1;
      (*pFound)[base + iItem] = 1;
      at = next == block->starts.end() ? size : *next;
    }
    base += block->items.size();
  }
}

u64 WebItemListSearch::Footprint() const {
  u64 total = sizeof *this + blocks_.capacity() * sizeof(std::shared_ptr<const Block>);
  for (const std::shared_ptr<const Block>& block : blocks_) {
    total += sizeof(Block) + 16 + block->items.capacity() * sizeof(WebItemListItemRef) + block->text.capacity() +
             block->starts.capacity() * sizeof(u32);
  }
  return total;
}
