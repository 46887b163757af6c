#pragma once

#include "views/LGuiBrush.h"
#include "views/LGuiColor.h"
#include "views/LGuiImage.h"
#include "views/LPaintSurface.h"

class LPaintContext;
class LWindow;
class LBackgroundPainter;

// What the painter needs from the window layer, which binds painters to the
// content views of its windows: the client size of a window (device pixels,
// less the toolbar of a top-level window) and the removal of a painter's
// binding. The window layer installs them at start-up.
struct LBackgroundPainterWindowHooks {
  void (*pfnGetClientSize)(LWindow* window, int* width, int* height);
  void (*pfnUnbind)(LWindow* window, LBackgroundPainter* painter);
};
void LSetBackgroundPainterWindowHooks(const LBackgroundPainterWindowHooks* hooks);
// Whether both are installed (the desktop's start-up check asks).
bool LAreBackgroundPainterWindowHooksSet();

// Paints the background of a window's content view from a colour (mode 1), a
// brush (2), an image stretched over the client area (3) or a two-colour
// gradient, left to right (4) or top to bottom (5); mode 0 paints nothing.
// Image and gradient modes render once per client size into an image of the
// whole client area, and each repaint copies only the dirty part; colour and
// brush modes paint directly. The owner sets the members; binding stores the
// window in pWindow. Main thread.
class LBackgroundPainter : public LPaintSurface {
 public:
  LGuiJPG imgCache;
  LGuiJPG* pImgSource = nullptr;
  LGuiSolidBrush brush;
  LGuiColorRef crSolid;
  int iMode = 0;
  LGuiColorRef crGradientFrom;
  LGuiColorRef crGradientTo;
  LWindow* pWindow = nullptr;
  bool bAlwaysRender = false;

  LBackgroundPainter() = default;
  ~LBackgroundPainter() override;
  LBackgroundPainter(const LBackgroundPainter&) = delete;
  LBackgroundPainter& operator=(const LBackgroundPainter&) = delete;

  // Re-renders when the window's client size changed (always with
  // bAlwaysRender); nothing when unbound.
  void UpdateSize();
  virtual void RenderBackground(int width, int height);
  // Paints the part of the background under the context's rcBounds.
  virtual void Paint(LPaintContext* context);
};
