#include "purchasing/windows/PurchasingListFrame.h"

#include <strings.h>

#include <algorithm>

#include "foundation/LFormat.h"
#include "gui/LShortcuts.h"
#include "gui/views/lists/LWindowLists.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "purchasing/windows/PurchasingWindowText.h"

namespace {

constexpr i32 kStripHeight = 34;
constexpr i32 kStripGap = 6;

// The amount of a cell at a common scale, so cells of different digits compare.
long double AmountValue(const LProfile* profile, const char* text) {
  u64 digits = 0;
  const i64 value = ParseMoney(profile, text, &digits);
  long double scaled = static_cast<long double>(value);
  for (u64 i = 0; i < digits; ++i) scaled /= 10;
  return scaled;
}

}  // namespace

int LAmountListSorter::Compare(LListViewSorter* sorter, const char* textA, const char* textB) {
  const i32 column = GetSortColumn();
  int order = 0;
  if (std::find(amountColumns_.begin(), amountColumns_.end(), column) != amountColumns_.end()) {
    const long double a = AmountValue(profile_, textA);
    const long double b = AmountValue(profile_, textB);
    order = a < b ? -1 : (b < a ? 1 : 0);
  } else {
    order = strcasecmp(textA ? textA : "", textB ? textB : "");
  }
  return IsSortAscending() ? order : -order;
}

void LPurchasingListFrame::BuildFrame(const char* title, const LToolStripButton* buttons, i32 count,
                                      const LVColDynamicGlobal* columns, const char* settingsName,
                                      i32 doubleClickCommand, LListViewSorter* sorter) {
  char text[kLTextSize];
  LFormatToBuffer(text, sizeof text, title, kProductLongName);
  SetTitle(text);
  Attach(this);
  commands_.clear();
  shown_.clear();
  for (i32 i = 0; i < count; ++i) {
    if (buttons[i].command == 0) {
      commands_.push_back(0);
      shown_.push_back(true);
      continue;
    }
    AddPushButton(buttons[i].command, buttons[i].label, 0, -300, 80, 26);
    if (buttons[i].tip) SetItemToolTip(buttons[i].command, buttons[i].tip);
    commands_.push_back(buttons[i].command);
    shown_.push_back(true);
  }
  LListFlags flags;
  flags.bytes[1] = 1;
  LWindowLists::CreateListView(this, kListId, &flags);
  LWindowLists::InitListViewWithSettings(this, kListId, columns, settingsName);
  LWindowLists::SetListAlternatingRows(this, kListId);
  LWindowLists::SetListSelectionChangeCommand(this, kListId, 1022);
  LWindowLists::SetRightClickCommand(this, kListId, 1021);
  if (doubleClickCommand) LWindowLists::SetListDoubleClickCommand(this, kListId, doubleClickCommand);
  CreateStaticText(kStatusId, kProductNameAndVersion);
  sorter->Attach(this, kListId);
}

void LPurchasingListFrame::SaveColumns(const char* settingsName) {
  LWindowLists::DestroyListView(this, kListId, settingsName);
}

void LPurchasingListFrame::SetStatus(const char* text) {
  SetStaticText(kStatusId, text);
}

void LPurchasingListFrame::ShowCommand(i32 command, bool bShow) {
  for (size_t i = 0; i < commands_.size(); ++i) {
    if (commands_[i] == command) shown_[i] = bShow;
  }
  ShowItem(command, bShow);
  Relayout();
}

void LPurchasingListFrame::EnableCommand(i32 command, bool bEnable) {
  if (QWidget* button = GetCommandTarget(command)) EnableView(button, bEnable);
}

void LPurchasingListFrame::OnResize(i32 width, i32 height) {
  i32 left = 0;
  i32 top = 0;
  i32 clientWidth = 0;
  i32 clientHeight = 0;
  GetClientArea(&left, &top, &clientWidth, &clientHeight);
  i32 x = left + kStripGap;
  for (size_t i = 0; i < commands_.size(); ++i) {
    if (!shown_[i]) continue;
    if (commands_[i] == 0) {
      x += 2 * kStripGap;
      continue;
    }
    const i32 w = std::max(GetButtonIdealWidth(commands_[i]), 60);
    SetItemRect(commands_[i], x, top + 4, w, kStripHeight - 8);
    x += w + 2;
  }
  LayoutStripExtra(x + kStripGap, top, kStripHeight, clientWidth);
  LWindowLists::SetListViewRect(this, kListId, 0, left, top + kStripHeight, clientWidth, clientHeight - kStripHeight);
}

bool LPurchasingListFrame::OnKeyDown(LKey key) {
  u64 count = 0;
  const LKeyToCommandMap* map = KeyMap(&count);
  if (LWindow::DispatchShortcut(this, key, map, count)) return true;
  if ((key.code & 0xFF000000u) == kLKeyEscape) {
    SendCommand(kLCmdCancel);
    return true;
  }
  return false;
}

i32 LPurchasingListFrame::SelectedCount() {
  return LWindowLists::GetListSelectedCount(this, kListId);
}

i32 LPurchasingListFrame::FirstSelectedRow() {
  return LWindowLists::GetListFirstSelectedRow(this, kListId);
}

void LPurchasingListFrame::RowText(i32 row, i32 column, char out[kLTextSize]) {
  out[0] = 0;
  LWindowLists::GetListItemText(this, kListId, row, column, out);
}

std::vector<std::string> LPurchasingListFrame::SelectedTexts(i32 keyColumn) {
  std::vector<std::string> texts;
  for (LVSelectedIterator it(this, kListId); it.IsValid(); it.Next()) {
    char text[kLTextSize];
    RowText(it.GetRow(), keyColumn, text);
    texts.push_back(text);
  }
  return texts;
}
