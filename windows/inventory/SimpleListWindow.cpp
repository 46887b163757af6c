/*
 * Shows one name list, found by its key, in a window where entries are added, renamed, deleted
 * and, in choosing mode, selected. A constant table holds the titles, prompts and frame layout for
 * each kind of list, and the constructor keeps a pointer to the matching row. Commands prompt for
 * a text, pass it to the list functions together with the profile and key, and refill the rows
 * when something changed, so the window keeps no copy of the entries. The free functions at the
 * end run the window modally and fill a combo box from the same entries.
 */
#include "windows/inventory/SimpleListWindow.h"

#include "windows/inventory/NamedRecordListWindow.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "inventory/LSimpleLists.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"
#include "windows/inventory/InventoryWindowsEntry.h"

// What differs between the lists: titles, help and the add prompt.
struct SimpleListKind {
  const char* listKey;  // null: any other key
  const char* title;
  const char* selectTip;
  const char* helpTopic;
  const char* promptTitle;  // null: nothing is added or edited
  const char* promptLabel;
  const char* promptHelp;
  LListFrameLayout layout;
};

namespace {

using W = SimpleListWindow;

constexpr LKey kReturn{0x24000000u};
constexpr LKey kForwardDelete{0x75000000u};
constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'N'}, W::kCmdAdd},
    {kForwardDelete, W::kCmdDelete},
    {{kLKeyCommand | 'E'}, W::kCmdEdit},
    {kReturn, W::kCmdSelect},
};

constexpr LListMenuEntry kMenu[] = {
    {W::kCmdAdd, "Add &New", {kLKeyCommand | 'N'}, 0, -1, 0, -1},
    {W::kCmdDelete, "Delete", kForwardDelete, 0, -1, 1, -1},
    {W::kCmdEdit, "&Edit Details", {kLKeyCommand | 'E'}, 0, -1, 1, 1},
    {W::kCmdSelect, "Select", kReturn, 0, -1, 1, 1, kLListChoosingOnly},
};

// Each pair of title and tip gets its own static column and tool arrays, which the constexpr
// layouts can refer to for the life of the program.
template <const char* kTitle, const char* kSelectTip>
struct Tables {
  static constexpr LVColDynamicGlobal columns[] = {{kTitle, 20, 0, true}, {nullptr, 0, 0, false}};
  static constexpr LListTool tools[] = {
      {{kLToolBarButton, i32(W::kCmdSelect), 344, "Select", "Select", kSelectTip}, kLListChoosingOnly},
      {{kLToolBarButton, i32(W::kCmdAdd), 341, "Add", "Add", "Add new"}},
      {{kLToolBarButton, i32(W::kCmdDelete), 343, "Delete", "Delete", "Delete selected"}},
      {{kLToolBarButton, i32(W::kCmdEdit), 342, "Edit", "Edit", "Edit selected"}},
  };
};

// These are named arrays because a string literal cannot be a template argument, and ListLayout
// and Tables take them as such.
constexpr char kShipBy[] = "Ship By";
constexpr char kMeasure[] = "Unit Measure";
constexpr char kPerson[] = "Salesperson";
constexpr char kShipByTip[] = "Select this Ship By";
constexpr char kMeasureTip[] = "Select this unit measure";
constexpr char kPersonTip[] = "Select this salesperson";
constexpr char kOtherTip[] = "Select";

template <const char* kTitle, const char* kSelectTip>
constexpr LListFrameLayout ListLayout(const char* windowTitle, const char* helpTopic) {
  using T = Tables<kTitle, kSelectTip>;
  LListFrameLayout layout = MakeListFrameLayout(windowTitle, "ComboList", helpTopic, T::tools, std::size(T::tools),
                                                kKeys, kKeys, kMenu, W::kListId, T::columns, EntryListCommands<W>());
  layout.bSortable = false;
  layout.deleteHeading = "Delete";
  layout.deleteQuestion = "Are you sure you want to delete the selected entries?";
  layout.bStopAtRefusal = false;
  return layout;
}

// The row with the null key must stay last, since KindOf falls back to the last element. Its null
// prompt title also turns adding and editing off.
constexpr SimpleListKind kKinds[] = {
    {kShipByList, kShipBy, kShipByTip, "shipby", "New Shipping Option", "Enter the new shipping option:", "shipby",
     ListLayout<kShipBy, kShipByTip>("%s Ship By", "shipby")},
    {kMeasureList, kMeasure, kMeasureTip, "measurelist", "New Unit of Measure", "Enter the new unit of measure:",
     "combolist", ListLayout<kMeasure, kMeasureTip>("%s Unit Measure", "measurelist")},
    {kSalesPersonList, kPerson, kPersonTip, "salespersonlist", "New Salesperson",
     "Enter the new salesperson:", "combolist", ListLayout<kPerson, kPersonTip>("%s Salesperson", "salespersonlist")},
    {nullptr, kMeasure, kOtherTip, "combolistforteammember", nullptr, nullptr, nullptr,
     ListLayout<kMeasure, kOtherTip>("%s Unit Measure", "combolistforteammember")},
};

// Keys are compared by their characters, so listKey must not be null. A key equal to kMeasureList
// gives the second row, an unknown key the fourth. The result points into the constant table and
// may be kept.
const SimpleListKind* KindOf(const char* listKey) {
  for (const SimpleListKind& kind : kKinds) {
    if (kind.listKey && std::strcmp(kind.listKey, listKey) == 0) return &kind;
  }
  return &kKinds[std::size(kKinds) - 1];
}

