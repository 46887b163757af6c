/*
 * Translates toolkit mouse, wheel, key and drag events into calls on the handlers attached to a
 * view. Mouse and wheel events pass HandlerAndEnabled, are converted to device pixels by
 * EventPoint and then reach the mouse handler; otherwise the toolkit's default handling applies.
 * bMouseDown and bMouseDragging follow a press through to its release, while gDraggedView tells
 * the other views to hold back their enter and leave calls. Key events update the shared gLastKey
 * before the key handler is called. In a drag, dragEnterEvent decides whether the drop target
 * takes part, and bTargetInDrag carries that decision to the later drag events.
 */
#include "gui/cocoa/LCocoaViewBase.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>

#include "gui/LDragDrop.h"
#include "gui/LKeyHandler.h"
#include "gui/LMouseHandler.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LWindowViewMethods.h"

namespace {

// Shared by all views: modifier bits are set and cleared one by one as their keys go down and up,
// and the rest is cleared when another key is released.
LKey gLastKey;
// A QPointer, so it turns null by itself if the view is destroyed during a drag.
QPointer<QWidget> gDraggedView;

// Wheel steps: rounded away from zero; a wheel mouse notch counts 8.
i32 WheelSteps(double delta, bool bPrecise) {
  // Rounding away from zero keeps a small turn from being lost: 0.5 becomes 1 and -0.5 becomes -1.
  const i32 n = i32(delta > 0 ? std::ceil(delta) : std::floor(delta));
  return bPrecise ? n : n * 8;
}

// Virtual keys of the keys that have no character.
struct SpecialKey {
  int qtKey;
  u32 virtualKey;
};
// Tab and Backtab share a code, because Qt reports Shift-Tab as Key_Backtab; the shift bit still
// tells them apart.
constexpr SpecialKey kSpecialKeys[] = {
    {Qt::Key_Escape, 0x35}, {Qt::Key_Backspace, 0x33}, {Qt::Key_Return, 0x24},   {Qt::Key_Enter, 0x4C},
    {Qt::Key_Tab, 0x30},    {Qt::Key_Backtab, 0x30},   {Qt::Key_Delete, 0x75},   {Qt::Key_Home, 0x73},
    {Qt::Key_End, 0x77},    {Qt::Key_PageUp, 0x74},    {Qt::Key_PageDown, 0x79}, {Qt::Key_Left, 0x7B},
    {Qt::Key_Right, 0x7C},  {Qt::Key_Down, 0x7D},      {Qt::Key_Up, 0x7E},       {Qt::Key_F1, 0x7A},
    {Qt::Key_F2, 0x78},     {Qt::Key_F3, 0x63},        {Qt::Key_F4, 0x76},       {Qt::Key_F5, 0x60},
    {Qt::Key_F6, 0x61},     {Qt::Key_F7, 0x62},        {Qt::Key_F8, 0x64},       {Qt::Key_F9, 0x65},
    {Qt::Key_F10, 0x6D},    {Qt::Key_F11, 0x67},       {Qt::Key_F12, 0x6F},      {Qt::Key_F13, 0x69},
    {Qt::Key_F14, 0x6B},    {Qt::Key_F15, 0x71},       {Qt::Key_F16, 0x6A},      {Qt::Key_F17, 0x40},
    {Qt::Key_F18, 0x4F},    {Qt::Key_F19, 0x50},       {Qt::Key_F20, 0x5A},      {Qt::Key_Help, 0x72},
    {Qt::Key_Insert, 0x72}, {Qt::Key_Menu, 0x6E},
};

}  // namespace

// Packs a key into one number: modifier bits, the virtual key in the top byte for keys in
// kSpecialKeys, or else a character in the low 16 bits. Escape without modifiers gives 0x35000000,
// and the S key gives 0x53 with or without Shift, apart from the shift bit.
LKey LKeyFromEvent(const QKeyEvent* event) {
  LKey key;
  const Qt::KeyboardModifiers mods = event->modifiers();
  // On macOS Qt reports the Command key as Control and the Control key as Meta, hence the crossed
  // names here.
  if (mods & Qt::ControlModifier) key.code |= kLKeyCommand;
  if (mods & Qt::ShiftModifier) key.code |= kLKeyShift;
  if (mods & Qt::AltModifier) key.code |= kLKeyOption;
  if (mods & Qt::MetaModifier) key.code |= kLKeyControl;
  const int qtKey = event->key();
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.qtKey == qtKey) {
      key.code |= special.virtualKey << 24;
      return key;
    }
  }
  // A letter names its key in upper case, whatever Shift and Caps Lock do,
  // so that key tables match Command-S whichever case it types.
  u32 c = 0;
  if (qtKey >= 0x20 && qtKey < 0x7F) {
    c = u32(qtKey);
  } else if (!event->text().isEmpty()) {
    // Keys outside ASCII have no matching Qt code here, so the first UTF-16 unit of the typed text
    // stands in.
    c = event->text().at(0).unicode();
  }
  key.code |= c & 0xFFFF;
  return key;
}

