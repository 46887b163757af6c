#pragma once

#include <QPointer>
#include <QWidget>

#include "gui/LKey.h"

class LWindow;
class LDragDropHandler;
class LDragSource;
class LDropTarget;
class LKeyHandler;
class LMouseHandler;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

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
  LMouseHandler* mouseHandler() const { return pMouseHandler; }
  // Stores the handler (when it differs); a new handler hears at once when
  // the pointer is already inside the view.
  void setMouseHandler(LMouseHandler* handler);
  // The view currently dragging the mouse (null when no drag is under way).
  static QWidget* draggedView();
  // Stored when no handler is attached, when it is the attached one, or when
  // null (detaching); a different handler offered meanwhile is ignored.
  void setKeyHandler(LKeyHandler* handler);

  // Offers the key to the key handler: OnKeyRepeat or OnKeyDown, then
  // OnChar unless Command is held. True when the key was used.
  bool handleKeyDown(QKeyEvent* event);
  bool handleKeyUp(QKeyEvent* event);
  // The drag-and-drop objects of the view (not owned). A drop target or a
  // drag-drop handler makes the view accept drops.
  LDragSource* dragSource() const { return pDragSource; }
  void setDragSource(LDragSource* source) { pDragSource = source; }
  LDropTarget* dropTarget() const { return pDropTarget; }
  void setDropTarget(LDropTarget* target);
  LDragDropHandler* dragDropHandler() const { return pDragDropHandler; }
  void setDragDropHandler(LDragDropHandler* handler);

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
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  LWindow* pWindow = nullptr;
  LKeyHandler* pKeyHandler = nullptr;
  LMouseHandler* pMouseHandler = nullptr;
  LDragSource* pDragSource = nullptr;
  LDropTarget* pDropTarget = nullptr;
  LDragDropHandler* pDragDropHandler = nullptr;
  bool bMouseDown = false;
  bool bMouseIn = false;
  bool bMouseDragging = false;

 private:
  // A mouse handler is attached and the view takes input.
  bool HandlerAndEnabled() const;
  // The event's point in device pixels of the view (below a toolbar band,
  // counted from the top of the client area).
  void EventPoint(const QPointF& pos, i32* x, i32* y) const;
  void UpdateFocusPolicy();
  // The drop target takes part in the drag under way.
  bool bTargetInDrag = false;
};

// The key as the window layer codes it (Control on this platform plays the
// part of the Command key).
LKey LKeyFromEvent(const QKeyEvent* event);
// The steps of a wheel event, vertical (else horizontal, the other left 0):
// rounded away from zero, 8 for each notch of a wheel mouse, a touchpad's
// pixels as they come.
void LWheelSteps(const QWheelEvent* event, i32* vertical, i32* horizontal);
// The last key that went down in a view with a key handler, with the
// modifier state last seen.
LKey LGetLastKey();
