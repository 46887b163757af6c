#include "gui/LShortcuts.h"

#include <QChar>
#include <QString>

#include "foundation/LTextRoutines.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaWindowImpl.h"

namespace {

struct KeyName {
  u32 virtualKey;
  const char* name;
};

// Virtual keys by the names this desktop gives them.
constexpr KeyName kKeyNames[] = {
    {36, "Return"},  {48, "Tab"},      {49, "Space"},     {51, "Backspace"},   {53, "Esc"},   {57, "Caps Lock"},
    {64, "F17"},     {71, "Num Lock"}, {72, "Volume Up"}, {73, "Volume Down"}, {74, "Mute"},  {76, "Enter"},
    {79, "F18"},     {80, "F19"},      {90, "F20"},       {96, "F5"},          {97, "F6"},    {98, "F7"},
    {99, "F3"},      {100, "F8"},      {101, "F9"},       {103, "F11"},        {105, "F13"},  {106, "F16"},
    {107, "F14"},    {109, "F10"},     {110, "Menu"},     {111, "F12"},        {113, "F15"},  {114, "Ins"},
    {115, "Home"},   {116, "PgUp"},    {117, "Del"},      {118, "F4"},         {119, "End"},  {120, "F2"},
    {121, "PgDown"}, {122, "F1"},      {123, "Left"},     {124, "Right"},      {125, "Down"}, {126, "Up"},
};

constexpr u32 kBackspace = 0x33000000;
constexpr u32 kCommandBackspace = 0x33010000;

u32 VirtualKeyOf(const LKey* key) {
  return (key->code >> 24) & 0xFF;
}

u16 CharOf(const LKey* key) {
  return u16(key->code & 0xFFFF);
}

bool IsPrintable(u16 c) {
  return c > 0x20 && c != 0x7F && QChar(c).isPrint();
}

void Append(LStringLong* out, const char* text) {
  out->Append(text);
}

}  // namespace

const char* LKeyName(u32 virtualKey) {
  for (const KeyName& k : kKeyNames) {
    if (k.virtualKey == virtualKey) return k.name;
  }
  return "Unknown";
}

bool IsShiftSignificant(const LKey* key) {
  // Without the layout's tables the shifted character of a key is unknown;
  // naming the unshifted sign without Shift ("Ctrl+/") would name a key
  // that does something else.
  (void)key;
  return false;
}

u16 KeyDisplayChar(const LKey* key) {
  const u16 c = CharOf(key);
  if (c == 0) return 0;
  return QChar(c).toUpper().unicode();
}

void MakeShortcutText(const LKey* key, LStringLong* out) {
  out->Clear();
  const u32 code = key->code;
  if (code == 0) return;
  if (code & kLKeyCommand) Append(out, "Ctrl+");
  if (code & kLKeyOption) Append(out, "Alt+");
  if ((code & kLKeyShift) && !IsShiftSignificant(key)) Append(out, "Shift+");
  if (code & kLKeyControl) Append(out, "Meta+");
  if ((code & ~kLKeyModifierMask) == 0) {
    // Modifiers only: without the last "+".
    if (out->length > 0) out->SetLength(out->length - 1);
    return;
  }
  const u16 c = CharOf(key);
  if (c == 0x20) {
    Append(out, "Space");
  } else if (IsPrintable(c)) {
    Append(out, QString(QChar(KeyDisplayChar(key))).toUtf8().constData());
  } else {
    // A control character names no key here (there is no keyboard layout
    // to look it up in) unless the code says which key it was.
    Append(out, LKeyName(VirtualKeyOf(key)));
  }
}

void LMakeShortcutTextBuf(const LKey* key, char* out) {
  LStringLong text;
  MakeShortcutText(key, &text);
  LStrCopyN(out, text.c_str(), kLTextSize);
}

bool LWindow::DispatchShortcut(LWindow* window, LKey key, const LKeyToCommandMap* map, u64 count) {
  if (!window) return false;
  for (u64 i = 0; map && i < count; ++i) {
    if (map[i].key.code == key.code) {
      window->SendCommand(map[i].command);
      return true;
    }
  }
  auto send = [window](u32 command) {
    window->SendCommand(command);
    return true;
  };
  switch (key.code) {
    case kLKeyCommand | ',':
      return send(kLCmdPreferences);
    case kLKeyCommand | 'H':
      return send(kLCmdHideApp);
    case kLKeyCommand | kLKeyOption | 'H':
      return send(kLCmdHideOthers);
    case kLKeyCommand | 'M':
      return send(kLCmdMinimize);
    case kLKeyCommand | kLKeyOption | 'M':
      return send(kLCmdMinimizeAll);
    case kLKeyCommand | 'Q':
      return send(kLCmdQuit);
    case kLKeyCommand | 'W':
      return send(kLCmdCancel);
    case kLKeyCommand | kLKeyShift | '/':
    case kLKeyCommand | kLKeyShift | '?':
      window->OnHelp();
      return true;
    case kBackspace:
    case kCommandBackspace: {
      // The one of the pair the table lists stands for both: for Backspace
      // its Ctrl+Backspace row, for Ctrl+Backspace its last Backspace row.
      const u32 other = key.code == kBackspace ? kCommandBackspace : kBackspace;
      const LKeyToCommandMap* found = nullptr;
      for (u64 i = 0; map && i < count; ++i) {
        if (map[i].key.code != other) continue;
        found = &map[i];
        if (key.code == kBackspace) break;
      }
      return found ? send(found->command) : false;
    }
    case kLKeyEscape:
      if (window->PlatformWindow() && window->PlatformWindow()->isModalPanelLevel()) return send(kLCmdCancel);
      return false;
    default:
      return false;
  }
}
