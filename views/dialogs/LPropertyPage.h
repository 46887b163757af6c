#pragma once

#include "foundation/LTypes.h"
#include "gui/LEmbeddedWindow.h"

struct LDialogTemplate;

// A page of a property sheet (or, through LWizardPage, of a wizard): an
// embedded window built from a template or at a size, shown and hidden by
// its owner. Ending or closing the page ends the owner.
class LPropertyPage : public LEmbeddedWindow {
 public:
  LPropertyPage() : LEmbeddedWindow(/*bHScroll=*/false, /*bVScroll=*/false) {}

  // Pages built from a template have their controls already; derived pages
  // fill them here.
  void OnCreate() override {}
  // Slots 36 and 37: told when the page is shown and left.
  virtual void OnPageActivated() {}
  virtual void OnPageDeactivated() {}

  void EndDialog(u32 code) override;
  void Close() override;

  // Builds the page in parent's view at (x, y) device pixels: the template's
  // controls without the button row (pages have no OK or Cancel of their
  // own), sized as the template, then OnCreate and UpdateControls.
  void CreateFromTemplate(LWindow* parent, const LDialogTemplate* dialogTemplate, i32 x, i32 y);
  // The same without a template, w x h device pixels.
  void CreateSized(LWindow* parent, i32 x, i32 y, i32 w, i32 h);

  i32 iTemplateWidth = 0;   // points
  i32 iTemplateHeight = 0;  // points
};
