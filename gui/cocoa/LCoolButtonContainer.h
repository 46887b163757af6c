#pragma once

#include "foundation/LTypes.h"

class LPaintContext;
class LWindow;

// The painter of custom-drawn buttons: a button handed to it
// (LCocoaButtonImpl::handleCustomDrawWith) is drawn by DrawButton instead of
// the platform, in device pixels of the button with a top-left origin.
class LCoolButtonContainer {
 public:
  LCoolButtonContainer() = default;
  virtual ~LCoolButtonContainer() { pWindow = nullptr; }
  LCoolButtonContainer(const LCoolButtonContainer&) = delete;
  LCoolButtonContainer& operator=(const LCoolButtonContainer&) = delete;

  // Slot 0: draws the button with the control id.
  virtual void DrawButton(LPaintContext* context, i32 id) {}

  // The window whose buttons it draws.
  LWindow* pWindow = nullptr;
};
