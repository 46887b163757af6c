/*
 * Checks how a command line is split into arguments and how they are counted. Tokens collects the
 * token after each successful Next, so a table row compares the whole list at once.
 */
#include "foundation/LCommandLineTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Tokens(const char* text) {
  std::vector<std::string> tokens;
  LCommandLineTokenizer tokenizer(text);
  while (tokenizer.Next()) tokens.emplace_back(tokenizer.token.c_str());
  return tokens;
}

TEST(LCommandLineTokenizer, SplitsArguments) {
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"-service  -manual", {"-service", "-manual"}},
      {"a b\\ c", {"a", "b c"}},
      {"x \"\" y", {"x"}},  // an empty argument ends the list
      {"\"a b\"c", {"a b", "c"}},
      {"  \t\n lead", {"lead"}},
      {"a\tb c", {"a\tb", "c"}},  // only a blank separates inside the line
      {"\"/path with/blank\" -x", {"/path with/blank", "-x"}},
      {"back\\slash \\\\ end\\", {"back\\slash", "\\ end\\"}},  // the second backslash escapes the blank
      {"\"quoted\\ blank\"", {"quoted blank"}},
      {"\"unterminated quote", {"unterminated quote"}},
      {"", {}},
      {"   ", {}},
  };
  // The text is printed on failure, since the rows have no label of their own.
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.expected) << c.text;
}

TEST(LCountCommandLineArgs, CountsArgumentsAfterTheProgram) {
  EXPECT_EQ(LCountCommandLineArgs("/usr/bin/kestrova -service -manual"), 2u);
  EXPECT_EQ(LCountCommandLineArgs("/usr/bin/kestrova"), 0u);
  EXPECT_EQ(LCountCommandLineArgs(""), 0u);
  // The program is not counted, and the empty argument ends the list as it does in the tokenizer,
  // so only "a" remains.
  EXPECT_EQ(LCountCommandLineArgs("prog a \"\" b"), 1u);
}

}  // namespace
