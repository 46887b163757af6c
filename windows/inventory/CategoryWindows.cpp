/*
 * Edits categories in two windows: a list of all categories, and a dialog for one category's name
 * and sub-categories. The list takes its toolbar, keys and menu from kLayout and supplies its own
 * steps through Fill, RunEntryDialog and DeleteEntry. The dialog works on edit, which OnCreate
 * opens from the stored category; adding, renaming and deleting change edit and redraw the rows
 * from it, and OnOK hands it to SaveCategory. The name travels in a buffer of the caller's, read
 * when the dialog opens and written after a save.
 */
#include "windows/inventory/CategoryWindows.h"

#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/LMessageBox.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LProfile.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/inventory/WindowControlHelpers.h"

namespace {

void BuildCategoryDialog(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  w->AddStaticText(103, "Category Name:", &label, x + 18, y + 16, 130, 21);
  w->AddTextInput(CategoryDialog::kNameId, &input, x + 150, y + 14, 312);
  LListFlags list;
  list.bytes[1] = 1;
  LWindowLists::AddListView(w, CategoryDialog::kListId, &list, x + 18, y + 50, 330, 370);
  w->AddPushButton(CategoryDialog::kAddId, "Add", x + 362, y + 50, 100, 26);
  w->AddPushButton(CategoryDialog::kDeleteId, "Delete", x + 362, y + 82, 100, 26);
  w->AddPushButton(CategoryDialog::kEditId, "Edit", x + 362, y + 114, 100, 26);
  w->AddSeparator(9501, x + 18, y + 430, 444);
  if (!(flags & 1)) return;
  w->AddHelpButton(x + 18, y + 440);
  w->AddCancelButton(x + 248, y + 440, 100);
  w->AddOKButton(x + 362, y + 440, 100);
}

const LDialogTemplate kCategoryTemplate{480, 475, "Add New Category", false, BuildCategoryDialog};

// The one column fills the list (at least its 37 characters): no empty
// header beside it.
constexpr LVColDynamicGlobal kSubcategoryColumns[] = {{"Name", 37, 0, true}, {nullptr, 0, 0, false}};

constexpr LVColDynamicGlobal kColumns[] = {
    {"Category", 17, 0, false}, {"Sub-Category", 27, 0, true}, {nullptr, 0, 0, false}};

using W = CategoryListWindow;

constexpr LListTool kTools[] = {
    {{kLToolBarButton, i32(W::kCmdSelect), 344, "Select", "Select", "Select this category"}, kLListChoosingOnly},
    {{kLToolBarButton, i32(W::kCmdAdd), 341, "Add", "Add", "Add a new category"}},
    {{kLToolBarButton, i32(W::kCmdDelete), 343, "Delete", "Delete", "Delete selected categories"}},
    {{kLToolBarButton, i32(W::kCmdEdit), 342, "Edit", "Edit", "Edit selected category"}},
};

constexpr LKey kReturn{0x24000000u};
constexpr LKey kForwardDelete{0x75000000u};
// Return selects in both modes.
constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'N'}, W::kCmdAdd},
    {{kLKeyCommand | 'E'}, W::kCmdEdit},
    {kForwardDelete, W::kCmdDelete},
    {kReturn, W::kCmdSelect},
};

// The keys here repeat those of kKeys by hand, so a shortcut has to change in both tables.
constexpr LListMenuEntry kMenu[] = {
    {W::kCmdSelect, "Select ", kReturn, 0, -1, 1, 1, kLListChoosingOnly},
    {W::kCmdAdd, "Add New ", {kLKeyCommand | 'N'}, 0, -1, 0, -1},
    {W::kCmdDelete, "Delete this ", kForwardDelete, 0, -1, 1, -1},
    {W::kCmdEdit, "Edit this ", {kLKeyCommand | 'E'}, 0, -1, 1, 1},
};

