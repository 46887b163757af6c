// Window sizes, positions and conversions in device pixels.
#include "gui/LWindow.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "gui/LResizable.h"
#include "gui/LScreens.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LScreenGeometry.h"
#include "gui/cocoa/LWindowViewMethods.h"

double LWindow::GetBackingScale(QWidget* view) {
  return LScreenScale(LScreenOfView(view));
}

double LWindow::GetScale() const {
  return GetBackingScale(pView);
}

i32 LWindow::GetToolbarHeight(QWidget* view) {
  if (!view) return 0;
  auto* window = dynamic_cast<LCocoaWindowImpl*>(view->window());
  if (!window || window->contentView() != view || window->toolbarBandHeight() <= 0) return 0;
  const float h1 = float(window->height());
  const float h2 = float(view->height());
  return i32(std::floor(GetBackingScale(view) * double(h1 - h2)));
}

void LWindow::GetClientSize(i32* w, i32* h) const {
  *w = *h = 0;
  if (!pView) return;
  const double scale = GetScale();
  *w = LPointsToPixels(pView->width(), scale);
  *h = LPointsToPixels(pView->height(), scale);
  if (bTopLevel) *h += GetToolbarHeight(pView);
}

void LWindow::GetFrameSize(i32* w, i32* h) const {
  *w = *h = 0;
  if (!pView) return;
  const double scale = GetScale();
  if (!bTopLevel || !pNSWindow) {
    *w = i32(pView->width() * scale);
    *h = i32(pView->height() * scale);
    return;
  }
  const QRect frame = pNSWindow->frameGeometry();
  *w = LPointsToPixels(frame.width(), scale);
  *h = LPointsToPixels(frame.height(), scale);
}

void LWindow::GetPosition(i32* x, i32* y) const {
  *x = *y = 0;
  if (!pView) return;
  if (!bTopLevel || !pNSWindow) {
    GetHostedWindowPosition(pView, x, y);
    return;
  }
  const double scale = GetScale();
  const QPoint topLeft = pNSWindow->frameGeometry().topLeft();
  *x = LPointsToPixels(topLeft.x(), scale);
  *y = LPointsToPixels(topLeft.y(), scale);
}

void LWindow::GetSize(i32* w, i32* h) const {
  *w = *h = 0;
  if (!pView) return;
  const double scale = GetScale();
  *w = LPointsToPixels(pView->width(), scale);
  *h = LPointsToPixels(pView->height(), scale) - LGetStatusBarHeight(pView);
}

void LWindow::GetMinSize(i32* w, i32* h) const {
  *w = *h = 0;
  if (!pNSWindow) return;
  const double scale = GetScale();
  *w = LPointsToPixels(pNSWindow->minimumWidth(), scale);
  *h = LPointsToPixels(pNSWindow->minimumHeight(), scale);
}

void LWindow::SetMinSize(i32 w, i32 h) {
  if (!pNSWindow) return;
  const double scale = GetScale();
  pNSWindow->setMinimumSize(int(std::lround(w / scale)), int(std::lround(h / scale)));
}

bool LWindow::GetItemRect(i32 id, i32* x, i32* y, i32* w, i32* h) const {
  *x = *y = *w = *h = 0;
  if (!pView) return false;
  QWidget* control = FindControlById(pView, id);
  if (!control) return false;
  const double scale = GetScale();
  const QPoint topLeft = control->mapTo(pView, QPoint(0, 0));
  *x = LPointsToPixels(topLeft.x(), scale);
  *y = LPointsToPixels(topLeft.y(), scale) + (bTopLevel ? GetToolbarHeight(pView) : 0);
  *w = i32(control->width() * scale);
  *h = i32(control->height() * scale);
  return true;
}

void LWindow::SetViewFrame(QWidget* control, i32 x, i32 y, i32 w, i32 h) {
  if (!pView || !control) return;
  if (bTopLevel) y -= GetToolbarHeight(pView);
  const double scale = GetScale();
  control->setGeometry(int(std::lround(x / scale)), int(std::lround(y / scale)), int(std::lround(w / scale)),
                       int(std::lround(h / scale)));
  control->update();
}

