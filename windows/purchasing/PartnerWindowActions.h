#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "purchasing/LPartnerCommon.h"

class LProfile;
class LWindow;
class QWidget;
struct LRefusal;

// What the supplier and customer windows share: a new message to a
// partner's address in the user's mail program, the answer of a sheet's
// save, and the mail-merge export of the chosen partners.

// Opens a new message to the address in the user's mail program; tells the
// user when no mail program took it (false then).
bool OpenMailToPartner(QWidget* owner, const char* address);
// The list's "Email": the partner's stored address, or the message saying
// it has none.
void MailToStoredAddress(QWidget* owner, const char* address, const char* noAddressText, const char* noAddressTitle);
// The same for the partner record of the key in the table.
void MailToPartnerRecord(QWidget* owner, const char* tablePath, const char* key, const char* noAddressText,
                         const char* noAddressTitle);
// The sheet's "Send" beside its e-mail input: the typed address when valid,
// else a bubble at the input.
void MailToTypedAddress(LWindow* page, i32 emailId);
// Shows what a save answered: true when saved; a refusal as a bubble at the
// name or e-mail input; a failed write as a message.
bool ShowPartnerSave(LWindow* page, LPartnerSave result, const LRefusal& refusal, i32 nameId, i32 emailId,
                     const char* failedText, const char* title);

// Writes the mail-merge file of the partners of the keys.
using LPartnerExport = bool (*)(const LProfile* pProfile, const char* path, const char* const* keys, i32 count,
                                char message[kLTextSize]);
// "Export Data for Mail Merge": the save panel, the file, and the message
// that it is done; with no key chosen, a bubble at the list.
void ExportPartners(LWindow* list, i32 listId, const LProfile* profile, const std::vector<std::string>& keys,
                    const char* noSelectionText, LPartnerExport exportFile);
