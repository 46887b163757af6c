/*
 * Holds the steps that partner windows have in common: starting an e-mail, answering a save and
 * exporting for mail merge. The mail functions differ in where the address comes from (passed in,
 * read from a record or typed), and all of them end in OpenMailToPartner. Each function tells the
 * user about problems itself, by a message or a bubble at the control concerned.
 */
#include "windows/purchasing/PartnerWindowActions.h"

#include "foundation/LRecord.h"
#include "foundation/LSyncJobContext.h"
#include "gui/LWindow.h"
#include "inventory/LNamedRecord.h"
#include "inventory/LRefusal.h"
#include "net/LEmailAddress.h"
#include "net/LMailApp.h"
#include "purchasing/LMailMergeCsv.h"
#include "views/dialogs/LFilePanels.h"
#include "views/dialogs/LShowMessage.h"
#include "windows/purchasing/PurchasingWindowText.h"

bool OpenMailToPartner(QWidget* owner, const char* address) {
  LSyncJobContext job;
  // Zero is the mail function's success answer; any other value leads to the message below.
  if (SendMailThroughMailApp(&job, address, "<title>", "<message>", nullptr, 0, /*bSend=*/false) == 0) return true;
  LShowMessage(owner, "Maybe the default mail client is not properly installed.", "Could not perform this operation.");
  return false;
}

void MailToStoredAddress(QWidget* owner, const char* address, const char* noAddressText, const char* noAddressTitle) {
  if (!address[0]) {
    LShowMessage(owner, noAddressText, noAddressTitle);
    return;
  }
  (void)OpenMailToPartner(owner, address);
}

void MailToPartnerRecord(QWidget* owner, const char* tablePath, const char* key, const char* noAddressText,
                         const char* noAddressTitle) {
  LRecord partner;
  // Starts empty, so a record that can't be opened ends in the same "no address" message as a
  // partner without one.
  char email[kLTextSize] = {};
  if (partner.Open(tablePath, key)) partner.GetString(kPartnerEmail, "", email);
  MailToStoredAddress(owner, email, noAddressText, noAddressTitle);
}

void MailToTypedAddress(LWindow* page, i32 emailId) {
  char email[kLTextSize];
  page->GetItemTextTrimmed(emailId, email);
  if (!LValidateEmailList(email)) {
    page->ShowBubbleTipAtControl(emailId, "The email address is not valid.");
    return;
  }
  (void)OpenMailToPartner(page->View(), email);
}

bool ShowPartnerSave(LWindow* page, LPartnerSave result, const LRefusal& refusal, i32 nameId, i32 emailId,
                     const char* failedText, const char* title) {
  if (result == LPartnerSave::kSaved) return true;
  if (result == LPartnerSave::kRefused) {
    // Any refusal that isn't about the e-mail is shown at the name input.
    const i32 control = refusal.IsField(kPartnerFieldEmail) ? emailId : nameId;
    page->ShowBubbleTipAtControl(control, refusal.szMessage);
    page->SetFocus(control);
    return false;
  }
  // Reached by every result other than saved or refused, which is treated as a failed write.
  LShowMessage(page->View(), failedText, title);
  return false;
}

void ExportPartners(LWindow* list, i32 listId, const LProfile* profile, const std::vector<std::string>& keys,
                    const char* noSelectionText, LPartnerExport exportFile) {
  if (keys.empty()) {
    list->ShowBubbleTipAtControl(listId, noSelectionText);
    return;
  }
  char path[kLTextSize] = {};
  // Leaving the save panel without a path ends the export with no message.
  if (!LSaveFileDialogForPath(list->View(), path, "Export to CSV", "csv")) return;
  std::vector<const char*> texts;
  // The pointers lead into the caller's keys, which must not change until exportFile has returned.
  for (const std::string& key : keys) texts.push_back(key.c_str());
  char message[kLTextSize] = {};
  if (!exportFile(profile, path, texts.data(), static_cast<i32>(texts.size()), message)) {
    // A failed export is reported only when exportFile supplied a text; either way the closing
    // message is skipped.
    if (message[0]) LShowMessage(list->View(), message, kProductLongName);
    return;
  }
  LShowMessage(list->View(), kMailMergeDone, kMailMergeDoneTitle);
}
