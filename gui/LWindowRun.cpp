// The life of a top-level window: creation, the show sequence, modeless and
// modal runs, ending and destruction.
#include "gui/LWindow.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "foundation/LWaitForCondition.h"
#include "gui/LAppModal.h"
#include "gui/LWindowInternal.h"
#include "gui/cocoa/LCocoaMouseCaptureImpl.h"
#include "gui/cocoa/LCocoaPanelImpl.h"
#include "gui/cocoa/LCocoaWindowContentView.h"
#include "gui/cocoa/LMacWindowManager.h"
#include "gui/cocoa/LScreenGeometry.h"
#include "gui/cocoa/LWindowViewMethods.h"

void LWindow::Create(i32 width, i32 height, u64 styleMask, bool bPanel, QWidget* ownerView) {
  // A window made again while still up would leave its first platform
  // window bound to this object.
  if (View()) Destroy();
  if (width == 0) width = 1;
  if (height == 0) height = 1;
  QScreen* screen = nullptr;
  if (ownerView && ownerView->window()) screen = ownerView->window()->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  double scale = screen ? screen->devicePixelRatio() : 1.0;
  if (scale <= 0) scale = 1.0;

  QRectF rcContent(0, 0, width / scale, height / scale);
  if (screen) {
    const QRectF visible = screen->availableGeometry();
    rcContent.moveTopLeft(QPointF(visible.x() + visible.width() / 2 - rcContent.width() / 2,
                                  visible.y() + visible.height() / 2 - rcContent.height() / 2));
  }

  bFloating = bPanel;
  LPlatformWindowPtr window(bPanel ? new LCocoaPanelImpl(styleMask) : new LCocoaWindowImpl(styleMask));
  if (screen) window->setScreen(screen);
  window->setGeometry(LBackingAlignedRect(rcContent, scale));
  window->setEnabledFlag(true);

  auto* content = new LCocoaWindowContentView(nullptr, this);
  content->setIsParentEmbeddedWindow(false);
  window->setContentView(content);
  auto manager = std::make_unique<LMacWindowManager>(window.get(), this);
  AttachTopLevel(std::move(window), content, std::move(manager));

  content->pBoundWindow = this;
  content->routingView = ownerView;
  {
    std::lock_guard<std::mutex> guard(pPostTarget->lock);
    pPostTarget->pView = content;
  }
}

void LWindow::ShowCreated(i32 mode, bool bShow) {
  ResetPositioned();
  OnCreate();
  // OnCreate may end the window (a dialog that finds nothing to do).
  if (!IsCreated()) return;
  LKeepRestoredHeight(this);
  PostCommand(kLCmdWindowReady);
  if (Positioned() == 0) {
    if (mode == kLPlaceOnScreen) CenterOnScreen();
    if (mode == kLPlaceOnOwner) CenterOnOwner();
  }
  UpdateControls();
  if (!IsCreated()) return;
  SetBuilt(true);
  if (Manager()) Manager()->relayoutControls();
  if (!IsVisible()) Show(bShow);
  if (PlatformWindow() && bShow && !PlatformWindow()->focusWidget()) PlatformWindow()->selectNextKeyView();
}

bool LWindow::ShowModeless(LWindow* owner, i32 mode, bool bShow) {
  if (!View()) return false;
  SetOwner(owner);
  auto* panel = dynamic_cast<LCocoaPanelImpl*>(PlatformWindow());
  if (panel && bFloating) panel->setFloatingPanel(true);
  // Over a modal window the new window must be its child before it shows,
  // or the modal window would keep input away from it.
  LCocoaWindowImpl* ownerWindow = owner ? owner->PlatformWindow() : nullptr;
  if (ownerWindow && ownerWindow->isModalPanelLevel() && PlatformWindow()) {
    if (panel) panel->setWorksWhenModal(true);
    PlatformWindow()->setParentWindow(ownerWindow);
  }
  ShowCreated(mode, bShow);
  if (Manager()) Manager()->setCloseWindowByEsc(true);
  return View() && !IsClosing();
}

bool LWindow::RunModal(LWindow* owner, i32 mode) {
  if (!View() || !PlatformWindow()) return false;
  SetOwner(owner);
  PlatformWindow()->setModalPanelLevel(true);
  if (owner && owner->PlatformWindow()) {
    if (!owner->IsActive() || !owner->IsVisible()) owner->Show(true);
    PlatformWindow()->setParentWindow(owner->PlatformWindow());
  }
  ShowCreated(mode, /*bShow=*/true);
  if (Manager()) Manager()->setCloseWindowByEsc(true);

  u32 code = kLCmdCancel;
  if (IsCreated()) {
    bRunningModal = true;
    LBeginAppModal();
    QEventLoop loop;
    pModalLoop = &loop;
    code = u32(loop.exec(QEventLoop::DialogExec));
    pModalLoop = nullptr;
    LEndAppModal();
  }
  if (owner && PlatformWindow()) PlatformWindow()->removeFromParentWindow();
  Destroy();
  return code == kLCmdOK;
}

void LWindow::EndDialog(u32 code) {
  SetClosing(true);
  LWindow* modal = this;
  if (!IsTopLevel()) {
    if (LWindow* top = GetTopLevelWindow()) modal = top;
  }
  if (modal->bRunningModal && modal->pModalLoop) {
    modal->bRunningModal = false;
    bRunningModal = false;
    // Loops nest, so a window ended while a later one still runs leaves its
    // loop only when that one is done; it disappears now all the same.
    if (modal->PlatformWindow()) modal->PlatformWindow()->hide();
    modal->pModalLoop->exit(int(code));
    return;
  }
  Destroy();
}

void LWindow::Destroy() {
  SetBuilt(false);
  LWindow* owner = nullptr;
  if (View()) {
    ClearFirstResponder();
    OnDestroy();
    LNotifyWindowDestroyObservers(View());
    owner = GetOwner();
  }
  // A capture held for a view of this window ends with it.
  if (QWidget* captured = LCocoaMouseCaptureImpl::sharedMouseCapture()->captureView();
      captured && View() && (captured == View() || View()->isAncestorOf(captured)))
    LCocoaMouseCaptureImpl::sharedMouseCapture()->releaseCapture();
  ReleaseBubbleTip();
  DeleteChildren();
  if (auto* view = dynamic_cast<LCocoaViewBase*>(View())) view->pBoundWindow = nullptr;
  SetOwner(nullptr);
  {
    std::lock_guard<std::mutex> guard(pPostTarget->lock);
    pPostTarget->pView = nullptr;
  }
  // A window destroyed inside its own modal run leaves that loop as well.
  if (bRunningModal && pModalLoop) {
    bRunningModal = false;
    pModalLoop->exit(int(kLCmdCancel));
  }
  ReleasePlatform();
  SetClosing(false);
  if (owner && owner->IsCreated() && owner->PlatformWindow()) owner->PlatformWindow()->setEnabledFlag(true);
}

bool LWindow::WaitForClose(u32 timeoutMs) {
  struct Ended : LWaitCondition {
    LWindow* pWindow;
    explicit Ended(LWindow* w) : pWindow(w) {}
    bool IsMet() override { return !pWindow->IsCreated(); }
  } ended(this);
  (void)LWaitForCondition(&ended, /*bWithTimeout=*/true, timeoutMs);
  return IsCreated();
}
