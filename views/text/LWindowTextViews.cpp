/*
 * Looks up a window's tab and edit views by control id and passes the call on to the view it
 * finds. The text operations try the edit views first and hand other ids to the window itself.
 * There is a way back as well: before an edit view is made, a table of three functions is
 * registered, through which the window's own text calls reach edit views. Making a view needs a
 * window whose View() exists; without one nothing is made. The table is the only state kept here.
 */
#include "views/text/LWindowTextViews.h"

#include <QTextCursor>

#include "foundation/LStringLongTemplate.h"
#include "gui/LControlKinds.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LControlPlacement.h"
#include "views/text/LCocoaEditViewImpl.h"
#include "views/text/LCocoaTabViewImpl.h"

namespace {

// False means the control is of another kind and nothing was set.
bool SetEditText(QWidget* control, const char* text) {
  auto* edit = dynamic_cast<LCocoaEditViewImpl*>(control);
  if (edit) edit->setText(text);
  return edit != nullptr;
}

bool GetEditText(QWidget* control, LStringLong* out) {
  auto* edit = dynamic_cast<LCocoaEditViewImpl*>(control);
  if (edit) edit->getTextLong(out);
  return edit != nullptr;
}

QWidget* EditCommandTarget(QWidget* control) {
  return dynamic_cast<LCocoaEditViewImpl*>(control);
}

// The window's own text operations reach edit views through their kind,
// registered with the first edit view made.
void RegisterEditViewKind() {
  // Static, because the registry is given its address; repeated calls hand over the same one.
  static const LControlKind kind{SetEditText, GetEditText, EditCommandTarget};
  LRegisterControlKind(&kind);
}

}  // namespace

namespace LWindowTextViews {

void AddTabView(LWindow* window, i32 id, i32 x, i32 y, i32 w, i32 h) {
  if (!window || !window->View()) return;
  LShowAddedControl(new LCocoaTabViewImpl(window->View(), LControlFrame(window, x, y, w, h), id));
}

LCocoaTabViewImpl* GetTabView(LWindow* window, i32 id) {
  return LFindControl<LCocoaTabViewImpl>(window, id);
}

void InsertTab(LWindow* window, i32 id, const char* label, i32 index) {
  if (LCocoaTabViewImpl* tabs = GetTabView(window, id)) tabs->insertTab(label, index);
}

void SelectTab(LWindow* window, i32 id, i32 index) {
  if (LCocoaTabViewImpl* tabs = GetTabView(window, id)) tabs->selectTab(index);
}

i32 GetCurrentTab(LWindow* window, i32 id) {
  LCocoaTabViewImpl* tabs = GetTabView(window, id);
  // A 0 can also mean that there is no such tab view; GetTabView tells the two apart.
  return tabs ? i32(tabs->getCurrentTab()) : 0;
}

void GetTabLabel(LWindow* window, i32 id, i32 index, char* buf) {
  // Emptied first, so a missing view leaves ""; buf is written in every case and must not be null.
  buf[0] = 0;
  if (LCocoaTabViewImpl* tabs = GetTabView(window, id)) tabs->getTabLabel(index, buf);
}

void RemoveAllTabs(LWindow* window, i32 id) {
  LCocoaTabViewImpl* tabs = GetTabView(window, id);
  while (tabs && tabs->count() > 0) tabs->removeTab(0);
}

void InsertTabs(LWindow* window, i32 id, const char* const* titles) {
  LCocoaTabViewImpl* tabs = GetTabView(window, id);
  // {"A", "B", nullptr} gives A at 0 and B at 1. Tabs already there are not removed first.
  for (i32 index = 0; tabs && titles && titles[index]; ++index) tabs->insertTab(titles[index], index);
}

void RemoveTab(LWindow* window, i32 id, i32 index) {
  LCocoaTabViewImpl* tabs = GetTabView(window, id);
  // With three tabs, 0 to 2 pass and any other index is ignored.
  if (tabs && index >= 0 && u64(index) < tabs->count()) tabs->removeTab(index);
}

i32 GetTabCount(LWindow* window, i32 id) {
  LCocoaTabViewImpl* tabs = GetTabView(window, id);
  return tabs ? i32(tabs->count()) : 0;
}

void SetTabSelectedCommand(LWindow* window, i32 id, i32 command) {
  if (LCocoaTabViewImpl* tabs = GetTabView(window, id)) tabs->setSelectedCmd(command);
}

void AddEditView(LWindow* window, i32 id, const LEditFlags* flags, i32 x, i32 y, i32 w, i32 h) {
  if (!window || !window->View()) return;
  RegisterEditViewKind();
  const LEditFlags given = flags ? *flags : LEditFlags();
  LShowAddedControl(new LCocoaEditViewImpl(window->View(), LControlFrame(window, x, y, w, h), id, given));
}

void CreateEditView(LWindow* window, i32 id, const LEditFlags* flags) {
  if (!window || !window->View()) return;
  RegisterEditViewKind();
  // A copy, so clearing the scroll flags below leaves the caller's struct as it was.
  LEditFlags given = flags ? *flags : LEditFlags();
  if (given.bSingleLine) given.bHorizontalScroll = given.bVerticalScroll = false;
  LShowAddedControl(
      new LCocoaEditViewImpl(window->View(), LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight), id, given));
}

