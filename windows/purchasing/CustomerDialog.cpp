/*
 * Shows and saves one customer in a property sheet of two pages. The tables kGeneral and kOther
 * tie each input to a text in the page's fields record, and the same table lays out the inputs,
 * fills them in OnCreate and reads them back in OnOK. Both pages are given the same profile and
 * key, but each reads and saves its own part of the customer. Salesperson and notes are not in the
 * tables and are handled by hand.
 */
#include "windows/purchasing/CustomerDialog.h"

#include <QPlainTextEdit>

#include <cstddef>

#include "foundation/LRecord.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/LSimpleLists.h"
#include "purchasing/LCustomers.h"
#include "views/dialogs/LPropertySheet.h"
#include "views/dialogs/LShowMessage.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/purchasing/PartnerWindowActions.h"

namespace {

// One input of a page: its label, and where the typed text goes.
struct Field {
  i32 labelId;
  const char* label;
  i32 inputId;
  const char* cue;
  // An offset is valid only for the record its table was made from: kGeneral goes with
  // LCustomerFields, kOther with LCustomerOtherFields. Text() casts without a check, and the
  // pointer it returns carries no size, so every member named in a table must have the full text
  // size.
  std::size_t offset;  // of the 260-byte text in the page's fields record
};

#define GENERAL(member) offsetof(LCustomerFields, member)
constexpr Field kGeneral[] = {
    {30601, "Customer Name:", 30600, "eg. Acme, Inc", GENERAL(szName)},
    {30603, "Contact Person:", 30602, "eg. John Smith", GENERAL(szContact)},
    {30605, "Contact First Name:", 30604, "eg. John", GENERAL(szContactFirst)},
    {30607, "Billing Street Address:", 30606, "[Enter address]", GENERAL(szAddress)},
    {30609, "City:", 30608, "eg. Springfield", GENERAL(szCity)},
    {30611, "State:", 30610, "eg. IL", GENERAL(szState)},
    {30613, "ZIP Code:", 30612, "eg. 62701", GENERAL(szZip)},
    {30615, "Country:", 30614, "eg. USA", GENERAL(szCountry)},
    {30618, "Phone (primary):", 30617, "eg. 555 123 4567", GENERAL(szPhone)},
    {30620, "Phone (alternative):", 30619, "eg. 555 123 6789", GENERAL(szPhone2)},
    {30622, "Fax:", 30621, "eg. 555 123 9876", GENERAL(szFax)},
    {30624, "Email:", 30623, "eg. john@example.com", GENERAL(szEmail)},
};
#undef GENERAL
#define OTHER(member) offsetof(LCustomerOtherFields, member)
constexpr Field kOther[] = {
    {31602, "Shipping Street Address:", 31601, "", OTHER(szShippingAddress)},
    {31604, "City:", 31603, "eg. Springfield", OTHER(szShipCity)},
    {31606, "State:", 31605, "eg. IL", OTHER(szShipState)},
    {31608, "ZIP Code:", 31607, "eg. 62701", OTHER(szShipZip)},
    {31610, "Country:", 31609, "eg. USA", OTHER(szShipCountry)},
};
#undef OTHER

void AddFields(LWindow* w, i32 x0, i32 y0, const Field* fields, std::size_t count) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  i32 y = y0 + 16;
  for (std::size_t i = 0; i < count; ++i) {
    w->AddStaticText(fields[i].labelId, fields[i].label, &label, x0 + 18, y + 3, 180, 21);
    // The Email input (30623) is narrower to leave room for the Send button: it ends at 202 + 340
    // = 542 and the button starts at 552. The button's right edge, 552 + 82 = 634, lines up with
    // the other inputs, 202 + 432.
    w->AddTextInput(fields[i].inputId, &input, x0 + 202, y, fields[i].inputId == 30623 ? 340 : 432);
    if (fields[i].cue[0]) w->SetTextInputPrompt(fields[i].inputId, fields[i].cue);
    y += 30;
  }
}

void BuildGeneral(LWindow* w, i32 x0, i32 y0, i32 flags) {
  AddFields(w, x0, y0, kGeneral, std::size(kGeneral));
  // Email is the twelfth row, so its index is 11 and the button's top is y0 + 16 + 330 = y0 + 346.
  // A row added or removed before Email changes this factor.
  w->AddPushButton(CustomerGeneralPage::kSendId, "Send", x0 + 552, y0 + 16 + 30 * 11, 82, 26);
}

void BuildOther(LWindow* w, i32 x0, i32 y0, i32 flags) {
  const LStaticTextFormat label;
  AddFields(w, x0, y0, kOther, std::size(kOther));
  // Continues below the five rows of kOther, at y0 + 166. Another row in that table needs a larger
  // factor here, and a taller template: the notes box already ends at 166 + 36 + 60 = 262 of 267.
  const i32 y = y0 + 16 + 30 * 5;
  w->AddStaticText(31612, "Salesperson:", &label, x0 + 18, y + 3, 180, 21);
  w->AddComboBox(CustomerOtherPage::kSalesPersonId, x0 + 202, y, 300);
  w->AddPushButton(CustomerOtherPage::kSalesPersonListId, "", x0 + 508, y, 28, 24);
  w->AddStaticText(31615, "Customer Notes:", &label, x0 + 18, y + 36, 180, 21);
  if (w->View()) {
    auto* notes = new QPlainTextEdit(w->View());
    notes->setGeometry(LControlFrame(w, x0 + 202, y + 36, 432, 60));
    // Tab moves on to the next control instead of putting a tab character into the notes.
    notes->setTabChangesFocus(true);
    notes->setPlaceholderText("[Enter private comments]");
    // The tag gives this plain Qt widget a control id, by which OnCreate and OnOK find it through
    // GetCommandTarget.
    LSetViewTag(notes, CustomerOtherPage::kNotesId);
    LShowAddedControl(notes);
  }
}

