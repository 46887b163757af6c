#include "webaccess/WebItemListSearch.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/LRunInParts.h"

namespace {

// Blocks a thread looks through at a time (about 2.5 MB of texts), and the
// most threads a search takes.
constexpr u64 kBlocksPerPart = 64;
constexpr u64 kMostThreads = 4;

// Appends text lower-cased as the page compares it, with its NUL.
void AppendLower(std::string* out, const char* text) {
  for (; *text != 0; ++text) out->push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*text))));
  out->push_back('\0');
}

}  // namespace

std::shared_ptr<const WebItemListSearch::Block> WebItemListSearch::MakeBlock(const WebItemListItems::ChunkRef& items) {
  auto block = std::make_shared<Block>();
  block->items = items;
  block->starts.reserve(items->size());
  block->text.reserve(items->size() * 48);
  for (const WebItemListItemRef& item : *items) {
    block->starts.push_back(static_cast<u32>(block->text.size()));
    AppendLower(&block->text, item->Code());
    AppendLower(&block->text, item->Description());
  }
  block->text.shrink_to_fit();
  return block;
}

std::shared_ptr<const WebItemListSearch> WebItemListSearch::Make(const WebItemListItems& items,
                                                                 const WebItemListSearch* pBefore) {
  auto made = std::make_shared<WebItemListSearch>();
  made->blocks_.reserve(items.ChunkCount());
  for (u64 c = 0; c < items.ChunkCount(); ++c) {
    const WebItemListItems::ChunkRef& chunk = items.ChunkAt(c);
    if (pBefore != nullptr && c < pBefore->blocks_.size() && pBefore->blocks_[c]->items == chunk) {
      made->blocks_.push_back(pBefore->blocks_[c]);
      continue;
    }
    made->blocks_.push_back(MakeBlock(chunk));
  }
  return made;
}

void WebItemListSearch::Find(const char* szLower, std::vector<u32>* pFound) const {
  pFound->clear();
  const u64 length = std::strlen(szLower);
  if (length == 0) return;
  // A large list's blocks are looked through in parts on several threads,
  // each part's finds kept apart and joined in the blocks' order.
  const u64 parts = (blocks_.size() + kBlocksPerPart - 1) / kBlocksPerPart;
  std::vector<std::vector<u32>> found(parts);
  std::vector<u64> bases(parts, 0);  // the place of each part's first item
  for (u64 b = 0, base = 0; b < blocks_.size(); base += blocks_[b]->items->size(), ++b) {
    if (b % kBlocksPerPart == 0) bases[b / kBlocksPerPart] = base;
  }
  (void)LRunInParts(parts, kMostThreads, [&](u64 part) {
    const u64 first = part * kBlocksPerPart;
    const u64 last = std::min<u64>(blocks_.size(), first + kBlocksPerPart);
    u64 base = bases[part];
    for (u64 b = first; b < last; ++b) {
      const Block& block = *blocks_[b];
      const char* text = block.text.data();
      const u64 size = block.text.size();
      u64 at = 0;
      while (at < size) {
        const void* hit = memmem(text + at, size - at, szLower, length);
        if (hit == nullptr) break;
        const u64 where = static_cast<u64>(static_cast<const char*>(hit) - text);
        // The item whose texts hold the match; the search goes on after them.
        const auto next = std::upper_bound(block.starts.begin(), block.starts.end(), static_cast<u32>(where));
        const u64 iItem = static_cast<u64>(next - block.starts.begin()) - 1;
        found[part].push_back(static_cast<u32>(base + iItem));
        at = next == block.starts.end() ? size : *next;
      }
      base += block.items->size();
    }
  });
  for (const std::vector<u32>& part : found) pFound->insert(pFound->end(), part.begin(), part.end());
}

u64 WebItemListSearch::Footprint() const {
  u64 total = sizeof *this + blocks_.capacity() * sizeof(std::shared_ptr<const Block>);
  for (const std::shared_ptr<const Block>& block : blocks_) {
    total += sizeof(Block) + 16 + block->text.capacity() + block->starts.capacity() * sizeof(u32);
  }
  return total;
}
