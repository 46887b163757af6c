#include "gui/cocoa/LCocoaPanelImpl.h"

#include <QGuiApplication>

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
  applyFloating(bFloatingPanel);
}

void LCocoaPanelImpl::applyFloating(bool bFloat) {
  const bool bVisible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, bFloat || bAutoCloseOnFocusLost);
  // Changing the flags hides the window; it shows again where it was.
  if (bVisible) show();
}

void LCocoaPanelImpl::setFloatingPanel(bool b) {
  if (b == bFloatingPanel) return;
  bFloatingPanel = b;
  applyFloating(b);
  QObject::disconnect(appStateConnection);
  if (!b) return;
  // A floating panel floats only while the application is active: while
  // another application is, it stays visible at the normal level.
  appStateConnection =
      QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (isFullScreen()) return;
        if (state != Qt::ApplicationActive) {
          bWasVisible = isVisible();
          if (bWasVisible) applyFloating(false);
        } else if (bWasVisible) {
          applyFloating(true);
        }
      });
}

void LCocoaPanelImpl::setWorksWhenModal(bool b) {
  bWorksWhenModal = b;
  bIsKeyPanel = true;
}
