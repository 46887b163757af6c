/*
 * Checks small helpers for reading lines, writing texts, running shell commands and freeing name
 * lists.
 */
#include "foundation/LFileIO.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testsupport/TestEnvironment.h"

namespace {

TEST(LReadLineFromFd, AcceptsEveryLineEndAndCutsLongLines) {
  const std::string path = KTest::MakeTempDir("lines") + "/t";
  // Both two-character line ends count as one end, while two line feeds in a row enclose an empty
  // line. The last line needs no end.
  ASSERT_TRUE(KTest::WriteFile(path, "one\r\ntwo\n\rthree\n\nlongline\rlast"));
  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::vector<std::string> lines;
  // Room for four characters and the terminator: three becomes thre, and the rest of a cut line is
  // skipped rather than returned as the next one.
  char line[5];
  while (LReadLineFromFd(fd, line, sizeof line)) lines.push_back(line);
  close(fd);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "thre", "", "long", "last"}));
  EXPECT_FALSE(LReadLineFromFd(-1, line, sizeof line));
}

TEST(LWriteText, WritesWholeTexts) {
  const std::string path = KTest::MakeTempDir("write") + "/t";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
  EXPECT_TRUE(LWriteText(fd, "hello"));
  close(fd);
  EXPECT_EQ(KTest::ReadFile(path), "hello");
  EXPECT_TRUE(LWriteText(-1, ""));
  EXPECT_FALSE(LWriteText(-1, "x"));
}

TEST(LSystem, ReportsTheExitStatus) {
  EXPECT_TRUE(LSystem("true"));
  EXPECT_FALSE(LSystem("exit 3"));
}

TEST(LFreeNameList, FreesEveryNode) {
  LNameListNode* head = nullptr;
  for (int i = 0; i < 3; ++i) head = new LNameListNode{head, static_cast<u64>(i), strdup("x")};
  // Takes the address of the head so that it can also set it to null.
  LFreeNameList(&head);
  EXPECT_EQ(head, nullptr);
}

}  // namespace
