/*
 * Lets a page act inside its owner: ending or closing it is passed on to the parent window, and it
 * opens at its template's size or at a given one.
 */
#include "views/dialogs/LPropertyPage.h"

#include "gui/LDialogTemplate.h"

void LPropertyPage::EndDialog(u32 code) {
  if (LWindow* owner = Parent()) owner->EndDialog(code);
}

void LPropertyPage::Close() {
  if (LWindow* owner = Parent()) owner->EndDialog(kLCmdCancel);
}

void LPropertyPage::CreateFromTemplate(LWindow* parent, const LDialogTemplate* dialogTemplate, i32 x, i32 y) {
  Attach(parent);
  if (!View()) return;
  iTemplateWidth = dialogTemplate ? dialogTemplate->width : 0;
  iTemplateHeight = dialogTemplate ? dialogTemplate->height : 0;
  // Zero for every flag leaves out the button row. The size below is cut to whole pixels: 301
  // points at scale 1.5 give 451.
  if (dialogTemplate && dialogTemplate->build) dialogTemplate->build(this, 0, 0, /*flags=*/0);
  const double scale = GetScale();
  (void)Open(parent, x, y, i32(iTemplateWidth * scale), i32(iTemplateHeight * scale));
}

void LPropertyPage::CreateSized(LWindow* parent, i32 x, i32 y, i32 w, i32 h) {
  (void)Open(parent, x, y, w, h);
}
