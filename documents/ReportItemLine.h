#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// One line of an inventory report while it is generated: an item (or one of
// its location entries) with the texts its row needs.
struct ReportItemLine {
  ReportItemLine* next = nullptr;
  char itemCode[kLTextSize] = {};
  char category[kLTextSize] = {};
  char location[kLTextSize] = {};
  char imageFile[kLTextSize] = {};
  char costText[kLTextSize] = {};
  char priceText[kLTextSize] = {};
  LStringLong description;
  double quantity = 0;
  double warnQty = 0;
  double idealQty = 0;
};

// Frees every line of the list (null allowed).
void FreeReportRowList(ReportItemLine* head);

// Collects item lines and hands them out in item code order: codes compare
// ignoring the case of ASCII letters, and equal codes keep the order in which
// they were added.
class ReportItemLineList {
 public:
  ReportItemLineList() = default;
  ReportItemLineList(const ReportItemLineList&) = delete;
  ReportItemLineList& operator=(const ReportItemLineList&) = delete;
  ~ReportItemLineList() { FreeReportRowList(pUnsorted); }

  // A new line, owned by the list.
  ReportItemLine* Add();
  // The lines linked in item code order; the caller owns them afterwards.
  [[nodiscard]] ReportItemLine* TakeSorted();

 private:
  ReportItemLine* pUnsorted = nullptr;
  ReportItemLine** ppTail = &pUnsorted;
  u64 count = 0;
};
