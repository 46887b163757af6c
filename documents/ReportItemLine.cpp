#include "documents/ReportItemLine.h"

#include <algorithm>
#include <vector>

void FreeReportRowList(ReportItemLine* head) {
  while (head) {
    ReportItemLine* line = head;
    head = line->next;
    delete line;
  }
}

ReportItemLine* ReportItemLineList::Add() {
  auto* line = new ReportItemLine;
  *ppTail = line;
  ppTail = &line->next;
  ++count;
  return line;
}

namespace {

int LowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

bool CodeLess(const ReportItemLine* a, const ReportItemLine* b) {
  for (const char *pa = a->itemCode, *pb = b->itemCode;; ++pa, ++pb) {
    const int ca = LowerAscii(static_cast<unsigned char>(*pa));
    const int cb = LowerAscii(static_cast<unsigned char>(*pb));
    if (ca != cb) return ca < cb;
    if (!ca) return false;
  }
}

}  // namespace

ReportItemLine* ReportItemLineList::TakeSorted() {
  // A stable sort gives the same order as inserting each new line before the
  // first greater one, without the quadratic walk on large businesses.
  std::vector<ReportItemLine*> lines;
  lines.reserve(count);
  for (ReportItemLine* line = pUnsorted; line; line = line->next) lines.push_back(line);
  std::stable_sort(lines.begin(), lines.end(), CodeLess);
  ReportItemLine* head = nullptr;
  ReportItemLine** tail = &head;
  for (ReportItemLine* line : lines) {
    *tail = line;
    tail = &line->next;
  }
  *tail = nullptr;
  pUnsorted = nullptr;
  ppTail = &pUnsorted;
  count = 0;
  return head;
}