// Built by a function called on the spot, so that the layout can be const although some fields are
// set after MakeListFrameLayout. Each CategoryListWindow is given its address, so it has to
// outlive them.
const LListFrameLayout kLayout = [] {
  LListFrameLayout layout =
      MakeListFrameLayout("%s Categories", "CategoryList", "categorieslist", kTools, std::size(kTools), kKeys, kKeys,
                          kMenu, W::kListId, kColumns, EntryListCommands<W>());
  layout.deleteHeading = "Delete Categories";
  layout.deleteQuestion = "Are you sure you want to delete the selected category(s)?";
  layout.bStopAtRefusal = false;
  return layout;
}();

// Takes the heading before the message, while LMessageBox and ShowWarning take the message first;
// mind the order when replacing one call by another.
void ShowRefusal(LWindow* window, const char* heading, const char* message) {
  LMessageBox box(window->View(), message, heading);
  (void)box.Run();
}

}  // namespace

void CategoryDialog::OnCreate() {
  SetButtonText(i32(kLCmdOK), "Save");
  LWindowLists::InitListView(this, kListId, kSubcategoryColumns);
  LWindowLists::SetListDoubleClickCommand(this, kListId, kEditId);
  LWindowLists::SetListSelectionChangeCommand(this, kListId, i32(kCmdSelectionChanged));
  // Has to come before ShowRows, which reads the sub-categories that this loads.
  edit.Open(pProfile, pName);
  SetTitle(pName[0] ? "Edit Category" : "Add New Category");
  SetItemText(kNameId, pName);
  ShowRows();
}

// Keeps row i showing edit.subcategories[i]. EditRow and DeleteRows use row numbers as indexes
// into that array, so this list must not be sorted or filtered, and each change to the array has
// to be followed by a call.
void CategoryDialog::ShowRows() {
  LWindowLists::DeleteAllListRows(this, kListId);
  for (u64 i = 0; i < edit.subcategories.size; ++i) {
    (void)LWindowLists::AddListRow(this, kListId, edit.subcategories[i].text, -1, 0);
  }
}

void CategoryDialog::UpdateControls() {
  const i32 selected = LWindowLists::GetListSelectedCount(this, kListId);
  EnableControl(kDeleteId, selected >= 1);
  EnableControl(kEditId, selected == 1);
}

void CategoryDialog::OnHelp() {
  LOpenHelpTopic(View(), "addnewcategory");
}

void CategoryDialog::OnCommand(u32 command, u32 extraDetail) {
  switch (i32(command)) {
    case kAddId:
      AddRow();
      break;
    case kEditId:
      EditRow();
      break;
    case kDeleteId:
      DeleteRows();
      break;
    case i32(kCmdSelectionChanged):
      break;
    default:
      LDialog::OnCommand(command, extraDetail);
      return;
  }
  UpdateControls();
}

void CategoryDialog::AddRow() {
  char text[kLTextSize] = {};
  if (!LTextPromptDialog::Run(text, "Add New Sub-Category", View(), "Enter Sub-Category Name:", "addnewcategory", "")) {
    return;
  }
  char heading[kLTextSize], message[kLTextSize];
  if (AddSubcategory(&edit, text, heading, message) == LSubcategoryChange::kRefused) {
    ShowRefusal(this, heading, message);
    return;
  }
  ShowRows();
}

void CategoryDialog::EditRow() {
  const i32 row = LWindowLists::GetListFirstSelectedRow(this, kListId);
  if (row < 0) return;
  char answer[kLTextSize];
  LStrCopyN(answer, edit.subcategories[u64(row)].text, sizeof answer);
  const std::string old = answer;
  // Only kAskAgain repeats the prompt, and then with the old name: changing Bolts to an entry that
  // has to be asked again offers Bolts and not the rejected text. Cancelling returns at once; a
  // refusal shows its message and ends the loop like a success.
  for (;;) {
    if (!LTextPromptDialog::Run(answer, "Edit Sub-Category", View(), "Sub-Category Name:", "addnewcategory", "")) {
      return;
    }
    char heading[kLTextSize], message[kLTextSize];
    const LSubcategoryChange change = EditSubcategory(&edit, u64(row), answer, heading, message);
    if (change == LSubcategoryChange::kAskAgain) {
      LStrCopyN(answer, old.c_str(), sizeof answer);
      continue;
    }
    if (change == LSubcategoryChange::kRefused) ShowRefusal(this, heading, message);
    break;
  }
  ShowRows();
  LWindowLists::SelectListRow(this, kListId, row);
}

