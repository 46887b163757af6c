#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>

#include "foundation/LTypes.h"
#include "inventory/LInternedTexts.h"

// The texts of one item list's rows (LItemListCells), each distinct text
// kept once and named by a number: a business's rows repeat a few dozen
// category, location, tax, measure, amount and quantity texts. A text made from numbers (an amount, a
// quantity, a tax choice) is also remembered by those numbers, so the same
// numbers are formatted once per list. Valid until Clear, which a list calls
// when its settings may have changed (the formats follow them).
class LItemListTexts {
 public:
  LItemListTexts();
  LItemListTexts(const LItemListTexts&) = delete;
  LItemListTexts& operator=(const LItemListTexts&) = delete;

  // The number of text (added when new).
  u32 Intern(std::string_view text);
  // Text number n, NUL-terminated.
  [[nodiscard]] const char* Text(u32 n) const { return pTexts_->Text(n).data(); }

  // What a made text is made of: which maker, and two numbers.
  struct MadeOf {
    u32 kind = 0;
    i32 small = 0;
    u64 bits = 0;
    bool operator==(const MadeOf& other) const {
      return kind == other.kind && small == other.small && bits == other.bits;
    }
  };
  // The number of the text that make (void(char out[kLTextSize])) writes for
  // what; make is called only the first time.
  template <class F>
  u32 Made(const MadeOf& what, const F& make) {
    const auto found = made_.find(what);
    if (found != made_.end()) return found->second;
    char text[kLTextSize];
    make(text);
    const u32 n = Intern(text);
    made_.emplace(what, n);
    return n;
  }

  // Forgets every text.
  void Clear();

 private:
  struct HashOfMadeOf {
    u64 operator()(const MadeOf& what) const {
      u64 h = what.bits * 0x9E3779B97F4A7C15ull;
      h ^= (u64(what.kind) << 32 | u32(what.small)) * 0xC2B2AE3D27D4EB4Full;
      return h ^ (h >> 29);
    }
  };
  std::unique_ptr<LInternedTexts> pTexts_;
  std::unordered_map<MadeOf, u32, HashOfMadeOf> made_;
};
