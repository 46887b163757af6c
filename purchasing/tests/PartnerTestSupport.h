#pragma once

#include <cstring>

#include "purchasing/LPartnerCommon.h"

namespace KPurchasingTest {

// Stands in for the network library's address rules: one '@' with text on
// both sides and a '.' in the domain, addresses separated by commas.
inline bool FakeEmailListCheck(const char* list) {
  const char* p = list;
  while (*p) {
    const char* end = std::strchr(p, ',');
    const char* stop = end ? end : p + std::strlen(p);
    const char* at = static_cast<const char*>(std::memchr(p, '@', stop - p));
    if (!at || at == p || at + 1 >= stop || !std::memchr(at, '.', stop - at)) return false;
    if (std::memchr(p, ' ', stop - p)) return false;
    if (!end) break;
    p = end + 1;
  }
  return true;
}

// Registers the fake check for the life of the object.
class ScopedEmailCheck {
 public:
  ScopedEmailCheck() { SetPartnerEmailCheck(FakeEmailListCheck); }
  ~ScopedEmailCheck() { SetPartnerEmailCheck(nullptr); }
  ScopedEmailCheck(const ScopedEmailCheck&) = delete;
  ScopedEmailCheck& operator=(const ScopedEmailCheck&) = delete;
};

}  // namespace KPurchasingTest