// The message box takes the message before the heading, the reverse of the order here.
void ShowRefusal(LWindow* window, const char* heading, const char* message) {
  LMessageBox box(window->View(), message, heading);
  (void)box.Run();
}

}  // namespace

// The base class needs the layout before pKind is set, hence the two lookups. The profile and the
// key are kept as pointers, so both must outlive the window.
SimpleListWindow::SimpleListWindow(const LProfile* pProfile, const char* listKey, bool bChoose)
    : LListFrameWindow(&KindOf(listKey)->layout, bChoose),
      pProfile(pProfile),
      pszListKey(listKey),
      pKind(KindOf(listKey)) {}

void SimpleListWindow::Fill() {
  // The selection is remembered by row number, because the rows are about to be deleted. If the
  // order of the entries changes, the same position is selected again, not necessarily the same
  // entry.
  const i32 selected = LWindowLists::GetListFirstSelectedRow(this, kListId);
  LWindowLists::DeleteAllListRows(this, kListId);
  LStringListTemplate<char> entries;
  ListSimpleListEntries(pProfile, pszListKey, &entries);
  for (u64 i = 0; i < entries.count; ++i) (void)LWindowLists::AddListRow(this, kListId, entries[i], -1, 0);
  if (selected >= 0) LWindowLists::SelectListRow(this, kListId, selected);
}

void SimpleListWindow::UpdateControls() {
  // Select and Edit need exactly one row, while Delete takes one or more, with -1 as the open
  // upper end.
  EnableByCount(kCmdSelect, 1, 1);
  EnableByCount(kCmdEdit, 1, 1);
  EnableByCount(kCmdDelete, 1, -1);
}

void SimpleListWindow::AddEntry() {
  // The kinds share one set of commands, so Add can also arrive for the kind that has no prompt
  // and must end here.
  if (!pKind->promptTitle) return;
  char text[kLTextSize] = {};
  if (!LTextPromptDialog::Run(text, pKind->promptTitle, View(), pKind->promptLabel, pKind->promptHelp, "")) return;
  char heading[kLTextSize], message[kLTextSize];
  // The two buffers start uninitialized and are read only after a refusal. A result that is
  // neither refused nor changed leaves the rows as they are.
  const LSimpleListChange change = AddSimpleListEntry(pProfile, pszListKey, text, heading, message);
  if (change == LSimpleListChange::kRefused) ShowRefusal(this, heading, message);
  if (change == LSimpleListChange::kChanged) Fill();
}

void SimpleListWindow::EditEntry() {
  if (!pKind->promptTitle || SelectedCount() != 1) return;
  char old[kLTextSize], answer[kLTextSize], title[kLTextSize];
  FirstSelectedText(old);
  // The old text is kept apart from the answer, because the change is passed on as a pair of
  // former and new text.
  LStrCopyN(answer, old, sizeof answer);
  LFormatToBuffer(title, sizeof title, "Edit %s", pKind->title);
  if (!LTextPromptDialog::Run(answer, title, View(), nullptr, nullptr, "")) return;
  char heading[kLTextSize], message[kLTextSize];
  const LSimpleListChange change = EditSimpleListEntry(pProfile, pszListKey, old, answer, heading, message);
  if (change == LSimpleListChange::kRefused) ShowRefusal(this, heading, message);
  if (change == LSimpleListChange::kChanged) Fill();
}

bool SimpleListWindow::DeleteEntry(const char* text, char message[kLTextSize]) {
  // The empty message means that a refusal is reported by the result alone, without a reason.
  message[0] = 0;
  return DeleteSimpleListEntry(pProfile, pszListKey, text);
}

bool RunSimpleListWindow(QWidget* parentView, const LProfile* pProfile, const char* listKey, bool bChoose,
                         char entry[kLTextSize]) {
  // The window can live on the stack because the modal run ends before this function returns. The
  // buffer entry is left untouched when no row was chosen.
  SimpleListWindow window(pProfile, listKey, bChoose);
  return RunListWindowForChoice(&window, parentView, "ComboList", 84, 23, 80, 12, entry);
}

void FillSimpleListCombo(LWindow* window, i32 comboId, const LProfile* pProfile, const char* listKey) {
  LStringListTemplate<char> entries;
  ListSimpleListEntries(pProfile, listKey, &entries);
  window->ClearComboBox(comboId);
  for (u64 i = 0; i < entries.count; ++i) (void)window->AddComboBoxItem(comboId, entries[i]);
}

void ChooseSimpleListComboEntry(LWindow* window, i32 comboId, const LProfile* pProfile, const char* listKey) {
  char typed[kLTextSize];
  // The typed text is read before the combo box is refilled, so that it can be put back. The
  // refill happens even without a choice, since entries may have been edited in the window: with
  // "Cour" typed, choosing "Post" leaves "Post", and closing leaves "Cour".
  window->GetComboBoxText(comboId, typed);
  char chosen[kLTextSize] = {};
  const bool bChosen = RunSimpleListWindow(window->View(), pProfile, listKey, /*bChoose=*/true, chosen);
  FillSimpleListCombo(window, comboId, pProfile, listKey);
  window->SetComboBoxText(comboId, bChosen ? chosen : typed);
}
