/*
 * Lists the suppliers, lets the user maintain, mail, export, import and report on them, and in
 * selectMode hands one back to a caller through selectedName. OnCreate and kCmdRefill only start
 * timer 1; OnTimer then fills the list and updates the buttons. OnCommand receives the commands
 * and passes the longer jobs to their own methods, with a refill after changes to the suppliers.
 * Deleting, mailing and exporting go by the key column, but editing and the choice handed back go
 * by the name column. ready_ confines UpdateControls to the time between OnCreate and OnDestroy.
 */
#include "purchasing/windows/SupplierListWindow.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "documents/render/SupplierListDocument.h"
#include "documents/render/windows/DocumentDeliveryWindows.h"
#include "documents/windows/ReportWindowsEntry.h"
#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"
#include "gui/print/LPrintRun.h"
#include "gui/views/dialogs/LShowMessage.h"
#include "gui/views/lists/LListViewTypes.h"
#include "gui/views/lists/LWindowLists.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "purchasing/LOrderDocuments.h"
#include "purchasing/LPartnerLists.h"
#include "purchasing/LSuppliers.h"
#include "purchasing/windows/PartnerWindowActions.h"
#include "purchasing/windows/PurchasingQuestions.h"
#include "purchasing/windows/PurchasingWindowText.h"
#include "purchasing/windows/SupplierDialog.h"

namespace {

constexpr char kPlacement[] = "SupplierList";

// Fill supplies the key, name, address and phone in this same order, and kColKey and kColName
// index into it, so the three have to change together.
constexpr LVColDynamicGlobal kColumns[] = {{"ID No.", 8, 0, false},
                                           {"Supplier", 17, 0, false},
                                           {"Address", 27, 0, true},
                                           {"Phone", 17, 0, false},
                                           {nullptr, 0, 0, false}};

constexpr LToolStripButton kStrip[] = {
    {SupplierListWindow::kCmdSelect, "Select", "Select this supplier"},
    {SupplierListWindow::kCmdAdd, "Add", "Add a new supplier"},
    {SupplierListWindow::kCmdDelete, "Delete", "Delete selected supplier(s)"},
    {SupplierListWindow::kCmdEdit, "Edit", "Edit this supplier details"},
    {SupplierListWindow::kCmdEmail, "Email", "Email selected supplier"},
    {0, nullptr, nullptr},
    {SupplierListWindow::kCmdPreview, "Preview", "Print Preview Suppliers Report"},
    {SupplierListWindow::kCmdPrint, "Print", "Print Suppliers Report"},
    {SupplierListWindow::kCmdFaxReport, "Fax", "Fax Suppliers List Report"},
    {SupplierListWindow::kCmdSave, "Save", "Save Suppliers List Report as a PDF file"},
};

constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'E'}, SupplierListWindow::kCmdEdit},  {{kLKeyCommand | 'F'}, SupplierListWindow::kCmdFaxReport},
    {{kLKeyCommand | 'M'}, SupplierListWindow::kCmdEmail}, {{kLKeyCommand | 'N'}, SupplierListWindow::kCmdAdd},
    {{kLKeyCommand | 'P'}, SupplierListWindow::kCmdPrint}, {{0x75000000u}, SupplierListWindow::kCmdDelete},
    {{0x24000000u}, SupplierListWindow::kCmdSelect},
};

}  // namespace

// Column 0, the ID number, is compared by value, so "9" sorts before "10"; the other columns
// compare as text without regard to case.
SupplierListWindow::SupplierListWindow(LProfile* profile) : LPurchasingListFrame(profile), sorter_(profile, {0}) {}

SupplierListWindow::~SupplierListWindow() {
  RemoveAll();
}

void SupplierListWindow::Run(QWidget* parentView) {
  // Cleared on each run, so a window closed without a choice leaves the name empty instead of
  // holding the previous one.
  selectedName[0] = 0;
  RunModal(parentView, kPlacement, 135, 23, 130, 12);
}

