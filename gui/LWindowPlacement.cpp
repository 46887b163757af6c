// Placement of resizable windows, remembered in the preferences under the
// window's placement name.
#include "gui/LWindowGeometry.h"

#include <QMargins>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "gui/LScreens.h"
#include "gui/LWindow.h"
#include "gui/LWindowInternal.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LFrameOrigin.h"

namespace {

// Properties of the platform window while a restored height waits for the
// window's content: the height (pixels, without the status bar) and the
// view's height in points just after the restore.
constexpr char kRestoredHeight[] = "LRestoredHeight";
constexpr char kRestoredViewPoints[] = "LRestoredViewPoints";

// The value clamped into [lo, hi]; the lower bound wins when hi < lo.
i32 ClampLowWins(i32 value, i32 lo, i32 hi) {
  return std::max(lo, std::min(value, hi));
}

void WriteInt(const char* name, const char* valueName, i32 value) {
  char text[32];
  LFormatToBuffer(text, sizeof(text), "%d", value);
  (void)LPreferencesStore::WriteString(kLCurrentUser, name, valueName, text);
}

}  // namespace

void LWindowGeometry::RestorePlacement(const char* name, i32 defaultWidth, i32 defaultHeight, i32 minWidth,
                                       i32 minHeight, bool bDefaultMaximized) {
  if (!IsCreated() || !PlatformWindow()) return;
  i32 left = 0;
  i32 top = 0;
  i32 visibleW = 0;
  i32 visibleH = 0;
  GetVisibleScreenArea(&left, &top, &visibleW, &visibleH);

  // What the window shows around the stored client size: the status bar
  // band, the menu bar and the window manager's frame (as the last framed
  // window had it; the frame measured once this window is framed decides).
  const double scale = GetScale();
  const QMargins frame = LExpectedFrameMargins(PlatformWindow());
  const i32 statusBar = LGetStatusBarHeight(View());
  const i32 aroundW = i32(std::lround((frame.left() + frame.right()) * scale));
  const i32 aroundH =
      statusBar + i32(std::lround((PlatformWindow()->menuBarHeight() + frame.top() + frame.bottom()) * scale));
  const i32 roomW = std::max(1, visibleW - aroundW);
  const i32 roomH = std::max(1, visibleH - aroundH);
  i32 width = LPreferencesStore::ReadUserInt(name, "Width", defaultWidth);
  width = std::min(std::max(width, std::min(minWidth, roomW)), roomW);
  i32 height = LPreferencesStore::ReadUserInt(name, "Height", defaultHeight);
  height = std::min(std::max(height, std::min(minHeight, roomH)), roomH);
  // The stored height leaves the status bar out; it is laid out inside the
  // client area again, so it is added back here and the window keeps its
  // size from run to run.
  SetClientSize(width, height + statusBar, /*bAnimate=*/false);
  // Remembered on the platform window until the content is built.
  PlatformWindow()->setProperty(kRestoredHeight, IsBuilt() ? QVariant() : QVariant(height));
  PlatformWindow()->setProperty(kRestoredViewPoints, View()->height());

  char maximized[kLTextSize];
  LPreferencesStore::ReadUserString(name, "Maximized", "", maximized);
  const bool bMaximized = maximized[0] ? maximized[0] != '0' : bDefaultMaximized;
  if (bMaximized) {
    PlatformWindow()->setProperty(kRestoredHeight, QVariant());
    PlatformWindow()->setWindowState(PlatformWindow()->windowState() | Qt::WindowMaximized);
    return;
  }
  // The whole frame on the visible area: bars that come with the content
  // (the toolbar) and the real frame are measured again once the window
  // shows.
  const i32 x = ClampLowWins(LPreferencesStore::ReadUserInt(name, "X", 200), left, left + visibleW - width - aroundW);
  const i32 y = ClampLowWins(LPreferencesStore::ReadUserInt(name, "Y", 200), top, top + visibleH - height - aroundH);
  PlaceFrameInside(x, y);
  if (IsBuilt()) Show(true);
}

void LKeepRestoredHeight(LWindow* window) {
  LCocoaWindowImpl* platform = window ? window->PlatformWindow() : nullptr;
  if (!platform || !window->View()) return;
  const QVariant restored = platform->property(kRestoredHeight);
  platform->setProperty(kRestoredHeight, QVariant());
  if (!restored.isValid() || platform->isMaximized()) return;
  // Bars that came since (the toolbar, the menu bar) grew the window and
  // left the view as it was; anything else that sized it wins.
  if (window->View()->height() != platform->property(kRestoredViewPoints).toInt()) return;
  i32 w = 0;
  i32 h = 0;
  window->GetSize(&w, &h);
  if (h == restored.toInt()) return;
  const int grow = int(std::lround((restored.toInt() - h) / window->GetScale()));
  platform->resize(platform->width(), std::max(1, platform->height() + grow));
  platform->layoutContent();
}

void LWindowGeometry::SavePlacement(const char* name) {
  if (!IsCreated() || !PlatformWindow()) return;
  const bool bMaximized = (PlatformWindow()->styleMask() & kLStyleResizable) && PlatformWindow()->isZoomed();
  (void)LPreferencesStore::WriteString(kLCurrentUser, name, "Maximized", bMaximized ? "1" : "0");
  i32 x = 0;
  i32 y = 0;
  GetPosition(&x, &y);
  WriteInt(name, "X", x);
  WriteInt(name, "Y", y);
  i32 w = 0;
  i32 h = 0;
  GetSize(&w, &h);
  WriteInt(name, "Width", w);
  WriteInt(name, "Height", h);
}
