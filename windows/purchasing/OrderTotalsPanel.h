#pragma once

#include <string>

#include "foundation/LTypes.h"
#include "views/paint/LPaintControl.h"

class QFont;
struct LOrderTotalsTexts;

// The painted totals of the order dialog: the subtotal, up to three tax rows
// and the total, as one block centred in a white rounded box; labels at the
// left, amounts right-aligned. Grey while the control is disabled.
class OrderTotalsPanel : public LPaintControl {
 public:
  OrderTotalsPanel() = default;
  void SetTexts(const LOrderTotalsTexts& texts);
  void Paint(LPaintContext* context) override;
  // The font the rows are drawn in (the dialog's, kTextPixels high on the
  // screen), sized in the device pixels the panel paints in.
  static constexpr int kTextPixels = 16;
  QFont TextFont() const;

  // What the panel shows, row by row ("" for a row left out).
  std::string subtotalLabel, subtotalValue;
  std::string taxLabels[3], taxValues[3];
  std::string totalLabel, totalValue;
};
