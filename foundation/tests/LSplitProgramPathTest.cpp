/*
 * Checks how a command line is split into a program path and the arguments after it, with a table
 * of short lines and one path too long for its buffer.
 */
#include "foundation/LLaunchProgram.h"

#include <gtest/gtest.h>

#include <string>

TEST(LSplitProgramPath, SplitsPathFromArguments) {
  // A quoted path ends at the closing quote, and the blank behind it stays in the arguments. An
  // unquoted path ends at the first blank, which is dropped. An empty path makes the call fail.
  struct Case {
    const char* line;
    bool ok;
    const char* path;
    const char* args;
  } cases[] = {
      {"\"/Applications/My App.app\" -x", true, "/Applications/My App.app", " -x"},
      {"\"/Applications/My App.app\"", true, "/Applications/My App.app", ""},
      {"/bin/ls -l /tmp", true, "/bin/ls", "-l /tmp"},
      {"/bin/ls", true, "/bin/ls", ""},
      {"\"/no/closing quote", true, "/no/closing quote", ""},
      {"", false, "", ""},
      {"\"", false, "", ""},
      {"\"\" x", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Filled beforehand, so the failing rows show that the path is emptied.
    char path[kLTextSize] = "stale";
    LStringLong args;
    EXPECT_EQ(c.ok, LSplitProgramPath(path, &args, c.line));
    EXPECT_STREQ(c.path, path);
    EXPECT_STREQ(c.args, args.c_str());
  }
}

TEST(LSplitProgramPath, LongPathIsCut) {
  const std::string line = "/" + std::string(400, 'p') + " arg";
  char path[kLTextSize];
  LStringLong args;
  ASSERT_TRUE(LSplitProgramPath(path, &args, line.c_str()));
  EXPECT_EQ(kLTextSize - 1, std::string(path).size());
  EXPECT_STREQ("arg", args.c_str());
}
