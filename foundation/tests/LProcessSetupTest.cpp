#include "foundation/LProcessSetup.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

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
