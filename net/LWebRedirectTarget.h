#pragma once

#include "foundation/LTypes.h"

// Where a page sends the browser next (the parameters "onok", "oncancel",
// "redirect", "download", a Referer) comes from the request, so it is only
// ever one of our own pages: a registered page name, optionally followed by
// "?" and a query of URL-safe bytes, "%", "=", "&" and "+". Anything else (an
// absolute or scheme-relative address, a path, a script, a line break, an
// unknown page) becomes "main".

inline constexpr char kLWebDefaultRedirect[] = "main";

// True when the target is a page name of the route table with a safe query.
[[nodiscard]] bool LWebIsSafeRedirectTarget(const char* szTarget);
// The target when it is safe, else "main" (at most 259 bytes).
void LWebSafeRedirectTarget(const char* szTarget, char out[kLTextSize]);
