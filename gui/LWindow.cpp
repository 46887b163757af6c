/*
 * Routes a window's commands and keeps the links between LWindow objects and their views. BindView
 * stores the window in its view, and LWindowFromView reads it back for the lookups of hosts,
 * owners and top-level windows. OnCommand is the default handler, turning OK, Cancel, Help and
 * ready commands into overridable calls. The help opener and the destroy observers are
 * process-wide, while each window shares a locked post target that can outlive it.
 */
#include "gui/LWindow.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/LGuiHooksInstalled.h"
#include "gui/LResizable.h"
#include "gui/LWindowInternal.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LMacWindowManager.h"
#include "gui/cocoa/LWindowViewMethods.h"

namespace {

LHelpTopicOpener gfnHelpTopicOpener = nullptr;

struct DestroyObserver {
  LWindowDestroyObserver fn;
  void* pContext;
};
// A function-local static is built on first use, so observers can be added even during static
// initialisation.
std::vector<DestroyObserver>& DestroyObservers() {
  static std::vector<DestroyObserver> list;
  return list;
}

}  // namespace

void LSetHelpTopicOpener(LHelpTopicOpener fnOpen) {
  gfnHelpTopicOpener = fnOpen;
}

bool LIsHelpTopicOpenerSet() {
  return gfnHelpTopicOpener != nullptr;
}

// Duplicates are kept: a pair added twice is told twice, and a single remove drops both.
void LAddWindowDestroyObserver(LWindowDestroyObserver fnObserver, void* pContext) {
  DestroyObservers().push_back({fnObserver, pContext});
}

void LRemoveWindowDestroyObserver(LWindowDestroyObserver fnObserver, void* pContext) {
  auto& list = DestroyObservers();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const DestroyObserver& o) { return o.fn == fnObserver && o.pContext == pContext; }),
             list.end());
}

void LNotifyWindowDestroyObservers(QWidget* view) {
  // A copy, so an observer may remove itself while being told.
  const std::vector<DestroyObserver> observers = DestroyObservers();
  // An observer removed by an earlier one in this round is still told; one added now waits for the
  // next round.
  for (const DestroyObserver& o : observers) o.fn(view, o.pContext);
}

LWindow::LWindow() : pPostTarget(std::make_shared<LWindowPostTarget>()) {
  pPostTarget->pWindow = this;
}

LWindow::~LWindow() {
  // An object deleted while its window is up would leave the platform
  // window calling into freed memory: take the window down first.
  if (View()) Destroy();
  {
    // Holders of the shared target then read null instead of a dangling pointer. The lock is
    // released before the children are deleted.
    std::lock_guard<std::mutex> guard(pPostTarget->lock);
    pPostTarget->pWindow = nullptr;
    pPostTarget->pView = nullptr;
  }
  DeleteChildren();
}

void LWindow::DeleteChildren() {
  while (LWindowDeleteChildSafeListItemBase* item = listChildren.PopFront()) delete item;
}

void LWindow::BindView(QWidget* view) {
  if (auto* base = dynamic_cast<LCocoaViewBase*>(view)) base->pBoundWindow = this;
  std::lock_guard<std::mutex> guard(pPostTarget->lock);
  pPostTarget->pView = view;
}

void LWindow::SetScrollHost(LScrollView* host, bool bHorizontally, bool bVertically) {
  pScrollHost = host;
  bScrollsHorizontally = bHorizontally;
  bScrollsVertically = bVertically;
}

void LWindow::OnCommand(u32 command, u32 extraDetail) {
  if (command == kLCmdToggleToolbar) {
    // Flips the sign and keeps the size: 40 becomes -40, and the next toggle restores 40.
    if (LCocoaWindowImpl* window = PlatformWindow()) window->setToolbarBandHeight(-window->toolbarBandHeight());
  } else if (command == kLCmdHelp) {
    OnHelp();
    // Help skips the UpdateControls below, which the other commands reach while the window is
    // visible.
    return;
  } else if (command == kLCmdCancel) {
    if (OnCancel()) EndDialog(kLCmdCancel);
  } else if (command == kLCmdOK) {
    // Runs before OnOK can refuse, so when OnOK answers false the window stays up with its first
    // responder already cleared.
    ClearFirstResponder();
    if (OnOK()) EndDialog(kLCmdOK);
  } else if (command == kLCmdWindowReady) {
    OnReady();
  }
  if (IsVisible()) UpdateControls();
}

