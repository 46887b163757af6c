#include "gui/cocoa/LCocoaViewBase.h"

#include <QKeyEvent>

#include "gui/LKeyHandler.h"

namespace {

LKey gLastKey;

// Virtual keys of the keys that have no character.
struct SpecialKey {
  int qtKey;
  u32 virtualKey;
};
constexpr SpecialKey kSpecialKeys[] = {
    {Qt::Key_Escape, 0x35},   {Qt::Key_Backspace, 0x33}, {Qt::Key_Return, 0x24}, {Qt::Key_Enter, 0x4C},
    {Qt::Key_Tab, 0x30},      {Qt::Key_Backtab, 0x30},   {Qt::Key_Delete, 0x75}, {Qt::Key_Home, 0x73},
    {Qt::Key_End, 0x77},      {Qt::Key_PageUp, 0x74},    {Qt::Key_PageDown, 0x79}, {Qt::Key_Left, 0x7B},
    {Qt::Key_Right, 0x7C},    {Qt::Key_Down, 0x7D},      {Qt::Key_Up, 0x7E},     {Qt::Key_F1, 0x7A},
    {Qt::Key_F2, 0x78},       {Qt::Key_F3, 0x63},        {Qt::Key_F4, 0x76},     {Qt::Key_F5, 0x60},
};

}  // namespace

LKey LKeyFromEvent(const QKeyEvent* event) {
  LKey key;
  const Qt::KeyboardModifiers mods = event->modifiers();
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
  u32 c = 0;
  if (qtKey >= 0x20 && qtKey < 0x7F) {
    c = u32(qtKey);
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  } else if (!event->text().isEmpty()) {
    c = event->text().at(0).unicode();
  }
  key.code |= c & 0xFFFF;
  return key;
}

LKey LGetLastKey() { return gLastKey; }

LCocoaViewBase::LCocoaViewBase(QWidget* parent, LWindow* pOwningWindow) : QWidget(parent), pWindow(pOwningWindow) {}

LCocoaViewBase::~LCocoaViewBase() {
  // The handler outlives nothing of ours: it only forgets this view.
  if (pKeyHandler && pKeyHandler->pKeyView == this) pKeyHandler->pKeyView = nullptr;
}

void LCocoaViewBase::setKeyHandler(LKeyHandler* handler) {
  if (pKeyHandler && handler && handler != pKeyHandler) return;
  pKeyHandler = handler;
}

bool LCocoaViewBase::handleKeyDown(QKeyEvent* event) {
  if (!pKeyHandler || !isEnabled()) return false;
  const LKey key = LKeyFromEvent(event);
  gLastKey = key;
  const bool bUsed = event->isAutoRepeat() ? pKeyHandler->OnKeyRepeat(key) : pKeyHandler->OnKeyDown(key);
  if (key.code & kLKeyCommand) return bUsed;
  const bool bCharUsed = pKeyHandler->OnChar(char(key.code & 0xFF));
  return bUsed || bCharUsed;
}

bool LCocoaViewBase::handleKeyUp(QKeyEvent* event) {
  if (!pKeyHandler || !isEnabled()) return false;
  LKey key = LKeyFromEvent(event);
  if (key.code & ~kLKeyModifierMask) gLastKey.code &= kLKeyModifierMask;
  key.code &= ~kLKeyModifierMask;
  return event->isAutoRepeat() ? pKeyHandler->OnKeyRepeat(key) : pKeyHandler->OnKeyUp(key);
}

void LCocoaViewBase::keyPressEvent(QKeyEvent* event) {
  // The platform window offers keys to its content view; other views of
  // ours take them here and pass on what they do not use.
  if (isWindow() || !handleKeyDown(event)) {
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
