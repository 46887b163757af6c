#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/LTextRoutines.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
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

// One input a partner save must refuse: the key edited (empty when adding),
// the name and email typed, and the refusal's message and field.
struct RefusalCase {
  const char* editKey;
  const char* name;
  const char* email;
  const char* message;
  const char* field;
};

// For each case: save(fields built from the case) must be refused with the
// case's message and field, and checkUnchanged() then holds its checks
// that nothing was written.
template <typename Fields, size_t N, typename Save, typename CheckUnchanged>
void ExpectRefusals(const RefusalCase (&cases)[N], const LRefusal& refusal, Save save, CheckUnchanged checkUnchanged) {
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fields fields;
    LStrCopyN(fields.szName, c.name, sizeof fields.szName);
    LStrCopyN(fields.szEmail, c.email, sizeof fields.szEmail);
    EXPECT_EQ(save(c.editKey, fields), LPartnerSave::kRefused);
    EXPECT_STREQ(refusal.szMessage, c.message);
    EXPECT_STREQ(refusal.szField, c.field);
    checkUnchanged();
  }
}

// Starts iProcesses child processes that each open the business in `folder`
// and, all released at the same moment, call save(i, &profile) for their
// index i. A child succeeds when its save was kept or refused. Returns how
// many children did not succeed, or -1 when they could not be started or
// waited for.
template <typename Save>
int RunConcurrentSaves(const std::string& folder, int iProcesses, Save save) {
  int go[2];
  if (pipe(go) != 0) return -1;
  std::vector<pid_t> children;
  for (int i = 0; i < iProcesses; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      close(go[1]);
      char byte;
      if (read(go[0], &byte, 1) != 0) _exit(1);  // all start when the parent closes its end
      LProfile own(folder.c_str());
      const LPartnerSave result = save(i, &own);
      _exit(result == LPartnerSave::kSaved || result == LPartnerSave::kRefused ? 0 : 1);
    }
    if (child > 0) children.push_back(child);
  }
  close(go[0]);
  close(go[1]);
  bool bWaited = static_cast<int>(children.size()) == iProcesses;
  int iFailed = 0;
  for (pid_t child : children) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
      bWaited = false;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++iFailed;
    }
  }
  return bWaited ? iFailed : -1;
}

}  // namespace KPurchasingTest
