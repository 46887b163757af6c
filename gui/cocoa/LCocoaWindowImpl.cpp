/*
 * Runs the platform side of a top-level window: it stacks menu bar, toolbar band and content view,
 * and passes platform events on to the manager in pDelegate. Each change of a band's height ends
 * in layoutContent, which reads the stored heights, so these are updated before any resize. Keys
 * go to the content view's handler first and only then to the default button or to cancel.
 * rcLastFrame and fLastScale hold the previous frame and scale, so that the manager can compare
 * them with the new ones.
 */
#include "gui/cocoa/LCocoaWindowImpl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>

#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaButtonImpl.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LMacWindowManager.h"

namespace {

Qt::WindowFlags FlagsForStyle(u64 styleMask) {
  // CustomizeWindowHint drops Qt's default decorations, so only the buttons added below appear.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if (styleMask & kLStyleTitled) flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (styleMask & kLStyleClosable) flags |= Qt::WindowCloseButtonHint;
  if (styleMask & kLStyleMiniaturizable) flags |= Qt::WindowMinimizeButtonHint;
  if (styleMask & kLStyleResizable) flags |= Qt::WindowMaximizeButtonHint;
  // Frameless needs both styles missing: an untitled window that can be resized keeps its frame.
  if (!(styleMask & (kLStyleTitled | kLStyleResizable))) flags |= Qt::FramelessWindowHint;
  return flags;
}

}  // namespace

LCocoaWindowImpl::LCocoaWindowImpl(u64 styleMask) : QWidget(nullptr, FlagsForStyle(styleMask)), uStyleMask(styleMask) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAttribute(Qt::WA_QuitOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
  if (!(styleMask & kLStyleResizable)) setProperty("LFixedSize", true);
}

LCocoaWindowImpl::~LCocoaWindowImpl() = default;

void LCocoaWindowImpl::setContentView(LCocoaViewBase* view) {
  if (pContentView == view) return;
  if (pContentView) pContentView->hide();
  pContentView = view;
  if (!view) return;
  // setParent hides the widget, so show has to come after it.
  view->setParent(this);
  view->show();
  layoutContent();
}

void LCocoaWindowImpl::setToolbarBandHeight(int iPoints) {
  iToolbarBand = iPoints;
  layoutContent();
}

