/*
 * Keeps a report's rows as a linked list that the table owns, and orders them. Rows are appended
 * through ppTail, which points at the link to fill next: the list head when empty, else the last
 * row's next. Each row takes its sort key from the sort column when added, and SortRows later
 * relinks the rows by type and key.
 */
#include "documents/ReportData.h"

#include <algorithm>

#include "foundation/LTextRoutines.h"

// Counts up to the entry with a null title; a null list counts as 0.
int CountReportColumns(const ReportColumn* columns) {
  int count = 0;
  while (columns && columns[count].title) ++count;
  return count;
}

void SetReportText(char field[kLTextSize], const char* text) {
  LStrCopyN(field, text ? text : "", kLTextSize);
}

ReportData::ReportData(const ReportColumn* pColumns, LProfile* pProfile, u8 splitRows, u8 showGrid)
    : bSplitRows(splitRows), bShowGrid(showGrid), profile(pProfile), columns(pColumns) {}

ReportData::~ReportData() {
  FreeRows();
}

void ReportData::FreeRows() {
  while (rows) {
    ReportRow* row = rows;
    rows = row->next;
    delete row;
  }
  // Back to the head, or the next AddRow would write through a deleted row.
  ppTail = &rows;
}

ReportRow* ReportData::AddRow(i32 type, i32 indentBefore, i32 indentAfter, u8 bLineUnder,
                              std::initializer_list<const char*> cells) {
  return AddRowList(type, indentBefore, indentAfter, bLineUnder, cells.begin(), static_cast<u32>(cells.size()));
}

ReportRow* ReportData::AddRowList(i32 type, i32 indentBefore, i32 indentAfter, u8 bLineUnder, const char* const* cells,
                                  u32 cellCount) {
  auto* row = new ReportRow;
  row->type = type;
  row->indentBefore = indentBefore;
  row->indentAfter = indentAfter;
  row->bLineUnder = bLineUnder;
  row->owner = this;
  row->cells.resize(cellCount);
  for (u32 i = 0; i < cellCount; ++i) row->cells[i].text.Assign(cells[i] ? cells[i] : "");
  // The key points into the cell's own text, so that text must not change or move afterwards. A
  // sort column outside the row's cells sets no key.
  if (sortColumn >= 0 && static_cast<u32>(sortColumn) < cellCount) row->sortKey = row->cells[sortColumn].text.c_str();
  *ppTail = row;
  ppTail = &row->next;
  return row;
}

u64 ReportData::CountRows() const {
  u64 count = 0;
  for (const ReportRow* row = rows; row; row = row->next) ++count;
  return count;
}

// Returns false when there are fewer than two rows and nothing to order. Only the links change, so
// row pointers and sort keys stay valid.
bool ReportData::SortRows() {
  if (!rows || !rows->next) return false;
  std::vector<ReportRow*> list;
  for (ReportRow* row = rows; row; row = row->next) list.push_back(row);
  std::stable_sort(list.begin(), list.end(),
                   [](const ReportRow* a, const ReportRow* b) { return CompareReportRows(a, b) < 0; });
  // The tail is rebuilt along with the links, so rows added later follow the new last row.
  ppTail = &rows;
  for (ReportRow* row : list) {
    *ppTail = row;
    ppTail = &row->next;
  }
  *ppTail = nullptr;
  return true;
}

namespace {

bool IsAllDigits(const char* text) {
  // An empty key is not a number and is compared as text.
  if (!*text) return false;
  for (; *text; ++text) {
    if (*text < '0' || *text > '9') return false;
  }
  return true;
}

// Compares two digit strings by value without overflowing: leading zeros
// dropped, then the longer is greater, then text order.
int CompareDigitKeys(const char* a, const char* b) {
  while (*a == '0' && a[1]) ++a;
  while (*b == '0' && b[1]) ++b;
  // With leading zeros gone the longer number is the larger: "12" beats "9", while "007" equals
  // "7".
  const u64 la = LStrLen(a), lb = LStrLen(b);
  if (la != lb) return la < lb ? -1 : 1;
  for (; *a; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
  }
  return 0;
}

// Folds A to Z only, whatever the locale; bytes of UTF-8 letters pass unchanged.
int LowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

int CompareIgnoringAsciiCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = LowerAscii(static_cast<unsigned char>(*a));
    const int cb = LowerAscii(static_cast<unsigned char>(*b));
    // The closing zero takes part in the comparison, so "AB" comes before "ABC".
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

}  // namespace

int CompareReportRows(const ReportRow* a, const ReportRow* b) {
  // The type decides first, so rows of a higher type stay below the others whatever their keys.
  // Within a type, all-digit keys go by value, so item 9 comes before item 10.
  if (a->type != b->type) return a->type < b->type ? -1 : 1;
  const char* ka = a->sortKey ? a->sortKey : "";
  const char* kb = b->sortKey ? b->sortKey : "";
  if (IsAllDigits(ka) && IsAllDigits(kb)) return CompareDigitKeys(ka, kb);
  return CompareIgnoringAsciiCase(ka, kb);
}
