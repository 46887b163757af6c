// Window sizes, positions and conversions in device pixels.
#include "gui/LWindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "gui/LResizable.h"
#include "gui/LScreens.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LFrameOrigin.h"
#include "gui/cocoa/LScreenGeometry.h"
#include "gui/cocoa/LWindowViewMethods.h"

// The member initializers hold the cell in points, 8 by 17. Only the pixel pair is replaced here,
// so at scale 2 it is 16 by 34 until SetCharMetrics sets all four values.
LWindowGeometry::LWindowGeometry() {
  // Until a window manager measures the font, the cell of the main screen.
  const double scale = LScreenScale(QGuiApplication::primaryScreen());
  fCharWidth = 8.0f * float(scale);
  fCharHeight = 17.0f * float(scale);
}

void LWindowGeometry::SetCharMetrics(float widthPixels, float heightPixels, float widthPoints, float heightPoints) {
  fCharWidth = widthPixels;
  fCharHeight = heightPixels;
  fCharWidthPt = widthPoints;
  fCharHeightPt = heightPoints;
}

double LWindowGeometry::GetBackingScale(QWidget* view) {
  return LScreenScale(LScreenOfView(view));
}

// Looked up from the view on each call; this class keeps no copy, so a window moved to a screen
// with another scale converts with the new one.
double LWindowGeometry::GetScale() const {
  return GetBackingScale(View());
}

// Measures the gap between the window and its content view; the band height only decides whether
// there is a toolbar to measure. A window of 600 points with a menu bar of 22 and a view of 540
// gives 38 points, or 76 pixels at scale 2. A view that is not its window's content view gets 0.
i32 LWindowGeometry::GetToolbarHeight(QWidget* view) {
  if (!view) return 0;
  auto* window = dynamic_cast<LCocoaWindowImpl*>(view->window());
  if (!window || window->contentView() != view || window->toolbarBandHeight() <= 0) return 0;
  const float h1 = float(window->height() - window->menuBarHeight());
  const float h2 = float(view->height());
  return i32(std::floor(GetBackingScale(view) * double(h1 - h2)));
}

// For a top-level window the client area spans the toolbar as well as the content view, so y = 0
// is the toolbar's top edge. GetItemRect, SetViewFrame and ClientToScreen count from the same edge
// and must change together with this.
void LWindowGeometry::GetClientSize(i32* w, i32* h) const {
  *w = *h = 0;
  if (!View()) return;
  const double scale = GetScale();
  *w = LPointsToPixels(View()->width(), scale);
  *h = LPointsToPixels(View()->height(), scale);
  if (IsTopLevel()) *h += GetToolbarHeight(View());
}

void LWindowGeometry::GetFrameSize(i32* w, i32* h) const {
  *w = *h = 0;
  if (!View()) return;
  const double scale = GetScale();
  // A hosted view has no frame of its own, so its own size stands in, cut down to whole pixels.
  if (!IsTopLevel() || !PlatformWindow()) {
    *w = i32(View()->width() * scale);
    *h = i32(View()->height() * scale);
    return;
  }
  const QRect frame = LFrameGeometry(PlatformWindow());
  *w = LPointsToPixels(frame.width(), scale);
  *h = LPointsToPixels(frame.height(), scale);
}

void LWindowGeometry::GetPosition(i32* x, i32* y) const {
  *x = *y = 0;
  if (!View()) return;
  if (!IsTopLevel() || !PlatformWindow()) {
    GetHostedWindowPosition(View(), x, y);
    return;
  }
  const double scale = GetScale();
  QPoint topLeft;
  // A corner reported by LPlacingFrameAt takes precedence; the measured frame serves only when
  // there is none.
  if (!LPlacingFrameAt(PlatformWindow(), &topLeft)) topLeft = LFrameGeometry(PlatformWindow()).topLeft();
  *x = LPointsToPixels(topLeft.x(), scale);
  *y = LPointsToPixels(topLeft.y(), scale);
}

// Unlike GetClientSize, this leaves out both the toolbar and the status bar band. SavePlacement
// stores this height and RestorePlacement adds the band back before calling SetClientSize, so a
// change here alters the saved sizes.
void LWindowGeometry::GetSize(i32* w, i32* h) const {
  *w = *h = 0;
  if (!View()) return;
  const double scale = GetScale();
  *w = LPointsToPixels(View()->width(), scale);
  *h = LPointsToPixels(View()->height(), scale) - LGetStatusBarHeight(View());
}

