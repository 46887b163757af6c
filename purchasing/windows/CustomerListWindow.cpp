/*
 * Shows the stored customers in a modal list and runs add, edit, delete, e-mail and export on the
 * selected rows. OnCreate builds the frame and sets timer 1, whose handler fills the list and then
 * sets the command states. The rows are copies of stored data: after an edit or a deletion Fill
 * reads them all again, and a customer is identified by the name text in the first column. With
 * selectMode set, choosing a row leaves its name in chosenName and ends the dialog with kLCmdOK.
 */
#include "purchasing/windows/CustomerListWindow.h"

#include <iterator>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"
#include "gui/views/lists/LListViewTypes.h"
#include "gui/views/lists/LWindowLists.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "purchasing/LCustomers.h"
#include "purchasing/LPartnerLists.h"
#include "purchasing/windows/CustomerDialog.h"
#include "purchasing/windows/PartnerWindowActions.h"
#include "purchasing/windows/PurchasingQuestions.h"
#include "purchasing/windows/PurchasingWindowText.h"

namespace {

constexpr char kPlacement[] = "CustomerList";

// The order must match the Column enum and the texts that Fill adds, because cells are read back
// by index. The entry with a null title ends the table, as BuildFrame is given no count for it.
constexpr LVColDynamicGlobal kColumns[] = {{"Customer", 23, 0, false}, {"Note", 30, 0, true}, {nullptr, 0, 0, false}};

constexpr LToolStripButton kStrip[] = {
    {CustomerListWindow::kCmdSelect, "Select", "Select this customer"},
    {CustomerListWindow::kCmdAdd, "Add", "Add a new customer"},
    {CustomerListWindow::kCmdDelete, "Delete", "Delete selected customer(s)"},
    {CustomerListWindow::kCmdEdit, "Edit", "Edit this customer details"},
    {CustomerListWindow::kCmdEmail, "Email", "Email selected customer"},
};

constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'N'}, CustomerListWindow::kCmdAdd},   {{0x75000000u}, CustomerListWindow::kCmdDelete},
    {{kLKeyCommand | 'E'}, CustomerListWindow::kCmdEdit},  {{0x24000000u}, CustomerListWindow::kCmdSelect},
    {{kLKeyCommand | 'M'}, CustomerListWindow::kCmdEmail},
};

}  // namespace

CustomerListWindow::CustomerListWindow(LProfile* profile) : LPurchasingListFrame(profile), sorter_(profile, {}) {}

// RemoveAll also runs in OnDestroy; the call here covers an object destroyed without having gone
// through it.
CustomerListWindow::~CustomerListWindow() {
  RemoveAll();
}

void CustomerListWindow::Run(QWidget* parentView) {
  // Clearing the name first means that a run which ends without a choice leaves an empty string,
  // not the name chosen in an earlier run.
  chosenName[0] = 0;
  RunModal(parentView, kPlacement, 97, 30, 77, 15);
}

void CustomerListWindow::OnCreate() {
  BuildFrame("%s Customers", kStrip, static_cast<i32>(std::size(kStrip)), kColumns, kPlacement, kCmdDoubleClick,
             &sorter_);
  ShowCommand(kCmdSelect, selectMode);
  SetTimer(1, 0);
  // Set last, so an UpdateControls call that arrives while the frame is still being built returns
  // at once.
  ready_ = true;
}

void CustomerListWindow::OnDestroy() {
  // Cleared before the rest of the teardown, so that a late UpdateControls call leaves the
  // controls alone.
  ready_ = false;
  RemoveAll();
  SaveColumns(kPlacement);
}

const LKeyToCommandMap* CustomerListWindow::KeyMap(u64* count) const {
  *count = std::size(kKeys);
  return kKeys;
}

void CustomerListWindow::OnTimer(int id) {
  if (id != 1) return;
  Fill();
  // Fill does not refresh the command states itself, so the first fill needs this call after it.
  UpdateControls();
}

void CustomerListWindow::Fill() {
  // Must be read before the rows are deleted, since the selection goes with them.
  const i32 remembered = FirstSelectedRow();
  LWindowLists::DeleteAllListRows(this, kListId);
  std::vector<LCustomerListRow> rows;
  ListCustomerRows(profile_, &rows);
  for (const LCustomerListRow& row : rows) {
    LWindowLists::AddListRowTexts(this, kListId, {row.name.c_str(), row.notes.c_str()});
  }
  // The list may have become shorter: with row 9 remembered and 9 rows left, 9 < 9 fails and
  // nothing is selected.
  if (remembered >= 0 && remembered < static_cast<i32>(rows.size())) {
    LWindowLists::SelectListRow(this, kListId, remembered);
  }
  sorter_.Sort();
}

