/*
 * Hosts a dialog as a view inside another window's view, without a platform window of its own.
 * Open fixes the order: Attach makes and binds the content view, OnCreate fills it, SetBuilt marks
 * it built, and SetRect places it and calls the layout hook. Derived code runs in between and may
 * end the window, so the steps test View() or IsCreated() again before going on. With either
 * scroller the widget placed in the parent is a scroll container, and placing and enabling go
 * through it instead of the content view.
 */
#include "gui/LEmbeddedWindow.h"

#include <QScrollBar>

#include "gui/cocoa/LCocoaWindowContentView.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"
#include "gui/cocoa/LMacWindowManager.h"

LEmbeddedWindow::LEmbeddedWindow(bool bH, bool bV, bool bExtraFlag) : bHScroll(bH), bVScroll(bV), bExtra(bExtraFlag) {
  SetScrollHost(&scrollView, bH, bV);
}

LEmbeddedWindow::~LEmbeddedWindow() {
  // Down while the derived parts still exist, so OnDestroy runs whole.
  if (View()) Destroy();
}

void LEmbeddedWindow::OnHelp() {
  PostCommandToHost(kLCmdHelp);
}

void LEmbeddedWindow::Enable(bool bEnable) {
  QWidget* view = View();
  // The container is the outer widget, so enabling it covers the scrollers as well as the content.
  if (Scrolls() && scrollView.Container()) view = scrollView.Container();
  EnableView(view, bEnable);
}

QWidget* LEmbeddedWindow::CreateContentView(LEmbeddedWindow* window, LWindow* parent, bool bH, bool bV) {
  if (!parent || !parent->View()) return nullptr;
  auto* content = new LCocoaWindowContentView(nullptr, window);
  content->setIsParentEmbeddedWindow(true);
  if (!bH && !bV) {
    content->setParent(parent->View());
    content->setGeometry(0, 0, 0, 0);
    return content;
  }
  auto* container = new LCustomCocoaScrollView(parent->View(), QRect(), -1);
  container->setHasScrollers(bH, bV);
  container->setSubView(content);
  content->resize(container->maximumViewportSize());
  return content;
}

void LEmbeddedWindow::Attach(LWindow* parent) {
  // Nothing here clears pParent, so a window attached once refuses every later Attach, silently.
  if (pParent || View() || !parent || !parent->View()) return;
  QWidget* content = CreateContentView(this, parent, bHScroll, bVScroll);
  if (!content) return;
  QWidget* outer = content;
  if (Scrolls()) {
    // A Qt scroll area keeps its viewport between itself and its document, so the container is
    // searched for upwards instead of being taken as the direct parent.
    QWidget* up = content->parentWidget();
    while (up && !dynamic_cast<LCustomCocoaScrollView*>(up)) up = up->parentWidget();
    auto* container = dynamic_cast<LCustomCocoaScrollView*>(up);
    if (!container) {
      delete content;
      return;
    }
    outer = container;
    scrollView.AttachExisting(parent, container, content);
  }
  // A page over a painted or see-through parent lets that show through.
  auto* parentView = dynamic_cast<LCocoaWindowContentView*>(parent->View());
  const bool bParentSeeThrough = !parent->IsTopLevel() && parent->ScrollHost() && parentView && !parentView->isOpaque();
  const bool bParentPainted = parentView && parentView->backgroundPainter();
  // A painted parent is enough to make the page see-through, even a top-level one; the other case
  // needs a parent that is not top-level, has a scroll host and has a content view that is not
  // opaque.
  bOpaque = !(bParentSeeThrough || bParentPainted);
  static_cast<LCocoaWindowContentView*>(content)->setOpaque(bOpaque);

  AttachHostedView(content, outer);
  BindView(content);
  SetOwner(parent);
  pParent = parent;
  outer->show();
  // The metrics come from the platform window the page lives in, which keeps
  // them current from now on.
  auto* platformWindow = dynamic_cast<LCocoaWindowImpl*>(parent->View()->window());
  if (LMacWindowManager* manager = platformWindow ? platformWindow->delegate() : nullptr) {
    SetHostManager(manager);
    manager->addEmbeddedWindow(this);
    SetCharMetrics(manager->charWidthPixels(), manager->charHeightPixels(), manager->charWidthPoints(),
                   manager->charHeightPoints());
  }
  PostCommand(kLCmdWindowReady);
}

bool LEmbeddedWindow::Open(LWindow* parent, i32 x, i32 y, i32 w, i32 h) {
  Attach(parent);
  // Attach reports no failure, so a missing view is the sign that it did nothing.
  if (!View()) return false;
  OnCreate();
  if (!IsCreated()) return false;
  SetBuilt(true);
  SetRect(x, y, w, h);
  UpdateControls();
  return IsCreated();
}

void LEmbeddedWindow::ShownScrollers(i32* vertical, i32* horizontal) const {
  *vertical = *horizontal = 0;
  const LCustomCocoaScrollView* container = scrollView.Container();
  if (!container) return;
  const i32 width = i32(LScrollView::ScrollerWidthPoints(container) * GetScale());
  // A bar takes room only when its scroller is allowed and its range is not empty; with maximum
  // equal to minimum there is nothing to scroll.
  auto shown = [](const QScrollBar* bar, bool bAllowed) { return bAllowed && bar->maximum() > bar->minimum(); };
  if (shown(container->verticalScrollBar(), container->hasVerticalScroller())) *vertical = width;
  if (shown(container->horizontalScrollBar(), container->hasHorizontalScroller())) *horizontal = width;
}

void LEmbeddedWindow::SetRect(i32 x, i32 y, i32 w, i32 h) {
  if (!pParent || !View()) return;
  if (!Scrolls()) {
    pParent->SetViewFrame(View(), x, y, w, h);
    if (IsCreated()) OnLayout(0, 0, w, h);
    return;
  }
  // The first layout leaves room for the scrollers showing until now; when
  // the new size makes one appear or go, the page is laid out again.
  i32 vertical = 0;
  i32 horizontal = 0;
  ShownScrollers(&vertical, &horizontal);
  scrollView.SetRect(x, y, w, h);
  if (!IsCreated()) return;
  OnLayout(0, 0, w - vertical, h - horizontal);
  if (!IsCreated()) return;
  i32 verticalNow = 0;
  i32 horizontalNow = 0;
  ShownScrollers(&verticalNow, &horizontalNow);
  // With w 400 and a scroller 30 pixels wide that appears only now, the first layout got 400 and
  // this one gets 370. It runs once more at most, so a scroller that keeps coming and going cannot
  // loop.
  if (verticalNow != vertical || horizontalNow != horizontal) OnLayout(0, 0, w - verticalNow, h - horizontalNow);
  RelayoutSubviews(View());
}
