/*
 * Sits between a platform window and its LWindow: platform events arrive at the windowWill and
 * windowDid methods, which pass them to the LWindow or to the LResizable registered for it.
 * Character metrics are measured here and pushed into the main window and its embedded windows, so
 * they must be current before a relayout. Calls into the window can lead back to closeWindow,
 * which nulls the three pointers everything here works from; that is why methods test them again
 * after such calls.
 */
#include "gui/cocoa/LMacWindowManager.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "gui/LInterWinMessageHandler.h"
#include "gui/LKeyHandler.h"
#include "gui/LResizable.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaMouseCaptureImpl.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LScreenGeometry.h"

namespace {

// 26 capitals, 26 small letters and 10 digits: the 62 that updateCharacterSize divides by, so the
// sample and that divisor must change together.
constexpr char kCharSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

LMacWindowManager::LMacWindowManager(LCocoaWindowImpl* window, LWindow* pLlibWindow)
    : pNSWindow(window), pWindow(pLlibWindow) {
  updateCharacterSize();
}

// The delegate is cleared only while it is still this manager, so one installed since then stays
// in place.
LMacWindowManager::~LMacWindowManager() {
  if (pNSWindow && pNSWindow->delegate() == this) pNSWindow->setDelegate(nullptr);
}

void LMacWindowManager::closeWindow() {
  // Embedded windows go first, while the views they live in still exist.
  const std::vector<LWindow*> embedded = arrEmbeddedWindows;
  // The loop runs over a copy, so a removeEmbeddedWindow call during Destroy cannot invalidate the
  // iteration.
  for (LWindow* window : embedded) {
    if (window->View()) window->Destroy();
    window->SetHostManager(nullptr);
  }
  arrEmbeddedWindows.clear();
  // Cleared before the platform window is touched: events raised while it leaves full screen and
  // hides then find no LWindow to call.
  pWindow = nullptr;
  pResizableHandler = nullptr;
  if (!pNSWindow) return;
  pNSWindow->detachChildWindows();
  pNSWindow->setDelegate(nullptr);
  if (pNSWindow->isFullScreen()) pNSWindow->showNormal();
  pNSWindow->hide();
  // The window itself goes with its owner (once the event being handled is
  // done); from now on this manager no longer knows it.
  pNSWindow = nullptr;
}

void LMacWindowManager::relayoutControls() {
  if (pResizableHandler) pResizableHandler->Relayout();
}

void LMacWindowManager::addEmbeddedWindow(LWindow* window) {
  // A window is listed once however often it is added, so it gets the metrics and is destroyed
  // once.
  if (std::find(arrEmbeddedWindows.begin(), arrEmbeddedWindows.end(), window) == arrEmbeddedWindows.end())
    arrEmbeddedWindows.push_back(window);
}

void LMacWindowManager::removeEmbeddedWindow(LWindowPlatform* window) {
  // The listed pointer is converted to the base class before comparing, since the two may differ
  // in address for the same object.
  auto it = std::find_if(arrEmbeddedWindows.begin(), arrEmbeddedWindows.end(),
                         [window](LWindow* w) { return static_cast<LWindowPlatform*>(w) == window; });
  if (it != arrEmbeddedWindows.end()) arrEmbeddedWindows.erase(it);
}

void LMacWindowManager::updateCharacterSize() {
  if (!pWindow) return;
  const QFont font = QApplication::font();
  // Qt answers -1 for the point size of a font set in pixels; the pixel size then serves as the
  // value to compare.
  const float size = float(font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize());
  if (size != fSystemFontSizePoints) {
    fSystemFontSizePoints = size;
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(QString::fromLatin1(kCharSample));
    // The average advance in whole points: a sample 450 points wide gives 450 / 62 = 7.26, stored
    // as 7.
    fCharWidthPoints = float(std::round(width / 62.0));
    fCharHeightPoints = float(std::round(metrics.height()));
  }
  // Done on every call, even with the font unchanged, because the screen's scale may have changed.
  // Pixel metrics are not rounded: 7 points at scale 1.5 are 10.5 pixels.
  if (pNSWindow && pNSWindow->screen()) {
    const double scale = LScreenScale(pNSWindow->screen());
    fCharWidthPixels = float(fCharWidthPoints * scale);
    fCharHeightPixels = float(fCharHeightPoints * scale);
  }
  auto copyInto = [&](LWindow* window) {
    window->SetCharMetrics(fCharWidthPixels, fCharHeightPixels, fCharWidthPoints, fCharHeightPoints);
  };
  copyInto(pWindow);
  for (LWindow* embedded : arrEmbeddedWindows) {
    if (embedded) copyInto(embedded);
  }
}

bool LMacWindowManager::isWindowInFullScreen() const {
  return pNSWindow && pNSWindow->isFullScreen();
}

bool LMacWindowManager::IsHandlerWindowValid(LWindow* window) const {
  return window && window->IsCreated() && window->View()->window() == pNSWindow;
}

// A key handler that consumes Escape ends the matter; otherwise the cancel command goes out, and
// only if closing by Escape is switched on.
void LMacWindowManager::cancel(bool bOfferedToKeyHandler) {
  if (!bOfferedToKeyHandler && pNSWindow && pNSWindow->contentView()) {
    if (LKeyHandler* handler = pNSWindow->contentView()->keyHandler()) {
      if (handler->OnKeyDown(LKey{kLKeyEscape, false})) return;
    }
  }
  if (bCloseWindowByEsc && pWindow) pWindow->SendCommand(kLCmdCancel);
}

bool LMacWindowManager::windowShouldClose() {
  if (!pWindow) return true;
  pNSWindow->raise();
  // OnCancel may refuse and the window stays; otherwise the window's Close
  // ends it (a window class decides what closing means, e.g. accepting).
  LWindow* window = pWindow;
  if (!window->OnCancel()) return false;
  window->Close();
  // The window core has ended the window; the platform close is not needed.
  return false;
}

void LMacWindowManager::windowDidBecomeKey() {
  if (!pWindow) return;
  pWindow->HideBubbleTip();
  if (pWindow->IsBuilt() && pWindow->IsCreated()) {
    pWindow->UpdateControls();
    if (pNSWindow) pNSWindow->update();
  }
  // Tested afresh because updating the controls may have closed the window.
  if (pWindow && pWindow->IsCreated()) pWindow->OnActivate();
}

void LMacWindowManager::windowDidResignKey() {
  if (!pWindow) return;
  // The mouse is not held while another window has the keyboard.
  LCocoaMouseCaptureImpl::sharedMouseCapture()->releaseCapture();
  pWindow->HideBubbleTip();
  if (!pWindow->IsCreated()) return;
  if (pNSWindow && !pNSWindow->isMinimized()) {
    pWindow->UpdateControls();
    pNSWindow->update();
  }
  if (pWindow && pWindow->IsCreated()) pWindow->OnDeactivate();
}

void LMacWindowManager::windowWillMiniaturize() {
  if (!pWindow || !pWindow->IsCreated()) return;
  pWindow->HideBubbleTip();
  pWindow->OnMiniaturize();
  if (pResizableHandler && IsHandlerWindowValid(pResizableHandler->pWindow) &&
      pResizableHandler->iMiniaturizeCommand > 0)
    pResizableHandler->pWindow->SendCommand(u32(pResizableHandler->iMiniaturizeCommand));
}

void LMacWindowManager::windowDidDeminiaturize() {
  if (pWindow && pWindow->IsCreated()) pWindow->OnDeminiaturize();
}

// Commands below 1 count as unset, so a handler with iZoomCommand 0 yields -1 while the window is
// not zoomed.
i32 LMacWindowManager::zoomCommand(bool bZoomed) const {
  const LResizable* handler = pResizableHandler;
  if (!handler || !IsHandlerWindowValid(handler->pWindow)) return -1;
  const i32 command = bZoomed ? handler->iUnzoomCommand : handler->iZoomCommand;
  return command >= 1 ? command : -1;
}

void LMacWindowManager::sendZoomCommand(i32 command) {
  if (pResizableHandler && IsHandlerWindowValid(pResizableHandler->pWindow))
    pResizableHandler->pWindow->SendCommand(u32(command));
}

// Compares edges, then sizes. Dragging the top from y 100, height 300 to y 80, height 320 leaves
// the bottom at 400, so the equal widths give 3; dragging the bottom down to 420 instead gives 6.
// The corner tests are reached only when both width and height changed.
i32 LMacWindowManager::ResizeEdgeCode(const QRect& rcOld, const QRect& rcNew) {
  // Edges with a top-left origin; the platform's own origin is the
  // bottom-left corner, which moves with the bottom edge.
  const bool bLeft = rcOld.x() != rcNew.x();
  const bool bRight = rcOld.x() + rcOld.width() != rcNew.x() + rcNew.width();
  const bool bTop = rcOld.y() != rcNew.y();
  const bool bBottom = rcOld.y() + rcOld.height() != rcNew.y() + rcNew.height();
  const bool bOriginMoved = bLeft || bBottom;
  if (rcOld.width() == rcNew.width()) return bOriginMoved ? 6 : 3;
  if (rcOld.height() == rcNew.height()) return bOriginMoved ? 1 : 2;
  if (bLeft && bBottom) return 7;
  if (bRight && bBottom) return 8;
  if (bLeft && bTop) return 4;
  if (bRight && bTop) return 5;
  return 0;
}

void LMacWindowManager::windowDidResize(const QRect& rcPrevious) {
  LResizable* handler = pResizableHandler;
  if (!handler || !pNSWindow) return;
  LWindow* window = handler->pWindow;
  if (!IsHandlerWindowValid(window)) return;
  if (handler->iSizingMessage >= 0 && pNSWindow->screen() && !bApplyingSizedFrame) {
    const QRect frame = pNSWindow->geometry();
    const double scale = LWindow::GetBackingScale(window->View());
    // Left, top, right and bottom in pixels, not a width and height. The receiver gets the array's
    // address and may rewrite it in place.
    i32 rect[4];
    rect[0] = i32(frame.x() * scale);
    rect[1] = i32(frame.y() * scale);
    rect[2] = rect[0] + i32(frame.width() * scale);
    rect[3] = rect[1] + i32(frame.height() * scale);
    (void)LSendInterWinMessage(window->View(), u32(handler->iSizingMessage), u64(ResizeEdgeCode(rcPrevious, frame)),
                               u64(reinterpret_cast<uintptr_t>(rect)));
    // Reads back what the handler left. Rounding undoes the truncation above, so an untouched rect
    // gives the same frame: x 101 at scale 1.5 becomes 151 pixels, and 151 / 1.5 = 100.67 rounds
    // to 101.
    const QRect wanted(int(std::lround(rect[0] / scale)), int(std::lround(rect[1] / scale)),
                       int(std::lround((rect[2] - rect[0]) / scale)), int(std::lround((rect[3] - rect[1]) / scale)));
    if (wanted != frame && pNSWindow) {
      // The frame the handler asked for is not itself a user resize.
      bApplyingSizedFrame = true;
      // Setting the geometry can re-enter this method; the flag keeps that inner call from sending
      // the sizing message again, while it may still relayout.
      pNSWindow->setGeometry(wanted);
      bApplyingSizedFrame = false;
    }
  }
  if (!IsHandlerWindowValid(window)) return;
  i32 w = 0;
  i32 h = 0;
  window->GetClientSize(&w, &h);
  // Layout is redone only when the client size differs from the one the handler last recorded.
  if (w != handler->iLastClientWidth || h != handler->iLastClientHeight) handler->Relayout();
  if (pNSWindow) pNSWindow->update();
}

void LMacWindowManager::windowDidChangeBackingProperties(double fOldScale) {
  if (!pWindow || !pNSWindow) return;
  // Fractional scales count: a move from 1 to 1.5 changes every pixel size.
  if (fOldScale == LScreenScale(pNSWindow->screen())) return;
  // The metrics come first, since the relayout measures with them.
  updateCharacterSize();
  if (pResizableHandler) pResizableHandler->Relayout();
  pNSWindow->update();
}
