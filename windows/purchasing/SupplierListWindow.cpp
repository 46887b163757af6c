/*
 * Shows the suppliers in a list and carries out its commands. The constant tables describe the
 * columns, buttons, keys, menu and enabling rules, and go to the shared list frame as one bundle.
 * Commands arrive in OnCommand, which edits, deletes, imports, exports or reports, and the ones
 * that change suppliers end by calling FillList to read the rows again. Rows are tied to records
 * by the key column, while the chooser result and the edit sheet work with the name column.
 */
#include "windows/purchasing/SupplierListWindow.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"
#include "gui/print/LPrintRun.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "purchasing/LOrderDocuments.h"
#include "purchasing/LPartnerLists.h"
#include "purchasing/LSuppliers.h"
#include "render/SupplierListDocument.h"
#include "views/dialogs/LShowMessage.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"
#include "windows/delivery/DocumentDeliveryWindows.h"
#include "windows/purchasing/PartnerWindowActions.h"
#include "windows/purchasing/PurchasingWindowText.h"
#include "windows/purchasing/SupplierDialog.h"
#include "windows/reports/ReportWindowsEntry.h"

namespace {

// The order must match the Column enum and the texts FillList adds, since cells are addressed by
// column number. The entry with a null title closes the table.
constexpr LVColDynamicGlobal kColumns[] = {{"ID No.", 8, 0, false},
                                           {"Supplier", 17, 0, false},
                                           {"Address", 27, 0, true},
                                           {"Phone", 17, 0, false},
                                           {nullptr, 0, 0, false}};

using W = SupplierListWindow;

// Select is marked for choosing only; the other buttons belong to both uses of the window.
constexpr LListTool kTools[] = {
    {{kLToolBarButton, W::kCmdSelect, 344, "Select", "Select", "Select this supplier"}, kLListChoosingOnly},
    {{kLToolBarButton, W::kCmdAdd, 341, "Add", "Add", "Add a new supplier"}},
    {{kLToolBarButton, W::kCmdDelete, 343, "Delete", "Delete", "Delete selected supplier(s)"}},
    {{kLToolBarButton, W::kCmdEdit, 342, "Edit", "Edit", "Edit this supplier details"}},
    {{kLToolBarButton, W::kCmdEmail, 356, "Email", "Email", "Email selected supplier"}},
    {{kLToolBarSeparator, 0, 0, nullptr, nullptr, nullptr}},
    {{kLToolBarButton, W::kCmdPreview, 358, "Preview", "Preview", "Print Preview Suppliers Report"}},
    {{kLToolBarButton, W::kCmdPrint, 357, "Print", "Print", "Print Suppliers Report"}},
    {{kLToolBarButton, W::kCmdFaxReport, 360, "Fax", "Fax", "Fax Suppliers List Report"}},
    {{kLToolBarButton, W::kCmdSave, 359, "Save", "Save", "Save Suppliers List Report as a PDF file"}},
};

// The last two entries are plain key codes without kLKeyCommand, so Delete and Select work without
// a modifier.
constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'E'}, W::kCmdEdit}, {{kLKeyCommand | 'F'}, W::kCmdFaxReport}, {{kLKeyCommand | 'M'}, W::kCmdEmail},
    {{kLKeyCommand | 'N'}, W::kCmdAdd},  {{kLKeyCommand | 'P'}, W::kCmdPrint},     {{0x75000000u}, W::kCmdDelete},
    {{0x24000000u}, W::kCmdSelect},
};

// Export is no strip button; the report commands need rows to report on.
constexpr LListCommandRule kRules[] = {
    {W::kCmdDelete, kListRuleSelection}, {W::kCmdExport, kListRuleSelection}, {W::kCmdEdit, kListRuleOneRow},
    {W::kCmdEmail, kListRuleOneRow},     {W::kCmdSelect, kListRuleOneRow},    {W::kCmdPrint, kListRuleRows},
    {W::kCmdEmailReport, kListRuleRows}, {W::kCmdFaxReport, kListRuleRows},   {W::kCmdPreview, kListRuleRows},
    {W::kCmdSave, kListRuleRows},
};

