/*
 * Runs a list window described by a Layout table, which supplies its title, columns, buttons,
 * menu, shortcuts and messages. One flag, bChoose, switches between managing the entries and
 * picking one, and decides which buttons, menu entries and keys apply. Buttons, keys, double
 * clicks and selection changes arrive as commands in OnCommand, which passes them to the add,
 * edit, delete and choose steps. Those steps call RunEntryDialog and DeleteEntry for the entry
 * itself, then Fill to bring the rows up to date.
 */
#include "inventory/windows/InventoryListFrame.h"

#include <cstring>

#include "foundation/LCommandApiHandler.h"
#include "foundation/LFormat.h"
#include "gui/LPopupMenu.h"
#include "gui/views/dialogs/LDialogUnits.h"
#include "gui/views/lists/LListViewSorter.h"
#include "gui/views/lists/LListViewTypes.h"
#include "gui/views/lists/LWindowLists.h"
#include "inventory/windows/WindowControlHelpers.h"

namespace {

constexpr char kProductName[] = "Kestrova Stock Manager";

// An entry with neither flag shows in both modes, and one with both flags shows in neither.
bool ShownInMode(bool bChooseModeOnly, bool bManageModeOnly, bool bChoose) {
  return !(bChooseModeOnly && !bChoose) && !(bManageModeOnly && bChoose);
}

}  // namespace

// The layout is kept as a pointer and read throughout the window's life, so it must outlive the
// window.
InventoryListFrame::InventoryListFrame(const LProfile* pProfile, bool bChoose, const Layout* layout)
    : pProfile(pProfile), bChoose(bChoose), pLayout(layout) {}

void InventoryListFrame::OnCreate() {
  const Layout& frame = *pLayout;
  iListId = frame.listId;
  char title[kLTextSize];
  LFormatToBuffer(title, sizeof title, frame.title, kProductName);
  SetTitle(title);
  char status[kLTextSize];
  LFormatToBuffer(status, sizeof status, "%s %s", kProductName, kLProgramVersion);
  CreateStaticText(kStatusBarId, status);
  for (u64 i = 0; i < frame.buttonCount; ++i) {
    const LListToolButton& button = frame.buttons[i];
    AddPushButton(i32(button.command), button.caption, 0, 0, 80, 24);
    SetButtonImage(i32(button.command), button.image);
    SetItemToolTip(i32(button.command), button.tooltip);
    // Buttons of the other mode are created too, but hidden. OnResize applies the same test, so
    // they leave no hole in the row.
    ShowItem(i32(button.command), ShownInMode(button.bChooseModeOnly, button.bManageModeOnly, bChoose));
  }
  LListFlags flags;
  flags.bytes[0] = frame.bSortable ? 1 : 0;
  flags.bytes[1] = 1;
  LWindowLists::CreateListView(this, iListId, &flags);
  LWindowLists::InitListView(this, iListId, frame.columns);
  LWindowLists::SetRightClickCommand(this, iListId, i32(kCmdContextMenu));
  LWindowLists::SetListSelectionChangeCommand(this, iListId, i32(kCmdSelectionChanged));
  LWindowLists::SetListDoubleClickCommand(this, iListId, i32(frame.commands.doubleClick));
  // Sorter() may return null, for a list without sorting. The sorter is attached once the list
  // view exists and before the first rows go in.
  if (LListViewSorter* sorter = Sorter()) sorter->Attach(this, iListId);
  Fill();
}

void InventoryListFrame::OnResize(i32 width, i32 height) {
  if (!View()) return;
  i32 left = 0, top = 0, clientWidth = width, clientHeight = height;
  GetClientArea(&left, &top, &clientWidth, &clientHeight);
  const LDialogUnits units(this);
  const i32 gap = units.SmallGap();
  const i32 buttonHeight = units.ControlHeight() + gap;
  i32 x = gap;
  for (u64 i = 0; i < pLayout->buttonCount; ++i) {
    const LListToolButton& button = pLayout->buttons[i];
    if (!ShownInMode(button.bChooseModeOnly, button.bManageModeOnly, bChoose)) continue;
    const i32 w = GetButtonIdealWidth(i32(button.command)) + units.W(2);
    SetItemRect(i32(button.command), x, top + gap, w, buttonHeight);
    x += w + gap;
  }
  // The band is the button row with a gap above and below. With a gap of 4 and a control height of
  // 20, buttons are 24 high, the band is 32, and the list gets the remaining height.
  const i32 band = buttonHeight + 2 * gap;
  LWindowLists::SetListViewRect(this, iListId, 0, left, top + band, clientWidth, clientHeight - band);
}

bool InventoryListFrame::OnKeyDown(LKey key) {
  const LKeyToCommandMap* keys = bChoose ? pLayout->chooseKeys : pLayout->keys;
  // The layout's own shortcuts come first, so a layout can give Escape or Command-W another
  // meaning than closing the window.
  if (LWindow::DispatchShortcut(this, key, keys, bChoose ? pLayout->chooseKeyCount : pLayout->keyCount)) return true;
  if (key.code == kLKeyEscape || key.code == (kLKeyCommand | 'W')) {
    PostCommand(kLCmdCancel);
    return true;
  }
  return false;
}

