#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "foundation/LUniqueFd.h"

#include "foundation/LFileSystem.h"
#include "foundation/LStandardFolders.h"
#include "inventory/LUserLocale.h"

namespace KInventoryTest {

// A user locale with the given country and separators; the other facts are
// those of an English-speaking locale with a two-digit currency.
inline LUserLocale MakeLocale(const char* country, const char* decimal = ".", const char* thousands = ",",
                              const char* currency = "$", int currencyDigits = 2, bool bMetric = false) {
  LUserLocale locale;
  locale.szCountry[0] = country[0];
  locale.szCountry[1] = country[1];
  locale.szCountry[2] = 0;
  snprintf(locale.szDecimal, sizeof locale.szDecimal, "%s", decimal);
  snprintf(locale.szThousands, sizeof locale.szThousands, "%s", thousands);
  snprintf(locale.szCurrencySymbol, sizeof locale.szCurrencySymbol, "%s", currency);
  locale.iCurrencyDigits = currencyDigits;
  locale.bMetric = bMetric;
  return locale;
}

// Pins the user locale for the life of the object and restores the real one.
class ScopedLocale {
 public:
  explicit ScopedLocale(const LUserLocale& locale) { LSetUserLocaleForTesting(&locale); }
  ~ScopedLocale() { LSetUserLocaleForTesting(nullptr); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
};

// Runs look in a process forked for it (one that starts with none of this
// process's catalogues in memory) and returns what it answered, or "child
// failed".
template <class F>
std::string SeenInAnotherProcess(F look) {
  LUniqueFd readEnd;
  LUniqueFd writeEnd;
  if (!LMakePipe(&readEnd, &writeEnd, O_CLOEXEC)) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string seen = look();
    _exit(write(writeEnd.Get(), seen.data(), seen.size()) == static_cast<ssize_t>(seen.size()) ? 0 : 1);
  }
  writeEnd.Reset();
  std::string seen;
  char buffer[4096];
  for (ssize_t got; (got = read(readEnd.Get(), buffer, sizeof buffer)) > 0;) seen.append(buffer, got);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seen : "child failed";
}

inline std::string SharedFolder() {
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  return shared;
}

// Empties the shared data folder (business 0 and every numbered business).
inline void ResetSharedFolder() {
  LDeleteFolder(SharedFolder().c_str());
}

}  // namespace KInventoryTest
