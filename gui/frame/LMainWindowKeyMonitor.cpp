#include "gui/frame/LMainWindowKeyMonitor.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWindow>

#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/frame/LMainWindow.h"

namespace {

// Whether the keyboard focus is in a field that takes typed text.
bool TextHasFocus() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  if (auto* line = qobject_cast<QLineEdit*>(focus)) return !line->isReadOnly();
  if (auto* text = qobject_cast<QTextEdit*>(focus)) return !text->isReadOnly();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return !plain->isReadOnly();
  if (auto* combo = qobject_cast<QComboBox*>(focus)) return combo->isEditable();
  return qobject_cast<QAbstractSpinBox*>(focus) != nullptr;
}

// While a key from another window is answered, each window that comes up
// for the main window is made that other window's own (transient for it), and
// floats as it does: the window manager keeps a window above the one it
// belongs to within its layer, so what the key opens comes in front of the
// window that had the key, also of one that floats above the main window (the
// About box).
class KeyWindowAdoption : public QObject {
 public:
  KeyWindowAdoption(QWindow* keyWindow, QWindow* mainWindow) : keyWindow_(keyWindow), mainWindow_(mainWindow) {
    qApp->installEventFilter(this);
  }
  ~KeyWindowAdoption() override { qApp->removeEventFilter(this); }
  KeyWindowAdoption(const KeyWindowAdoption&) = delete;
  KeyWindowAdoption& operator=(const KeyWindowAdoption&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || keyWindow_.isNull()) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow() || !widget->windowHandle()) return false;
    // Menus and tips stay with the window they were opened from.
    if (widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip) return false;
    QWindow* shown = widget->windowHandle();
    if (shown == keyWindow_ || shown == mainWindow_) return false;
    QWindow* parent = shown->transientParent();
    if (parent != nullptr && parent != mainWindow_) return false;
    shown->setTransientParent(keyWindow_);
    // A window manager keeps a floating window in a layer above the others:
    // the new one joins that layer, or it would stay behind.
    if (keyWindow_->flags() & Qt::WindowStaysOnTopHint) shown->setFlag(Qt::WindowStaysOnTopHint, true);
    return false;
  }

 private:
  QPointer<QWindow> keyWindow_;
  QPointer<QWindow> mainWindow_;
};

}  // namespace

LMainWindowKeyMonitor::LMainWindowKeyMonitor(LMainWindow* window, QObject* parent) : QObject(parent), pWindow(window) {
  qApp->installEventFilter(this);
}

LMainWindowKeyMonitor::~LMainWindowKeyMonitor() {
  if (qApp) qApp->removeEventFilter(this);
}

bool LMainWindowKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  // A key event reaches its window first and then the widgets inside it:
  // it is looked at once, at the window.
  if (!watched->isWindowType()) return false;
  if (QApplication::activeModalWidget()) return false;
  auto* view = dynamic_cast<LCocoaViewBase*>(pWindow->View());
  if (!view || !pWindow->PlatformWindow()) return false;
  // The main window's own keys take the road of its own view.
  if (static_cast<QWindow*>(watched) == pWindow->PlatformWindow()->windowHandle()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  const bool bCommand = (key->modifiers() & commandKeys) != 0;
  const bool bFunction = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
  // Plain keys (Tab, Return, Escape, arrows, letters) belong to the window
  // that has them, whatever control has the focus there: only shortcuts and
  // function keys are the main window's to answer.
  if (!bCommand && !bFunction) return false;
  if (TextHasFocus() && !bCommand) return false;
  if (type != QEvent::KeyPress) return view->handleKeyUp(key);
  const KeyWindowAdoption adoption(static_cast<QWindow*>(watched), pWindow->PlatformWindow()->windowHandle());
  return view->handleKeyDown(key);
}
