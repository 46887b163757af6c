#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class QWidget;

// A message with up to three buttons, run modally over the owner's window.
// Built on the stack with (owner view or null, body text, heading); alert
// style 1 (informational) and one button "OK" by default. The body is the
// box's own copy, of any length. Run answers 1, 2
// or 3 for the first, second or third button. The first button is the
// default (Return) and stands rightmost. Escape and the close button choose
// the button titled "Cancel" when there is one, else the last button. The
// suppression state is left in the record.
class LMessageBox {
 public:
  LMessageBox(QWidget* ownerView, const char* text, const char* heading);

  [[nodiscard]] i32 Run();

  // Control ids inside the box: the buttons are 1, 2 and 3.
  static constexpr i32 kSuppressionCheckBoxId = 10;

  QWidget* pOwnerView = nullptr;
  LStringLong strText;
  char szHeading[kLTextSize] = {};
  i32 iAlertStyle = 1;  // 0 warning, 1 informational, 2 critical
  char szFirstButton[kLTextSize] = "OK";
  char szSecondButton[kLTextSize] = {};
  char szThirdButton[kLTextSize] = {};
  bool bShowSuppression = false;
  char szSuppressionLabel[kLTextSize] = {};
  bool bSuppressionState = false;
};
