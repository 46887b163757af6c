#pragma once

#include "foundation/LTypes.h"
#include "net/LHtmlTable.h"

class LProfileNumberFormat;

// A list-table row that sorts numbers by value: a number cell's key is the
// number padded with zeros to a fixed width of integer digits (negative
// numbers mapped so that they come first, larger magnitudes earlier), and
// columns marked numeric compare their keys as integers. Rows of a lower
// group come first in both directions. The order is a strict weak order.
class WebListRow : public LHtmlTableRow {
 public:
  explicit WebListRow(const LProfileNumberFormat* pBusiness) : pFormat(pBusiness) {}
  bool Compare(const LHtmlTableRow* pOther) const override;

  // The sort key of a number as displayed, for the business's decimal and
  // thousands symbols (without a business the key is the text itself).
  static void MakeNumericSortKey(const LProfileNumberFormat* pFormat, char out[kLTextSize], const char* szNumber,
                                 i32 iWidth);
  // A cell showing the text (HTML-escaped) that sorts by its number key.
  void AddNumericCell(const char* szNumber);
  // The same with the cell's content given as HTML.
  void AddNumericCellHtml(const char* szNumber, const char* szHtml);

  // Bit n set: column n compares as an integer.
  u32 iNumericColumns = 0;
  const LProfileNumberFormat* pFormat;

  static constexpr i32 kKeyWidth = 12;
};
