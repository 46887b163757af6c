/*
 * Builds text keys that make displayed numbers sort by value under a plain string comparison, and
 * orders list rows by one column. The two numeric cell methods store such a key beside the shown
 * content, and Compare later reads it back through SortKey.
 */
#include "webaccess/WebListRow.h"

#include <strings.h>

#include <cstring>

#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LNumberText.h"

void WebListRow::MakeNumericSortKey(const LProfileNumberFormat* pFormat, char out[kLTextSize], const char* szNumber,
                                    i32 iWidth) {
  if (pFormat == nullptr) {
    LStrCopyN(out, szNumber, kLTextSize);
    return;
  }
  const char decimal = pFormat->DecimalSymbol[0];
  const char thousands = pFormat->ThousandsSymbol[0];
  u64 n = 0;
  const auto Put = [&](char c) {
    // Characters past the buffer's end are dropped, which leaves room for the closing zero.
    if (n + 1 < kLTextSize) out[n++] = c;
  };
  const char* p = szNumber;
  const bool bNegative = *p == '-';
  if (bNegative) ++p;
  bool bPadded = false;
  bool bAfterDecimal = false;
  for (; *p != 0; ++p) {
    const char c = *p;
    if (c == decimal) bAfterDecimal = true;
    if (!bPadded && !bAfterDecimal && c >= '0' && c <= '9') {
      bPadded = true;
      i32 digits = 0;
      for (const char* q = p; (*q >= '0' && *q <= '9') || (thousands != 0 && *q == thousands); ++q) {
        if (*q != thousands) ++digits;
      }
      // Padding makes string order equal number order: at width 12, 1,234.5 with comma and point
      // symbols becomes 000000001234.5. Thousands symbols are left out of the count because they
      // are dropped from the key below.
      for (i32 i = digits; i < iWidth; ++i) Put('0');
    }
    if ((thousands != 0 && c == thousands) || c == ' ') continue;
    if (bNegative && c >= '0' && c <= '9') {
      // Digit d becomes the character d places below '0', so the minus sign can be left out: the
      // key of -12 ends in "/." and that of -5 in "0+", which puts -12 before -5 and both before
      // 0.
      Put(static_cast<char>('0' - (c - '0')));
      continue;
    }
    Put(c);
  }
  out[n] = 0;
}

void WebListRow::AddNumericCell(const char* szNumber) {
  // The new cell's index is the count before it is added. Its key must compare as text, because
  // mapped negative digits are no integer.
  iNumericColumns &= ~(1u << (CellCount() & 31));
  char szKey[kLTextSize];
  MakeNumericSortKey(pFormat, szKey, szNumber, kKeyWidth);
  AddCellfWithKey(szKey, "%H", szNumber);
}

void WebListRow::AddNumericCellHtml(const char* szNumber, const char* szHtml) {
  iNumericColumns &= ~(1u << (CellCount() & 31));
  char szKey[kLTextSize];
  MakeNumericSortKey(pFormat, szKey, szNumber, kKeyWidth);
  AddCellfWithKey(szKey, "%s", szHtml);
}

bool WebListRow::Compare(const LHtmlTableRow* pOther) const {
  if (iGroup != pOther->iGroup) return iGroup < pOther->iGroup;
  const LHtmlCell* pMine = CellAt(iSortColumn);
  const LHtmlCell* pTheirs = pOther->CellAt(iSortColumn);
  // A row without the cell sorts first; two such rows are equal.
  if (pMine == nullptr || pTheirs == nullptr) return pMine == nullptr && pTheirs != nullptr;
  int order = 0;
  if (iSortColumn < 32 && (iNumericColumns & (1u << iSortColumn)) != 0) {
    const i64 mine = ParseIntegerText(pMine->SortKey());
    const i64 theirs = ParseIntegerText(pTheirs->SortKey());
    order = mine < theirs ? -1 : (mine > theirs ? 1 : 0);
  } else {
    order = strcasecmp(pMine->SortKey(), pTheirs->SortKey());
  }
  return bAscending ? order < 0 : order > 0;
}
