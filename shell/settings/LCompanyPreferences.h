#pragma once

#include "foundation/LRefusal.h"
#include "foundation/LTypes.h"

class LProfile;

// The business's own details (its Misc record Company) as the preferences
// edit them, and the name a business gets when its naming was cancelled.

// The fields a refusal names.
inline constexpr char kCompanyFieldName[] = "name";
inline constexpr char kCompanyFieldLogo[] = "logo";
inline constexpr char kCompanyFieldLogoHeight[] = "logoHeight";

inline constexpr char kPlaceholderBusinessName[] = "[Change the company name]";

// What the Company page sends. Lengths are texts in the unit given.
struct LCompanyEdit {
  const char* name = "";
  const char* number = "";
  const char* address = "";
  const char* shippingAddress = "";
  const char* contact = "";
  const char* logoPath = "";  // "" for no logo
  const char* logoHeight = "";
  i32 units = 1;  // 1 inches, 0 millimetres
};

// The logo heights a business may use, in inches.
inline constexpr double kMinLogoHeight = 0.1;
inline constexpr double kMaxLogoHeight = 3.0;

// Checks every field first (a name, a logo that exists, a logo height within
// its range), then writes the record under its lock. A logo is kept as a copy
// in the shared data folder's `Images` folder: a new one is copied there
// under a name no other file has, so one business's logo never replaces or
// removes another's; the business's previous copy is removed. False with the
// refusal, and nothing written, when a check fails or the record could not
// be written.
[[nodiscard]] bool SaveCompanySettings(const LProfile* pProfile, const LCompanyEdit& edit, LRefusal* refusal);

// Names a business whose name is still empty with kPlaceholderBusinessName
// (a cancelled first naming); a named business is left as it is.
void NameUnnamedBusiness(const LProfile* pProfile);
