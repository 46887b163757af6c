#pragma once

#include "foundation/LRefusal.h"
#include "foundation/LTypes.h"

class LProfile;

// The business's sales taxes (the Misc record Tax) as the preferences edit
// them. A refusal of a rate names its field "rate1", "rate2" or "rate3".

inline constexpr char kTaxFieldRate[3][8] = {"rate1", "rate2", "rate3"};

struct LTaxEdit {
  i32 taxSystem = 0;  // 0 none, 1 to 3 taxes
  const char* names[3] = {"", "", ""};
  const char* rates[3] = {"", "", ""};  // percent, as typed
  i32 defaultRate = 0;                  // 0 no tax, 1 to 3 the tax
  bool bInclusive = false;
  bool bDefaultExempt = false;
};

// Every rate, used by the tax system or not, must be a number from 0 to 100
// that does not begin with "-"; then all fields are written under the
// record's lock.
[[nodiscard]] bool SaveTaxSettings(const LProfile* pProfile, const LTaxEdit& edit, LRefusal* refusal);
