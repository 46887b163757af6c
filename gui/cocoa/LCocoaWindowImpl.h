#pragma once

#include <QPointer>
#include <QWidget>

#include "foundation/LTypes.h"
#include "gui/LWindow.h"

class LCocoaViewBase;
class LMacWindowManager;

// The platform window of a top-level LWindow: a top-level widget holding the
// content view below an optional toolbar band. It adds an enabled flag (a
// disabled window cannot become the key window), hands keys to the content
// view, turns Escape into the manager's cancel and the close button into the
// window's cancel, and reports activation, miniaturising and resizing to its
// manager. The window never deletes itself on close; the window core does.
class LCocoaWindowImpl : public QWidget {
 public:
  explicit LCocoaWindowImpl(u64 styleMask);
  ~LCocoaWindowImpl() override;

  bool enabled() const { return bEnabled; }
  void setEnabledFlag(bool b) { bEnabled = b; }
  virtual bool canBecomeKeyWindow() const { return bEnabled; }
  virtual bool isPanel() const { return false; }

  LMacWindowManager* delegate() const { return pDelegate; }
  void setDelegate(LMacWindowManager* manager) { pDelegate = manager; }

  LCocoaViewBase* contentView() const { return pContentView; }
  // Makes view the content view (null removes the current one, which is then
  // deleted with the window or by its new owner).
  void setContentView(LCocoaViewBase* view);
  // The window's menu bar, shown above the toolbar band and the content view
  // (the window grows by its height, so the client area keeps its size);
  // owned by the window. Null removes none.
  void setMenuBar(QWidget* bar);
  QWidget* menuBar() const { return pMenuBar; }
  // Points taken by the menu bar (0 without one).
  int menuBarHeight() const;
  // The band above the content view kept for a toolbar (points).
  void setToolbarBandHeight(int iPoints);
  int toolbarBandHeight() const { return iToolbarBand; }
  // The toolbar shown in that band (owned by the window); the band follows
  // its height while it is shown and is 0 while it is hidden. The toolbar's
  // own object may delete it first (a main window shut down, whose platform
  // window waits for its deferred deletion): the window then holds none.
  void setToolbarView(QWidget* toolbar);
  QWidget* toolbarView() const { return pToolbarView; }
  void setToolbarVisible(bool bVisible);
  bool isToolbarVisible() const;

  u64 styleMask() const { return uStyleMask; }
  bool isZoomed() const { return isMaximized(); }
  // The modal-panel level: other windows take no input while it shows.
  void setModalPanelLevel(bool b);
  bool isModalPanelLevel() const { return bModalLevel; }
  // Makes this window a child of parent (ordered above it, never owned).
  void setParentWindow(QWidget* parent);
  void removeFromParentWindow();
  // Whether a visible window has this one as its parent window.
  bool hasChildWindows() const;
  // Detaches every window whose parent window this is.
  void detachChildWindows();
  // Gives the keyboard focus to the first control that takes it.
  void selectNextKeyView();
  // Lays the content view out under the toolbar band.
  void layoutContent();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool bEnabled = true;
  bool bModalLevel = false;
  u64 uStyleMask = 0;
  int iToolbarBand = 0;
  LMacWindowManager* pDelegate = nullptr;
  LCocoaViewBase* pContentView = nullptr;
  QWidget* pMenuBar = nullptr;
  QPointer<QWidget> pToolbarView;
  QRect rcLastFrame;
  bool bRevertingZoom = false;
  double fLastScale = 1.0;
};
