/*
 * Sizes a dialog from character units and runs it modally.
 */
#include "gui/LDialog.h"

#include <cmath>

LDialog::~LDialog() {
  if (bIsPanel && IsCreated()) Destroy();
}

bool LDialog::DoModal(LWindow* owner, i32 mode) {
  return RunModal(owner, mode);
}

bool LDialog::RunModalInChars(QWidget* parentView, float widthChars, float heightChars) {
  // Rounds to the nearest whole number: 40.5 characters of width 7 give 283.5, which becomes 284.
  const i32 width = i32(std::floor(widthChars * CharWidth() + 0.5f));
  const i32 height = i32(std::floor(heightChars * CharHeight() + 0.5f));
  Create(width, height, kLStyleDialog, bIsPanel, /*ownerView=*/nullptr);
  return DoModal(LWindowFromView(parentView), kLPlaceOnScreen);
}
