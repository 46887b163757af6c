#pragma once

#include "foundation/LTypes.h"

// What the supplier and customer rules share: the outcome of a save, where a
// refusal points, and the e-mail address check.

enum class LPartnerSave : u8 {
  kSaved,      // the key buffer holds the saved record's key
  kRefused,    // the refusal says why and at which control; nothing changed
  kCancelled,  // a rename was stopped and undone; nothing changed
  kFailed,     // a record or file could not be written; nothing changed
};

struct LPartnerRefusal {
  char szMessage[kLTextSize] = {};
  i32 iControl = 0;  // the input the hint belongs to
};

// The check that a typed e-mail list is well formed. The network library owns
// the address rules; the program registers its check once at start-up (a
// library below the network layer cannot call it). Until one is registered,
// every non-empty list is refused, so no unchecked address is ever stored.
using LEmailListCheck = bool (*)(const char* list);
void SetPartnerEmailCheck(LEmailListCheck check);
[[nodiscard]] bool PartnerEmailListValid(const char* list);

inline constexpr char kPartnerEmailInvalid[] =
    "The email address is not valid. An email address has the form name@domain, for example john@example.com.";

// Copies text into out cut to 259 bytes with blanks removed at both ends.
void CopyTrimmed(char out[kLTextSize], const char* text);
