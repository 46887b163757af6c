/*
 * Connects a key handler to a window's view and takes it off again.
 */
#include "gui/LKeyHandler.h"

#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaViewBase.h"

void LKeyHandler::Attach(LWindow* window) {
  pKeyWindow = window;
  pKeyView = window ? window->View() : nullptr;
  if (auto* view = dynamic_cast<LCocoaViewBase*>(pKeyView)) view->setKeyHandler(this);
}

void LKeyHandler::Detach() {
  // Another handler may have been installed since; that one stays.
  if (auto* view = dynamic_cast<LCocoaViewBase*>(pKeyView); view && view->keyHandler() == this)
    view->setKeyHandler(nullptr);
  pKeyWindow = nullptr;
  pKeyView = nullptr;
}