void CreateMultilineEdit(LWindow* window, i32 id) {
  LEditFlags flags;
  flags.bAutoResize = flags.bBorder = flags.bVerticalScroll = flags.bDetectLinks = true;
  CreateEditView(window, id, &flags);
}

// The text operations look the view up before they test window, so they count on a null answer
// here for a null window.
LCocoaEditViewImpl* GetEditView(LWindow* window, i32 id) {
  return LFindControl<LCocoaEditViewImpl>(window, id);
}

void SetItemText(LWindow* window, i32 id, const char* text) {
  if (LCocoaEditViewImpl* edit = GetEditView(window, id)) {
    edit->setText(text);
  } else if (window) {
    window->SetItemText(id, text);
  }
}

char* GetItemTextBuf(LWindow* window, i32 id, char* buf, u32 size) {
  if (LCocoaEditViewImpl* edit = GetEditView(window, id)) {
    edit->getText(buf, size);
    return buf;
  }
  // Null for a null window, with buf left untouched.
  return window ? window->GetItemTextBuf(id, buf, size) : nullptr;
}

void GetItemTextLong(LWindow* window, i32 id, LStringLongTemplate<char>* text) {
  if (LCocoaEditViewImpl* edit = GetEditView(window, id)) {
    edit->getTextLong(text);
  } else if (window) {
    window->GetItemTextLong(id, text);
  }
}

void SetItemTextFromString(LWindow* window, i32 id, const LStringLongTemplate<char>* text) {
  SetItemText(window, id, text ? text->c_str() : "");
}

void SetPromptText(LWindow* window, i32 id, const char* text) {
  if (LCocoaEditViewImpl* edit = GetEditView(window, id)) {
    edit->setPrompt(text);
  } else if (window) {
    window->SetTextInputPrompt(id, text);
  }
}

void GetEditSelection(LWindow* window, i32 id, i32* start, i32* end) {
  LCocoaEditViewImpl* edit = GetEditView(window, id);
  if (!edit) {
    if (window) window->GetEditSelection(id, start, end);
    return;
  }
  // Qt's selection end lies one past the last character, hence the 1 taken off: characters 6 to 8
  // selected give 6 and 8, a bare caret at 5 gives 5 and 4.
  const QTextCursor cursor = edit->textCursor();
  *start = cursor.selectionStart();
  *end = cursor.selectionEnd() - 1;
}

void SelectEditChar(LWindow* window, i32 id, i32 position) {
  LCocoaEditViewImpl* edit = GetEditView(window, id);
  if (!edit) {
    if (window) window->SelectEditChar(id, position);
    return;
  }
  // The anchor goes before the character and the caret after it: position 3 selects from 3 to 4,
  // which GetEditSelection answers as 3 and 3. textCursor() returns a copy, so the view changes
  // only with setTextCursor.
  QTextCursor cursor = edit->textCursor();
  cursor.setPosition(position);
  cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
}

}  // namespace LWindowTextViews