void SupplierListWindow::OnCreate() {
  BuildFrame("%s Suppliers", kStrip, static_cast<i32>(std::size(kStrip)), kColumns, kPlacement, kCmdDoubleClick,
             &sorter_);
  // The button exists only once BuildFrame has run, so this cannot move up.
  ShowCommand(kCmdSelect, selectMode);
  // The window comes up with an empty list, and the rows arrive when the timer fires.
  SetTimer(1, 0);
  ready_ = true;
}

void SupplierListWindow::OnDestroy() {
  // Cleared first, so that an UpdateControls during teardown no longer asks the list for its
  // counts.
  ready_ = false;
  RemoveAll();
  SaveColumns(kPlacement);
}

// The answer depends on the rows present at the time of the call. Until the timer has filled the
// list, and for a business without suppliers, even the shortcut for adding one is off; the Add
// button still works.
const LKeyToCommandMap* SupplierListWindow::KeyMap(u64* count) const {
  // With an empty list the shortcuts do nothing (Escape still closes).
  if (LWindowLists::GetListRowCount(const_cast<SupplierListWindow*>(this), kListId) == 0) {
    *count = 0;
    return nullptr;
  }
  *count = std::size(kKeys);
  return kKeys;
}

void SupplierListWindow::OnTimer(int id) {
  if (id != 1) return;
  Fill();
  // Fill leaves the buttons alone, and their state depends on the row count and selection it has
  // just changed.
  UpdateControls();
}

void SupplierListWindow::Fill() {
  // Has to be read before the rows are deleted, which takes the selection with them.
  const i32 remembered = FirstSelectedRow();
  LWindowLists::DeleteAllListRows(this, kListId);
  std::vector<LSupplierListRow> rows;
  ListSupplierRows(profile_, &rows);
  for (const LSupplierListRow& row : rows) {
    LWindowLists::AddListRowTexts(this, kListId,
                                  {row.key.c_str(), row.name.c_str(), row.address.c_str(), row.phone.c_str()});
  }
  sorter_.Sort();
  // Restores the position, not the supplier. After the last of 5 rows is deleted, row 4 is
  // remembered but only 4 rows remain, so 4 < 4 fails and nothing is selected.
  if (remembered >= 0 && remembered < static_cast<i32>(rows.size())) {
    LWindowLists::SelectListRow(this, kListId, remembered);
  }
}

void SupplierListWindow::SelectRowOfName(const char* name) {
  const i32 row = LWindowLists::FindListRow(this, kListId, kColName, name, -1);
  if (row >= 0) LWindowLists::SelectListRow(this, kListId, row);
}

void SupplierListWindow::UpdateControls() {
  if (!ready_) return;
  const i32 selected = SelectedCount();
  const bool bRows = LWindowLists::GetListRowCount(this, kListId) > 0;
  EnableCommand(kCmdDelete, selected > 0);
  for (i32 command : {kCmdEdit, kCmdEmail, kCmdSelect}) EnableCommand(command, selected == 1);
  // kCmdEmailReport has no button in the strip; EnableCommand passes over a command without one,
  // so it can stay in the list.
  for (i32 command : {kCmdPrint, kCmdEmailReport, kCmdFaxReport, kCmdPreview, kCmdSave}) {
    EnableCommand(command, bRows);
  }
}

