/*
 * Sets up the customer list from constant tables and turns the commands they raise into work on
 * the selected rows. FillList draws the rows from the profile; adding, editing and deleting change
 * the records first and then run FillList again, so no row is patched in place. Customers are
 * identified by the name text in the first column, which is what goes to the dialog, the mail and
 * the delete calls. When the window is opened to choose, Select leaves the name in chosenName
 * before it ends the dialog.
 */
#include "windows/purchasing/CustomerListWindow.h"

#include <iterator>
#include <string>
#include <vector>

#include "foundation/LTextRoutines.h"
#include "gui/LShortcuts.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "purchasing/LCustomers.h"
#include "purchasing/LPartnerLists.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"
#include "windows/purchasing/CustomerDialog.h"
#include "windows/purchasing/PartnerWindowActions.h"
#include "windows/purchasing/PurchasingWindowText.h"

namespace {

using W = CustomerListWindow;

// The order follows enum Column and the texts FillList passes: name first, note second. The row
// with the null title ends the table.
constexpr LVColDynamicGlobal kColumns[] = {{"Customer", 23, 0, false}, {"Note", 30, 0, true}, {nullptr, 0, 0, false}};

constexpr LListTool kTools[] = {
    {{kLToolBarButton, W::kCmdSelect, 344, "Select", "Select", "Select this customer"}, kLListChoosingOnly},
    {{kLToolBarButton, W::kCmdAdd, 341, "Add", "Add", "Add a new customer"}},
    {{kLToolBarButton, W::kCmdDelete, 343, "Delete", "Delete", "Delete selected customer(s)"}},
    {{kLToolBarButton, W::kCmdEdit, 342, "Edit", "Edit", "Edit this customer details"}},
    {{kLToolBarButton, W::kCmdEmail, 356, "Email", "Email", "Email selected customer"}},
};

constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'N'}, W::kCmdAdd}, {{0x75000000u}, W::kCmdDelete},       {{kLKeyCommand | 'E'}, W::kCmdEdit},
    {{0x24000000u}, W::kCmdSelect},     {{kLKeyCommand | 'M'}, W::kCmdEmail},
};

constexpr LListCommandRule kRules[] = {
    {W::kCmdDelete, kListRuleSelection},
    {W::kCmdSelect, kListRuleSelection},
    {W::kCmdEdit, kListRuleOneRow},
    {W::kCmdEmail, kListRuleOneRow},
};

constexpr LListMenuRow kMenu[] = {
    {W::kCmdSelect, "&Select Customer", kListRuleChooser, kListRuleOneRow},
    {W::kCmdAdd, "&Add New Customer"},
    {W::kCmdDelete, "&Delete this Customer", kListRuleAlways, kListRuleSelection},
    {W::kCmdEdit, "&Edit this Customer", kListRuleAlways, kListRuleOneRow},
    {W::kCmdExport, "Export Data for Mail Merge", kListRuleAlways, kListRuleOneRow},
    {},
    {W::kCmdEmail, "E&mail Customer", kListRuleAlways, kListRuleOneRow},
};

constexpr LPurchasingListTables kTables{
    {"CustomerList", 97, 30, 77, 15},
    PurchasingListLayout("CustomerList", "%s Customers", "custlist", kTools, kKeys, kColumns, W::kCmdDoubleClick),
    kRules,
    kMenu,
    true};

}  // namespace

CustomerListWindow::CustomerListWindow(LProfile* profile, bool bChoose)
    : LPurchasingListFrame(profile, kTables, {}, bChoose) {}

void CustomerListWindow::FillList() {
  // The value BeginFill returns has to reach EndFill, so the two calls enclose each fill, also one
  // that finds no customers.
  const i32 remembered = BeginFill();
  std::vector<LCustomerListRow> rows;
  ListCustomerRows(profile_, &rows);
  for (const LCustomerListRow& row : rows) {
    LWindowLists::AddListRowTexts(this, kListId, {row.name.c_str(), row.notes.c_str()});
  }
  EndFill(remembered, /*bSelectBeforeSort=*/true);
}

// Cases that need one customer act only when OneSelectedText yields a name, and otherwise do
// nothing. Every command then goes on to the frame's OnCommand, including those handled here.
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
      if (OneSelectedText(kColName, name)) Edit(name);
      break;
    case kCmdSelect:
      // The name goes into the member rather than the local buffer, so it is still readable once
      // the dialog has ended.
      if (OneSelectedText(kColName, chosenName)) EndDialog(kLCmdOK);
      break;
    case kCmdEmail:
      if (OneSelectedText(kColName, name)) {
        MailToPartnerRecord(View(), profile_->TablePath(kTableCustomers), name, kCustomerNoEmail,
                            kCustomerNoEmailTitle);
      }
      break;
    case kCmdExport:
      ExportPartners(this, kListId, profile_, SelectedTexts(kColName), kCustomerExportNoSelection, ExportCustomersCsv);
      break;
    default:
      break;
  }
  LPurchasingListFrame::OnCommand(command, extraDetail);
}

// Add (name "") or edit; afterwards the list shows the customer's row.
void CustomerListWindow::Edit(const char* name) {
  // The dialog writes the resulting name back, so it gets a writable copy. If "Smith" is renamed
  // "Smith Ltd", key comes back as "Smith Ltd", and that is the row to select after the refill;
  // searching for name would miss it.
  char key[kLTextSize];
  LStrCopyN(key, name, sizeof key);
  if (!RunCustomerDialog(View(), profile_, key)) return;
  FillList();
  SelectRowWithText(kColName, key);
}

void CustomerListWindow::DeleteSelected() {
  const std::vector<std::string> names = ConfirmDeleteSelected(kColName, kCustomerDeleteQuestion, kCustomerDeleteTitle);
  if (names.empty()) return;
  // These are pointers to the texts in names, which therefore has to stay alive and unchanged
  // until DeleteCustomers returns.
  const std::vector<const char*> texts = TextPointers(names);
  (void)DeleteCustomers(profile_, texts.data(), static_cast<i32>(texts.size()));
  FillList();
}
