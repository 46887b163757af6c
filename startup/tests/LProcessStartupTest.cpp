#include "startup/LProcessStartup.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "foundation/LEmailMessage.h"
#include "foundation/LLog.h"
#include "net/LServiceEngineNotify.h"
#include "net/LWebPageRegistry.h"
#include "purchasing/LPartnerCommon.h"
#include "startup/LHookCheck.h"
#include "testsupport/ChildProcesses.h"
#include "testsupport/TestLocales.h"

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

// Every process-wide hook of each role is set once its start-up (and, for
// the service, its own notifications) is in place, and the start-up check
// finds none missing; before, it names each missing one.
TEST(LProcessStartup, EveryProcessWideHookOfTheRoleIsSet) {
  for (const LProcessRole role : {LProcessRole::kDesktop, LProcessRole::kService}) {
    SCOPED_TRACE(role == LProcessRole::kService ? "service" : "desktop");
    (void)LSetEmailSender(nullptr);
    SetPartnerEmailCheck(nullptr);
    LWebClearPagesForTesting();
    LSetServiceEngineNotify(nullptr);
    const size_t iCount = LProcessHookSlots(role).size();
    // (Purchasing's hooks stay set from an earlier start-up in this process.)
    EXPECT_GE(LCheckHooks("test", LProcessHookSlots(role)), role == LProcessRole::kService ? 4 : 2)
        << "the e-mail sender, the partner check (and the pages and notifications) are not set yet";
    const LProcessStartup startup(role);
    if (role == LProcessRole::kService) LSetServiceEngineNotify([](u32, const void*, u64) {});
    for (const LHookSlot& hook : LProcessHookSlots(role)) EXPECT_TRUE(hook.bSet) << hook.name;
    EXPECT_EQ(LCheckHooks("test", LProcessHookSlots(role)), 0);
    EXPECT_EQ(LProcessHookSlots(role).size(), iCount);
    LSetServiceEngineNotify(nullptr);
  }
  EXPECT_EQ(LProcessHookSlots(LProcessRole::kDesktop).size(), 5u);
  EXPECT_EQ(LProcessHookSlots(LProcessRole::kService).size(), 7u);
  LSetServiceEngineNotify(nullptr);
  LSetServiceProcessFlag(false);
}

// Both roles keep large freed buffers in the heap for reuse: the service
// writes report PDFs page after page through 10 MB buffers, and a buffer of
// its own mapping for every page cost more than the drawing. Each role is set
// up in a child process of its own, since the choice is the whole process's.
TEST(LProcessStartup, BothRolesKeepLargeBuffersInTheHeap) {
  for (const LProcessRole role : {LProcessRole::kDesktop, LProcessRole::kService}) {
    SCOPED_TRACE(role == LProcessRole::kService ? "service" : "desktop");
    const int status = KTest::RunInChild([role] {
      int result = 1;
      const LProcessStartup startup(role);
      const size_t mappedBefore = mallinfo2().hblkhd;
      void* volatile buffer = std::malloc(10 << 20);
      // 0: the buffer came from the heap; 2: from a mapping of its own.
      if (buffer) result = mallinfo2().hblkhd >= mappedBefore + (10 << 20) ? 2 : 0;
      std::free(buffer);
      return result;
    });
    ASSERT_GE(status, 0) << "the child did not exit by itself";
    EXPECT_EQ(status, 0) << "2: a 10 MB buffer went to a mapping of its own";
  }
  LSetServiceProcessFlag(false);
}

// The service's windowless application applies the environment's locale to
// every category when it is made; numbers go back to the C locale, the rest
// keeps the user's. Each locale in a child process of its own, as the
// application object is the whole process's.
TEST(LProcessStartup, TheServiceKeepsNumbersInTheCLocale) {
  for (const char* name : KTest::kTestLocales) {
    SCOPED_TRACE(name);
    std::string why;
    ASSERT_TRUE(KTest::ProvideLocale(name, &why)) << why;
    const int status = KTest::RunInChild([name] {
      const KTest::ScopedProcessLocale environment(name);
      if (!environment.ok()) return 3;
      int result = 0;
      const LProcessStartup startup(LProcessRole::kService);
      if (!startup.HasPainting()) result = 4;
      if (std::strcmp(std::localeconv()->decimal_point, ".") != 0) result = 1;
      const char* ctype = std::setlocale(LC_CTYPE, nullptr);
      if (result == 0 && !(ctype && std::strcmp(ctype, name) == 0)) result = 2;
      return result;
    });
    ASSERT_GE(status, 0) << "the child did not exit by itself";
    EXPECT_EQ(status, 0) << "1: numbers took the locale; 2: the language did not; 3: no such locale; 4: no painting";
  }
}
