/*
 * Stores item lines in blocks that the list owns and links them into code order on request. Add
 * fills the last block, Append moves whole blocks over from another list, and Sort gathers
 * pointers block by block and rewrites the next links. A line added after Sort is not in the chain
 * until Sort runs again.
 */
#include "documents/ReportItemLine.h"

#include <algorithm>
#include <vector>

ReportItemLine* ReportItemLineList::Add() {
  if (blocks_.empty() || blocks_.back().used == kLinesPerBlock) {
    // Growing blocks_ moves only the Block holders; the line arrays stay put, so pointers from
    // earlier Add calls remain valid.
    blocks_.push_back(Block{std::make_unique<ReportItemLine[]>(kLinesPerBlock), 0});
  }
  Block& block = blocks_.back();
  ++count_;
  return &block.lines[block.used++];
}

void ReportItemLineList::Append(ReportItemLineList* other) {
  for (Block& block : other->blocks_) {
    if (block.used != 0) blocks_.push_back(std::move(block));
  }
  count_ += other->count_;
  other->Clear();
}

void ReportItemLineList::Clear() {
  blocks_.clear();
  count_ = 0;
}

namespace {

int LowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

bool CodeLess(const ReportItemLine* a, const ReportItemLine* b) {
  for (const char *pa = a->itemCode.c_str(), *pb = b->itemCode.c_str();; ++pa, ++pb) {
    const int ca = LowerAscii(static_cast<unsigned char>(*pa));
    const int cb = LowerAscii(static_cast<unsigned char>(*pb));
    if (ca != cb) return ca < cb;
    // Both texts ended together: equal codes are not less, which std::stable_sort requires.
    if (!ca) return false;
  }
}

}  // namespace

ReportItemLine* ReportItemLineList::Sort() {
  // A stable sort gives the same order as inserting each new line before the
  // first greater one, without the quadratic walk on large businesses.
  std::vector<ReportItemLine*> lines;
  lines.reserve(count_);
  for (Block& block : blocks_) {
    for (u64 i = 0; i < block.used; ++i) lines.push_back(&block.lines[i]);
  }
  std::stable_sort(lines.begin(), lines.end(), CodeLess);
  ReportItemLine* head = nullptr;
  ReportItemLine** tail = &head;
  for (ReportItemLine* line : lines) {
    *tail = line;
    tail = &line->next;
  }
  *tail = nullptr;
  return head;
}
