#include "documents/ReportItemLine.h"

#include <algorithm>
#include <vector>

ReportItemLine* ReportItemLineList::Add() {
  if (count_ == blocks_.size() * kLinesPerBlock) blocks_.push_back(std::make_unique<ReportItemLine[]>(kLinesPerBlock));
  ReportItemLine* line = &blocks_[count_ / kLinesPerBlock][count_ % kLinesPerBlock];
  ++count_;
  return line;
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
    if (!ca) return false;
  }
}

}  // namespace

ReportItemLine* ReportItemLineList::Sort() {
  // A stable sort gives the same order as inserting each new line before the
  // first greater one, without the quadratic walk on large businesses.
  std::vector<ReportItemLine*> lines;
  lines.reserve(count_);
  for (u64 i = 0; i < count_; ++i) lines.push_back(&blocks_[i / kLinesPerBlock][i % kLinesPerBlock]);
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
