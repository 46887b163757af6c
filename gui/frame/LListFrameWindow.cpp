/*
 * Runs a window built around one list, driven by a static layout table. OnCreate builds the status
 * bar, toolbar and list from that table, and the list answers with command numbers that OnCommand
 * compares with those in the layout. The mode fixed at construction picks the key table, hides
 * toolbar items and decides whether opening a row selects or edits it. Adding, editing and
 * deleting pass through virtual methods that change the records and then call Fill, so the list is
 * rebuilt and not patched row by row.
 */
#include "gui/frame/LListFrameWindow.h"

#include <algorithm>

#include "foundation/LCommandApiHandler.h"
#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "gui/LPopupMenu.h"
#include "gui/frame/LCocoaToolbarImpl.h"
#include "gui/frame/LCocoaToolbarItemImpl.h"
#include "views/lists/LListViewSorter.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"

namespace {

constexpr char kProductName[] = "Kestrova Stock Manager";

// A negative maximum means no upper bound: with (1, -1) a count of 5 passes and 0 fails, while (1,
// 1) accepts only 1.
bool InRange(i32 count, i32 minimum, i32 maximum) {
  return count >= minimum && (maximum < 0 || count <= maximum);
}

}  // namespace

LListFrameWindow::LListFrameWindow(const LListFrameLayout* layout, bool bChoose) : pLayout(layout), bChoose(bChoose) {}

LListFrameWindow::~LListFrameWindow() = default;

// Any value other than the two single-mode constants counts as offered in both modes.
bool LListFrameWindow::Offered(u8 modes) const {
  if (modes == kLListChoosingOnly) return bChoose;
  if (modes == kLListManagingOnly) return !bChoose;
  return true;
}

// Table and count are picked by the same flag, so a caller must use the count written here with
// the returned table.
const LKeyToCommandMap* LListFrameWindow::Keys(u64* count) const {
  *count = bChoose ? pLayout->chooseKeyCount : pLayout->keyCount;
  return bChoose ? pLayout->chooseKeys : pLayout->keys;
}

void LListFrameWindow::OnCreate() {
  const LListFrameLayout& layout = *pLayout;
  char text[kLTextSize];
  // The layout's title is itself the format string, so a literal percent sign in it has to be
  // doubled.
  LFormatToBuffer(text, sizeof text, layout.title, kProductName);
  SetTitle(text);
  statusBar.Create(View());
  LFormatToBuffer(text, sizeof text, "%s %s", kProductName, kLProgramVersion);
  statusBar.SetPartText(text, kProductPart);

  std::vector<LToolBar::ToolBarItem> items;
  items.reserve(layout.toolCount);
  for (u64 i = 0; i < layout.toolCount; ++i) items.push_back(layout.tools[i].item);
  u64 keyCount = 0;
  const LKeyToCommandMap* keys = Keys(&keyCount);
  toolBar.SetName(layout.toolBarName);
  toolBar.Create(this, items.data(), items.size(), keys, keyCount);
  // The toolbar receives the items of both modes; those of the other mode are hidden afterwards by
  // their command.
  for (u64 i = 0; i < layout.toolCount; ++i) {
    if (!Offered(layout.tools[i].modes)) toolBar.HideItem(layout.tools[i].item.command, true);
  }

  const i32 list = layout.listId;
  LListFlags flags;
  flags.bytes[0] = layout.bSortable ? 1 : 0;
  flags.bytes[1] = 1;
  LWindowLists::CreateListView(this, list, &flags);
  // The same test on columnSettings selects the matching teardown in OnDestroy, so the two must
  // stay in step.
  if (layout.columnSettings) {
    LWindowLists::InitListViewWithSettings(this, list, layout.columns, layout.columnSettings);
  } else {
    LWindowLists::InitListView(this, list, layout.columns);
  }
  const LListCommands& commands = layout.commands;
  // A command of 0 is not registered, so the list sends nothing for that event.
  if (commands.rightClick) LWindowLists::SetRightClickCommand(this, list, i32(commands.rightClick));
  if (commands.selectionChanged)
    LWindowLists::SetListSelectionChangeCommand(this, list, i32(commands.selectionChanged));
  if (commands.doubleClick) LWindowLists::SetListDoubleClickCommand(this, list, i32(commands.doubleClick));
  // From here the order matters: the sorter is attached before any rows exist, OnListCreated can
  // make filter controls that Fill reads, and UpdateControls comes last to see the filled list.
  if (LListViewSorter* sorter = Sorter()) sorter->Attach(this, list);
  Attach(this);
  OnListCreated();
  Fill();
  UpdateControls();
}