void LWindow::SetClientSize(i32 w, i32 h, bool bAnimate) {
  if (!pNSWindow) return;
  if (pNSWindow->isFullScreen()) pNSWindow->showNormal();
  if (w == 0) w = 1;
  if (h == 0) h = 1;
  const double scale = GetScale();
  // Resizing keeps the window's top-left corner, so its top edge stays.
  pNSWindow->resize(std::max(1, int(std::lround(w / scale))), std::max(1, int(std::lround(h / scale))));
  // A hidden window hears of its new size only when shown; its content
  // view must follow at once.
  pNSWindow->layoutContent();
}

void LWindow::SetWindowPosition(i32 x, i32 y) {
  if (!pNSWindow) return;
  const double scale = GetScale();
  pNSWindow->move(int(std::lround(x / scale)), int(std::lround(y / scale)));
}

void LWindow::GetScreenWorkArea(QWidget* view, i32 rect[4]) {
  rect[0] = rect[1] = rect[2] = rect[3] = 0;
  QScreen* screen = LScreenOfView(view);
  if (!screen) return;
  const double scale = LScreenScale(screen);
  const QRect visible = screen->availableGeometry();
  rect[0] = LPointsToPixels(visible.x(), scale);
  rect[1] = LPointsToPixels(visible.y(), scale);
  rect[2] = rect[0] + LPointsToPixels(visible.width(), scale);
  rect[3] = rect[1] + LPointsToPixels(visible.height(), scale);
}

void LWindow::GetVisibleScreenArea(i32* left, i32* top, i32* width, i32* height) const {
  i32 rect[4];
  GetScreenWorkArea(pView, rect);
  *left = rect[0];
  *top = rect[1];
  *width = rect[2] - rect[0];
  *height = rect[3] - rect[1];
}

void LWindow::CenterOnScreen() {
  if (!pNSWindow) return;
  iPositioned = 2;
  QScreen* screen = LScreenOfView(pView);
  if (!screen) return;
  const QRectF visible = screen->availableGeometry();
  const QRect frame = pNSWindow->frameGeometry();
  const QRectF rc(visible.center().x() - frame.width() / 2.0, visible.center().y() - frame.height() / 2.0,
                  frame.width(), frame.height());
  pNSWindow->move(LBackingAlignedRect(rc, LScreenScale(screen)).topLeft());
}

void LWindow::CenterOnOwner() {
  if (!pNSWindow) return;
  QWidget* routing = FindCommandRoutingView(pView);
  if (!routing || !routing->window()) return;
  QWidget* ownerWindow = routing->window();
  if (LWindow* owner = LWindowFromView(routing); owner && owner->pNSWindow && owner->pNSWindow->isMinimized()) {
    owner->pNSWindow->showNormal();
    owner->pNSWindow->raise();
  }
  iPositioned = 1;
  const QRect ownerFrame = ownerWindow->frameGeometry();
  const QRect frame = pNSWindow->frameGeometry();
  double x = ownerFrame.x() + ownerFrame.width() / 2.0 - frame.width() / 2.0;
  double y = ownerFrame.y() + ownerFrame.height() / 2.0 - frame.height() / 2.0;
  QScreen* screen = LScreenOfView(pView);
  if (screen) {
    // The left and bottom edges win when the window does not fit.
    const QRect v = screen->availableGeometry();
    x = std::max(double(v.x()), std::min(x, double(v.x() + v.width() - frame.width())));
    y = std::min(double(v.y() + v.height() - frame.height()), std::max(y, double(v.y())));
  }
  const QRectF rc(x, y, frame.width(), frame.height());
  pNSWindow->move(LBackingAlignedRect(rc, LScreenScale(screen)).topLeft());
  pNSWindow->update();
}