void CategoryDialog::DeleteRows() {
  if (LWindowLists::GetListSelectedCount(this, kListId) < 1) return;
  if (!AskTwoButtons(this, "Are you sure you want to delete the selected sub-category?", "Delete Sub-Categories",
                     "Delete", "Cancel")) {
    return;
  }
  // Collected before anything is deleted, so that all the indexes count in the list as shown. Rows
  // 1 and 3 are passed as 1 and 3, with no shift for the first deletion.
  std::vector<u64> indexes;
  for (LVSelectedIterator it(this, kListId); it.IsValid(); it.Next()) indexes.push_back(u64(it.GetRow()));
  char heading[kLTextSize], message[kLTextSize];
  const LSubcategoryChange change =
      DeleteSubcategories(pProfile, &edit, indexes.data(), indexes.size(), heading, message);
  if (change == LSubcategoryChange::kRefused) ShowWarning(this, message, heading);
  // Redrawn after a refusal too, so that the rows match whatever edit holds by then.
  ShowRows();
}

bool CategoryDialog::OnOK() {
  char entered[kLTextSize];
  GetItemText(kNameId, entered);
  // Starts empty so that a failed save without a message can be told apart; the dialog then stays
  // open with no tip.
  char message[kLTextSize] = {};
  if (SaveCategory(pProfile, &edit, entered, message)) {
    // The caller's buffer changes only here, so it keeps its old text when the dialog is
    // cancelled. It must hold kLTextSize characters.
    LStrCopyN(pName, edit.name, kLTextSize);
    return true;
  }
  if (message[0]) {
    ShowBubbleTipAtControl(kNameId, message);
    SetFocus(kNameId);
  }
  return false;
}

bool RunCategoryDialog(QWidget* parentView, const LProfile* pProfile, char name[kLTextSize]) {
  CategoryDialog dialog(pProfile, name);
  return dialog.RunModalFromTemplate(parentView, &kCategoryTemplate);
}

CategoryListWindow::CategoryListWindow(const LProfile* pProfile, bool bChoose)
    : NamedRecordListWindow(&kLayout, pProfile, bChoose) {}

// Remembers the selected row by its index and not by its name. With row 2 selected, a new category
// that sorts to row 0 leaves row 2 selected, which now shows the category that was in row 1.
void CategoryListWindow::Fill() {
  const i32 selected = LWindowLists::GetListFirstSelectedRow(this, kListId);
  LWindowLists::DeleteAllListRows(this, kListId);
  LRecord category;
  auto categories = LRecordTable::Enumerate(pProfile->TablePath(kTableCategories), &category);
  while (category.IsBound()) {
    const LCategoryView view(category);
    char name[kLTextSize];
    view.Name(name);
    LStringLong subcategories;
    view.Subcategories(&subcategories);
    (void)LWindowLists::AddListRowTexts(this, kListId, {name, subcategories.c_str()});
    categories->Next(&category);
  }
  // Sorting comes before the selection, because the remembered index counts rows in sorted order.
  sorter.Sort();
  if (selected >= 0) LWindowLists::SelectListRow(this, kListId, selected);
}

bool CategoryListWindow::RunEntryDialog(char name[kLTextSize]) {
  return RunCategoryDialog(View(), pProfile, name);
}

bool CategoryListWindow::DeleteEntry(const char* text, char message[kLTextSize]) {
  return DeleteCategory(pProfile, text, message);
}

// The window is a local object, so the chosen category reaches the caller through name.
bool RunCategoryListWindow(QWidget* parentView, const LProfile* pProfile, bool bChoose, char name[kLTextSize]) {
  CategoryListWindow window(pProfile, bChoose);
  return RunListWindowForChoice(&window, parentView, "CategoryList", 120, 24, 65, 12, name);
}