void CustomerListWindow::UpdateControls() {
  if (!ready_) return;
  const i32 selected = SelectedCount();
  EnableCommand(kCmdDelete, selected > 0);
  EnableCommand(kCmdSelect, selected > 0);
  EnableCommand(kCmdEdit, selected == 1);
  EnableCommand(kCmdEmail, selected == 1);
}

void CustomerListWindow::OnCommand(u32 command, u32 extraDetail) {
  char name[kLTextSize] = {};
  switch (command) {
    case kCmdAdd:
      Edit("");
      break;
    case kCmdDelete:
      DeleteSelected();
      break;
    case kCmdEdit:
    case kCmdDoubleClick:
      // The count is checked again here because a double click is a command of its own, which
      // UpdateControls does not enable or disable.
      if (SelectedCount() != 1) break;
      RowText(FirstSelectedRow(), kColName, name);
      Edit(name);
      break;
    case kCmdSelect:
      if (SelectedCount() != 1) break;
      RowText(FirstSelectedRow(), kColName, chosenName);
      EndDialog(kLCmdOK);
      break;
    case kCmdContextMenu:
      ShowContextMenu();
      break;
    case kCmdEmail:
      EmailSelected();
      break;
    case kCmdExport:
      ExportSelected();
      break;
    default:
      break;
  }
  // Handled commands reach the base handler too, even after EndDialog, as the cases leave the
  // switch with break and not with return.
  LFrameWindow::OnCommand(command, extraDetail);
}

void CustomerListWindow::OnHelp() {
  LOpenHelpTopic(View(), "custlist");
}

void CustomerListWindow::ShowContextMenu() {
  const i32 selected = SelectedCount();
  LPopupMenu menu(this, "", kKeys, std::size(kKeys));
  if (selectMode) menu.AddItem(kCmdSelect, "&Select Customer");
  menu.AddItem(kCmdAdd, "&Add New Customer");
  menu.AddItem(kCmdDelete, "&Delete this Customer");
  menu.AddItem(kCmdEdit, "&Edit this Customer");
  menu.AddItem(kCmdExport, "Export Data for Mail Merge");
  menu.AddSeparator();
  menu.AddItem(kCmdEmail, "E&mail Customer");
  menu.EnableItem(kCmdDelete, selected > 0);
  // These commands work on one customer, while deletion takes any number of selected rows.
  for (i32 command : {kCmdSelect, kCmdEdit, kCmdExport, kCmdEmail}) menu.EnableItem(command, selected == 1);
  PopupMenuAtMouse(&menu, false);
}

// Add (name "") or edit; afterwards the list shows the customer's row.
void CustomerListWindow::Edit(const char* name) {
  char key[kLTextSize];
  // The dialog gets a local buffer, and the same buffer is searched for after the refill. If no
  // row has that text, the selection stays as Fill left it.
  LStrCopyN(key, name, sizeof key);
  if (!RunCustomerDialog(View(), profile_, key)) return;
  Fill();
  const i32 row = LWindowLists::FindListRow(this, kListId, kColName, key, -1);
  if (row >= 0) LWindowLists::SelectListRow(this, kListId, row);
}

void CustomerListWindow::DeleteSelected() {
  const std::vector<std::string> names = SelectedTexts(kColName);
  if (names.empty()) return;
  if (AskQuestion(View(), kCustomerDeleteQuestion, kCustomerDeleteTitle, "Delete", "Cancel") != 1) return;
  std::vector<const char*> texts;
  // The pointers refer to the strings in names, so names must stay alive and unchanged until
  // DeleteCustomers returns.
  for (const std::string& name : names) texts.push_back(name.c_str());
  (void)DeleteCustomers(profile_, texts.data(), static_cast<i32>(texts.size()));
  // The result of the deletion is not examined; reading the table again shows which customers are
  // still there.
  Fill();
}

void CustomerListWindow::EmailSelected() {
  if (SelectedCount() != 1) return;
  char name[kLTextSize];
  RowText(FirstSelectedRow(), kColName, name);
  LRecord customer;
  // Starts empty, so that a record which cannot be opened passes on an empty address instead of
  // stray bytes.
  char email[kLTextSize] = {};
  if (customer.Open(profile_->TablePath(kTableCustomers), name)) customer.GetString("Email", "", email);
  MailToStoredAddress(View(), email, kCustomerNoEmail, kCustomerNoEmailTitle);
}

void CustomerListWindow::ExportSelected() {
  ExportPartners(this, kListId, profile_, SelectedTexts(kColName), kCustomerExportNoSelection, ExportCustomersCsv);
}
