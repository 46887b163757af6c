#pragma once

#include "foundation/LTypes.h"

class QWidget;

// Shortcuts over LMessageBox (gui/LMessageBox.h): an informational message
// with one "OK" button over the owner's window, or free-standing.
void LShowMessage(QWidget* owner, const char* text, const char* heading);
void LShowMessageNoOwner(const char* text, const char* heading);
// An informational question with three buttons; mind the order of the
// labels: first, third, then second. Answers 1, 2 or 3 by button.
[[nodiscard]] i32 LShowMessageThreeButtons(QWidget* owner, const char* text, const char* heading,
                                           const char* firstLabel, const char* thirdLabel, const char* secondLabel);
