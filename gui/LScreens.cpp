/*
 * Answers questions about screens, window bars and window visibility by combining Qt's screen and
 * widget state with the program's own window objects. Display sizes and rectangles start as Qt
 * geometry in points and are scaled by each screen's own factor. LGetDisplayRect relies on
 * LGetDisplaySize for the whole desktop, and LIsViewVisibleToUser on LIsViewWindowVisible. Nothing
 * is cached here.
 */
#include "gui/LScreens.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaPanelImpl.h"
#include "gui/cocoa/LScreenGeometry.h"

namespace {

constexpr i32 kStatusBarId = 800;

// The screens that do not show the same area as an earlier one (mirrors).
QList<QScreen*> UnmirroredScreens() {
  QList<QScreen*> result;
  for (QScreen* screen : QGuiApplication::screens()) {
    const bool bMirror =
        std::any_of(result.begin(), result.end(), [&](QScreen* s) { return s->geometry() == screen->geometry(); });
    if (!bMirror) result.push_back(screen);
  }
  return result;
}

QRect ToPixels(const QRect& rc, double scale) {
  return QRect(LPointsToPixels(rc.x(), scale), LPointsToPixels(rc.y(), scale), LPointsToPixels(rc.width(), scale),
               LPointsToPixels(rc.height(), scale));
}

}  // namespace

void LGetScreenFrame(QRect* out, QWidget* window) {
  *out = QRect();
  if (QScreen* screen = LScreenOfView(window)) *out = screen->geometry();
}

void LGetDisplaySize(i32 index, i32* w, i32* h) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  // The outputs keep their old values on this return, so a caller has to set them first, as
  // LGetDisplayRect does with its zeros.
  if (index < 0 || index > screens.size()) return;
  // Two screens of 1920 x 1080 side by side at scale 1 unite to 3840 x 1080. A lone screen skips
  // this branch and is measured below as screen 0.
  if (index == 0 && screens.size() > 1) {
    QRect all;
    for (QScreen* screen : UnmirroredScreens()) all = all.united(ToPixels(screen->geometry(), LScreenScale(screen)));
    *w = all.width();
    *h = all.height();
    return;
  }
  if (screens.isEmpty()) return;
  QScreen* screen = screens[std::max(index - 1, 0)];
  const QRect frame = ToPixels(screen->geometry(), LScreenScale(screen));
  *w = frame.width();
  *h = frame.height();
}

void LGetDisplayRect(i32 index, i32 rect[4]) {
  rect[0] = rect[1] = rect[2] = rect[3] = 0;
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (index == 0) {
    LGetDisplaySize(0, &rect[2], &rect[3]);
    return;
  }
  if (index < 1 || index > screens.size()) return;
  QScreen* screen = screens[index - 1];
  const QRect frame = ToPixels(screen->geometry(), LScreenScale(screen));
  rect[0] = frame.x();
  rect[1] = frame.y();
  // Right and bottom are exclusive: x 1920 with width 1920 gives 3840, where QRect::right() would
  // give 3839.
  rect[2] = frame.x() + frame.width();
  rect[3] = frame.y() + frame.height();
}

QWidget* LGetViewWindow(QWidget* view) {
  return view ? view->window() : nullptr;
}

i32 LGetTitleBarHeight(QWidget* view) {
  LWindow* window = LWindowFromView(view);
  if (!window) window = LWindow::FromView(view);
  if (!window || !window->IsTopLevel() || !window->PlatformWindow()) return 0;
  const double scale = LWindow::GetBackingScale(view);
  const QRect frame = window->PlatformWindow()->frameGeometry();
  const QRect client = window->PlatformWindow()->geometry();
  // Each height is rounded before subtracting, so the result matches the two pixel heights: at
  // scale 1.5, 630 and 601 points give 945 - 902 = 43, while rounding the difference of 29 points
  // would give 44.
  return i32(scale * frame.height() + 0.5) - i32(scale * client.height() + 0.5);
}

i32 LGetStatusBarHeight(QWidget* view) {
  QWidget* bar = LWindow::FindControlById(view, kStatusBarId);
  if (!bar || bar->isHidden()) return 0;
  return i32(30 * LWindow::GetBackingScale(view));
}

void LBringViewWindowToFront(QWidget* view) {
  QWidget* window = LGetViewWindow(view);
  if (!window) return;
  if (auto* panel = dynamic_cast<LCocoaPanelImpl*>(window); panel && panel->isTopMost()) {
    // Changing a window flag makes Qt hide the widget, so the show() below has to come after this.
    panel->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    panel->setIsTopMost(false);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

bool LIsViewWindowVisible(QWidget* view) {
  LWindow* window = LWindowFromView(view);
  return window && window->IsVisible();
}

bool LIsViewVisibleToUser(QWidget* view) {
  if (LWindow* window = LWindowFromView(view);
      window && window->PlatformWindow() && window->PlatformWindow()->isMinimized())
    return false;
  return LIsViewWindowVisible(view);
}

void LCopySubviewToolTips(QWidget* view) {
  if (!view) return;
  // The search is recursive, so nested views are covered too.
  for (QWidget* sub : view->findChildren<QWidget*>()) {
    const QString tip = sub->toolTip();
    if (tip.isEmpty()) continue;
    sub->setToolTip(QString());
    sub->setToolTip(tip);
  }
}