void LWindowGeometry::GetMinSize(i32* w, i32* h) const {
  *w = *h = 0;
  if (!PlatformWindow()) return;
  const double scale = GetScale();
  *w = LPointsToPixels(PlatformWindow()->minimumWidth(), scale);
  *h = LPointsToPixels(PlatformWindow()->minimumHeight(), scale);
}

void LWindowGeometry::SetMinSize(i32 w, i32 h) {
  if (!PlatformWindow()) return;
  const double scale = GetScale();
  // Whole points are all the window can hold, so an odd pixel count does not survive at scale 2:
  // 301 pixels become 151 points.
  PlatformWindow()->setMinimumSize(int(std::lround(w / scale)), int(std::lround(h / scale)));
}

bool LWindowGeometry::GetItemRect(i32 id, i32* x, i32* y, i32* w, i32* h) const {
  *x = *y = *w = *h = 0;
  if (!View()) return false;
  QWidget* control = FindControlById(View(), id);
  if (!control) return false;
  const double scale = GetScale();
  // mapTo adds up the offsets of the parents in between, so a nested control is also given in the
  // view's coordinates.
  const QPoint topLeft = control->mapTo(View(), QPoint(0, 0));
  *x = LPointsToPixels(topLeft.x(), scale);
  *y = LPointsToPixels(topLeft.y(), scale) + (IsTopLevel() ? GetToolbarHeight(View()) : 0);
  *w = i32(control->width() * scale);
  *h = i32(control->height() * scale);
  return true;
}

void LWindowGeometry::SetViewFrame(QWidget* control, i32 x, i32 y, i32 w, i32 h) {
  if (!View() || !control) return;
  // The view begins below the toolbar, the client area above it: with a toolbar of 76 pixels at
  // scale 2, y = 100 becomes 24 pixels, or 12 points.
  if (IsTopLevel()) y -= GetToolbarHeight(View());
  const double scale = GetScale();
  control->setGeometry(int(std::lround(x / scale)), int(std::lround(y / scale)), int(std::lround(w / scale)),
                       int(std::lround(h / scale)));
  control->update();
}

void LWindowGeometry::SetClientSize(i32 w, i32 h, bool bAnimate) {
  if (!PlatformWindow()) return;
  // Full screen is left first so that the new size applies to the normal window.
  if (PlatformWindow()->isFullScreen()) PlatformWindow()->showNormal();
  // A size of 0 counts as one pixel. Negative values, and values that round to 0 points, are
  // raised to one point by std::max below.
  if (w == 0) w = 1;
  if (h == 0) h = 1;
  const double scale = GetScale();
  // Resizing keeps the window's top-left corner, so its top edge stays.
  // The menu bar lies outside the client area.
  PlatformWindow()->resize(std::max(1, int(std::lround(w / scale))),
                           std::max(1, int(std::lround(h / scale))) + PlatformWindow()->menuBarHeight());
  // A hidden window hears of its new size only when shown; its content
  // view must follow at once.
  PlatformWindow()->layoutContent();
}

void LWindowGeometry::SetWindowPosition(i32 x, i32 y) {
  if (!PlatformWindow()) return;
  const double scale = GetScale();
  // The corner is that of the frame, not of the client area; GetPosition reads the same corner
  // back.
  LMoveFrameTo(PlatformWindow(), QPoint(int(std::lround(x / scale)), int(std::lround(y / scale))));
}

void LWindowGeometry::PlaceFrameInside(i32 x, i32 y) {
  if (!PlatformWindow()) return;
  const double scale = GetScale();
  LMoveFrameTo(PlatformWindow(), QPoint(int(std::lround(x / scale)), int(std::lround(y / scale))),
               /*bKeepInside=*/true);
}

