/*
 * Copies the button captions into the message box's own buffers, each bounded by the size of its
 * field, then runs the box and returns its answer.
 */
#include "windows/purchasing/PurchasingQuestions.h"

#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"

i32 AskQuestion(QWidget* owner, const char* text, const char* heading, const char* first, const char* second,
                const char* third) {
  LMessageBox box(owner, text, heading);
  LStrCopyN(box.szFirstButton, first, sizeof box.szFirstButton);
  LStrCopyN(box.szSecondButton, second, sizeof box.szSecondButton);
  LStrCopyN(box.szThirdButton, third, sizeof box.szThirdButton);
  return box.Run();
}
