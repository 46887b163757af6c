#include "webaccess/WebItemListSearch.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

#include "foundation/LRunInParts.h"

namespace {

// Blocks a thread looks through at a time (about 2.5 MB of texts), and the
// most threads a search takes.
constexpr u64 kBlocksPerPart = 64;
constexpr u64 kMostThreads = 4;
// Blocks a thread makes at a time when many are made at once.
constexpr u64 kBlocksMadePerPart = 16;
// Chunks of the list before a change looked at for each chunk after it.
constexpr u64 kChunksLookedAhead = 4;
// Blocks on from the one whose bits are read whose bits are asked for ahead
// (each block's bits lie apart, and reading them one after the other waits
// for each in turn).
constexpr u64 kLooksAhead = 8;

// Pieces of 3, 4 and 5 bytes are kept: 3 for the shortest search texts, 5
// to tell apart codes of many digits (a block of a thousand such codes holds
// most pieces of 3 digits and many of 4).
constexpr u64 kShortestPiece = 3;
constexpr u64 kLongestPiece = 5;
static_assert(kLongestPiece == kShortestPiece + 2, "a block is made with pieces of three lengths");

// The hash of a piece of iLength (3 to 5) bytes given as a number, its
// first byte highest: bytes and length spread over the 64 bits, so that the
// top bits of it make a good bit's place in a table of any power of two.
u64 PieceHash(u64 bytes, u64 iLength) {
  return ((bytes & ((u64{1} << (8 * iLength)) - 1)) | iLength << 40) * 0x9E3779B97F4A7C15ULL;
}

// The bytes of text read as a number, the first highest.
u64 Bytes(const char* text, u64 iLength) {
  u64 bytes = 0;
  for (u64 i = 0; i < iLength; ++i) bytes = bytes << 8 | static_cast<unsigned char>(text[i]);
  return bytes;
}

// The hashes of the pieces of a search text, the longest (rarest) first;
// none for a text shorter than the shortest piece.
std::vector<u64> PieceHashes(const char* szLower, u64 length) {
  std::vector<u64> hashes;
  for (u64 iLength = kLongestPiece; iLength >= kShortestPiece; --iLength) {
    for (u64 at = 0; at + iLength <= length; ++at) hashes.push_back(PieceHash(Bytes(szLower + at, iLength), iLength));
  }
  return hashes;
}

}  // namespace

bool WebItemListSearch::Look::MayHold(const std::vector<u64>& hashes) const {
  for (const u64 hash : hashes) {
    const u64 bit = hash >> iPieceShift;
    if ((pieces[bit / 64] >> (bit % 64) & 1) == 0) return false;
  }
  return true;
}

std::shared_ptr<const WebItemListSearch::Block> WebItemListSearch::MakeBlock(const WebItemListItems::ChunkRef& items) {
  // Lower-cased as the page lower-cases the search text.
  char lower[256];
  for (int c = 0; c < 256; ++c) lower[c] = static_cast<char>(std::tolower(c));
  auto block = std::make_shared<Block>();
  block->items = items;
  block->starts.reserve(items->size());
  u64 size = 0;
  for (const WebItemListItemRef& item : *items)
    size += std::strlen(item->Code()) + std::strlen(item->Description()) + 2;
  block->text.resize(size);
  char* out = block->text.data();
  const auto Append = [&](const char* text) {
    for (; *text != 0; ++text) *out++ = lower[static_cast<unsigned char>(*text)];
    *out++ = '\0';
  };
  for (const WebItemListItemRef& item : *items) {
    block->starts.push_back(static_cast<u32>(out - block->text.data()));
    Append(item->Code());
    Append(item->Description());
  }
  // One or two bits for every byte of text (an eighth to a quarter of the
  // text's bytes): a block of a thousand items of short texts holds some
  // thousands of pieces, few enough that most bits stay clear.
  const u64 bits = std::bit_ceil(std::max<u64>(size, 64));
  const u64 shift = 64 - static_cast<u64>(std::countr_zero(bits));
  block->iPieceShift = static_cast<u32>(shift);
  block->pieces.assign(bits / 64, 0);
  u64* pieces = block->pieces.data();
  const auto Set = [&](u64 hash) {
    const u64 bit = hash >> shift;
    pieces[bit / 64] |= u64{1} << (bit % 64);
  };
  u64 run = 0;    // bytes without a NUL up to here
  u64 bytes = 0;  // the last of them, the latest lowest
  for (const char c : block->text) {
    if (c == 0) {
      run = 0;
      continue;
    }
    bytes = bytes << 8 | static_cast<unsigned char>(c);
    if (++run < kShortestPiece) continue;
    Set(PieceHash(bytes, kShortestPiece));
    if (run > kShortestPiece) Set(PieceHash(bytes, kShortestPiece + 1));
    if (run > kShortestPiece + 1) Set(PieceHash(bytes, kLongestPiece));
  }
  return block;
}

