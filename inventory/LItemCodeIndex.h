#pragma once

#include <string_view>
#include <vector>

#include "foundation/LTypes.h"

// The places of a catalogue's entries by their items' codes, ignoring letter
// case (ASCII): an open-addressing table of the code's hash and the place, 8
// bytes a slot, instead of a hash node per code. Codes that several items
// share, in any letter case, are each in it once per item; a look-up hands
// every place whose code hashes alike to its caller, which compares the codes.
class LItemCodeIndex {
 public:
  LItemCodeIndex() = default;
  LItemCodeIndex(const LItemCodeIndex&) = delete;
  LItemCodeIndex& operator=(const LItemCodeIndex&) = delete;

  // The hash a code is filed under (the same in any letter case).
  [[nodiscard]] static u32 HashOf(std::string_view code);
  void Add(u32 place, std::string_view code);
  // Takes the place out; code is the one it was added with.
  void Remove(u32 place, std::string_view code);
  // Calls match(place) for each place filed under the code's hash until it
  // returns true; true when one did.
  template <class F>
  bool Any(std::string_view code, const F& match) const {
    if (slots_.empty()) return false;
    const u32 hash = HashOf(code);
    const u64 mask = slots_.size() - 1;
    for (u64 at = hash & mask; slots_[at].placePlusOne != 0; at = (at + 1) & mask) {
      if (slots_[at].hash == hash && match(slots_[at].placePlusOne - 1)) return true;
    }
    return false;
  }
  void Clear();
  [[nodiscard]] u64 Footprint() const { return slots_.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    u32 hash = 0;
    u32 placePlusOne = 0;  // 0: empty
  };
  [[nodiscard]] static bool IsFree(const Slot& slot);
  [[nodiscard]] static u64 HashOfSlot(const Slot& slot);
  void Grow();

  std::vector<Slot> slots_;
  u64 count_ = 0;
};

// Whether two codes are equal ignoring letter case (ASCII only, as codes are counted).
[[nodiscard]] bool LCodesEqualIgnoringCase(std::string_view a, std::string_view b);