void LListFrameWindow::OnDestroy() {
  if (pLayout->columnSettings) {
    LWindowLists::DestroyListView(this, pLayout->listId, pLayout->columnSettings);
  } else {
    LWindowLists::DetachListView(this, pLayout->listId);
  }
  LFrameWindow::OnDestroy();
}

void LListFrameWindow::OnResize(i32 width, i32 height) {
  if (!View()) return;
  i32 left = 0, top = 0, clientWidth = width, clientHeight = height;
  GetClientArea(&left, &top, &clientWidth, &clientHeight);
  // A negative filter bar height counts as none. With a client height of 600 and a band of 30, the
  // list starts at top + 30 and is 570 high; a band taller than the client area still leaves the
  // list one pixel.
  const i32 band = std::max(FilterBarHeight(), 0);
  if (band > 0) LayoutFilterBar(left, top, clientWidth);
  LWindowLists::SetListViewRect(this, pLayout->listId, 0, left, top + band, std::max(clientWidth, 1),
                                std::max(clientHeight - band, 1));
}

bool LListFrameWindow::OnKeyDown(LKey key) {
  u64 count = 0;
  const LKeyToCommandMap* keys = Keys(&count);
  // With no rows the count drops to 0 and a null table is passed below, which leaves only the
  // built-in shortcuts.
  if (pLayout->bKeysNeedRows && RowCount() <= 0) count = 0;
  if (LWindow::DispatchShortcut(this, key, count ? keys : nullptr, count)) return true;
  // The modifier bits are masked off, so Escape closes the window with any modifier held, provided
  // no shortcut took the key first.
  if ((key.code & ~kLKeyModifierMask) == kLKeyEscape) {
    PostCommand(kLCmdCancel);
    return true;
  }
  return false;
}

void LListFrameWindow::OnCommand(u32 command, u32 extraDetail) {
  const LListCommands& commands = pLayout->commands;
  // Unused layout commands are 0 too, so without this check a command of 0 would match the first
  // unused one below.
  if (command == 0) return;
  if (command == commands.rightClick) {
    ShowContextMenu();
  } else if (command == commands.selectionChanged) {
    UpdateControls();
  } else if (command == commands.open) {
    // Opening is translated into the mode's own command instead of calling ChooseSelectedRow or
    // EditEntry directly.
    SendCommand(bChoose ? commands.select : commands.edit);
  } else if (command == commands.select) {
    ChooseSelectedRow();
  } else if (command == commands.add) {
    AddEntry();
  } else if (command == commands.edit) {
    EditEntry();
  } else if (command == commands.remove) {
    DeleteSelected();
  } else {
    LFrameWindow::OnCommand(command, extraDetail);
  }
}

void LListFrameWindow::OnHelp() {
  LOpenHelpTopic(View(), pLayout->helpTopic);
}

void LListFrameWindow::EnableCommand(u32 command, bool bEnable) {
  toolBar.EnableItem(i32(command), bEnable);
}

// Without a toolbar or a matching item the answer is false, so a menu entry with bLikeToolBar but
// no toolbar item is shown disabled.
bool LListFrameWindow::IsCommandEnabled(u32 command) const {
  const LCocoaToolbarImpl* impl = toolBar.Impl();
  const LCocoaToolbarItemImpl* item = impl ? impl->findItem(i32(command)) : nullptr;
  return item && item->isItemEnabled();
}

void LListFrameWindow::EnableByCount(u32 command, i32 minSelected, i32 maxSelected) {
  EnableCommand(command, InRange(SelectedCount(), minSelected, maxSelected));
}

void LListFrameWindow::SetStatusText(const char* text, i32 part) {
  statusBar.SetPartText(text, part);
}

i32 LListFrameWindow::SelectedCount() {
  return LWindowLists::GetListSelectedCount(this, pLayout->listId);
}

i32 LListFrameWindow::RowCount() {
  return LWindowLists::GetListRowCount(this, pLayout->listId);
}

std::string LListFrameWindow::CellText(i32 row, i32 column) {
  // Zeroed first, because the result of the read is ignored and an untouched buffer must give "".
  char text[kLTextSize] = {};
  (void)LWindowLists::GetListItemText(this, pLayout->listId, row, column, text);
  return text;
}