void InventoryListFrame::OnCommand(u32 command, u32 extraDetail) {
  const LListCommands& commands = pLayout->commands;
  switch (command) {
    case kCmdContextMenu:
      ShowContextMenu();
      return;
    case kCmdSelectionChanged:
      UpdateControls();
      return;
    case kCmdAdd:
      AddEntry();
      return;
    case kCmdEdit:
      EditEntry();
      return;
    case kCmdDelete:
      DeleteSelected();
      return;
    default:
      break;
  }
  // These two commands come from the layout, so they cannot be case labels, and the fixed commands
  // above take precedence. If a layout uses one command for both select and double click, it
  // chooses the row.
  if (command == commands.select) {
    ChooseSelectedRow();
  } else if (command == commands.doubleClick) {
    SendCommand(bChoose ? commands.select : kCmdEdit);
  } else {
    LFrameWindow::OnCommand(command, extraDetail);
  }
}

void InventoryListFrame::AddEntry() {
  char name[kLTextSize] = {};
  if (!RunEntryDialog(name)) return;
  // The rows are filled before selecting, since the new entry has no row until then. The name to
  // look for is the one the dialog left in the buffer.
  Fill();
  LWindowLists::SelectListRowByText(this, iListId, name);
}

void InventoryListFrame::EditEntry() {
  if (SelectedCount() != 1) return;
  char name[kLTextSize];
  FirstSelectedText(name);
  if (!name[0]) return;
  (void)RunEntryDialog(name);
  // The list is filled again whatever the dialog returned.
  Fill();
}

void InventoryListFrame::DeleteSelected() {
  const LListCommands& commands = pLayout->commands;
  if (SelectedCount() < 1) return;
  if (!AskTwoButtons(this, commands.deleteQuestion, commands.deleteHeading, "Delete", "Cancel")) return;
  // The texts are copied before anything is deleted, so the loop does not depend on the selection
  // or on row numbers.
  for (const std::string& text : SelectedTexts(0)) {
    char message[kLTextSize] = {};
    // A refusal without a message is passed over silently, and one with a message is shown. If A,
    // B and C are selected and B is refused with a message, A is already gone, and bStopAtRefusal
    // decides whether C is still tried.
    if (DeleteEntry(text.c_str(), message) || !message[0]) continue;
    ShowWarning(this, message, commands.deleteHeading);
    if (commands.bStopAtRefusal) break;
  }
  Fill();
}

std::vector<std::string> InventoryListFrame::SelectedTexts(i32 column) {
  std::vector<std::string> texts;
  for (LVSelectedIterator it(this, iListId); it.IsValid(); it.Next()) {
    char text[kLTextSize];
    (void)LWindowLists::GetListItemText(this, iListId, it.GetRow(), column, text);
    texts.emplace_back(text);
  }
  return texts;
}

void InventoryListFrame::OnHelp() {
  LOpenHelpTopic(View(), pLayout->helpTopic);
}

void InventoryListFrame::OnDestroy() {
  // The list view is detached while the window is still whole, before the base class handles its
  // destruction.
  LWindowLists::DetachListView(this, iListId);
  LFrameWindow::OnDestroy();
}

void InventoryListFrame::ShowContextMenu() {
  LPopupMenu menu(this, "", bChoose ? pLayout->chooseKeys : pLayout->keys,
                  bChoose ? pLayout->chooseKeyCount : pLayout->keyCount);
  const i32 selected = SelectedCount();
  for (u64 i = 0; i < pLayout->menuCount; ++i) {
    const LListMenuEntry& entry = pLayout->menu[i];
    if (!ShownInMode(entry.bChooseModeOnly, entry.bManageModeOnly, bChoose)) continue;
    menu.AddItemWithShortcut(i32(entry.command), entry.title, entry.key);
    // A negative maxSelected means no upper limit. Bounds 1 and 1 enable the entry for exactly one
    // selected row, and 1 and -1 for one or more.
    menu.EnableItem(i32(entry.command),
                    selected >= entry.minSelected && (entry.maxSelected < 0 || selected <= entry.maxSelected));
  }
  PopupMenuAtMouse(&menu, /*bAlignRight=*/false);
}

void InventoryListFrame::ChooseSelectedRow() {
  if (SelectedCount() != 1) return;
  // The text is stored before the dialog ends. A choice also ends with kLCmdCancel, so that result
  // does not show whether a row was chosen; szChosen carries the choice.
  FirstSelectedText(szChosen);
  EndDialog(kLCmdCancel);
}

i32 InventoryListFrame::SelectedCount() {
  return LWindowLists::GetListSelectedCount(this, iListId);
}

void InventoryListFrame::FirstSelectedText(char out[kLTextSize]) {
  // Cleared first, so that without a selected row the caller gets an empty text, which EditEntry
  // tests for.
  out[0] = 0;
  const i32 row = LWindowLists::GetListFirstSelectedRow(this, iListId);
  if (row >= 0) (void)LWindowLists::GetListItemText(this, iListId, row, 0, out);
}

// Follows the same bounds rule as the context menu, so a button and a menu entry given equal
// bounds agree.
void InventoryListFrame::EnableByCount(u32 command, i32 minSelected, i32 maxSelected) {
  const i32 selected = SelectedCount();
  EnableControl(i32(command), selected >= minSelected && (maxSelected < 0 || selected <= maxSelected));
}
