#pragma once

#include <vector>

#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// Takes stock out of several rows as one movement: each take is decided under
// its item's lock against the stock as stored, and when one is refused the
// takes before it are put back, so the movement changes every row or none.
class LStockTaking {
 public:
  explicit LStockTaking(const LProfile* pProfile) : pProfile_(pProfile) {}
  LStockTaking(const LStockTaking&) = delete;
  LStockTaking& operator=(const LStockTaking&) = delete;

  // Takes quantity of the item at the location; false, nothing changed by
  // this take, when the location holds less (or the item could not be written).
  [[nodiscard]] bool Take(LRecord* item, const char* location, double quantity);
  // Puts back every take so far, the newest first.
  void PutBack();

  // The key of the item of the index-th take.
  const char* ItemKey(u64 index) const { return takes_[index].szItemKey; }

 private:
  struct Take_ {
    char szItemKey[kLTextSize];
    char szLocation[kLTextSize];
    double quantity;
  };
  const LProfile* pProfile_;
  std::vector<Take_> takes_;
};
