#pragma once

#include "foundation/LTypes.h"

struct LRefusal;

// What the supplier and customer rules share: the outcome of a save, where a
// refusal points, and the e-mail address check.

enum class LPartnerSave : u8 {
  kSaved,      // the key buffer holds the saved record's key
  kRefused,    // the refusal says why and at which control; nothing changed
  kCancelled,  // a rename was stopped and undone; nothing changed
  kFailed,     // a record or file could not be written; nothing changed
};

// The fields a refusal of a save names (LRefusal::szField); "" for the form
// as a whole (the record being changed is gone).
inline constexpr char kPartnerFieldName[] = "name";
inline constexpr char kPartnerFieldEmail[] = "email";

// The texts a save refuses with. The desktop sheet and the browser form word
// some of them differently, so each passes its own.
struct LPartnerTexts {
  const char* pszNameMissing;
  const char* pszEmailInvalid;
  const char* pszNameTakenOnEdit;  // a change onto another record's name
  const char* pszNameTakenOnAdd;   // a new record with another record's name
  // The record being changed is no longer there: refused with this text, or,
  // when null, a failed save (kFailed).
  const char* pszGone;
};

// Sets the refusal and answers kRefused.
LPartnerSave RefusePartnerSave(LRefusal* refusal, const char* message, const char* field);

// The check that a typed e-mail list is well formed. The network library owns
// the address rules; the program registers its check once at start-up (a
// library below the network layer cannot call it). Until one is registered,
// every non-empty list is refused, so no unchecked address is ever stored.
using LEmailListCheck = bool (*)(const char* list);
void SetPartnerEmailCheck(LEmailListCheck check);
[[nodiscard]] bool PartnerEmailListValid(const char* list);

inline constexpr char kPartnerEmailInvalid[] =
    "The email address is not valid. An email address has the form name@domain, for example john@example.com.";
// The browser forms' wording of the same refusal.
inline constexpr char kPartnerWebEmailInvalid[] =
    "Email address is not valid. Email addresses must be in the for john.smith@example.com.";

// Copies text into out cut to 259 bytes with blanks removed at both ends.
void CopyTrimmed(char out[kLTextSize], const char* text);