LKey LGetLastKey() {
  return gLastKey;
}

LCocoaViewBase::LCocoaViewBase(QWidget* parent, LWindow* pOwningWindow) : QWidget(parent), pWindow(pOwningWindow) {}

LCocoaViewBase::~LCocoaViewBase() {
  // The handlers outlive nothing of ours: they only forget this view.
  if (pKeyHandler && pKeyHandler->pKeyView == this) pKeyHandler->pKeyView = nullptr;
  // Each link is cleared only if it still names this view, since a handler may have been attached
  // to another one. The handlers are read here, so one that is destroyed earlier has to be
  // detached first.
  if (pDropTarget && pDropTarget->pView == this) pDropTarget->pView = nullptr;
  if (pDragSource && pDragSource->pView == this) pDragSource->pView = nullptr;
  if (pDragDropHandler && pDragDropHandler->pView == this) pDragDropHandler->pView = nullptr;
  if (pMouseHandler && pMouseHandler->pView == this) {
    pMouseHandler->pView = nullptr;
    pMouseHandler->pWindow = nullptr;
  }
}

QWidget* LCocoaViewBase::draggedView() {
  return gDraggedView;
}

void LCocoaViewBase::UpdateFocusPolicy() {
  // A view with a handler takes the keyboard when clicked.
  if (pMouseHandler || pKeyHandler) setFocusPolicy(Qt::ClickFocus);
}

void LCocoaViewBase::setMouseHandler(LMouseHandler* handler) {
  if (handler == pMouseHandler) return;
  pMouseHandler = handler;
  // Without tracking, moves would arrive only while a button is held.
  setMouseTracking(handler != nullptr);
  if (!handler) return;
  UpdateFocusPolicy();
  // A pointer already over the view causes no enter event, so the enter is reported here. The
  // handler's pWindow has to be set by then, or HandlerAndEnabled holds the call back.
  if (isVisible() && rect().contains(mapFromGlobal(QCursor::pos()))) {
    bMouseIn = true;
    if (HandlerAndEnabled()) pMouseHandler->OnMouseEnter();
  }
}

bool LCocoaViewBase::HandlerAndEnabled() const {
  return pMouseHandler && pMouseHandler->pWindow && isEnabled();
}

// The results are truncated to whole pixels, and the toolbar height is added after scaling. At a
// scale of 2, the position (10.5, 20) gives x 21 and y 40 plus the toolbar height.
void LCocoaViewBase::EventPoint(const QPointF& pos, i32* x, i32* y) const {
  // Device pixels from the view's top-left corner; the toolkit already
  // measures from the top, so no flip correction applies.
  const double scale = LWindow::GetBackingScale(const_cast<LCocoaViewBase*>(this));
  *x = i32(pos.x() * scale);
  *y = i32(pos.y() * scale) + LWindow::GetToolbarHeight(const_cast<LCocoaViewBase*>(this));
}

void LCocoaViewBase::mousePressEvent(QMouseEvent* event) {
  LWindowSpecific::LoseEditControlFocus(this);
  // Drops a mark left by an earlier drag, which would keep the other views from reporting enter
  // and leave.
  gDraggedView = nullptr;
  if (!HandlerAndEnabled()) {
    QWidget::mousePressEvent(event);
    return;
  }
  i32 x, y;
  EventPoint(event->position(), &x, &y);
  bMouseDown = true;
  bMouseDragging = false;
  // Control-click (the Meta key here) is a right click.
  if (event->button() == Qt::RightButton || (event->modifiers() & Qt::MetaModifier))
    pMouseHandler->OnRButtonDown(x, y);
  else if (event->button() == Qt::LeftButton)
    pMouseHandler->OnLButtonDown(x, y);
  event->accept();
}

void LCocoaViewBase::mouseDoubleClickEvent(QMouseEvent* event) {
  LWindowSpecific::LoseEditControlFocus(this);
  gDraggedView = nullptr;
  if (!HandlerAndEnabled()) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  i32 x, y;
  EventPoint(event->position(), &x, &y);
  // Qt sends a double-click in place of the second press, so the button is marked down here too;
  // without this the release that follows would be passed over.
  bMouseDown = true;
  if (event->button() == Qt::RightButton || (event->modifiers() & Qt::MetaModifier))
    pMouseHandler->OnRButtonDown(x, y);
  else if (event->button() == Qt::LeftButton)
    pMouseHandler->OnLButtonDblClk(x, y);
  event->accept();
}

