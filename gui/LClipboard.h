#pragma once

#include <QMetaObject>

#include <functional>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// The clipboard of the desktop session. Texts are UTF-8. Main thread only.

// Whether the clipboard holds plain text.
bool LClipboardHasText();
// The clipboard's plain text; out is emptied first (and stays empty without
// text).
void LClipboardGetText(LStringLong* out);
// Puts the text on the clipboard as plain text.
void LClipboardSetText(const char* text);

// Tells fnChanged once for every change of the clipboard's content since it
// was made (by this program or another).
class LClipboardWatcher {
 public:
  explicit LClipboardWatcher(std::function<void()> fnChanged);
  ~LClipboardWatcher();
  LClipboardWatcher(const LClipboardWatcher&) = delete;
  LClipboardWatcher& operator=(const LClipboardWatcher&) = delete;

  // How many changes were seen so far.
  u64 ChangeCount() const { return uChangeCount; }

 private:
  std::function<void()> fnChanged;
  u64 uChangeCount = 0;
  QMetaObject::Connection connection;
};

// Small ids of the data types that drop targets accept: a type name (a MIME
// type here) gets the next free id on first use. 'hfs ' stands for lists of
// files ("text/uri-list").
namespace LPasteboardTypes {
inline constexpr u32 kFileList = 0x68667320;  // 'hfs '
u32 GetId(const char* name);
void Register(const char* name, u32 id);
// "" for 0 or an id without name.
const char* GetName(u32 id);
}  // namespace LPasteboardTypes
