#include "foundation/LProcessSetup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testsupport/ChildProcesses.h"
#include "testsupport/TestLocales.h"

namespace {

std::vector<std::string> Kept() {
  std::vector<std::string> kept;
  char** list = LGetProcessArguments();
  for (int i = 0; i < LGetProcessArgumentCount(); ++i) kept.emplace_back(list[i]);
  EXPECT_EQ(nullptr, list[LGetProcessArgumentCount()]);
  return kept;
}

}  // namespace

TEST(LProcessSetup, ProcessSerialNumberArgumentIsLeftOut) {
  struct Case {
    const char* label;
    std::vector<const char*> argv;
    std::vector<std::string> kept;
  } cases[] = {
      {"psn second", {"app", "-psn_0_12345", "-x"}, {"app", "-x"}},
      {"no psn", {"app", "-x", "y"}, {"app", "-x", "y"}},
      {"psn later stays", {"app", "-x", "-psn_0_1"}, {"app", "-x", "-psn_0_1"}},
      {"program only", {"app"}, {"app"}},
      {"psn only", {"app", "-psn"}, {"app"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    LSetProcessArguments(static_cast<int>(c.argv.size()), const_cast<char**>(c.argv.data()));
    EXPECT_EQ(c.kept, Kept());
  }
}

TEST(LProcessSetup, LocaleIsChosenOnceAndRemembered) {
  // The test environment pins LC_ALL=C.
  const char* first = LSetupCLocale(LC_ALL);
  EXPECT_STREQ("C", first);
  setenv("LC_ALL", "xx_YY", 1);
  EXPECT_STREQ("C", LSetupCLocale(LC_NUMERIC));
  setenv("LC_ALL", "C", 1);
}

// A program started under a locale with a decimal comma takes the user's
// language for everything but numbers, which stay in the C locale. The
// choice is made once per process: each locale is tried in a fresh run of
// this test alone, which the environment variable tells to do the set-up.
constexpr char kSetupChildVariable[] = "KESTROVA_LOCALE_SETUP_CHILD";
constexpr char kLanguageVariable[] = "KESTROVA_LOCALE_SETUP_LANGUAGE";

TEST(LProcessSetup, NumbersKeepTheCLocaleWhateverTheEnvironmentSays) {
  if (const char* name = std::getenv(kSetupChildVariable)) {
    const KTest::ScopedProcessLocale environment(name);
    ASSERT_TRUE(environment.ok()) << environment.why();
    (void)LSetupCLocale(LC_ALL);
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.2f", 8.25);
    EXPECT_STREQ(printed, "8.25");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), std::getenv(kLanguageVariable)) << "the user's language";
    return;
  }
  char self[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  // The set-up takes the language and region only: C.UTF-8 gives the C locale.
  const struct {
    const char* name;
    const char* language;
  } cases[] = {{"de_DE.UTF-8", "de_DE.UTF-8"}, {"fr_FR.UTF-8", "fr_FR.UTF-8"}, {"C.UTF-8", "C"}};
  for (const auto& [name, language] : cases) {
    SCOPED_TRACE(name);
    std::string why;
    ASSERT_TRUE(KTest::ProvideLocale(name, &why)) << why;
    const int status = KTest::RunInChild([&, name = name, language = language] {
      setenv(kSetupChildVariable, name, 1);
      setenv(kLanguageVariable, language, 1);
      execl(self, self, "--gtest_filter=LProcessSetup.NumbersKeepTheCLocaleWhateverTheEnvironmentSays",
            static_cast<char*>(nullptr));
      return 127;
    });
    ASSERT_GE(status, 0) << "the run under " << name << " did not exit by itself";
    EXPECT_EQ(status, 0) << "the run under " << name << " failed (its output is above)";
  }
}

TEST(LProcessSetup, RootIsRecognisedFromTheUserVariable) {
  const char* saved = getenv("USER");
  std::string keep = saved ? saved : "";
  setenv("USER", "root", 1);
  EXPECT_TRUE(LIsRunningAsRoot());
  setenv("USER", "someone", 1);
  EXPECT_EQ(getuid() == 0, LIsRunningAsRoot());
  if (saved)
    setenv("USER", keep.c_str(), 1);
  else
    unsetenv("USER");
}