// The first rule of a row governs whether it appears, the second whether it is enabled. The second
// repeats what kRules says for the same command, so change both together or the button and the
// menu row will disagree.
constexpr LListMenuRow kMenu[] = {
    {W::kCmdSelect, "&Select Supplier", kListRuleChooser, kListRuleOneRow},
    {W::kCmdAdd, "&Add New Supplier"},
    {W::kCmdDelete, "&Delete this Supplier", kListRuleAlways, kListRuleSelection},
    {W::kCmdEdit, "&Edit this Supplier", kListRuleAlways, kListRuleOneRow},
    {W::kCmdExport, "Export Data for Mail Merge", kListRuleAlways, kListRuleSelection},
    {},
    {W::kCmdEmail, "E&mail Supplier", kListRuleAlways, kListRuleOneRow},
    {},
    {W::kCmdPrint, "Print Suppliers Report", kListRuleAlways, kListRuleRows},
    {W::kCmdPreview, "Print Preview", kListRuleAlways, kListRuleRows},
    {W::kCmdSave, "Save Suppliers list Report as a PDF File", kListRuleAlways, kListRuleRows},
    {W::kCmdEmailReport, "Email Suppliers list Report", kListRuleAlways, kListRuleRows},
    {W::kCmdFaxReport, "Fax Suppliers list Report", kListRuleAlways, kListRuleRows},
    {W::kCmdImport, "Importing Suppliers from CSV"},
};

// Chooser mode's "Select"; the first fill on the first turn of the main
// loop; the keys do nothing while the list is empty.
// The keys do nothing while the list is empty; the first fill waits for
// the first turn of the main loop.
constexpr LListFrameLayout kLayout = [] {
  // A lambda called on the spot lets one field be changed after PurchasingListLayout returns while
  // the result stays constexpr.
  LListFrameLayout layout = PurchasingListLayout("SupplierList", "%s Suppliers", "supplierslist", kTools, kKeys,
                                                 kColumns, W::kCmdDoubleClick);
  layout.bKeysNeedRows = true;
  return layout;
}();
constexpr LPurchasingListTables kTables{{"SupplierList", 135, 23, 130, 12}, kLayout, kRules, kMenu, true};

}  // namespace

SupplierListWindow::SupplierListWindow(LProfile* profile, bool bChoose)
    : LPurchasingListFrame(profile, kTables, {kColKey}, bChoose) {}

// Adds one row per supplier, with the texts in Column order. What BeginFill returns must be handed
// back to EndFill once the rows are in.
void SupplierListWindow::FillList() {
  const i32 remembered = BeginFill();
  std::vector<LSupplierListRow> rows;
  ListSupplierRows(profile_, &rows);
  for (const LSupplierListRow& row : rows) {
    LWindowLists::AddListRowTexts(this, kListId,
                                  {row.key.c_str(), row.name.c_str(), row.address.c_str(), row.phone.c_str()});
  }
  EndFill(remembered);
}

