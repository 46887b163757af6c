#include "gui/cocoa/LCocoaPanelImpl.h"

#include "gui/LWindow.h"

LCocoaPanelImpl::LCocoaPanelImpl(u64 styleMask) : LCocoaWindowImpl(styleMask) {}

bool LCocoaPanelImpl::canBecomeKeyWindow() const {
  // Borderless pop-ups and key panels take the keyboard while enabled.
  if ((bAutoCloseOnFocusLost || bIsKeyPanel) && !(styleMask() & (kLStyleTitled | kLStyleResizable))) return enabled();
  return LCocoaWindowImpl::canBecomeKeyWindow();
}

void LCocoaPanelImpl::setAutoCloseOnFocusLost(bool b) {
  if (b == bAutoCloseOnFocusLost) return;
  bAutoCloseOnFocusLost = b;
  setWorksWhenModal(b);
  // Pop-up level: above the other windows while it shows.
  const bool bWasVisible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, b || bFloatingPanel);
  if (bWasVisible) show();
}

void LCocoaPanelImpl::setFloatingPanel(bool b) {
  if (b == bFloatingPanel) return;
  bFloatingPanel = b;
  const bool bWasVisible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, b || bAutoCloseOnFocusLost);
  if (bWasVisible) show();
}

void LCocoaPanelImpl::setWorksWhenModal(bool b) {
  bWorksWhenModal = b;
  bIsKeyPanel = true;
}