void LCocoaViewBase::mouseReleaseEvent(QMouseEvent* event) {
  // A release counts only if the press was taken by this view.
  if (!bMouseDown || !HandlerAndEnabled()) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  i32 x, y;
  EventPoint(event->position(), &x, &y);
  bMouseDown = false;
  if (event->button() == Qt::RightButton) {
    pMouseHandler->OnRButtonUp(x, y);
    return;
  }
  pMouseHandler->OnLButtonUp(x, y);
  // The handler is tested again because OnLButtonUp may have detached it.
  if (bMouseDragging && pMouseHandler) {
    gDraggedView = nullptr;
    bMouseDragging = false;
    // The leave held back during the drag.
    if (!rect().contains(event->position().toPoint())) {
      bMouseIn = false;
      pMouseHandler->OnMouseLeave();
    }
  }
}

void LCocoaViewBase::mouseMoveEvent(QMouseEvent* event) {
  if (!HandlerAndEnabled()) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  i32 x, y;
  EventPoint(event->position(), &x, &y);
  // A drag starts with the first move while a button is held, and only if the press began in this
  // view.
  if (bMouseDown && (event->buttons() & (Qt::LeftButton | Qt::RightButton))) {
    bMouseDragging = true;
    gDraggedView = this;
  }
  pMouseHandler->OnMouseMove(x, y);
}

void LWheelSteps(const QWheelEvent* event, i32* vertical, i32* horizontal) {
  *vertical = *horizontal = 0;
  // A wheel mouse reports notches of 120 eighths of a degree; a touchpad
  // reports pixels.
  const bool bPrecise = !event->pixelDelta().isNull();
  // One notch of 120 becomes 1.0 and then 8 steps, and half a notch also gives 8 because it is
  // rounded up first. A pixel delta of 3 stays 3. Only one axis is reported, the vertical one if
  // it moved at all.
  const QPointF delta = bPrecise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
  if (delta.y() != 0)
    *vertical = WheelSteps(delta.y(), bPrecise);
  else if (delta.x() != 0)
    *horizontal = WheelSteps(delta.x(), bPrecise);
}

void LCocoaViewBase::wheelEvent(QWheelEvent* event) {
  if (!HandlerAndEnabled()) {
    QWidget::wheelEvent(event);
    return;
  }
  i32 x, y;
  EventPoint(event->position(), &x, &y);
  i32 vertical = 0;
  i32 horizontal = 0;
  LWheelSteps(event, &vertical, &horizontal);
  if (vertical != 0)
    pMouseHandler->OnMouseWheel(x, y, vertical);
  else if (horizontal != 0)
    pMouseHandler->OnMouseHWheel(x, y, horizontal);
  event->accept();
}

void LCocoaViewBase::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (!HandlerAndEnabled()) return;
  // Recorded even while another view is being dragged, when the handler is not told.
  bMouseIn = true;
  if (gDraggedView && gDraggedView != this) return;
  pMouseHandler->OnMouseEnter();
}

void LCocoaViewBase::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (!HandlerAndEnabled()) return;
  bMouseIn = false;
  if (gDraggedView && gDraggedView != this) return;
  // During this view's own drag the leave waits for mouseReleaseEvent, which sends it if the
  // pointer ends up outside.
  if (!bMouseDragging) pMouseHandler->OnMouseLeave();
}

void LCocoaViewBase::setKeyHandler(LKeyHandler* handler) {
  // A second handler is refused while one is attached; set null first to replace it.
  if (pKeyHandler && handler && handler != pKeyHandler) return;
  pKeyHandler = handler;
  UpdateFocusPolicy();
}

namespace {

// The modifier bit a modifier key stands for; 0 for any other key.
u32 ModifierBitOfKey(int qtKey) {
  // This mapping has to agree with the one in LKeyFromEvent, or releasing a modifier would leave
  // its bit set in gLastKey.
  switch (qtKey) {
    case Qt::Key_Control:
      return kLKeyCommand;
    case Qt::Key_Shift:
      return kLKeyShift;
    case Qt::Key_Alt:
      return kLKeyOption;
    case Qt::Key_Meta:
      return kLKeyControl;
    default:
      return 0;
  }
}

}  // namespace