// Each case breaks instead of returning, so the frame's OnCommand also receives the commands
// handled here, after this window has acted on them.
void SupplierListWindow::OnCommand(u32 command, u32 extraDetail) {
  char key[kLTextSize] = {};
  switch (command) {
    case kCmdAdd:
      // key is still empty here and serves as the name argument, which makes the sheet open for a
      // new supplier with nothing preset.
      if (SupplierDialog::Run(View(), profile_, key)) FillList();
      break;
    case kCmdDelete:
      DeleteSelected();
      break;
    case kCmdEdit:
      EditSelected();
      break;
    case kCmdDoubleClick:
    case kCmdSelect:
      // In a chooser with one row selected, both commands store the name and close the window.
      // Otherwise a double-click edits the row, and Select does nothing.
      if (IsChoosing() && OneSelectedText(kColName, selectedName)) {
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
      // Checked here as well as in the rules, so an empty list produces no report however the
      // command was sent.
      if (RowCount() > 0) DeliverReport(static_cast<i32>(command));
      break;
    case kCmdRefill:
      // The refill is left to a timer with no delay instead of running inside this command.
      LTimerOwner::SetTimer(1, 0);
      break;
    case kCmdEmail:
      // The buffer that was empty for Add now receives the key of the selected row.
      if (OneSelectedText(kColKey, key)) {
        MailToPartnerRecord(View(), profile_->TablePath(kTableSuppliers), key, kSupplierNoEmail, kSupplierNoEmailTitle);
      }
      break;
    case kCmdExport:
      ExportPartners(this, kListId, profile_, SelectedTexts(kColKey), kSupplierExportNoSelection, ExportSuppliersCsv);
      break;
    case kCmdImport:
      // Import can add many rows at once, so the whole list is read again, but only when the
      // import reports success.
      if (ImportSuppliersFromCsv(View(), profile_)) FillList();
      break;
    default:
      break;
  }
  LPurchasingListFrame::OnCommand(command, extraDetail);
}

// name goes in as the selected supplier and comes back as the stored name. After renaming "Acme"
// to "Acme Tools", the refilled list is searched for "Acme Tools", so the same supplier stays
// selected.
void SupplierListWindow::EditSelected() {
  char name[kLTextSize];
  // The order of the tests matters: the sheet must not read name before OneSelectedText has filled
  // it. Cancel returns here too and leaves the list untouched.
  if (!OneSelectedText(kColName, name) || !SupplierDialog::Run(View(), profile_, name)) return;
  FillList();
  SelectRowWithText(kColName, name);
}

void SupplierListWindow::DeleteSelected() {
  const std::vector<std::string> keys = ConfirmDeleteSelected(kColKey, kSupplierDeleteQuestion, kSupplierDeleteTitle);
  // No keys means there is nothing to delete, so neither the tables nor the list are touched.
  if (keys.empty()) return;
  // These are pointers to the strings in keys, so keys must stay alive and unchanged until
  // DeleteSuppliers returns.
  const std::vector<const char*> texts = TextPointers(keys);
  LRefusal refusal;
  (void)DeleteSuppliers(profile_, texts.data(), static_cast<i32>(texts.size()), kSupplierDeleteRefused, &refusal);
  // The refusal, not the ignored return value, decides whether a warning is shown.
  if (refusal.IsRefused()) {
    LMessageBox warning(View(), refusal.szMessage, kSupplierDeleteTitle);
    warning.iAlertStyle = 2;
    (void)warning.Run();
  }
  // Refilled after a refusal too, so the list shows what is stored, whatever part of the selection
  // was deleted.
  FillList();
}

// Sends the same report down one of five routes. job lives on this stack frame and is passed by
// address, so no route may keep it after returning.
void SupplierListWindow::DeliverReport(i32 command) {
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
      LPreferencesStore::ReadUserString("Settings", "ReportEmail", "", addresses);
      bool remember = true;
      // remember starts as true and is passed by pointer so the dialog can change it. It must be
      // tested after the call, as here: the address is stored only when the call succeeds and
      // remember is still true.
      if (EmailDocumentAsked(View(), profile_, "Suppliers report", "", SupplierListDocumentKind::WritePdf, &job, paper,
                             addresses, &remember, nullptr) &&
          remember) {
        (void)LSetPreferenceString("Settings", "ReportEmail", addresses);
      }
      return;
    }
    case kCmdFaxReport: {
      char number[kLTextSize];
      LPreferencesStore::ReadUserString("Settings", "ReportFax", "", number);
      bool remember = true;
      // Same pattern as for e-mail, with the number kept under a preference of its own.
      if (FaxDocumentAsked(View(), SupplierListDocumentKind::WritePdf, &job, paper, number, &remember,
                           "Save as customer fax number") &&
          remember) {
        (void)LSetPreferenceString("Settings", "ReportFax", number);
      }
      return;
    }
    default:
      return;
  }
}
