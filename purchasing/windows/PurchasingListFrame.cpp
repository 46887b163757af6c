/*
 * Builds and runs a modal list window from the tables in spec_: OnCreate makes the strip buttons,
 * the list and the status line, then fills the list at once or through timer 1. BeginFill and
 * EndFill are there to bracket a subclass's Fill, which adds the rows in between. RuleHolds
 * answers for both the strip and the context menu, so both follow the selection at the moment of
 * asking. commands_ and shown_ run in parallel, one entry for each strip row, and OnResize lays
 * the strip out from them. ready_ keeps UpdateControls idle until OnCreate has finished and again
 * once OnDestroy starts.
 */
#include "purchasing/windows/PurchasingListFrame.h"

#include <strings.h>

#include <algorithm>

#include "foundation/LFormat.h"
#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"
#include "gui/views/lists/LWindowLists.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "purchasing/windows/PurchasingQuestions.h"
#include "purchasing/windows/PurchasingWindowText.h"

namespace {

constexpr i32 kStripHeight = 34;
constexpr i32 kStripGap = 6;

// The amount of a cell at a common scale, so cells of different digits compare.
long double AmountValue(const LProfile* profile, const char* text) {
  // ParseMoney yields a whole number and its count of decimal digits. A value of 1250 with 2
  // digits becomes 12.5, which sorts below 13 with 0 digits although 1250 is the larger integer.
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
    // strcasecmp must not be given null, so a missing cell text counts as empty and sorts first in
    // ascending order.
    order = strcasecmp(textA ? textA : "", textB ? textB : "");
  }
  return IsSortAscending() ? order : -order;
}

LPurchasingListFrame::~LPurchasingListFrame() {
  // A timer firing from here on would reach OnTimer and the pure virtual Fill after the subclass
  // part is gone.
  LTimerOwner::RemoveAll();
}

void LPurchasingListFrame::Run(QWidget* parentView) {
  const LListPlacement& place = spec_.place;
  RunModal(parentView, place.name, place.width, place.height, place.minWidth, place.minHeight);
}

void LPurchasingListFrame::OnCreate() {
  char text[kLTextSize];
  LFormatToBuffer(text, sizeof text, spec_.title, kProductLongName);
  SetTitle(text);
  Attach(this);
  // Emptied first, so that building the window again does not append a second set of strip
  // entries.
  commands_.clear();
  shown_.clear();
  for (const LToolStripButton& button : spec_.strip) {
    if (button.command != 0) {
      // The rectangle is only a starting value; OnResize gives each shown button its real place
      // and width.
      AddPushButton(button.command, button.label, 0, -300, 80, 26);
      if (button.tip) SetItemToolTip(button.command, button.tip);
    }
    // Gaps are recorded too, as command 0, because OnResize needs them in their place between the
    // buttons.
    commands_.push_back(button.command);
    shown_.push_back(true);
  }
  LListFlags flags;
  flags.bytes[1] = 1;
  LWindowLists::CreateListView(this, kListId, &flags);
  LWindowLists::InitListViewWithSettings(this, kListId, spec_.columns, spec_.place.name);
  LWindowLists::SetListAlternatingRows(this, kListId);
  LWindowLists::SetListSelectionChangeCommand(this, kListId, spec_.selectionCommand);
  LWindowLists::SetRightClickCommand(this, kListId, kCmdContextMenu);
  if (spec_.doubleClickCommand) LWindowLists::SetListDoubleClickCommand(this, kListId, spec_.doubleClickCommand);
  CreateStaticText(kStatusId, kProductNameAndVersion);
  sorter_.Attach(this, kListId);
  // Has to follow the strip loop, since ShowCommand looks the command up in commands_.
  if (spec_.selectCommand) ShowCommand(spec_.selectCommand, selectMode);
  OnCreated();
  if (spec_.fillOnTimer) {
    LTimerOwner::SetTimer(1, 0);
  } else {
    Fill();
  }
  // Set last, so an UpdateControls during the build or the direct fill returns at once.
  ready_ = true;
}

void LPurchasingListFrame::OnDestroy() {
  // Cleared before the list goes, because the rules ask the list for its row and selection counts.
  ready_ = false;
  LTimerOwner::RemoveAll();
  LWindowLists::DestroyListView(this, kListId, spec_.place.name);
}

void LPurchasingListFrame::OnTimer(int id) {
  if (id != 1) return;
  Fill();
  UpdateControls();
}

void LPurchasingListFrame::OnHelp() {
  LOpenHelpTopic(View(), spec_.helpTopic);
}

void LPurchasingListFrame::OnCommand(u32 command, u32 extraDetail) {
  if (command == kCmdContextMenu) ShowContextMenu();
  LFrameWindow::OnCommand(command, extraDetail);
}

bool LPurchasingListFrame::RuleHolds(u8 rule) {
  switch (rule) {
    case kListRuleAlways:
      return true;
    case kListRuleSelection:
      return SelectedCount() > 0;
    case kListRuleOneRow:
      return SelectedCount() == 1;
    case kListRuleRows:
      return RowCount() > 0;
    case kListRuleChooser:
      return selectMode;
    case kListRuleChooserOneRow:
      return selectMode && SelectedCount() == 1;
    default:
      // A rule that neither this switch nor the subclass knows comes out false, so its command is
      // disabled or its menu row left out.
      return OwnRuleHolds(rule);
  }
}