const LDialogTemplate kGeneralTemplate{652, 398, "Customer", false, BuildGeneral};
const LDialogTemplate kOtherTemplate{652, 267, "Other", false, BuildOther};

char* Text(void* fields, const Field& field) {
  return static_cast<char*>(fields) + field.offset;
}

}  // namespace

bool RunCustomerDialog(QWidget* parentView, LProfile* profile, char key[kLTextSize]) {
  CustomerGeneralPage general(profile, key);
  CustomerOtherPage other(profile, key);
  // The sheet is given pointers to the pages. They are declared before it, so they are destroyed
  // after it.
  LPropertySheet sheet;
  sheet.AddPage(&general, &kGeneralTemplate, "Customer");
  sheet.AddPage(&other, &kOtherTemplate, "Other");
  return sheet.DoModal(parentView, "Customer", 0);
}

void CustomerGeneralPage::OnCreate() {
  // With an empty key there is no record to read, and the inputs stay empty with their prompts
  // showing. A record that cannot be opened leaves the page the same way.
  if (!key_[0]) return;
  LRecord customer;
  if (!customer.Open(profile_->TablePath(kTableCustomers), key_)) return;
  LCustomerFields fields;
  ReadCustomerFields(customer, &fields);
  for (const Field& field : kGeneral) SetItemText(field.inputId, Text(&fields, field));
  // Comes after the loop so that the key the record was opened with is what this input shows,
  // whatever name the record holds.
  SetItemText(kNameId, key_);
}

bool CustomerGeneralPage::OnOK() {
  LCustomerFields fields;
  // Only members with a row in kGeneral are read from the window, so a new member of
  // LCustomerFields needs a row there to be saved from here.
  for (const Field& field : kGeneral) GetItemText(field.inputId, Text(&fields, field));
  LRefusal refusal;
  const LPartnerSave result = SaveCustomer(profile_, key_, fields, kCustomerSheetTexts, &refusal);
  // Decides whether the page accepts OK. The two ids name the inputs for name and email, the last
  // two texts the general failure message and its title.
  return ShowPartnerSave(this, result, refusal, kNameId, kEmailId, "The customer could not be saved.", "Customer");
}

void CustomerGeneralPage::OnCommand(u32 command, u32 extraDetail) {
  if (command == kSendId) {
    // Works from the input and not from the record, so an address can be used before it is saved.
    MailToTypedAddress(this, kEmailId);
    return;
  }
  LPropertyPage::OnCommand(command, extraDetail);
}

void CustomerOtherPage::OnCreate() {
  SetItemToolTip(kSalesPersonListId, "Open the salesperson list window.");
  SetButtonImage(kSalesPersonListId, 346);
  // The button shows a picture only: a screen reader names it by this.
  if (QWidget* list = GetCommandTarget(kSalesPersonListId)) list->setAccessibleName(QStringLiteral("Salesperson List"));
  // Filled before the check for an empty key, so the salesperson list is offered without a record
  // too, and before the stored salesperson is set below.
  FillSimpleListCombo(this, kSalesPersonId, profile_, kSalesPersonList);
  if (!key_[0]) return;
  LRecord customer;
  if (!customer.Open(profile_->TablePath(kTableCustomers), key_)) return;
  LCustomerOtherFields fields;
  ReadCustomerOtherFields(customer, &fields);
  for (const Field& field : kOther) SetItemText(field.inputId, Text(&fields, field));
  SetComboBoxText(kSalesPersonId, fields.szSalesPerson);
  if (auto* notes = qobject_cast<QPlainTextEdit*>(GetCommandTarget(kNotesId))) {
    notes->setPlainText(QString::fromUtf8(fields.szNotes));
  }
}

bool CustomerOtherPage::OnOK() {
  LCustomerOtherFields fields;
  for (const Field& field : kOther) GetItemText(field.inputId, Text(&fields, field));
  GetComboBoxText(kSalesPersonId, fields.szSalesPerson);
  if (auto* notes = qobject_cast<QPlainTextEdit*>(GetCommandTarget(kNotesId))) {
    // The limit counts UTF-8 bytes, not characters, so accented letters use up more of it. The
    // temporary byte array lives until the end of this statement, which keeps the pointer valid
    // during the copy.
    LStrCopyN(fields.szNotes, notes->toPlainText().toUtf8().constData(), sizeof fields.szNotes);
  }
  // This save gives no reason for a failure, so one general message is shown, and returning false
  // refuses the OK.
  if (!SaveCustomerOther(profile_, key_, fields)) {
    LShowMessage(View(), "The customer could not be saved.", "Customer");
    return false;
  }
  return true;
}

void CustomerOtherPage::OnCommand(u32 command, u32 extraDetail) {
  if (command == kSalesPersonListId) {
    ChooseSimpleListComboEntry(this, kSalesPersonId, profile_, kSalesPersonList);
    return;
  }
  LPropertyPage::OnCommand(command, extraDetail);
}