namespace {

// The band the menu bar takes above the client area: it follows the bar's
// items as they come and go, the window growing or shrinking with it so that
// the client area keeps its size.
class LMenuBarBand : public QObject {
 public:
  // As a child of the window the band object is deleted with it, and its object name is how Of
  // finds it again.
  LMenuBarBand(LCocoaWindowImpl* window, QWidget* bar) : QObject(window), pWindow(window), pBar(bar) {
    setObjectName(Name());
    bar->installEventFilter(this);
  }
  static QString Name() { return QStringLiteral("LMenuBarBand"); }
  static const LMenuBarBand* Of(const QObject* window) {
    for (QObject* child : window->children()) {
      if (child->objectName() == Name()) return dynamic_cast<const LMenuBarBand*>(child);
    }
    return nullptr;
  }
  int Height() const { return iBand; }
  void Update() {
    const int band = pBar->sizeHint().height();
    if (band != iBand) {
      const int grow = band - iBand;
      // Stored before the resize, because resizeEvent lays out with this height. A band going from
      // 0 to 24 turns a 300-point window into one of 324, and the client area stays at 300.
      iBand = band;
      pWindow->resize(pWindow->width(), std::max(1, pWindow->height() + grow));
    }
    // Also needed when the height is unchanged, and for a hidden window, whose resize event Qt
    // holds back until it is shown.
    pWindow->layoutContent();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // The filter sees the event before the bar does, so measuring is queued until the bar has
    // taken the change in. With this object as context, a pending call is dropped if the object is
    // deleted.
    if (type == QEvent::ActionAdded || type == QEvent::ActionRemoved || type == QEvent::ActionChanged)
      QMetaObject::invokeMethod(
          this, [this] { Update(); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
  }

 private:
  LCocoaWindowImpl* pWindow;
  QWidget* pBar;
  int iBand = 0;
};

}  // namespace

void LCocoaWindowImpl::setMenuBar(QWidget* bar) {
  // The first bar stays for the window's life; later calls change nothing.
  if (!bar || pMenuBar) return;
  pMenuBar = bar;
  bar->setParent(this);
  bar->show();
  (new LMenuBarBand(this, bar))->Update();
}

int LCocoaWindowImpl::menuBarHeight() const {
  const LMenuBarBand* band = LMenuBarBand::Of(this);
  return band ? band->Height() : 0;
}

void LCocoaWindowImpl::setToolbarView(QWidget* toolbar) {
  if (pToolbarView == toolbar) return;
  pToolbarView = toolbar;
  if (!toolbar) {
    // Removing the toolbar keeps the window's size, so the content view gains the band's height;
    // hiding it through setToolbarVisible shrinks the window instead.
    setToolbarBandHeight(0);
    return;
  }
  toolbar->setParent(this);
  setToolbarVisible(true);
}

void LCocoaWindowImpl::setToolbarVisible(bool bVisible) {
  if (!pToolbarView) return;
  pToolbarView->setVisible(bVisible);
  // The client area keeps its size: the window grows or shrinks by the band.
  const int band = bVisible ? pToolbarView->sizeHint().height() : 0;
  // Showing a 40-point toolbar takes a 300-point window to 340, and hiding it brings it back to
  // 300. Repeating the same state gives 0 and no resize.
  const int grow = band - std::max(0, iToolbarBand);
  iToolbarBand = band;
  if (grow != 0) resize(width(), std::max(1, height() + grow));
  layoutContent();
}

bool LCocoaWindowImpl::isToolbarVisible() const {
  // isHidden looks at the toolbar's own state, so the answer is also right while the window itself
  // is not on screen.
  return pToolbarView && !pToolbarView->isHidden();
}

void LCocoaWindowImpl::layoutContent() {
  const int bar = menuBarHeight();
  if (pMenuBar) pMenuBar->setGeometry(0, 0, width(), bar);
  if (pToolbarView && !pToolbarView->isHidden()) pToolbarView->setGeometry(0, bar, width(), std::max(0, iToolbarBand));
  if (!pContentView) return;
  // With a bar of 24 and a band of 40 in a 300-point window, the content view starts at 64 and is
  // 236 high. A window lower than its bands gives it height 0.
  const int band = bar + (iToolbarBand > 0 ? iToolbarBand : 0);
  pContentView->setGeometry(0, band, width(), std::max(0, height() - band));
}

void LCocoaWindowImpl::setModalPanelLevel(bool b) {
  bModalLevel = b;
  const bool bWasVisible = isVisible();
  // Modality only takes effect on a hidden window.
  if (bWasVisible) hide();
  setWindowModality(b ? Qt::ApplicationModal : Qt::NonModal);
  if (bWasVisible) show();
}

void LCocoaWindowImpl::setParentWindow(QWidget* parent) {
  if (!parent) return;
  // winId forces the native windows to be created; before that windowHandle may be null and there
  // would be nothing to link.
  parent->winId();
  winId();
  if (windowHandle() && parent->windowHandle()) windowHandle()->setTransientParent(parent->windowHandle());
}

void LCocoaWindowImpl::removeFromParentWindow() {
  if (windowHandle()) windowHandle()->setTransientParent(nullptr);
}

bool LCocoaWindowImpl::hasChildWindows() const {
  QWindow* self = windowHandle();
  if (!self) return false;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top != this && top->isVisible() && top->windowHandle() && top->windowHandle()->transientParent() == self)
      return true;
  }
  return false;
}

void LCocoaWindowImpl::detachChildWindows() {
  QWindow* self = windowHandle();
  if (!self) return;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // Hidden windows are detached too, although hasChildWindows counts only visible ones.
    if (top != this && top->windowHandle() && top->windowHandle()->transientParent() == self)
      top->windowHandle()->setTransientParent(nullptr);
  }
}

