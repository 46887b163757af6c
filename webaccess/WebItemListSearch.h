#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "webaccess/WebItemListItem.h"

// The item list's search text looked for in every item's code and
// description: both lower-cased once and laid end to end, a block of items
// (a chunk of the list) at a time, so that a search reads a few long texts
// instead of visiting every item. A list that changed in a few items makes
// only their chunks' blocks again, and finds the others by the chunks they
// share. Immutable once made; pages share it.
//
// Each block also keeps which pieces of 3 to 5 bytes its texts hold (each
// piece hashed to one bit), so that a search text of 3 bytes or more reads
// only the blocks that hold every piece of it: most blocks of a large list
// are passed over on a few bits, and what is found is what reading every
// block finds. A shorter search text reads every block.
class WebItemListSearch {
 public:
  // The texts of items (in their order), taking over the blocks of before
  // (may be null) made of the very same chunks.
  static std::shared_ptr<const WebItemListSearch> Make(const WebItemListItems& items, const WebItemListSearch* pBefore);

  // The places of the items whose lower-cased code or description holds
  // szLower (lower-cased, not empty), in ascending order.
  void Find(const char* szLower, std::vector<u32>* pFound) const;

  // Bytes the texts and the blocks take (the items aside).
  u64 Footprint() const;

 private:
  struct Block {
    WebItemListItems::ChunkRef items;  // held, so that no other chunk takes an address compared
    // Per item its code and its description, each ending in a NUL; a
    // search text holds no NUL, so no match runs from one into the next.
    std::string text;
    std::vector<u32> starts;  // where each item's texts begin
    // A bit for every piece's hash (its top bits), set where a text holds
    // the piece; a piece with a NUL in it is not kept (no search text has one).
    std::vector<u64> pieces;
    u32 iPieceShift = 64;  // a hash shifted right by this is its bit
  };
  static std::shared_ptr<const Block> MakeBlock(const WebItemListItems::ChunkRef& items);

  // What a search reads of a block before its texts, side by side for all
  // blocks, so that passing over one reads little more than its bits.
  struct Look {
    const WebItemListItems::Chunk* chunk;  // the block's items (held by the block)
    const u64* pieces;
    u64 iPieceShift;
    u64 first;  // the place of the block's first item
    // Whether the block may hold a search text of these pieces' hashes.
    [[nodiscard]] bool MayHold(const std::vector<u64>& hashes) const;
  };

  std::vector<std::shared_ptr<const Block>> blocks_;
  std::vector<Look> looks_;  // one for each block
};
