#pragma once

#include "foundation/LTypes.h"

class QWidget;

// A question over the owner's window with two or three named buttons, the
// first one the default; answers 1, 2 or 3 by button (Escape chooses a
// button named "Cancel", else the last).
[[nodiscard]] i32 AskQuestion(QWidget* owner, const char* text, const char* heading, const char* first,
                              const char* second, const char* third = "");
