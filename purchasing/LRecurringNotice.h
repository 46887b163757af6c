#pragma once

#include "foundation/LTypes.h"

class LProfile;

// Whether some recurring order template of the business is due at the time
// now (seconds since 1970): what the main window's "Run Recurring Orders"
// notice shows.
[[nodiscard]] bool AnyRecurringOrderDue(const LProfile* pProfile, i64 now);