void LWindowGeometry::GetScreenWorkArea(QWidget* view, i32 rect[4]) {
  rect[0] = rect[1] = rect[2] = rect[3] = 0;
  QScreen* screen = LScreenOfView(view);
  if (!screen) return;
  const double scale = LScreenScale(screen);
  const QRect visible = screen->availableGeometry();
  // The order is left, top, right, bottom. The far edges are the near ones plus the converted
  // size, because QRect::right() is one less than left plus width: a width of 1440 points from 0
  // ends at 2880 at scale 2.
  rect[0] = LPointsToPixels(visible.x(), scale);
  rect[1] = LPointsToPixels(visible.y(), scale);
  rect[2] = rect[0] + LPointsToPixels(visible.width(), scale);
  rect[3] = rect[1] + LPointsToPixels(visible.height(), scale);
}

void LWindowGeometry::GetVisibleScreenArea(i32* left, i32* top, i32* width, i32* height) const {
  i32 rect[4];
  GetScreenWorkArea(View(), rect);
  *left = rect[0];
  *top = rect[1];
  *width = rect[2] - rect[0];
  *height = rect[3] - rect[1];
}

void LWindowGeometry::CenterOnScreen() {
  if (!PlatformWindow()) return;
  // Set before the screen is looked up, so the window counts as placed even when there is no
  // screen.
  iPositioned = 2;
  QScreen* screen = LScreenOfView(View());
  if (!screen) return;
  const QRectF visible = screen->availableGeometry();
  const double scale = LScreenScale(screen);
  // The frame's size is known only once the window manager has framed the
  // window: the corner follows from it.
  LPlaceFrame(PlatformWindow(), [visible, scale](const QSize& frame) {
    // The halves are kept as fractions until the alignment: an area 1440 points wide from 0 and a
    // frame of 801 give x = 720 - 400.5 = 319.5.
    const QRectF rc(visible.center().x() - frame.width() / 2.0, visible.center().y() - frame.height() / 2.0,
                    frame.width(), frame.height());
    return LBackingAlignedRect(rc, scale).topLeft();
  });
}

void LWindowGeometry::CenterOnOwner() {
  if (!PlatformWindow()) return;
  QWidget* routing = LWindow::FindCommandRoutingView(View());
  // Leaving here keeps iPositioned as it was, so Positioned() does not report a placement on the
  // owner.
  if (!routing || !routing->window()) return;
  QWidget* ownerWindow = routing->window();
  // A minimized owner is brought back before its frame is read below, so the window is centered on
  // an owner that shows.
  if (LWindow* owner = LWindowFromView(routing);
      owner && owner->PlatformWindow() && owner->PlatformWindow()->isMinimized()) {
    owner->PlatformWindow()->showNormal();
    owner->PlatformWindow()->raise();
  }
  iPositioned = 1;
  const QRect ownerFrame = LFrameGeometry(ownerWindow);
  QScreen* screen = LScreenOfView(View());
  const QRect v = screen ? screen->availableGeometry() : QRect();
  const double scale = LScreenScale(screen);
  // Everything is captured by value, so the callback stays valid if it runs after this method has
  // returned.
  LPlaceFrame(PlatformWindow(), [ownerFrame, v, scale](const QSize& frame) {
    double x = ownerFrame.x() + ownerFrame.width() / 2.0 - frame.width() / 2.0;
    double y = ownerFrame.y() + ownerFrame.height() / 2.0 - frame.height() / 2.0;
    // Without a screen the area is null, and clamping to it would push the frame up to y =
    // -height.
    if (!v.isNull()) {
      // The left and bottom edges win when the window does not fit.
      x = std::max(double(v.x()), std::min(x, double(v.x() + v.width() - frame.width())));
      // With an area 800 points tall from 0 and a frame of 900, y becomes -100: the bottom edges
      // meet and the top sticks out.
      y = std::min(double(v.y() + v.height() - frame.height()), std::max(y, double(v.y())));
    }
    return LBackingAlignedRect(QRectF(x, y, frame.width(), frame.height()), scale).topLeft();
  });
  PlatformWindow()->update();
}

void LWindowGeometry::KeepOnScreen(LResizable* resizable, LWindow* window) {
  if (!window || !window->IsVisible() || !window->IsCreated() || !window->PlatformWindow()) return;
  // The whole frame onto the available area, measured from the frame the
  // window manager drew (once it has drawn one).
  LCocoaWindowImpl* ns = window->PlatformWindow();
  LKeepFrameOnScreen(ns);
  if (!resizable) return;
  i32 w = 0;
  i32 h = 0;
  // Read after the frame was moved, so the handler lays out for the size the window has now.
  window->GetClientSize(&w, &h);
  window->SetAcceptsTasks(false);
  resizable->OnResize(w, h);
  // Set to true whatever it was before, so a caller that had turned the flag off finds it on
  // again.
  window->SetAcceptsTasks(true);
}

