#pragma once

#include "foundation/LTypes.h"
#include "gui/LCommandIds.h"

class LPaintContext;

// The root of the window class tree: the first nine operations every window
// answers. It has no data; LWindow carries the window's state and gives the
// defaults of these slots. Unlike a bare platform root, the destructor is
// virtual so that a window deleted through a base pointer is torn down whole.
class LMacWindow {
 public:
  virtual ~LMacWindow() = default;

  virtual void OnCreate() {}
  virtual void OnReady() {}
  virtual void OnDestroy() {}
  virtual bool OnOK() { return true; }
  virtual bool OnCancel() { return true; }
  virtual void UpdateControls() {}
  virtual void EndDialog(u32 code) {}
  virtual void Close() { EndDialog(kLCmdCancel); }
  virtual void OnPaint(LPaintContext* pContext) {}
};
