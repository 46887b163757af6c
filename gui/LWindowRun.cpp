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
#include "gui/cocoa/LCocoaPanelImpl.h"
#include "gui/cocoa/LCocoaWindowContentView.h"
#include "gui/cocoa/LMacWindowManager.h"
#include "gui/cocoa/LScreenGeometry.h"
#include "gui/cocoa/LWindowViewMethods.h"

void LWindow::Create(i32 width, i32 height, u64 styleMask, bool bPanel, QWidget* ownerView) {
  // A window made again while still up would leave its first platform
  // window bound to this object.
  if (pView) Destroy();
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
  pNSWindow = bPanel ? new LCocoaPanelImpl(styleMask) : new LCocoaWindowImpl(styleMask);
  if (screen) pNSWindow->setScreen(screen);
  pNSWindow->setGeometry(LBackingAlignedRect(rcContent, scale));
  pNSWindow->setEnabledFlag(true);

  auto* content = new LCocoaWindowContentView(nullptr, this);
  content->setIsParentEmbeddedWindow(false);
  pNSWindow->setContentView(content);
  pView = content;
  pManager = new LMacWindowManager(pNSWindow, this);
  pNSWindow->setDelegate(pManager);

  content->pBoundWindow = this;
  bTopLevel = true;
  content->routingView = ownerView;
  {
    std::lock_guard<std::mutex> guard(pPostTarget->lock);
    pPostTarget->pView = content;
  }
}

void LWindow::ShowCreated(i32 mode, bool bShow) {
  iPositioned = 0;
  OnCreate();
  // OnCreate may end the window (a dialog that finds nothing to do).
  if (!IsCreated()) return;
  PostCommand(kLCmdWindowReady);
  if (iPositioned == 0) {
    if (mode == kLPlaceOnScreen) CenterOnScreen();
    if (mode == kLPlaceOnOwner) CenterOnOwner();
  }
  UpdateControls();
  if (!IsCreated()) return;
  bCreated = true;
  if (pManager) pManager->relayoutControls();
  if (!IsVisible()) Show(bShow);
  if (pNSWindow && bShow && !pNSWindow->focusWidget()) pNSWindow->selectNextKeyView();
}

bool LWindow::ShowModeless(LWindow* owner, i32 mode, bool bShow) {
  if (!pView) return false;
  SetOwner(owner);
  auto* panel = dynamic_cast<LCocoaPanelImpl*>(pNSWindow);
  if (panel && bFloating) panel->setFloatingPanel(true);
  // Over a modal window the new window must be its child before it shows,
  // or the modal window would keep input away from it.
  if (owner && owner->pNSWindow && owner->pNSWindow->isModalPanelLevel() && pNSWindow) {
    if (panel) panel->setWorksWhenModal(true);
    pNSWindow->setParentWindow(owner->pNSWindow);
  }
  ShowCreated(mode, bShow);
  if (pManager) pManager->setCloseWindowByEsc(true);
  return pView && !bClosing;
}

bool LWindow::RunModal(LWindow* owner, i32 mode) {
  if (!pView || !pNSWindow) return false;
  SetOwner(owner);
  pNSWindow->setModalPanelLevel(true);
  if (owner && owner->pNSWindow) {
    if (!owner->IsActive() || !owner->IsVisible()) owner->Show(true);
    pNSWindow->setParentWindow(owner->pNSWindow);
  }
  ShowCreated(mode, /*bShow=*/true);
  if (pManager) pManager->setCloseWindowByEsc(true);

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
  if (owner && pNSWindow) pNSWindow->removeFromParentWindow();
  Destroy();
  return code == kLCmdOK;
}

void LWindow::EndDialog(u32 code) {
  bClosing = true;
  LWindow* modal = this;
  if (!bTopLevel) {
    if (LWindow* top = GetTopLevelWindow()) modal = top;
  }
  if (modal->bRunningModal && modal->pModalLoop) {
    auto* loop = static_cast<QEventLoop*>(modal->pModalLoop);
    modal->bRunningModal = false;
    bRunningModal = false;
    // Loops nest, so a window ended while a later one still runs leaves its
    // loop only when that one is done; it disappears now all the same.
    if (modal->pNSWindow) modal->pNSWindow->hide();
    loop->exit(int(code));
    return;
  }
  Destroy();
}

void LWindow::Destroy() {
  bCreated = false;
  LWindow* owner = nullptr;
  if (pView) {
    ClearFirstResponder();
    OnDestroy();
    LNotifyWindowDestroyObservers(pView);
    owner = GetOwner();
  }
  DeleteChildren();
  if (auto* view = dynamic_cast<LCocoaViewBase*>(pView)) view->pBoundWindow = nullptr;
  SetOwner(nullptr);
  {
    std::lock_guard<std::mutex> guard(pPostTarget->lock);
    pPostTarget->pView = nullptr;
  }
  // A window destroyed inside its own modal run leaves that loop as well.
  if (bRunningModal && pModalLoop) {
    bRunningModal = false;
    static_cast<QEventLoop*>(pModalLoop)->exit(int(kLCmdCancel));
  }
  if (pManager) {
    pManager->closeWindow();
    delete pManager;
  }
  pView = nullptr;
  pManager = nullptr;
  pNSWindow = nullptr;
  bClosing = false;
  if (owner && owner->IsCreated() && owner->pNSWindow) owner->pNSWindow->setEnabledFlag(true);
}

void LWindow::Show(bool bShow) {
  if (!pView) return;
  if (!bTopLevel || !pNSWindow) {
    pView->setVisible(bShow);
    if (bShow) RelayoutSubviews(pView);
    return;
  }
  if (!bShow) {
    if (pNSWindow->isFullScreen()) pNSWindow->showNormal();
    pNSWindow->hide();
    return;
  }
  pNSWindow->show();
  pNSWindow->raise();
  if (pNSWindow->canBecomeKeyWindow()) pNSWindow->activateWindow();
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
