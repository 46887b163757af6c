#pragma once

#include <optional>
#include <ostream>
#include <string>

// Real locales for tests that must see what a program started under them
// sees (the test main pins the C locale for every other test).
namespace KTest {

// The locales such tests run under: a decimal comma with "." grouping, a
// decimal comma with a narrow no-break space (three bytes) as grouping, and
// the minimal C.UTF-8 of container installs.
inline constexpr const char* kTestLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"};

// A process locale and the separators of the business that works under it:
// every test locale with a business that writes "." and one that writes ",",
// and the business the earlier version made under fr_FR, whose thousands
// symbol is the locale's own U+202F (three bytes).
struct LocaleCase {
  const char* locale;
  const char* decimal;
  const char* thousands;
};
inline constexpr LocaleCase kLocaleCases[] = {
    {"de_DE.UTF-8", ".", ","},
    {"de_DE.UTF-8", ",", "."},
    {"fr_FR.UTF-8", ".", ","},
    {"fr_FR.UTF-8", ",", " "},
    {"C.UTF-8", ".", ","},
    {"C.UTF-8", ",", "."},
    {"fr_FR.UTF-8", ",", "\xE2\x80\xAF"},
};

// A test name for a case, such as "de_DE_comma".
std::string LocaleCaseName(const LocaleCase& c);
// How a failing test names its case.
void PrintTo(const LocaleCase& c, std::ostream* out);

// Makes the named locale ("de_DE.UTF-8") loadable by this process. One the
// system lacks is compiled once with localedef into the build tree, which
// LOCPATH then names (so every later one is compiled there too). False, with
// the reason in *pWhy, when it cannot be had.
bool ProvideLocale(const char* name, std::string* pWhy);

// For its life the process runs under the named locale as a program started
// with LANG set to it does before it pins anything: the environment's locale
// variables name it and every category of the C library takes it. The C
// locale and the variables come back after. ok() false (and the C locale
// kept) when the locale could not be had; why() says why.
class ScopedProcessLocale {
 public:
  explicit ScopedProcessLocale(const char* name);
  ~ScopedProcessLocale();
  ScopedProcessLocale(const ScopedProcessLocale&) = delete;
  ScopedProcessLocale& operator=(const ScopedProcessLocale&) = delete;
  bool ok() const { return bOk_; }
  const std::string& why() const { return why_; }

 private:
  static constexpr int kVariables = 3;
  std::optional<std::string> saved_[kVariables];
  bool bOk_ = false;
  std::string why_;
};

}  // namespace KTest