// The texts are copies, so a caller may change the list while walking through them.
std::vector<std::string> LListFrameWindow::SelectedTexts(i32 column) {
  std::vector<std::string> texts;
  for (LVSelectedIterator it(this, pLayout->listId); it.IsValid(); it.Next())
    texts.push_back(CellText(it.GetRow(), column));
  return texts;
}

void LListFrameWindow::FirstSelectedText(char out[kLTextSize]) {
  out[0] = 0;
  const i32 row = LWindowLists::GetListFirstSelectedRow(this, pLayout->listId);
  if (row >= 0) (void)LWindowLists::GetListItemText(this, pLayout->listId, row, 0, out);
}

void LListFrameWindow::ShowContextMenu() {
  u64 keyCount = 0;
  const LKeyToCommandMap* keys = Keys(&keyCount);
  LPopupMenu menu(this, "", keys, keyCount);
  UpdateControls();  // entries that follow their toolbar item
  const i32 selected = SelectedCount();
  bool bAny = false;
  bool bSeparatorDue = false;
  for (u64 i = 0; i < pLayout->menuCount; ++i) {
    const LListMenuEntry& entry = pLayout->menu[i];
    if (!Offered(entry.modes) || !InRange(selected, entry.showMin, entry.showMax)) continue;
    if (entry.command == 0) {
      // A separator is only remembered here and added once a later entry follows. Separator, A,
      // separator, separator, B therefore becomes A, separator, B, and none is left at either end.
      bSeparatorDue = bAny;
      continue;
    }
    if (bSeparatorDue) menu.AddSeparator();
    bSeparatorDue = false;
    menu.AddItemWithShortcut(i32(entry.command), entry.title, entry.key);
    menu.EnableItem(i32(entry.command), entry.bLikeToolBar ? IsCommandEnabled(entry.command)
                                                           : InRange(selected, entry.enableMin, entry.enableMax));
    bAny = true;
  }
  if (bAny) PopupMenuAtMouse(&menu, /*bAlignRight=*/false);
}

void LListFrameWindow::ChooseSelectedRow() {
  if (SelectedCount() != 1) return;
  FirstSelectedText(szChosen);
  // The dialog ends with the cancel code even after a choice, so the caller has to look at
  // Chosen() to learn whether a row was taken.
  EndDialog(kLCmdCancel);
}

void LListFrameWindow::AddEntry() {
  char name[kLTextSize] = {};
  if (!RunEntryDialog(name)) return;
  // The new row exists only after the refill, so selecting it by the name the dialog handed back
  // must come second.
  Fill();
  LWindowLists::SelectListRowByText(this, pLayout->listId, name);
}

void LListFrameWindow::EditEntry() {
  if (SelectedCount() != 1) return;
  char name[kLTextSize];
  FirstSelectedText(name);
  // An empty name would open the dialog for a new entry, so a row without text in column 0 is not
  // edited.
  if (!name[0]) return;
  (void)RunEntryDialog(name);
  Fill();
}

void LListFrameWindow::DeleteSelected() {
  if (SelectedCount() < 1) return;
  if (!Ask(pLayout->deleteQuestion, pLayout->deleteHeading, "Delete", "Cancel")) return;
  // The texts are collected before the first deletion, so the loop does not depend on row numbers
  // or on the selection.
  for (const std::string& text : SelectedTexts(0)) {
    char message[kLTextSize] = {};
    // A failure without a message is passed over like a success. If the second of three rows is
    // refused with a message and bStopAtRefusal is set, the first stays deleted and the third is
    // not tried.
    if (DeleteEntry(text.c_str(), message) || !message[0]) continue;
    Warn(message, pLayout->deleteHeading);
    if (pLayout->bStopAtRefusal) break;
  }
  Fill();
}

bool LListFrameWindow::Ask(const char* text, const char* heading, const char* first, const char* second) {
  LMessageBox box(View(), text, heading);
  LStrCopyN(box.szFirstButton, first, sizeof box.szFirstButton);
  LStrCopyN(box.szSecondButton, second, sizeof box.szSecondButton);
  // Only the first button means yes; any other result counts as a no.
  return box.Run() == 1;
}

void LListFrameWindow::Warn(const char* text, const char* heading) {
  LMessageBox box(View(), text, heading);
  box.iAlertStyle = 2;
  (void)box.Run();
}
