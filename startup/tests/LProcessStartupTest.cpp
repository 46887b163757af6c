#include "startup/LProcessStartup.h"

#include <gtest/gtest.h>

#include "foundation/LEmailMessage.h"
#include "foundation/LLog.h"
#include "net/LWebPageRegistry.h"
#include "purchasing/LPartnerCommon.h"

namespace {

// The e-mail sender in place now (read by setting it back at once).
LSendEmailFunction CurrentEmailSender() {
  const LSendEmailFunction current = LSetEmailSender(nullptr);
  (void)LSetEmailSender(current);
  return current;
}

}  // namespace

// Both roles set the same hooks; the service adds its flag, pages and painting.
TEST(LProcessStartup, BothRolesSetTheProcessWideHooks) {
  const struct {
    LProcessRole role;
    bool bService;
  } cases[] = {{LProcessRole::kDesktop, false}, {LProcessRole::kService, true}};
  for (const auto& c : cases) {
    (void)LSetEmailSender(nullptr);
    SetPartnerEmailCheck(nullptr);
    LWebClearPagesForTesting();
    EXPECT_FALSE(PartnerEmailListValid("someone@example.com")) << "no check registered yet";
    {
      const LProcessStartup startup(c.role);
      EXPECT_EQ(LIsServiceProcess(), c.bService);
      EXPECT_TRUE(CurrentEmailSender() != nullptr);
      EXPECT_TRUE(PartnerEmailListValid("someone@example.com"));
      EXPECT_FALSE(PartnerEmailListValid("someone at example"));
      EXPECT_EQ(startup.HasPainting(), c.bService);
      bool bRaw = false;
      EXPECT_EQ(LWebFindPage("logon", false, &bRaw) != nullptr, c.bService) << "the browser pages are the service's";
    }
    // The hooks outlive the object: late threads may still call them.
    EXPECT_TRUE(CurrentEmailSender() != nullptr);
    EXPECT_TRUE(PartnerEmailListValid("someone@example.com"));
  }
  LSetServiceProcessFlag(false);
}