void SupplierListWindow::OnCommand(u32 command, u32 extraDetail) {
  const bool bRows = LWindowLists::GetListRowCount(this, kListId) > 0;
  switch (command) {
    case kCmdAdd: {
      // An empty name opens the dialog for a new supplier, whereas EditSelected passes the name of
      // an existing one.
      char name[kLTextSize] = {};
      if (SupplierDialog::Run(View(), profile_, name)) Fill();
      break;
    }
    case kCmdDelete:
      DeleteSelected();
      break;
    case kCmdEdit:
      EditSelected();
      break;
    case kCmdDoubleClick:
    case kCmdSelect:
      // Double click and Select act alike for a chooser with one row selected. Otherwise a double
      // click falls through to editing, which itself needs exactly one row, so in selectMode it
      // never opens the editor. Select outside selectMode does nothing here.
      if (selectMode && SelectedCount() == 1) {
        // The name is copied out before the dialog ends, while the list can still be read.
        RowText(FirstSelectedRow(), kColName, selectedName);
        EndDialog(kLCmdOK);
      } else if (command == kCmdDoubleClick) {
        EditSelected();
      }
      break;
    case kCmdPrint:
    case kCmdEmailReport:
    case kCmdFaxReport:
    case kCmdPreview:
    case kCmdSave:
      // The report shortcuts and menu items come through here too, so the test for rows is
      // repeated and an empty report is never delivered.
      if (bRows) DeliverReport(static_cast<i32>(command));
      break;
    case kCmdContextMenu:
      ShowContextMenu();
      break;
    case kCmdRefill:
      // Goes through the timer and not straight to Fill, so the buttons are brought up to date as
      // well.
      SetTimer(1, 0);
      break;
    case kCmdEmail:
      EmailSelected();
      break;
    case kCmdExport:
      ExportSelected();
      break;
    case kCmdImport:
      // The list is reread only when the import returns true.
      if (ImportSuppliersFromCsv(View(), profile_)) Fill();
      break;
    default:
      break;
  }
  LFrameWindow::OnCommand(command, extraDetail);
}

void SupplierListWindow::OnHelp() {
  LOpenHelpTopic(View(), "supplierslist");
}

void SupplierListWindow::ShowContextMenu() {
  const i32 selected = SelectedCount();
  const bool bRows = LWindowLists::GetListRowCount(this, kListId) > 0;
  // The menu is given the whole key table even while the list is empty, unlike KeyMap, which
  // withholds it then.
  LPopupMenu menu(this, "", kKeys, std::size(kKeys));
  if (selectMode) menu.AddItem(kCmdSelect, "&Select Supplier");
  menu.AddItem(kCmdAdd, "&Add New Supplier");
  menu.AddItem(kCmdDelete, "&Delete this Supplier");
  menu.AddItem(kCmdEdit, "&Edit this Supplier");
  menu.AddItem(kCmdExport, "Export Data for Mail Merge");
  menu.AddSeparator();
  menu.AddItem(kCmdEmail, "E&mail Supplier");
  menu.AddSeparator();
  menu.AddItem(kCmdPrint, "Print Suppliers Report");
  menu.AddItem(kCmdPreview, "Print Preview");
  menu.AddItem(kCmdSave, "Save Suppliers list Report as a PDF File");
  menu.AddItem(kCmdEmailReport, "Email Suppliers list Report");
  menu.AddItem(kCmdFaxReport, "Fax Suppliers list Report");
  menu.AddItem(kCmdImport, "Importing Suppliers from CSV");
  // Add and Import get no EnableItem call, because both are of use with no rows and no selection.
  menu.EnableItem(kCmdDelete, selected > 0);
  menu.EnableItem(kCmdExport, selected > 0);
  for (i32 command : {kCmdSelect, kCmdEdit, kCmdEmail}) menu.EnableItem(command, selected == 1);
  for (i32 command : {kCmdPrint, kCmdPreview, kCmdSave, kCmdEmailReport, kCmdFaxReport}) {
    menu.EnableItem(command, bRows);
  }
  PopupMenuAtMouse(&menu, false);
}

void SupplierListWindow::EditSelected() {
  if (SelectedCount() != 1) return;
  char name[kLTextSize];
  RowText(FirstSelectedRow(), kColName, name);
  if (!SupplierDialog::Run(View(), profile_, name)) return;
  Fill();
  // Fill reselects by row number, but an edited supplier may sort to another place, so the row is
  // looked up again by name.
  SelectRowOfName(name);
}