bool LCocoaViewBase::handleKeyDown(QKeyEvent* event) {
  if (!pKeyHandler || !isEnabled()) return false;
  if (const u32 bit = ModifierBitOfKey(event->key())) {
    // A modifier alone is reported by its own bit, whatever else is held.
    gLastKey.code |= bit;
    return pKeyHandler->OnKeyDown(LKey{bit, false});
  }
  const LKey key = LKeyFromEvent(event);
  // Stored before the handler runs, so that LGetLastKey already returns this key inside the call.
  gLastKey = key;
  const bool bUsed = event->isAutoRepeat() ? pKeyHandler->OnKeyRepeat(key) : pKeyHandler->OnKeyDown(key);
  // Command combinations are shortcuts and produce no OnChar.
  if (key.code & kLKeyCommand) return bUsed;
  // The character typed, as the keyboard gives it (a lower-case letter
  // without Shift).
  const QString typed = event->text();
  // Text that is not a single ASCII character falls back to the low byte of the key code, which is
  // 0 for a key such as Left without modifiers.
  const char c =
      typed.size() == 1 && typed.at(0).unicode() < 0x80 ? char(typed.at(0).unicode()) : char(key.code & 0xFF);
  // Called even if the key-down was used; either one being used consumes the event.
  const bool bCharUsed = pKeyHandler->OnChar(c);
  return bUsed || bCharUsed;
}

bool LCocoaViewBase::handleKeyUp(QKeyEvent* event) {
  if (!pKeyHandler || !isEnabled()) return false;
  if (const u32 bit = ModifierBitOfKey(event->key())) {
    gLastKey.code &= ~bit;
    return pKeyHandler->OnKeyUp(LKey{bit, false});
  }
  LKey key = LKeyFromEvent(event);
  // Only the modifiers still held remain in gLastKey.
  if (key.code & ~kLKeyModifierMask) gLastKey.code &= kLKeyModifierMask;
  key.code &= ~kLKeyModifierMask;
  // The releases Qt produces while a key is held down count as repeats, so OnKeyUp comes only for
  // the real one.
  return event->isAutoRepeat() ? pKeyHandler->OnKeyRepeat(key) : pKeyHandler->OnKeyUp(key);
}

void LCocoaViewBase::keyPressEvent(QKeyEvent* event) {
  // The platform window offers keys to its content view; other views of
  // ours take them here and pass on what they do not use.
  if (isWindow() || !handleKeyDown(event)) {
    // An ignored key event is passed on by Qt to the parent widget.
    event->ignore();
    return;
  }
  event->accept();
}

void LCocoaViewBase::keyReleaseEvent(QKeyEvent* event) {
  if (isWindow() || !handleKeyUp(event)) {
    event->ignore();
    return;
  }
  event->accept();
}

// --- Drag and drop ---

void LCocoaViewBase::setDropTarget(LDropTarget* target) {
  pDropTarget = target;
  // Drops stay enabled as long as either receiver is set, so removing one does not cut off the
  // other.
  setAcceptDrops(pDropTarget || pDragDropHandler);
}

void LCocoaViewBase::setDragDropHandler(LDragDropHandler* handler) {
  pDragDropHandler = handler;
  setAcceptDrops(pDropTarget || pDragDropHandler);
}

void LCocoaViewBase::dragEnterEvent(QDragEnterEvent* event) {
  // The target is asked first, and the last argument is true for a drag that started in this
  // application. The file handler is considered only if the target declines, and then only for
  // data with URLs.
  bTargetInDrag =
      pDropTarget && pDropTarget->DragEntered(event->mimeData(), event->position(), event->source() != nullptr);
  const bool bHandlerTakes = !bTargetInDrag && pDragDropHandler && event->mimeData()->hasUrls();
  if (!bTargetInDrag && !bHandlerTakes) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void LCocoaViewBase::dragMoveEvent(QDragMoveEvent* event) {
  // The result is not used: once accepted on entry, the drag stays accepted as a copy.
  if (bTargetInDrag) (void)pDropTarget->DragUpdated(event->position());
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void LCocoaViewBase::dragLeaveEvent(QDragLeaveEvent* event) {
  if (bTargetInDrag && pDropTarget) pDropTarget->DragExited();
  bTargetInDrag = false;
  event->accept();
}

void LCocoaViewBase::dropEvent(QDropEvent* event) {
  // Read before the flag is cleared, so that the state is reset for the next drag on every way out
  // of this method.
  const bool bTarget = bTargetInDrag && pDropTarget;
  bTargetInDrag = false;
  gDraggedView = nullptr;
  if (bTarget) {
    if (!pDropTarget->PerformDrop(event->mimeData(), event->position())) {
      event->ignore();
      return;
    }
  } else if (pDragDropHandler) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
      // URLs that are not local files are skipped, so OnDropFiles can receive an empty list.
      if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    }
    pDragDropHandler->OnDropFiles(paths);
  } else {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}