std::shared_ptr<const WebItemListSearch> WebItemListSearch::Make(const WebItemListItems& items,
                                                                 const WebItemListSearch* pBefore) {
  auto made = std::make_shared<WebItemListSearch>();
  made->blocks_.resize(items.ChunkCount());
  made->looks_.resize(items.ChunkCount());
  std::vector<u64> toMake;
  // The chunks are in their order in both lists: a chunk of before is looked
  // for a few places on from the last one taken over, so that a chunk cut in
  // two or one gone does not make the blocks after it again.
  const u64 beforeCount = pBefore != nullptr ? pBefore->looks_.size() : 0;
  for (u64 c = 0, next = 0; c < items.ChunkCount(); ++c) {
    made->looks_[c].first = items.ChunkStart(c);
    const WebItemListItems::Chunk* chunk = items.ChunkAt(c).get();
    u64 b = next;
    while (b < std::min(beforeCount, next + kChunksLookedAhead) && pBefore->looks_[b].chunk != chunk) ++b;
    if (b < std::min(beforeCount, next + kChunksLookedAhead)) {
      made->blocks_[c] = pBefore->blocks_[b];
      next = b + 1;
      continue;
    }
    toMake.push_back(c);
  }
  // A whole list's blocks (the first search) are made on several threads.
  (void)LRunInParts((toMake.size() + kBlocksMadePerPart - 1) / kBlocksMadePerPart, kMostThreads, [&](u64 part) {
    const u64 last = std::min<u64>(toMake.size(), (part + 1) * kBlocksMadePerPart);
    for (u64 i = part * kBlocksMadePerPart; i < last; ++i)
      made->blocks_[toMake[i]] = MakeBlock(items.ChunkAt(toMake[i]));
  });
  for (u64 c = 0; c < items.ChunkCount(); ++c) {
    const Block& block = *made->blocks_[c];
    Look& look = made->looks_[c];
    look.chunk = block.items.get();
    look.pieces = block.pieces.data();
    look.iPieceShift = block.iPieceShift;
  }
  return made;
}

void WebItemListSearch::Find(const char* szLower, std::vector<u32>* pFound) const {
  pFound->clear();
  const u64 length = std::strlen(szLower);
  if (length == 0) return;
  // The blocks that may hold the text, with the place of each one's first item.
  const std::vector<u64> hashes = PieceHashes(szLower, length);
  struct Candidate {
    const Block* block;
    u64 base;
  };
  std::vector<Candidate> candidates;
  for (u64 b = 0; b < looks_.size(); ++b) {
    if (!hashes.empty() && b + kLooksAhead < looks_.size()) {
      const Look& ahead = looks_[b + kLooksAhead];
      __builtin_prefetch(ahead.pieces + (hashes[0] >> ahead.iPieceShift) / 64);
    }
    if (looks_[b].MayHold(hashes)) candidates.push_back({blocks_[b].get(), looks_[b].first});
  }
  // Many blocks are looked through in parts on several threads, each part's
  // finds kept apart and joined in the blocks' order.
  const u64 parts = (candidates.size() + kBlocksPerPart - 1) / kBlocksPerPart;
  std::vector<std::vector<u32>> found(parts);
  (void)LRunInParts(parts, kMostThreads, [&](u64 part) {
    const u64 last = std::min<u64>(candidates.size(), (part + 1) * kBlocksPerPart);
    for (u64 i = part * kBlocksPerPart; i < last; ++i) {
      const Block& block = *candidates[i].block;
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
        found[part].push_back(static_cast<u32>(candidates[i].base + iItem));
        at = next == block.starts.end() ? size : *next;
      }
    }
  });
  for (const std::vector<u32>& part : found) pFound->insert(pFound->end(), part.begin(), part.end());
}

u64 WebItemListSearch::Footprint() const {
  u64 total =
      sizeof *this + blocks_.capacity() * sizeof(std::shared_ptr<const Block>) + looks_.capacity() * sizeof(Look);
  for (const std::shared_ptr<const Block>& block : blocks_) {
    total += sizeof(Block) + 16 + block->text.capacity() + block->starts.capacity() * sizeof(u32) +
             block->pieces.capacity() * sizeof(u64);
  }
  return total;
}
