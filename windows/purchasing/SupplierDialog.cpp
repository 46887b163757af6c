/*
 * Shows, fills and saves the one-page supplier sheet. Run looks up the given name to get a record
 * key, puts the page in a property sheet and waits for it to close; while it is open, OnCreate
 * loads the record for that key and OnOK hands the inputs to SaveSupplier. Run and the page share
 * one key buffer, in which an empty string marks a supplier still to be added.
 */
#include "windows/purchasing/SupplierDialog.h"

#include <QPlainTextEdit>

#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/LSupplierRecord.h"
#include "purchasing/LPartnerLists.h"
#include "purchasing/LSuppliers.h"
#include "views/dialogs/LPropertySheet.h"
#include "windows/purchasing/PartnerWindowActions.h"

namespace {

// One labelled input of the sheet; cue is the placeholder shown while the input is empty.
struct Row {
  i32 labelId;
  const char* label;
  i32 inputId;
  const char* cue;
};
constexpr Row kRows[] = {
    {27601, "Supplier Name:", SupplierDialog::kNameId, "eg. Acme, Inc"},
    {27603, "Contact Person:", SupplierDialog::kContactId, "eg. John Smith"},
    {27605, "Contact First Name:", SupplierDialog::kContactFirstId, "eg. John"},
    {27607, "Address:", SupplierDialog::kAddressId, "[Enter address]"},
    {27610, "Phone (primary):", SupplierDialog::kPhoneId, "eg. 555 123 4567"},
    {27612, "Phone (alternative):", SupplierDialog::kPhone2Id, "eg. 555 123 6789"},
    {27614, "Fax:", SupplierDialog::kFaxId, "eg. 555 123 9876"},
    {27616, "Email:", SupplierDialog::kEmailId, "eg. john@example.com"},
};

// Lays the rows out top to bottom, 34 apart, with 100 for the taller address box. From y0 = 0 the
// name is at 18, the address at 120, the primary phone at 220 and the e-mail at 322.
void Build(LWindow* w, i32 x0, i32 y0, i32 flags) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  i32 y = y0 + 18;
  for (const Row& row : kRows) {
    w->AddStaticText(row.labelId, row.label, &label, x0 + 18, y + 3, 160, 21);
    if (row.inputId == SupplierDialog::kAddressId) {
      // The text box needs a parent widget; y advances with or without it, so the rows below keep
      // their places.
      if (w->View()) {
        auto* address = new QPlainTextEdit(w->View());
        address->setGeometry(LControlFrame(w, x0 + 184, y, 450, 90));
        address->setTabChangesFocus(true);
        address->setPlaceholderText(row.cue);
        // Address() finds the box again by this id.
        LSetViewTag(address, row.inputId);
        LShowAddedControl(address);
      }
      y += 100;
      continue;
    }
    // The e-mail input ends at 184 + 360 = 544, leaving room for Send from 552 to 634, where the
    // wider inputs end too.
    const i32 width = row.inputId == SupplierDialog::kEmailId ? 360 : 450;
    w->AddTextInput(row.inputId, &input, x0 + 184, y, width);
    w->SetTextInputPrompt(row.inputId, row.cue);
    y += 34;
  }
  // y has already moved one row past the e-mail input, so y - 34 puts the button beside it.
  w->AddPushButton(SupplierDialog::kSendId, "Send", x0 + 552, y - 34, 82, 26);
}

const LDialogTemplate kTemplate{652, 367, "Supplier", false, Build};

}  // namespace

bool SupplierDialog::Run(QWidget* parentView, LProfile* profile, char name[kLTextSize], char* key) {
  char found[kLTextSize] = {};
  if (name[0]) {
    FindSupplierKeyByName(profile, name, found);
    // Only a supplier of exactly that name is edited; another spelling adds one.
    if (found[0]) {
      LRecord supplier;
      char stored[kLTextSize] = {};
      if (supplier.Open(profile->TablePath(kTableSuppliers), found)) LSupplierView(supplier).Name(stored);
      // A record that fails to open leaves stored empty, which never equals the non-empty name, so
      // that case also becomes an add.
      if (std::string(stored) != name) found[0] = 0;
    }
  }
  // Settled before the sheet runs, because the page is given found itself as its key and saving
  // may change it.
  const bool bEdit = found[0] != 0;
  char preset[kLTextSize];
  LStrCopyN(preset, name, sizeof preset);
  SupplierDialog page(profile, found, bEdit || !preset[0] ? nullptr : preset);
  LPropertySheet sheet;
  sheet.AddPage(&page, &kTemplate, "Supplier");
  const bool bOK = sheet.DoModal(parentView, bEdit ? "Edit Supplier" : "Add Supplier", 0);
  // This runs after Cancel too, so a cancelled edit still returns the key that was found.
  if (key) LStrCopyN(key, found, kLTextSize);
  // The record is read again because the user may have renamed the supplier; the caller then gets
  // the name now stored.
  if (bEdit) {
    LRecord supplier;
    if (supplier.Open(profile->TablePath(kTableSuppliers), found)) LSupplierView(supplier).Name(name);
  }
  return bOK;
}

// Null when there is no such control or it is of another type, so callers test the result.
QPlainTextEdit* SupplierDialog::Address() const {
  return qobject_cast<QPlainTextEdit*>(GetCommandTarget(kAddressId));
}

void SupplierDialog::OnCreate() {
  if (!key_[0]) {
    if (presetName_) SetItemText(kNameId, presetName_);
    return;
  }
  LRecord supplier;
  if (!supplier.Open(profile_->TablePath(kTableSuppliers), key_)) return;
  LSupplierFields fields;
  ReadSupplierFields(supplier, &fields);
  SetItemText(kNameId, fields.szName);
  SetItemText(kContactId, fields.szContact);
  SetItemText(kContactFirstId, fields.szContactFirst);
  if (QPlainTextEdit* address = Address()) address->setPlainText(QString::fromUtf8(fields.address.c_str()));
  SetItemText(kPhoneId, fields.szPhone);
  SetItemText(kPhone2Id, fields.szPhone2);
  SetItemText(kFaxId, fields.szFax);
  SetItemText(kEmailId, fields.szEmail);
}

bool SupplierDialog::OnOK() {
  LSupplierFields fields;
  GetItemText(kNameId, fields.szName);
  GetItemText(kContactId, fields.szContact);
  GetItemText(kContactFirstId, fields.szContactFirst);
  // Without the box, the address keeps the default of a fresh LSupplierFields.
  if (QPlainTextEdit* address = Address()) fields.address.Assign(address->toPlainText().toUtf8().constData());
  GetItemText(kPhoneId, fields.szPhone);
  GetItemText(kPhone2Id, fields.szPhone2);
  GetItemText(kFaxId, fields.szFax);
  GetItemText(kEmailId, fields.szEmail);
  LSyncJobContext job;
  LRefusal refusal;
  const LPartnerSave result = SaveSupplier(profile_, &job, key_, fields, kSupplierSheetTexts, &refusal);
  return ShowPartnerSave(this, result, refusal, kNameId, kEmailId, "The supplier could not be saved.", "Supplier");
}

void SupplierDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command == kSendId) {
    // Takes the address from the input, so one that is not saved yet can be used.
    MailToTypedAddress(this, kEmailId);
    return;
  }
  LPropertyPage::OnCommand(command, extraDetail);
}

void SupplierDialog::OnHelp() {
  LOpenHelpTopic(View(), "supplier");
}
