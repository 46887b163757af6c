#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "foundation/LTypes.h"

// Keeps copies of texts in a few large blocks, for a pass that keeps tens of
// thousands of short texts: one allocation per block instead of one per text,
// and one free per block at the end. A copy stays where it is for as long as
// the arena lives; nothing is freed before.
class LTextArena {
 public:
  LTextArena() = default;
  LTextArena(const LTextArena&) = delete;
  LTextArena& operator=(const LTextArena&) = delete;

  // A copy of text followed by a NUL.
  const char* Copy(std::string_view text);
  // Room for size bytes, to be filled by the caller (not NUL-terminated).
  char* Reserve(u64 size);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* at_ = nullptr;
  u64 free_ = 0;
};
