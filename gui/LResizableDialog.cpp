/*
 * Runs a modal dialog whose size is restored under a placement name and saved again when it ends.
 * RunModal creates the window before restoring, and EndDialog saves before passing the code on,
 * while the window still exists.
 */
#include "gui/LResizableDialog.h"

#include <cmath>

namespace {

i32 CharsToPixels(i32 chars, float cell) {
  // Rounds to the nearest pixel: 10 characters of 7.25 pixels make 72.5, and adding 0.5 gives 73.
  return i32(std::floor(float(chars) * cell + 0.5f));
}

}  // namespace

LResizableDialog::~LResizableDialog() {
  if (View()) Destroy();
}

bool LResizableDialog::RunModal(QWidget* parentView, const char* placementName, i32 width, i32 height, i32 minWidth,
                                i32 minHeight) {
  if (View()) {
    Show(true);
    return false;
  }
  Create(CharsToPixels(width, CharWidth()), CharsToPixels(height, CharHeight()), kLStyleFrameWindow, bIsPanel,
         /*ownerView=*/nullptr);
  LKeyHandler::Attach(this);
  pszPlacementName = placementName ? placementName : "";
  RestoreResizablePlacement(this, pszPlacementName, width, height, minWidth, minHeight);
  // Centred on its screen: the remembered size stays, the position does not.
  const bool bOK = LWindow::RunModal(LWindowFromView(parentView), kLPlaceOnScreen);
  // With no window set, a later Relayout returns at once.
  LResizable::pWindow = nullptr;
  return bOK;
}

void LResizableDialog::EndDialog(u32 code) {
  if (IsCreated() && pszPlacementName[0]) SavePlacement(pszPlacementName);
  LWindow::EndDialog(code);
}

void LResizableDialog::Close() {
  EndDialog(bIsPanel ? kLCmdOK : kLCmdCancel);
}
