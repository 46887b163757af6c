#include "gui/LKeyHandler.h"

#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaViewBase.h"

void LKeyHandler::Attach(LWindow* window) {
  pWindow = window;
  pView = window ? window->pView : nullptr;
  if (auto* view = dynamic_cast<LCocoaViewBase*>(pView)) view->setKeyHandler(this);
}

void LKeyHandler::Detach() {
  if (auto* view = dynamic_cast<LCocoaViewBase*>(pView); view && view->keyHandler() == this) view->setKeyHandler(nullptr);
  pWindow = nullptr;
  pView = nullptr;
}
