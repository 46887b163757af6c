#pragma once

#include "foundation/LTypes.h"

class LProfile;

// Deletes the location called name (ignoring case) unless items, history
// lines, orders or transfers still refer to it; then message holds the
// refusal. True when the location's record was deleted.
[[nodiscard]] bool DeleteLocation(const LProfile* pProfile, const char* name, char message[kLTextSize]);
