#pragma once

#include <QPointer>
#include <QWidget>

#include "gui/LKey.h"

class LWindow;
class LKeyHandler;
class QKeyEvent;

// The base of every custom view of the library. It carries the bindings a
// window puts on its content view (the window itself, its owner, the view
// that commands are handed up to, the frame-window mark) and turns key
// events into calls on the attached key handler. Views use a top-left origin;
// points handed to handlers are device pixels. Main thread only.
class LCocoaViewBase : public QWidget {
 public:
  // Views are made only with a window; pWindow may be null for views that a
  // window binds later.
  LCocoaViewBase(QWidget* parent, LWindow* pOwningWindow);
  ~LCocoaViewBase() override;

  LWindow* llibWindow() const { return pWindow; }
  LKeyHandler* keyHandler() const { return pKeyHandler; }
  // Stored when no handler is attached, when it is the attached one, or when
  // null (detaching); a different handler offered meanwhile is ignored.
  void setKeyHandler(LKeyHandler* handler);

  // Offers the key to the key handler: OnKeyRepeat or OnKeyDown, then
  // OnChar unless Command is held. True when the key was used.
  bool handleKeyDown(QKeyEvent* event);
  bool handleKeyUp(QKeyEvent* event);
  // Whether commands of windows below may be handed up to this view.
  virtual bool canRouteCommands() const { return false; }

  // Bindings (the view binding, the owner, the routing view, the mark).
  LWindow* pBoundWindow = nullptr;
  LWindow* pOwnerWindow = nullptr;
  QPointer<QWidget> routingView;
  bool bFrameWindowMark = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

  LWindow* pWindow = nullptr;
  LKeyHandler* pKeyHandler = nullptr;
};

// The key as the window layer codes it (Control on this platform plays the
// part of the Command key).
LKey LKeyFromEvent(const QKeyEvent* event);
// The last key that went down in a view with a key handler, with the
// modifier state last seen.
LKey LGetLastKey();
