#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "foundation/LTypes.h"
#include "gui/LMacWindow.h"

class LCocoaWindowImpl;
class LMacWindowManager;

// Deletes a platform window once the event being handled is done: a window
// may be closed from one of its own events.
struct LDeferredWindowDelete {
  void operator()(LCocoaWindowImpl* window) const;
};
using LPlatformWindowPtr = std::unique_ptr<LCocoaWindowImpl, LDeferredWindowDelete>;

// The platform objects of one window and the state every other part of the
// window reads: the content view, and for a top-level window the platform
// window and its manager, which this object owns; whether the window is
// ending, and whether its show sequence has built its controls. The life of
// the window (LWindow) attaches and releases them; geometry and controls
// only read them.
class LWindowPlatform : public LMacWindow {
 public:
  LWindowPlatform();
  ~LWindowPlatform() override;
  LWindowPlatform(const LWindowPlatform&) = delete;
  LWindowPlatform& operator=(const LWindowPlatform&) = delete;

  // The content view; null while the window is not made.
  QWidget* View() const { return pView; }
  // The platform window of a top-level window; null otherwise.
  LCocoaWindowImpl* PlatformWindow() const { return pNSWindow.get(); }
  LMacWindowManager* Manager() const { return pManager.get(); }
  // The manager of the top-level window a hosted window lives in; null for
  // top-level windows and while the hosted window is not attached.
  LMacWindowManager* HostManager() const { return pHostManager; }
  // The manager tells its hosted windows when it goes (null).
  void SetHostManager(LMacWindowManager* manager) { pHostManager = manager; }
  bool IsTopLevel() const { return bTopLevel; }
  // EndDialog has run and the window is on its way down.
  bool IsClosing() const { return bClosing; }
  // The show sequence has run OnCreate and the window was not ended since.
  bool IsBuilt() const { return bBuilt; }
  // The window's view exists, is in a view hierarchy and the window is not
  // ending: the condition for delivering anything to it.
  bool IsCreated() const;
  bool IsVisible() const;
  bool IsActive() const;
  // Marks the window for painting: the scroll container of a hosted window
  // that has one, else the content view.
  void Redraw();
  // Shows or hides the platform window (the content view of a hosted one).
  void Show(bool bShow);

  // The control with the id among the direct subviews of parent (one level
  // deeper inside radio groups and up-down inputs); null when none.
  static QWidget* FindControlById(QWidget* parent, i32 id);
  static void RelayoutSubviews(QWidget* view);

 protected:
  // Takes a new top-level platform window with its content view and
  // manager (the content view belongs to the platform window).
  void AttachTopLevel(LPlatformWindowPtr window, QWidget* content, std::unique_ptr<LMacWindowManager> manager);
  // Takes a content view that lives inside another window's view; outer is
  // the view placed in the parent (the view itself, or the scroll container
  // holding it), shown and hidden with the window and deleted when it goes.
  void AttachHostedView(QWidget* view, QWidget* outer);
  // Closes the platform window and lets go of every platform object.
  void ReleasePlatform();
  void SetClosing(bool b) { bClosing = b; }
  void SetBuilt(bool b) { bBuilt = b; }
  // Ends editing in the platform window so a typed value is stored.
  void ClearFirstResponder();

 private:
  QWidget* pView = nullptr;
  LPlatformWindowPtr pNSWindow;
  std::unique_ptr<LMacWindowManager> pManager;
  LMacWindowManager* pHostManager = nullptr;
  QPointer<QWidget> pHostedOuter;
  bool bTopLevel = false;
  bool bClosing = false;
  bool bBuilt = false;
};
