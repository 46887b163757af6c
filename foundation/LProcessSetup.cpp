/*
 * Holds the argument list and the locale text as process-wide state. The arguments are replaced
 * without a lock, so they must be set before other threads read them, while the locale is set up
 * under a once-flag.
 */
#include "foundation/LProcessSetup.h"

#include <unistd.h>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/LTextRoutines.h"

namespace {

// Starts with the closing null, so the count is 0 and the list valid even before any arguments are
// set.
std::vector<char*> gArguments{nullptr};

// The user's locale as the environment names it, in the order the C library
// itself consults it.
const char* PlatformLocaleIdentifier() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && value[0]) return value;
  }
  return "";
}

}  // namespace

void LSetProcessArguments(int argc, char** argv) {
  gArguments.clear();
  for (int i = 0; i < argc; ++i) {
    if (i == 1 && std::strncmp(argv[i], "-psn", 4) == 0) continue;
    gArguments.push_back(argv[i]);
  }
  gArguments.push_back(nullptr);
}

int LGetProcessArgumentCount() {
  return static_cast<int>(gArguments.size()) - 1;
}

char** LGetProcessArguments() {
  return gArguments.data();
}

const char* LSetupCLocale(int category) {
  static std::once_flag once;
  static char remembered[kLTextSize];
  std::call_once(once, [category] {
    // Room for five characters and the zero, so "de_DE.UTF-8" is cut to "de_DE".
    char identifier[6] = {};
    LStrCopyN(identifier, PlatformLocaleIdentifier(), sizeof identifier);
    if (identifier[0] && !std::setlocale(LC_ALL, identifier)) {
      // Linux systems often carry only the UTF-8 variant of a locale.
      std::string utf8 = std::string(identifier) + ".UTF-8";
      if (!std::setlocale(LC_ALL, utf8.c_str())) std::setlocale(LC_ALL, "C");
    }
    // Must follow the LC_ALL calls, which also set the numeric category, and precede the query, so
    // that the remembered text reflects it.
    LPinNumericLocale();
    const char* current = std::setlocale(category, nullptr);
    LStrCopyN(remembered, current ? current : "C", sizeof remembered);
  });
  return remembered;
}

void LPinNumericLocale() {
  std::setlocale(LC_NUMERIC, "C");
}

bool LIsRunningAsRoot() {
  if (getuid() == 0) return true;
  const char* user = std::getenv("USER");
  return user && std::strcmp(user, "root") == 0;
}
