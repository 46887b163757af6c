/*
 * Fills an LMessageBox on the stack, runs it until it is answered and, for the question form,
 * returns the box's answer.
 */
#include "views/dialogs/LShowMessage.h"

#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"

void LShowMessage(QWidget* owner, const char* text, const char* heading) {
  LMessageBox box(owner, text, heading);
  (void)box.Run();
}

void LShowMessageNoOwner(const char* text, const char* heading) {
  LShowMessage(nullptr, text, heading);
}

i32 LShowMessageThreeButtons(QWidget* owner, const char* text, const char* heading, const char* firstLabel,
                             const char* thirdLabel, const char* secondLabel) {
  LMessageBox box(owner, text, heading);
  // A null first label falls back to "OK"; the other two become empty texts. Longer labels are cut
  // to the box's buffers.
  LStrCopyN(box.szFirstButton, firstLabel ? firstLabel : "OK", sizeof box.szFirstButton);
  LStrCopyN(box.szSecondButton, secondLabel ? secondLabel : "", sizeof box.szSecondButton);
  LStrCopyN(box.szThirdButton, thirdLabel ? thirdLabel : "", sizeof box.szThirdButton);
  return box.Run();
}
