/*
 * Connects a mouse handler to its source of events: either the view itself, which then points back
 * at the handler, or a monitor on the platform window. Both routes begin with Detach, so a handler
 * has one source at a time. Capture is separate from this and lives in one shared object.
 */
#include "gui/LMouseHandler.h"

#include "gui/LWindow.h"
#include "gui/LWindowMouseMonitor.h"
#include "gui/cocoa/LCocoaMouseCaptureImpl.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"

LMouseHandler::LMouseHandler() = default;

LMouseHandler::~LMouseHandler() {
  // Capture is given up first, as the shared capture object would otherwise go on naming a
  // destroyed handler.
  if (GetCapture() == this) ReleaseCapture();
  Detach();
}

void LMouseHandler::Attach(LWindow* window, QWidget* view) {
  Detach();
  pWindow = window;
  pView = view;
  if (auto* base = dynamic_cast<LCocoaViewBase*>(view)) base->setMouseHandler(this);
}

void LMouseHandler::InstallWindowMonitor(LWindow* window) {
  Detach();
  if (!window || !window->View()) return;
  auto* view = dynamic_cast<LCocoaViewBase*>(window->View());
  if (!view || !view->bFrameWindowMark || !window->PlatformWindow()) {
    Attach(window, window->View());
    return;
  }
  pWindow = window;
  pView = view;
  pEventMonitor = std::make_unique<LWindowMouseMonitor>(this, window->PlatformWindow());
}

void LMouseHandler::Detach() {
  pEventMonitor.reset();
  // The view may have been given another handler since; that one must stay installed.
  if (auto* base = dynamic_cast<LCocoaViewBase*>(pView); base && base->mouseHandler() == this)
    base->setMouseHandler(nullptr);
  pView = nullptr;
  pWindow = nullptr;
}

LMouseHandler* LMouseHandler::SetCapture() {
  return LCocoaMouseCaptureImpl::sharedMouseCapture()->setCapture(this, pView);
}

LMouseHandler* LMouseHandler::GetCapture() {
  return LCocoaMouseCaptureImpl::sharedMouseCapture()->getCapture();
}

void LMouseHandler::ReleaseCapture() {
  LCocoaMouseCaptureImpl::sharedMouseCapture()->releaseCapture();
}