void LCocoaWindowImpl::selectNextKeyView() {
  focusNextPrevChild(/*next=*/true);
}

void LCocoaWindowImpl::closeEvent(QCloseEvent* event) {
  // The window core decides and destroys the window itself.
  event->ignore();
  // With no manager to decide, the close is accepted; it only hides the window, since
  // WA_DeleteOnClose is off.
  if (!pDelegate) {
    event->accept();
    return;
  }
  (void)pDelegate->windowShouldClose();
}

void LCocoaWindowImpl::keyPressEvent(QKeyEvent* event) {
  if (pContentView && pContentView->handleKeyDown(event)) {
    event->accept();
    return;
  }
  // The keypad flag is masked out so that Enter on the number pad counts as plain, while
  // Shift+Return goes on to the base class.
  const bool bPlainKey = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && bPlainKey) {
    // Return clicks the window's default button from anywhere in it.
    LCocoaButtonImpl* button = LGetDefaultButton(this);
    if (button && button->isEnabled() && button->isVisible()) {
      event->accept();
      button->click();
      return;
    }
  }
  if (event->key() == Qt::Key_Escape && bPlainKey) {
    event->accept();
    // The flag tells the manager that an attached key handler has already been offered this Escape
    // and did not use it.
    if (pDelegate) pDelegate->cancel(/*bOfferedToKeyHandler=*/pContentView && pContentView->keyHandler());
    return;
  }
  QWidget::keyPressEvent(event);
}

void LCocoaWindowImpl::keyReleaseEvent(QKeyEvent* event) {
  if (pContentView && pContentView->handleKeyUp(event)) {
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

void LCocoaWindowImpl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (!pDelegate) return;
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow())
      pDelegate->windowDidBecomeKey();
    else
      pDelegate->windowDidResignKey();
  } else if (event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool bWas = change->oldState() & Qt::WindowMinimized;
    const bool bIs = windowState() & Qt::WindowMinimized;
    if (!bWas && bIs) pDelegate->windowWillMiniaturize();
    if (bWas && !bIs) pDelegate->windowDidDeminiaturize();
    const bool bWasZoomed = change->oldState() & Qt::WindowMaximized;
    const bool bZoomed = windowState() & Qt::WindowMaximized;
    // setWindowState below raises another state change that re-enters this method; bRevertingZoom
    // keeps it from asking for a second command.
    if (bWasZoomed != bZoomed && !bRevertingZoom && pDelegate) {
      // A resizable window may do its own zooming by command: the platform's
      // zoom is taken back first, so the command has the last word.
      const i32 command = pDelegate->zoomCommand(bWasZoomed);
      // A command below 1 leaves the platform's zoom in place.
      if (command >= 1) {
        bRevertingZoom = true;
        setWindowState(change->oldState());
        bRevertingZoom = false;
        if (pDelegate) pDelegate->sendZoomCommand(command);
      }
    }
  }
}

void LCocoaWindowImpl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutContent();
  const QRect rcPrevious = rcLastFrame;
  rcLastFrame = geometry();
  // The first resize has no valid earlier frame and is not reported.
  if (pDelegate && rcPrevious.isValid()) pDelegate->windowDidResize(rcPrevious);
}

// Dragging the left edge from frame (100, 100, 300, 200) to (80, 100, 320, 200) brings a move and
// a resize; the old frame is kept through the move so that windowDidResize receives it whole.
void LCocoaWindowImpl::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // A move that comes with a resize is classified by the resize.
  if (!rcLastFrame.isValid() || size() == rcLastFrame.size()) rcLastFrame = geometry();
}

bool LCocoaWindowImpl::event(QEvent* event) {
  if (event->type() == QEvent::ScreenChangeInternal && pDelegate) {
    const bool bHandled = QWidget::event(event);
    pDelegate->windowDidChangeBackingProperties(fLastScale);
    // Updated after the call, so the manager is given the scale of the screen the window came
    // from.
    fLastScale = devicePixelRatioF();
    return bHandled;
  }
  if (event->type() == QEvent::Show) fLastScale = devicePixelRatioF();
  return QWidget::event(event);
}