void SupplierListWindow::DeleteSelected() {
  // The keys are copied out of the list before the question, and the pointers built below refer to
  // these strings until DeleteSuppliers returns.
  const std::vector<std::string> keys = SelectedTexts(kColKey);
  if (keys.empty()) return;
  if (AskQuestion(View(), kSupplierDeleteQuestion, kSupplierDeleteTitle, "Delete", "Cancel") != 1) return;
  std::vector<const char*> texts;
  for (const std::string& key : keys) texts.push_back(key.c_str());
  LRefusal refusal;
  (void)DeleteSuppliers(profile_, texts.data(), static_cast<i32>(texts.size()), kSupplierDeleteRefused, &refusal);
  // The return value is dropped; refusal alone decides whether the user is told, and its message
  // is shown before the list is reread.
  if (refusal.IsRefused()) {
    LMessageBox warning(View(), refusal.szMessage, kSupplierDeleteTitle);
    warning.iAlertStyle = 2;
    (void)warning.Run();
  }
  // Runs after a refusal too, so the list shows what the table now holds in either case.
  Fill();
}

void SupplierListWindow::EmailSelected() {
  if (SelectedCount() != 1) return;
  char key[kLTextSize];
  RowText(FirstSelectedRow(), kColKey, key);
  LRecord supplier;
  // Starts empty, so a supplier whose record cannot be opened is treated like one without an
  // address: MailToStoredAddress receives an empty text along with the message for that case.
  char email[kLTextSize] = {};
  if (supplier.Open(profile_->TablePath(kTableSuppliers), key)) supplier.GetString("Email", "", email);
  MailToStoredAddress(View(), email, kSupplierNoEmail, kSupplierNoEmailTitle);
}

void SupplierListWindow::ExportSelected() {
  // The selection is not checked here. An empty key list is passed on together with the text that
  // tells the user nothing was selected.
  ExportPartners(this, kListId, profile_, SelectedTexts(kColKey), kSupplierExportNoSelection, ExportSuppliersCsv);
}

void SupplierListWindow::DeliverReport(i32 command) {
  // Lives on the stack and is passed by pointer to each kind of delivery, so it is valid only
  // until this method returns.
  const SupplierListJob job{profile_};
  const u32 paper = static_cast<u32>(GetDocumentPaperCode(profile_));
  switch (command) {
    case kCmdPrint: {
      SupplierListPrintDocument document(&job);
      (void)LPrintDocument(View(), &document);
      return;
    }
    case kCmdPreview: {
      SupplierListPrintDocument document(&job);
      (void)PreviewDocument(View(), &document, paper, /*noPrint=*/false);
      return;
    }
    case kCmdSave: {
      char name[kLTextSize] = "Supplier";
      (void)SaveDocumentPdf(View(), SupplierListDocumentKind::WritePdf, &job, paper, name);
      return;
    }
    case kCmdEmailReport: {
      char addresses[kLTextSize];
      // Offers the address kept from an earlier report, or an empty one the first time.
      LPreferencesStore::ReadUserString("Settings", "ReportEmail", "", addresses);
      bool remember = true;
      // remember is tested after the call because the call can change it through the pointer. The
      // address is stored only when the delivery returned true and remember is still set, so a
      // cancelled mail keeps the old one.
      if (EmailDocumentAsked(View(), profile_, "Suppliers report", "", SupplierListDocumentKind::WritePdf, &job, paper,
                             addresses, &remember, nullptr) &&
          remember) {
        (void)LSetPreferenceString("Settings", "ReportEmail", addresses);
      }
      return;
    }
    case kCmdFaxReport: {
      char number[kLTextSize];
      // The fax number has its own preference entry, so remembering it leaves the mail address
      // alone. It is stored under the same two conditions.
      LPreferencesStore::ReadUserString("Settings", "ReportFax", "", number);
      bool remember = true;
      if (FaxDocumentAsked(View(), SupplierListDocumentKind::WritePdf, &job, paper, number, &remember,
                           "Save as customer fax number") &&
          remember) {
        (void)LSetPreferenceString("Settings", "ReportFax", number);
      }
      return;
    }
    // OnCommand sends only the five report commands handled above; any other value delivers
    // nothing.
    default:
      return;
  }
}
