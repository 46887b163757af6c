#include "gui/LMouseHandler.h"

#include "gui/cocoa/LCocoaViewBase.h"

LMouseHandler::~LMouseHandler() {
  Detach();
}

void LMouseHandler::Attach(LWindow* window, QWidget* view) {
  Detach();
  pWindow = window;
  pView = view;
  if (auto* base = dynamic_cast<LCocoaViewBase*>(view)) base->setMouseHandler(this);
}

void LMouseHandler::Detach() {
  pEventMonitor = nullptr;
  if (auto* base = dynamic_cast<LCocoaViewBase*>(pView); base && base->mouseHandler() == this)
    base->setMouseHandler(nullptr);
  pView = nullptr;
  pWindow = nullptr;
}
