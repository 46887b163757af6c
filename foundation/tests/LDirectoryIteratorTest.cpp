/*
 * Checks wildcard matching and the two directory iterators built around it. Open or OpenPath
 * already stands on the first accepted entry, Next moves on, and IsOpen turns false once the
 * entries run out. The iterator tests share a folder whose file names differ in case, extension
 * and special prefix, so that the standard and the raw iterator give different lists.
 */
#include "foundation/LDirectoryIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testsupport/TestEnvironment.h"

namespace {

TEST(LWildcardMatch, StarAndQuestionMark) {
  const std::string manyA(60, 'a');  // many stars over a long name must not take exponential time
  struct {
    const char* pattern;
    const char* name;
    bool bMatch;
  } const cases[] = {
      {"*.dat", ".dat", true},
      {"*.dat", "x.dat", true},
      {"*.dat", "x.dat2", false},
      {"*.dat", "X.DAT", false},
      {"?.dat", "ab.dat", false},
      {"?.dat", "a.dat", true},
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"**x", "x", true},
      {"*a*a*a*a*a*b", manyA.c_str(), false},
  };
  // The match itself is case-sensitive and must cover the whole name, so "*.dat" accepts neither
  // "X.DAT" nor "x.dat2".
  for (const auto& c : cases) EXPECT_EQ(LWildcardMatch(c.pattern, c.name), c.bMatch) << c.pattern << " / " << c.name;
}

std::vector<std::string> List(LDirectoryIterator& it) {
  std::vector<std::string> names;
  for (; it.IsOpen(); it.Next()) names.push_back(it.Name());
  // Directory order is not defined, so the names are sorted; the byte order puts "X.DAT" before
  // "a.dat".
  std::sort(names.begin(), names.end());
  return names;
}

class LDirectoryIteratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = KTest::MakeTempDir("list");
    for (const char* name : {"a.dat", "X.DAT", "__MACOSX.dat", "b.txt", "c.dat2"}) {
      ASSERT_TRUE(KTest::WriteFile(dir + "/" + name, "x"));
    }
  }
  std::string dir;
};

TEST_F(LDirectoryIteratorTest, StandardIteratorMatchesCaseInsensitivelyAndSkipsSpecialNames) {
  LDirectoryIterator it;
  ASSERT_TRUE(it.Open(dir.c_str(), "*.dat"));
  EXPECT_EQ(List(it), (std::vector<std::string>{"X.DAT", "a.dat"}));
  EXPECT_FALSE(it.IsOpen());

  // The same object can be opened again after its entries ran out. Even "*" leaves out
  // "__MACOSX.dat" and the dot entries.
  ASSERT_TRUE(it.Open(dir.c_str(), "*"));
  EXPECT_EQ(List(it), (std::vector<std::string>{"X.DAT", "a.dat", "b.txt", "c.dat2"}));
}

TEST_F(LDirectoryIteratorTest, RawIteratorAcceptsEverything) {
  LRawDirectoryIterator it;
  ASSERT_TRUE(it.OpenPath(dir.c_str()));
  EXPECT_EQ(List(it), (std::vector<std::string>{".", "..", "X.DAT", "__MACOSX.dat", "a.dat", "b.txt", "c.dat2"}));
}

TEST_F(LDirectoryIteratorTest, OpenPathOfAFileListsThatFile) {
  LDirectoryIterator it;
  ASSERT_TRUE(it.OpenPath((dir + "/b.txt").c_str()));
  EXPECT_EQ(List(it), (std::vector<std::string>{"b.txt"}));
}

TEST_F(LDirectoryIteratorTest, OpenFailsWithoutAMatchOrAFolder) {
  LDirectoryIterator it;
  // Open reports failure when nothing matches, so callers see no difference between that and a
  // missing folder.
  EXPECT_FALSE(it.Open(dir.c_str(), "*.none"));
  EXPECT_FALSE(it.IsOpen());
  EXPECT_FALSE(it.Open((dir + "/missing").c_str(), "*"));
  EXPECT_FALSE(it.Open((dir + "/a.dat").c_str(), "*"));
}

}  // namespace