void LWindow::OnHelp() {
  LOpenHelpTopic(View(), "index");
}

void LOpenHelpTopic(QWidget* view, const char* topic) {
  if (gfnHelpTopicOpener) gfnHelpTopicOpener(view, topic);
}

LWindow* LWindow::GetTopLevelWindow() const {
  if (!View()) return nullptr;
  auto* window = dynamic_cast<LCocoaWindowImpl*>(View()->window());
  if (!window) return nullptr;
  return LWindowFromView(window->contentView());
}

// The owner is stored in the view, so a call before the view exists has no effect. The owner's
// view is read now and not followed later; a null owner clears both links.
void LWindow::SetOwner(LWindow* owner) {
  auto* view = dynamic_cast<LCocoaViewBase*>(View());
  if (!view) return;
  view->pOwnerWindow = owner;
  view->routingView = owner ? owner->View() : nullptr;
}

LWindow* LWindow::GetOwner() const {
  auto* view = dynamic_cast<LCocoaViewBase*>(View());
  return view ? view->pOwnerWindow : nullptr;
}

void LWindow::SetResizableHandler(LResizable* handler) {
  if (LMacWindowManager* manager = Manager()) manager->setResizableHandler(handler);
}

void LWindow::RestoreResizablePlacement(LResizable* resizable, const char* placementName, i32 width, i32 height,
                                        i32 minWidth, i32 minHeight) {
  // Rounds to the nearest pixel, halves up: 33 characters of 7.5 pixels make 247.5, so 248.
  auto pixels = [](i32 chars, float cell) { return i32(std::floor(float(chars) * cell + 0.5f)); };
  const i32 minW = pixels(minWidth, CharWidth());
  const i32 minH = pixels(minHeight, CharHeight());
  // When the view is not bound to this window, the handler and minimum size are left alone, but
  // the placement is still restored.
  if (LWindowFromView(View()) == this) {
    resizable->pWindow = this;
    SetResizableHandler(resizable);
    SetMinSize(minW, minH);
  }
  RestorePlacement(placementName, pixels(width, CharWidth()), pixels(height, CharHeight()), minW, minH,
                   /*bDefaultMaximized=*/false);
}

void LWindow::SendCommand(u32 command) {
  if (!View() || LWindowFromView(View()) != this) return;
  LWindowSpecific::SendCommandExtraDetail(i32(command), 0, this);
}

void LWindow::PostCommand(u32 command) {
  // Reads only the post target, which the main thread changes under its lock.
  LWindowSpecific::PostCommandExtraDetail(i32(command), 0, this);
}

void LWindow::PostCommandToHost(u32 command) {
  QWidget* routing = FindCommandRoutingView(View());
  LWindow* host = LWindowFromView(routing);
  // The routing view may have no bound window, as canRouteCommands alone qualifies an ancestor;
  // the command is then dropped.
  if (host) host->PostCommand(command);
}

// The view's own routingView wins, so a window with an owner routes there. Otherwise the nearest
// ancestor that has a bound window or can route is taken; an ancestor's routingView is not
// followed.
QWidget* LWindow::FindCommandRoutingView(QWidget* view) {
  if (!view) return nullptr;
  if (auto* base = dynamic_cast<LCocoaViewBase*>(view); base && base->routingView) return base->routingView;
  for (QWidget* up = view->parentWidget(); up; up = up->parentWidget()) {
    if (LWindowFromView(up)) return up;
    if (auto* base = dynamic_cast<LCocoaViewBase*>(up); base && base->canRouteCommands()) return up;
  }
  return nullptr;
}

// The search starts at the parent, so a window's own content view yields the window around it, or
// null.
LWindow* LWindow::FromView(QWidget* view) {
  if (!view) return nullptr;
  for (QWidget* up = view->parentWidget(); up; up = up->parentWidget()) {
    if (LWindow* window = LWindowFromView(up)) return window;
  }
  return nullptr;
}

LWindow* LWindowFromView(QWidget* view) {
  auto* base = dynamic_cast<LCocoaViewBase*>(view);
  return base ? base->pBoundWindow : nullptr;
}
