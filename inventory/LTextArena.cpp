#include "inventory/LTextArena.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u64 kBlockBytes = 256 * 1024;

}  // namespace

char* LTextArena::Reserve(u64 size) {
  if (size > free_) {
    // A text longer than a block gets a block of its own size.
    const u64 bytes = std::max(size, kBlockBytes);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    at_ = blocks_.back().get();
    free_ = bytes;
  }
  char* room = at_;
  at_ += size;
  free_ -= size;
  return room;
}

const char* LTextArena::Copy(std::string_view text) {
  char* copy = Reserve(text.size() + 1);
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = 0;
  return copy;
}
