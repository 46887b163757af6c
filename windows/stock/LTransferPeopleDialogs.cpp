/*
 * Asks for the name behind a transfer, or for its notes, in a small modal dialog. Run keeps the
 * caller's pointer and passes Build to RunStockDialog; Build places the controls, OnCreate fills
 * them, and OnOK writes the answer through the pointer. The caller's text changes only on an
 * accepted OK, so it stays as it was if the dialog ends any other way.
 */
#include "windows/stock/LTransferPeopleDialogs.h"

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LSimpleLists.h"
#include "views/text/LCocoaEditViewImpl.h"
#include "views/text/LWindowTextViews.h"
#include "windows/stock/StockWindowLists.h"

bool LTransferPersonDialog::Run(QWidget* parentView, char name[kLTextSize]) {
  pName_ = name;
  return RunStockDialog(this, parentView, 480, 93, bReceiving_ ? "Transfer Received By" : "Transfer Sent By", &Build);
}

void LTransferPersonDialog::Build(LWindow* window, i32 x, i32 y, i32 flags) {
  // The cast holds because Run hands this Build to RunStockDialog together with its own dialog and
  // nothing else uses it.
  auto* dialog = static_cast<LTransferPersonDialog*>(window);
  LStaticTextFormat label;
  window->AddStaticText(102, dialog->bReceiving_ ? "Received By:" : "Sent By:", &label, 20, 16, 100, 20);
  window->AddComboBox(kNameId, 125, 14, 335);
  window->AddSeparator(9501, 20, 46, 440);
  window->CreateOKCancelHelpButtons();
}

void LTransferPersonDialog::OnCreate() {
  for (const std::string& name : TableKeys(pProfile_, kTableSalesPerson)) (void)AddComboBoxItem(kNameId, name.c_str());
}

void LTransferPersonDialog::OnHelp() {
  LOpenHelpTopic(View(), bReceiving_ ? "transferreceivedby" : "transfersentby");
}

bool LTransferPersonDialog::OnOK() {
  char name[kLTextSize];
  GetComboBoxText(kNameId, name);
  // Trimming comes before the test, so a name made only of spaces is refused like an empty one.
  LTrimSpaces(name);
  if (!name[0]) {
    ShowBubbleTipAtControl(kNameId, "Please enter your name to complete this action.");
    return false;
  }
  // The result and both texts are dropped: the name is accepted whether or not the salesperson
  // list gains an entry.
  char heading[kLTextSize], message[kLTextSize];
  (void)AddSimpleListEntry(pProfile_, kSalesPersonList, name, heading, message);
  LStrCopyN(pName_, name, kLTextSize);
  return true;
}

bool LTransferNotesDialog::Run(QWidget* parentView, std::string* notes) {
  pNotes_ = notes;
  return RunStockDialog(this, parentView, 480, 156, "Edit Transfer Notes", &Build);
}

void LTransferNotesDialog::Build(LWindow* window, i32 x, i32 y, i32 flags) {
  LEditFlags edit;
  edit.bBorder = true;
  edit.bVerticalScroll = true;
  LWindowTextViews::AddEditView(window, kNotesId, &edit, 20, 14, 440, 80);
  window->AddSeparator(9501, 20, 104, 440);
  window->CreateOKCancelHelpButtons();
}

void LTransferNotesDialog::OnCreate() {
  char title[kLTextSize];
  snprintf(title, sizeof title, "Edit Notes for Transfer %s", number_.c_str());
  SetTitle(title);
  LWindowTextViews::SetItemText(this, kNotesId, pNotes_->c_str());
}

void LTransferNotesDialog::OnHelp() {
  LOpenHelpTopic(View(), "transfernoteedit");
}

bool LTransferNotesDialog::OnOK() {
  LStringLong text;
  // Notes go through a long string, not a kLTextSize buffer like the name above.
  LWindowTextViews::GetItemTextLong(this, kNotesId, &text);
  *pNotes_ = text.c_str();
  return true;
}