void LPurchasingListFrame::UpdateControls() {
  if (!ready_) return;
  PrepareRules();
  for (const LListCommandRule& rule : spec_.rules) EnableCommand(rule.command, RuleHolds(rule.rule));
}

void LPurchasingListFrame::ShowContextMenu() {
  PrepareRules();
  LPopupMenu menu(this, "", spec_.keys.data(), spec_.keys.size());
  for (const LListMenuRow& row : spec_.menu) {
    // Tested before the separator case, so a separator can vanish together with the items it
    // divides.
    if (!RuleHolds(row.shown)) continue;
    if (row.command == 0) {
      menu.AddSeparator();
      continue;
    }
    menu.AddItem(row.command, row.title);
    menu.EnableItem(row.command, RuleHolds(row.enabled));
  }
  PopupMenuAtMouse(&menu, false);
}

i32 LPurchasingListFrame::BeginFill() {
  const i32 remembered = FirstSelectedRow();
  LWindowLists::DeleteAllListRows(this, kListId);
  return remembered;
}

void LPurchasingListFrame::EndFill(i32 remembered, bool bSelectBeforeSort) {
  // The row number is remembered, not the record. If row 4 was selected and only 4 rows (0 to 3)
  // remain, nothing is selected again.
  const bool bSelect = remembered >= 0 && remembered < RowCount();
  // Before the sort the number counts in the order the rows were added; after it, in displayed
  // order, and then the row is also scrolled into view.
  if (bSelect && bSelectBeforeSort) LWindowLists::SelectListRow(this, kListId, remembered);
  sorter_.Sort();
  if (bSelect && !bSelectBeforeSort) {
    LWindowLists::SelectListRow(this, kListId, remembered);
    LWindowLists::EnsureListRowVisible(this, kListId, remembered);
  }
}

void LPurchasingListFrame::SetStatus(const char* text) {
  SetStaticText(kStatusId, text);
}

void LPurchasingListFrame::ShowCommand(i32 command, bool bShow) {
  for (size_t i = 0; i < commands_.size(); ++i) {
    // The flag changes before Relayout, because hidden entries are skipped when the strip is laid
    // out.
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
  // With left 0 the first button starts at 6. If its ideal width is 52 it gets 60, the next x is 6
  // + 60 + 2 = 68, and a gap would move that on to 80. The list begins 34 below top.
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
  const bool bKeys = !spec_.keys.empty() && (!spec_.keysNeedRows || RowCount() > 0);
  if (bKeys && LWindow::DispatchShortcut(this, key, spec_.keys.data(), spec_.keys.size())) return true;
  // Only the top byte is compared, so Escape closes the window whatever the lower 24 bits of the
  // code hold.
  if ((key.code & 0xFF000000u) == kLKeyEscape) {
    SendCommand(kLCmdCancel);
    return true;
  }
  return false;
}

i32 LPurchasingListFrame::RowCount() {
  return LWindowLists::GetListRowCount(this, kListId);
}

i32 LPurchasingListFrame::SelectedCount() {
  return LWindowLists::GetListSelectedCount(this, kListId);
}

i32 LPurchasingListFrame::FirstSelectedRow() {
  return LWindowLists::GetListFirstSelectedRow(this, kListId);
}

void LPurchasingListFrame::RowText(i32 row, i32 column, char out[kLTextSize]) {
  // Leaves the caller an empty string should the list write nothing.
  out[0] = 0;
  LWindowLists::GetListItemText(this, kListId, row, column, out);
}

bool LPurchasingListFrame::OneSelectedText(i32 column, char out[kLTextSize]) {
  out[0] = 0;
  if (SelectedCount() != 1) return false;
  RowText(FirstSelectedRow(), column, out);
  return true;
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

void LPurchasingListFrame::SelectRowWithText(i32 column, const char* text) {
  // A negative row means no match, and the present selection then stays as it is.
  const i32 row = LWindowLists::FindListRow(this, kListId, column, text, -1);
  if (row >= 0) LWindowLists::SelectListRow(this, kListId, row);
}

std::vector<std::string> LPurchasingListFrame::ConfirmDeleteSelected(i32 keyColumn, const char* question,
                                                                     const char* title) {
  std::vector<std::string> keys = SelectedTexts(keyColumn);
  // With nothing selected no question is asked. Answer 1 is "Delete"; any other answer returns no
  // keys, so callers need only test for an empty result.
  if (keys.empty() || AskQuestion(View(), question, title, "Delete", "Cancel") != 1) return {};
  return keys;
}

// The pointers borrow the characters of texts, which must outlive them and stay unchanged; passing
// a temporary would leave them dangling after the call.
std::vector<const char*> TextPointers(const std::vector<std::string>& texts) {
  std::vector<const char*> pointers;
  pointers.reserve(texts.size());
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  return pointers;
}
