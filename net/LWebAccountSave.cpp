/*
 * Creates and changes web account records. LWebSaveAccount first checks the input without the
 * record's lock, then applies everything in one LRecordTable::Update callback, where returning
 * false abandons the change. What went wrong inside the callback comes back through captured
 * flags, which are turned into a refusal afterwards. The two smaller setters share
 * UpdateExistingAccount, which never creates a record.
 */
#include "net/LWebAccountSave.h"

#include <cstring>
#include <string>

#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LWebAccountRecord.h"
#include "net/LWebAccount.h"

namespace {

constexpr u64 kMinPasswordLength = 6;

// Always returns false, so a caller can refuse in one return statement. LRefusal::Set takes the
// message before the field, the reverse of the order here.
bool Refuse(LRefusal* refusal, const char* field, const char* message) {
  refusal->Set(message, field);
  return false;
}

// The account's fields other than its name and password.
void SetRights(LRecord* record, const char* key, const LWebAccountEdit& edit) {
  // Written and logged only when the state changes. A record without the field reads as disabled,
  // so a new enabled account is logged as enabled, while a new disabled one gets no field.
  if (edit.bEnabled != record->GetBool(kLWebAccountEnabled, false)) {
    record->SetString(kLWebAccountEnabled, edit.bEnabled ? "1" : "0");
    LogTextWithSuffix(edit.bEnabled ? "Account has been enabled for " : "Account has been disabled for ", key);
  }
  const bool bAdministrator = edit.privileges == kWebPrivilegeAdministrator;
  record->SetString(kLWebAccountAdministrator, bAdministrator ? "1" : "0");
  // Any value other than administrator or viewer is stored as an ordinary user.
  record->SetInt(kLWebAccountPrivileges, bAdministrator                           ? kWebPrivilegeAdministrator
                                         : edit.privileges == kWebPrivilegeViewer ? kWebPrivilegeViewer
                                                                                  : kWebPrivilegeUser);
  // Each number is followed by a comma, the last one too: 3 and 7 give "3,7,", and no businesses
  // give an empty string.
  std::string ids;
  for (const i32 number : edit.businesses) ids += std::to_string(number) + ",";
  record->SetString(kLWebAccountBusinesses, ids.c_str());
}

}  // namespace

bool LWebSaveAccount(const char* existingKey, const LWebAccountEdit& edit, LRefusal* refusal) {
  const bool bNew = existingKey == nullptr || existingKey[0] == 0;
  char folder[kLTextSize];
  LWebAccount::GetFolder(folder);
  const LWebAccountTexts& texts = edit.texts != nullptr ? *edit.texts : kWebAccountPageTexts;
  if (edit.name == nullptr || edit.name[0] == 0) {
    return Refuse(refusal, kWebAccountFieldName, texts.nameMissing);
  }
  char key[kLTextSize];
  // For an existing account the key comes from existingKey and edit.email is ignored, so a save
  // cannot move an account to another address.
  LWebAccount::MakeKey(bNew ? edit.email : existingKey, key);
  if (bNew && LRecordTable::Exists(folder, key)) {
    return Refuse(refusal, kWebAccountFieldEmail, texts.emailTaken);
  }
  if (bNew && !LWebIsPlausibleEmail(key)) {
    return Refuse(refusal, kWebAccountFieldEmail, texts.emailInvalid);
  }
  const char* password = edit.password != nullptr ? edit.password : "";
  // An empty password is refused only for a new account; for an existing one it keeps the stored
  // password. A password of 5 bytes is refused for both.
  if ((bNew && password[0] == 0) || (password[0] != 0 && std::strlen(password) < kMinPasswordLength)) {
    return Refuse(refusal, kWebAccountFieldPassword, texts.passwordTooShort);
  }

  // Update returns one bool for a callback that declined and for a failed write; these flags tell
  // the cases apart.
  bool bTaken = false;
  bool bPasswordFailed = false;
  const bool bSaved = LRecordTable::Update(folder, key, /*bCreate=*/bNew, [&](LRecord* record) {
    // Made by someone else since the check above.
    if (bNew && record->Fields() != nullptr) {
      bTaken = true;
      return false;
    }
    record->SetString(kLWebAccountDisplayName, edit.name);
    if (password[0] != 0 && !LWebAccount::SetPassword(record, password)) {
      bPasswordFailed = true;
      return false;
    }
    // Users saving their own account cannot change their own rights, whatever the edit holds. A
    // new account gets its rights in any case.
    if (!edit.bOwnAccount || bNew) SetRights(record, key, edit);
    return true;
  });
  if (bTaken) return Refuse(refusal, kWebAccountFieldEmail, texts.emailTaken);
  if (bPasswordFailed) return Refuse(refusal, kWebAccountFieldPassword, "The password could not be stored.");
  // No single field is to blame, so the field name is empty.
  if (!bSaved) return Refuse(refusal, "", "The account could not be saved.");
  if (bNew) LogTextWithSuffix("Register New User ", edit.name);
  return true;
}

namespace {

// A change of an existing account under its record's lock.
template <class F>
bool UpdateExistingAccount(const char* email, const F& change) {
  char folder[kLTextSize];
  LWebAccount::GetFolder(folder);
  char key[kLTextSize];
  LWebAccount::MakeKey(email, key);
  // An address that yields no key is refused before the table is touched.
  if (key[0] == 0) return false;
  return LRecordTable::Update(folder, key, /*bCreate=*/false, change);
}

}  // namespace

bool LWebSetAccountEnabled(const char* email, bool bEnabled) {
  return UpdateExistingAccount(email, [&](LRecord* record) {
    record->SetString(kLWebAccountEnabled, bEnabled ? "1" : "0");
    return true;
  });
}

bool LWebAccountNoteLastBusiness(const char* email, i32 businessNumber) {
  return UpdateExistingAccount(email, [&](LRecord* record) {
    // Zero counts as a business number and is stored; only negative values remove the field.
    if (businessNumber < 0) {
      record->RemoveField(kLWebAccountLastBusiness);
    } else {
      record->SetInt(kLWebAccountLastBusiness, businessNumber);
    }
    return true;
  });
}
