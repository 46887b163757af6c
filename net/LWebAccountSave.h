#pragma once

#include <vector>

#include "foundation/LRefusal.h"
#include "foundation/LTypes.h"
#include "net/LWebAccount.h"

// Saving a web account from the user page: the one operation that writes an
// account's name, password, privileges and businesses. Every check runs
// first; then the record is changed under its lock, so a save never undoes a
// logon's failure count or a password reset made meanwhile. A new account's
// file is made by the save itself and is gone again when the save refuses.

// The fields a refusal names.
inline constexpr char kWebAccountFieldName[] = "name";
inline constexpr char kWebAccountFieldEmail[] = "email";
inline constexpr char kWebAccountFieldPassword[] = "password";

// The refusals' texts: the browser's user page and the desktop's account
// dialog word them differently.
struct LWebAccountTexts {
  const char* nameMissing;
  const char* emailTaken;
  const char* emailInvalid;
  const char* passwordTooShort;
};
inline constexpr LWebAccountTexts kWebAccountPageTexts{
    "Please enter a name for the user.",
    "There is another user with the same email already exists. Please use another email.",
    "Wrong Email address. Please enter correct Email address to create a new Account.",
    "Please enter the Account Password. The password must have a minimum of 6 characters."};
inline constexpr LWebAccountTexts kWebAccountDialogTexts{
    "Please enter the Account Name.",
    "This Email address is currently being used by another Account. Please enter another Email address to create "
    "a new Account.",
    "Wrong Email address. Please enter correct Email address to create a new Account.",
    "Please enter the Account Password. The password must have a minimum of 6 characters."};

// What the page sends.
struct LWebAccountEdit {
  const char* name = "";      // the display name, trimmed
  const char* email = "";     // a new account's address as typed (its key is the lower-case form)
  const char* password = "";  // "" keeps the stored one; a new account needs one of 6 characters or more
  // The signed-in user's own account: only the name and the password change.
  bool bOwnAccount = false;
  bool bEnabled = true;
  i32 privileges = kWebPrivilegeUser;
  std::vector<i32> businesses;  // the numbers of the businesses the account may open
  const LWebAccountTexts* texts = &kWebAccountPageTexts;
};

// Saves the account keyed existingKey, or a new one for "" (keyed by the
// address). False with the refusal (and nothing written) when the name is
// empty, a new address is taken or no plausible address, or the password is
// missing or too short; also when the record could not be written.
[[nodiscard]] bool LWebSaveAccount(const char* existingKey, const LWebAccountEdit& edit, LRefusal* refusal);

// Turns the account on or off (its only change); false when the account is
// gone or the record could not be written.
[[nodiscard]] bool LWebSetAccountEnabled(const char* email, bool bEnabled);

// Notes the business the account chose at logon (its number; below 0 forgets
// it), under the record's lock. False when the account is gone or the record
// could not be written.
[[nodiscard]] bool LWebAccountNoteLastBusiness(const char* email, i32 businessNumber);
