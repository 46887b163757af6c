#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// One line of an inventory report while it is generated: an item (or one of
// its location entries) with the texts its row needs, each of at most
// kLTextSize - 1 bytes. The texts take the room they need, not the most a
// text may take: a business of many items has as many lines, each written
// to fresh memory.
struct ReportItemLine {
  ReportItemLine* next = nullptr;
  std::string itemCode;
  std::string category;
  std::string location;
  std::string imageFile;
  std::string costText;
  std::string priceText;
  LStringLong description;
  double quantity = 0;
  double warnQty = 0;
  double idealQty = 0;
  i64 value5 = 0;  // the item's Value at five digits
};

// Collects item lines and hands them out in item code order: codes compare
// ignoring the case of ASCII letters, and equal codes keep the order in which
// they were added. The lines are kept in blocks of many: a large business
// has a line per item (or location entry), and allocating each line of this
// size on its own costs more than filling it.
class ReportItemLineList {
 public:
  ReportItemLineList() = default;
  ReportItemLineList(const ReportItemLineList&) = delete;
  ReportItemLineList& operator=(const ReportItemLineList&) = delete;

  // A new line, owned by the list.
  ReportItemLine* Add();
  // Takes the other list's lines over, after this list's own (in the order
  // they were added there); the other list is left empty.
  void Append(ReportItemLineList* other);
  // Every line in the order added (before Sort links them anew).
  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (const Block& block : blocks_) {
      for (u64 i = 0; i < block.used; ++i) visit(block.lines[i]);
    }
  }
  // Links the lines added so far in item code order and returns the first
  // (null when there are none). They stay owned by the list: valid while it
  // lives, until Clear.
  [[nodiscard]] ReportItemLine* Sort();
  // Frees every line.
  void Clear();

 private:
  static constexpr u64 kLinesPerBlock = 256;
  // Lines are added at the end of the last block; a list taken over may
  // leave blocks before it that are not full.
  struct Block {
    std::unique_ptr<ReportItemLine[]> lines;
    u64 used = 0;
  };
  std::vector<Block> blocks_;
  u64 count_ = 0;
};