void LWindow::KeepOnScreen(LResizable* resizable, LWindow* window) {
  if (!window || !window->IsVisible() || !window->IsCreated() || !window->pNSWindow) return;
  LCocoaWindowImpl* ns = window->pNSWindow;
  if (QScreen* screen = LScreenOfView(window->pView)) {
    const QRect v = screen->availableGeometry();
    QRect frame = ns->frameGeometry();
    const QRect client = ns->geometry();
    const int decoW = frame.width() - client.width();
    const int decoH = frame.height() - client.height();
    if (frame.width() > v.width()) ns->resize(std::max(1, v.width() - decoW), client.height());
    if (frame.height() > v.height()) ns->resize(ns->width(), std::max(1, v.height() - decoH));
    frame = ns->frameGeometry();
    const int x = std::max(v.x(), std::min(frame.x(), v.x() + v.width() - frame.width()));
    const int y = std::max(v.y(), std::min(frame.y(), v.y() + v.height() - frame.height()));
    ns->move(x, y);
  }
  if (!resizable) return;
  i32 w = 0;
  i32 h = 0;
  window->GetClientSize(&w, &h);
  window->bAcceptsTasks = false;
  resizable->OnResize(w, h);
  window->bAcceptsTasks = true;
}

bool LWindow::IsInFullScreen() const {
  return pNSWindow && pNSWindow->isFullScreen();
}

void LWindow::ActivateWindow(QWidget* view) {
  if (!view || !view->window()) return;
  QWidget* window = view->window();
  window->raise();
  window->activateWindow();
}

void LWindow::ShowView(QWidget* view, bool bShow) {
  if (!view) return;
  view->setHidden(!bShow);
  view->update();
  RelayoutSubviews(view);
}

void LWindow::RelayoutSubviews(QWidget* view) {
  if (!view) return;
  view->update();
  for (QObject* child : view->children()) {
    if (auto* sub = qobject_cast<QWidget*>(child)) sub->update();
  }
}

void LWindow::ClientToScreen(i32 x, i32 y, i32* screenX, i32* screenY) const {
  *screenX = *screenY = 0;
  QWidget* base = (bTopLevel && pNSWindow) ? static_cast<QWidget*>(pNSWindow) : pView;
  if (!base) return;
  const double scale = GetScale();
  const QPointF global = base->mapToGlobal(QPointF(x / scale, y / scale));
  *screenX = int(std::lround(global.x()));
  *screenY = int(std::lround(global.y()));
}

void LWindow::ViewPointToScreenPixels(QWidget* view, i32 point[2]) {
  if (!view) return;
  LWindow* window = LWindowFromView(view);
  if (!window) window = FromView(view);
  if (window && window->bClosing) return;
  const double scale = GetBackingScale(view);
  const QPointF global = view->mapToGlobal(QPointF(point[0] / scale, point[1] / scale));
  point[0] = LPointsToPixels(global.x(), scale);
  point[1] = LPointsToPixels(global.y(), scale);
}

void LWindow::PixelsToScreenRect(i32* outX, i32* outY, i32* outW, i32* outH, i32 x, i32 y, i32 w, i32 h,
                                 bool bFromTop) const {
  *outX = *outY = *outW = *outH = 0;
  QScreen* screen = LScreenOfView(pView);
  if (!screen) return;
  const double scale = LScreenScale(screen);
  if (!bFromTop) y = LPointsToPixels(screen->geometry().height(), scale) - (y + h);
  *outX = int(std::lround(x / scale));
  *outY = int(std::lround(y / scale));
  *outW = int(std::lround(w / scale));
  *outH = int(std::lround(h / scale));
}

void LWindow::GetHostedWindowPosition(QWidget* view, i32* x, i32* y) {
  i32 point[2] = {0, 0};
  ViewPointToScreenPixels(view, point);
  *x = point[0];
  *y = point[1];
}

void LWindow::LayoutStatusBarControl(QWidget* view, i32* width, i32* height) {
  LWindow* window = LWindowFromView(view);
  if (!window) return;
  QWidget* bar = FindControlById(window->pView, 800);
  if (!bar) return;
  i32 clientW = 0;
  i32 clientH = 0;
  window->GetClientSize(&clientW, &clientH);
  const i32 band = LGetStatusBarHeight(window->pView);
  window->SetViewFrame(bar, 0, clientH - band, *width, band);
  *height -= LGetStatusBarHeight(window->pView);
}
