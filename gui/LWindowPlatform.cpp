// The platform objects of a window: attaching and releasing them, and what
// every part of the window asks of them.
#include "gui/LWindowPlatform.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LMacWindowManager.h"
#include "gui/cocoa/LWindowViewMethods.h"

// Runs in place of a plain delete when the unique_ptr lets go; deleteLater leaves the object alive
// until control is back in the event loop.
void LDeferredWindowDelete::operator()(LCocoaWindowImpl* window) const {
  if (window) window->deleteLater();
}

LWindowPlatform::LWindowPlatform() = default;

LWindowPlatform::~LWindowPlatform() {
  // After an earlier release every pointer is null, so this second call does nothing.
  ReleasePlatform();
}

void LWindowPlatform::AttachTopLevel(LPlatformWindowPtr window, QWidget* content,
                                     std::unique_ptr<LMacWindowManager> manager) {
  // The old objects go through ReleasePlatform and not just through the assignments below, because
  // it closes the old manager before its window goes. The new window must not be null: it is used
  // right away to set the delegate.
  ReleasePlatform();
  pNSWindow = std::move(window);
  pManager = std::move(manager);
  pNSWindow->setDelegate(pManager.get());
  pView = content;
  bTopLevel = true;
}

void LWindowPlatform::AttachHostedView(QWidget* view, QWidget* outer) {
  // Releasing also sets bTopLevel to false, which is what marks the window as hosted from here on.
  ReleasePlatform();
  pView = view;
  pHostedOuter = outer ? outer : view;
}

void LWindowPlatform::ReleasePlatform() {
  // The manager lets go of the window before the window goes, so no event
  // of the closing window reaches this object any more.
  if (pManager) pManager->closeWindow();
  pManager.reset();
  // The deleter only schedules the deletion, and the content view belongs to the window, so pView
  // is merely cleared below.
  pNSWindow.reset();
  if (pHostManager) pHostManager->removeEmbeddedWindow(this);
  pHostManager = nullptr;
  // A hosted window's views live in its parent's view: they go now (once
  // the event being handled is done), not with the parent.
  if (pHostedOuter) {
    // Hiding takes effect at once, while the deletion waits for the event loop. If the parent has
    // already deleted the view, the QPointer is null and this block is skipped.
    pHostedOuter->hide();
    pHostedOuter->deleteLater();
  }
  pHostedOuter = nullptr;
  pView = nullptr;
  // bClosing and bBuilt are left alone here; LWindow::Destroy resets them itself.
  bTopLevel = false;
}

void LWindowPlatform::ClearFirstResponder() {
  if (pView) LWindowSpecific::EndEditing(pView->window());
}

bool LWindowPlatform::IsCreated() const {
  return pView && LWindowSpecific::IsInHierarchy(pView) && !bClosing;
}

bool LWindowPlatform::IsVisible() const {
  if (!pView) return false;
  if (bTopLevel && pNSWindow) return pNSWindow->isVisible();
  return LWindowSpecific::IsInHierarchy(pView) && pView->isVisible();
}

bool LWindowPlatform::IsActive() const {
  if (!pView) return false;
  // A hosted window has no platform window to ask, so its enabled state stands for being active.
  if (!bTopLevel || !pNSWindow) return pView->isEnabled();
  if (!pNSWindow->enabled()) return false;
  if (QGuiApplication::applicationState() == Qt::ApplicationActive) return pNSWindow->isActiveWindow();
  // While the application is in the background no window has the focus, so a window counts as
  // active unless it has child windows.
  return !pNSWindow->hasChildWindows();
}

void LWindowPlatform::Redraw() {
  if (pHostedOuter && pHostedOuter != pView) pHostedOuter->update();
  if (pView) pView->update();
}

void LWindowPlatform::Show(bool bShow) {
  if (!pView) return;
  if (!bTopLevel || !pNSWindow) {
    if (pHostedOuter && pHostedOuter != pView) pHostedOuter->setVisible(bShow);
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

// Schedules a repaint of the view and its direct child widgets; positions and sizes stay as they
// are.
void LWindowPlatform::RelayoutSubviews(QWidget* view) {
  if (!view) return;
  view->update();
  for (QObject* child : view->children()) {
    if (auto* sub = qobject_cast<QWidget*>(child)) sub->update();
  }
}

QWidget* LWindowPlatform::FindControlById(QWidget* parent, i32 id) {
  if (!parent) return nullptr;
  for (QObject* child : parent->children()) {
    auto* view = qobject_cast<QWidget*>(child);
    if (!view) continue;
    // A container's own tag is compared before its insides are searched, and the first match in
    // child order wins when an id occurs twice.
    if (LGetViewTag(view) == id) return view;
    if (!LIsSearchedById(view)) continue;
    for (QObject* inner : view->children()) {
      auto* innerView = qobject_cast<QWidget*>(inner);
      if (innerView && LGetViewTag(innerView) == id) return innerView;
    }
  }
  return nullptr;
}
