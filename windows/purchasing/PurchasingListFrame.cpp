/*
 * Drives a list window from a table of constants: creation fills the list through FillList, and
 * rules then decide which toolbar commands and menu rows are available. The flag ready_ ties the
 * parts together, as it stays false until OnCreate has built the base frame; until then Fill may
 * put the work off to timer 1 and UpdateControls does nothing. A derived window supplies FillList
 * and can finish it with EndFill, which sizes, sorts and reselects. Both users of the rules call
 * PrepareRules first, so that OwnRuleHolds can answer from state read once.
 */
#include "windows/purchasing/PurchasingListFrame.h"

#include "gui/LPopupMenu.h"
#include "inventory/LProfile.h"
#include "views/lists/LWindowLists.h"
#include "windows/purchasing/PurchasingQuestions.h"

LPurchasingListFrame::~LPurchasingListFrame() {
  LTimerOwner::RemoveAll();
}

void LPurchasingListFrame::Run(QWidget* parentView) {
  const LListPlacement& place = tables_.place;
  RunModal(parentView, place.name, place.width, place.height, place.minWidth, place.minHeight);
}

void LPurchasingListFrame::OnListCreated() {
  LWindowLists::SetListAlternatingRows(this, kListId);
  LWindowLists::SetRightClickCommand(this, kListId, kCmdContextMenu);
  OnCreated();
}

void LPurchasingListFrame::OnCreate() {
  LListFrameWindow::OnCreate();
  ready_ = true;
  UpdateControls();
}

void LPurchasingListFrame::Fill() {
  // Only a fill asked for before OnCreate has finished is put off; once ready_ is set, Fill runs
  // at once even in a window with fillOnTimer.
  if (!ready_ && tables_.fillOnTimer) {
    LTimerOwner::SetTimer(1, 0);
    return;
  }
  FillList();
}

void LPurchasingListFrame::OnDestroy() {
  // Cleared before the base class tears down, so an UpdateControls call arriving meanwhile returns
  // early.
  ready_ = false;
  LTimerOwner::RemoveAll();
  LListFrameWindow::OnDestroy();
}

void LPurchasingListFrame::OnTimer(int id) {
  if (id != 1) return;
  FillList();
  UpdateControls();
}

void LPurchasingListFrame::OnCommand(u32 command, u32 extraDetail) {
  if (command == kCmdContextMenu) ShowRuleMenu();
  LListFrameWindow::OnCommand(command, extraDetail);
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
      return IsChoosing();
    case kListRuleChooserOneRow:
      return IsChoosing() && SelectedCount() == 1;
    default:
      return OwnRuleHolds(rule);
  }
}

void LPurchasingListFrame::UpdateControls() {
  if (!ready_) return;
  PrepareRules();
  for (const LListCommandRule& rule : tables_.rules)
    EnableCommand(static_cast<u32>(rule.command), RuleHolds(rule.rule));
}

void LPurchasingListFrame::ShowRuleMenu() {
  PrepareRules();
  const LListFrameLayout& layout = tables_.layout;
  LPopupMenu menu(this, "", layout.keys, layout.keyCount);
  for (const LListMenuRow& row : tables_.menu) {
    if (!RuleHolds(row.shown)) continue;
    // The shown rule was tested above, so a separator can be hidden together with the group it
    // divides.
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
  // Has to be read before the rows go, since the selection is lost with them.
  const i32 remembered = FirstSelectedRow();
  LWindowLists::DeleteAllListRows(this, kListId);
  return remembered;
}

void LPurchasingListFrame::EndFill(i32 remembered, bool bSelectBeforeSort) {
  // The declared widths cut long names beside an empty, wide column: the
  // first rows size the columns to show them (later fills follow, until the
  // user sizes a column himself).
  if (RowCount() > 0) LWindowLists::FitListColumns(this, kListId);
  // The remembered value is a row index, not a key: with index 4 and only 4 rows left (0 to 3),
  // nothing is selected. Before the sort it counts in fill order, after it in displayed order.
  const bool bSelect = remembered >= 0 && remembered < RowCount();
  if (bSelect && bSelectBeforeSort) LWindowLists::SelectListRow(this, kListId, remembered);
  sorter_.Sort();
  if (bSelect && !bSelectBeforeSort) {
    LWindowLists::SelectListRow(this, kListId, remembered);
    LWindowLists::EnsureListRowVisible(this, kListId, remembered);
  }
}

void LPurchasingListFrame::SetStatus(const char* text) {
  SetStatusText(text, kProductPart);
}

i32 LPurchasingListFrame::FirstSelectedRow() {
  return LWindowLists::GetListFirstSelectedRow(this, kListId);
}

void LPurchasingListFrame::RowText(i32 row, i32 column, char out[kLTextSize]) {
  out[0] = 0;
  LWindowLists::GetListItemText(this, kListId, row, column, out);
}

bool LPurchasingListFrame::OneSelectedText(i32 column, char out[kLTextSize]) {
  out[0] = 0;
  if (SelectedCount() != 1) return false;
  RowText(FirstSelectedRow(), column, out);
  return true;
}

void LPurchasingListFrame::SelectRowWithText(i32 column, const char* text) {
  const i32 row = LWindowLists::FindListRow(this, kListId, column, text, -1);
  if (row >= 0) LWindowLists::SelectListRow(this, kListId, row);
}

std::vector<std::string> LPurchasingListFrame::ConfirmDeleteSelected(i32 keyColumn, const char* question,
                                                                     const char* title) {
  std::vector<std::string> keys = SelectedTexts(keyColumn);
  // An empty selection ends here without asking, and any answer but 1, the first button, gives an
  // empty list, so callers need only test for emptiness.
  if (keys.empty() || AskQuestion(View(), question, title, "Delete", "Cancel") != 1) return {};
  return keys;
}

// The pointers borrow from the strings in texts, which must outlive the result and stay unchanged
// while it is used.
std::vector<const char*> TextPointers(const std::vector<std::string>& texts) {
  std::vector<const char*> pointers;
  pointers.reserve(texts.size());
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  return pointers;
}