bool LWindowGeometry::IsInFullScreen() const {
  return PlatformWindow() && PlatformWindow()->isFullScreen();
}

void LWindowGeometry::ActivateWindow(QWidget* view) {
  if (!view || !view->window()) return;
  QWidget* window = view->window();
  window->raise();
  window->activateWindow();
}

void LWindowGeometry::ShowView(QWidget* view, bool bShow) {
  if (!view) return;
  view->setHidden(!bShow);
  view->update();
  // Comes last so that the layout sees the new hidden state.
  RelayoutSubviews(view);
}

void LWindowGeometry::ClientToScreen(i32 x, i32 y, i32* screenX, i32* screenY) const {
  *screenX = *screenY = 0;
  // Mapping starts from the window, not the content view, because the view begins below the
  // toolbar. At scale 2 with a menu bar of 22 points, y = 40 lies 20 + 22 = 42 points down the
  // window.
  QWidget* base = (IsTopLevel() && PlatformWindow()) ? static_cast<QWidget*>(PlatformWindow()) : View();
  if (!base) return;
  const double scale = GetScale();
  // The client area of a top-level window starts below its menu bar.
  const int bar = (IsTopLevel() && PlatformWindow()) ? PlatformWindow()->menuBarHeight() : 0;
  const QPointF global = base->mapToGlobal(QPointF(x / scale, y / scale + bar));
  *screenX = int(std::lround(global.x()));
  *screenY = int(std::lround(global.y()));
}

void LWindowGeometry::ViewPointToScreenPixels(QWidget* view, i32 point[2]) {
  if (!view) return;
  LWindow* window = LWindowFromView(view);
  if (!window) window = LWindow::FromView(view);
  // The point keeps its input values here, so GetHostedWindowPosition reports 0, 0 for a closing
  // window.
  if (window && window->IsClosing()) return;
  const double scale = GetBackingScale(view);
  const QPointF global = view->mapToGlobal(QPointF(point[0] / scale, point[1] / scale));
  point[0] = LPointsToPixels(global.x(), scale);
  point[1] = LPointsToPixels(global.y(), scale);
}

void LWindowGeometry::PixelsToScreenRect(i32* outX, i32* outY, i32* outW, i32* outH, i32 x, i32 y, i32 w, i32 h,
                                         bool bFromTop) const {
  *outX = *outY = *outW = *outH = 0;
  QScreen* screen = LScreenOfView(View());
  if (!screen) return;
  const double scale = LScreenScale(screen);
  // Flips the rectangle by its far edge: on a screen 1800 pixels tall, y = 100 and h = 200 give a
  // top of 1500.
  if (!bFromTop) y = LPointsToPixels(screen->geometry().height(), scale) - (y + h);
  *outX = int(std::lround(x / scale));
  *outY = int(std::lround(y / scale));
  *outW = int(std::lround(w / scale));
  *outH = int(std::lround(h / scale));
}

void LWindowGeometry::GetHostedWindowPosition(QWidget* view, i32* x, i32* y) {
  i32 point[2] = {0, 0};
  ViewPointToScreenPixels(view, point);
  *x = point[0];
  *y = point[1];
}

void LWindowGeometry::LayoutStatusBarControl(QWidget* view, i32* width, i32* height) {
  LWindow* window = LWindowFromView(view);
  if (!window) return;
  QWidget* bar = FindControlById(window->View(), 800);
  if (!bar) return;
  i32 clientW = 0;
  i32 clientH = 0;
  window->GetClientSize(&clientW, &clientH);
  const i32 band = LGetStatusBarHeight(window->View());
  // The client height includes the toolbar and SetViewFrame takes it off again. With a client
  // height of 600, a band of 44 and a toolbar of 76, the bar goes to 556 - 76 = 480 and ends at
  // 524, the view's bottom.
  window->SetViewFrame(bar, 0, clientH - band, *width, band);
  *height -= LGetStatusBarHeight(window->View());
}
