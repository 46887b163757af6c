/*
 * Checks the path functions, which write their result into a buffer of the caller. The splitting
 * functions share one signature and run from one table; the others have tests of their own with
 * the cutting limits worked out to the byte. Only the test for unique names touches the disk, in a
 * temporary folder.
 */
#include "foundation/LPath.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/TestEnvironment.h"

namespace {

using PathFunction = void (*)(char*, const char*);

// One call of a splitting function; the label names the failing row, as the loop has a single
// check for all functions.
struct PathCase {
  const char* label;
  PathFunction run;
  const char* path;
  const char* expected;
};

TEST(LPath, SplittingTakesBothSeparators) {
  const PathCase cases[] = {
      {"parent of nested", LGetParentFolder, "/a/b/c.dat", "/a/b"},
      {"parent of root child", LGetParentFolder, "/x", "/"},
      {"parent without separator", LGetParentFolder, "x", ""},
      {"parent with backslash", LGetParentFolder, "a\\b", "a"},
      {"top of absolute", LGetTopFolder, "/Users/x", "/Users"},
      {"top of relative", LGetTopFolder, "ab\\c/d", "ab"},
      {"top without separator", LGetTopFolder, "abc", "abc"},
      {"top of lone root", LGetTopFolder, "/", "/"},
      {"name", LGetFileName, "a/b\\c.txt", "c.txt"},
      {"name without folder", LGetFileName, "c", "c"},
      {"extension", LGetFileExtension, "a.b/c.tar.gz", ".gz"},
      {"extension only in folder", LGetFileExtension, "a.b/c", ""},
      {"title", LGetFileTitle, "dir/a.tar.gz", "a.tar"},
      {"title of dot file", LGetFileTitle, "dir/.profile", ".profile"},
      {"title without extension", LGetFileTitle, "dir\\plain", "plain"},
  };
  for (const auto& c : cases) {
    // Filled beforehand, so a function that leaves the buffer untouched fails even where an empty
    // result is expected, as for the parent of "x".
    char out[kLTextSize] = "garbage";
    c.run(out, c.path);
    EXPECT_STREQ(out, c.expected) << c.label;
  }
}

TEST(LPath, JoinInsertsOneSlashAndCutsTo259Bytes) {
  char out[kLTextSize];
  LPathJoin(out, "a/", "b", ".dat");
  EXPECT_STREQ(out, "a/b.dat");
  LPathJoin(out, "a\\", "b", "");
  EXPECT_STREQ(out, "a\\b");
  LPathJoin(out, "", "b", ".dat");
  EXPECT_STREQ(out, "b.dat");
  LPathJoin(out, "a", "b", ".dat");
  EXPECT_STREQ(out, "a/b.dat");

  const std::string longFolder(300, 'f');
  // The folder is cut to 258 bytes so that the slash still fits: 258 + 1 = 259, which leaves
  // nothing for the name and extension.
  LPathJoin(out, longFolder.c_str(), "name", ".dat");
  EXPECT_EQ(std::string(out), std::string(258, 'f') + "/");
  const std::string longName(300, 'n');
  // "dir/" takes 4 bytes, so 255 of the 300 name bytes remain and the extension is lost.
  LPathJoin(out, "dir", longName.c_str(), ".dat");
  EXPECT_EQ(std::string(out), "dir/" + std::string(255, 'n'));
}

TEST(LPath, UniquePathSkipsExistingNames) {
  const std::string dir = KTest::MakeTempDir("unique");
  char out[kLTextSize];
  LMakeUniqueFilePath(out, dir.c_str(), "r", ".pdf");
  EXPECT_EQ(std::string(out), dir + "/r.pdf");
  ASSERT_TRUE(KTest::WriteFile(dir + "/r.pdf", "x"));
  ASSERT_TRUE(KTest::WriteFile(dir + "/r_0.pdf", "x"));
  // The plain name is tried first, then a number counting from 0: r.pdf and r_0.pdf are taken, so
  // r_1.pdf is the answer.
  LMakeUniqueFilePath(out, dir.c_str(), "r", ".pdf");
  EXPECT_EQ(std::string(out), dir + "/r_1.pdf");
}

TEST(LPath, SanitizeDropsSeparatorsControlsAndLeadingDots) {
  // Only leading dots go, so "a.b" keeps its dot. The result is false when no character is left,
  // and bytes from 0x80 up pass, which keeps UTF-8 names whole.
  struct {
    const char* source;
    const char* expected;
    bool bResult;
  } const cases[] = {
      {"..a:b/c", "abc", true},
      {"...", "", false},
      {"a.b\\c\x01\x1f", "a.bc", true},
      {"", "", false},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", true},
  };
  for (const auto& c : cases) {
    char out[kLTextSize];
    EXPECT_EQ(LSanitizeFileName(c.source, out), c.bResult) << c.source;
    EXPECT_STREQ(out, c.expected) << c.source;
  }
  char out[kLTextSize];
  const std::string longName(400, 'x');
  EXPECT_TRUE(LSanitizeFileName(longName.c_str(), out));
  EXPECT_EQ(std::string(out).size(), 259u);
}

TEST(LPath, ShortenMiddleKeepsBothEnds) {
  char out[32];
  // The limit includes the terminator: 11 leaves ten characters, split as 4 + 3 dots + 3. With 12
  // the extra one goes to the tail.
  LShortenMiddle(out, "abcdefghijklmnopqrst", 11);
  EXPECT_STREQ(out, "abcd...rst");
  LShortenMiddle(out, "abcdefghijklmnopqrst", 12);
  EXPECT_STREQ(out, "abcd...qrst");
  // Five characters and the terminator fill the limit of 6 exactly, so nothing is shortened.
  LShortenMiddle(out, "short", 6);
  EXPECT_STREQ(out, "short");
  // Too small for any text, the limit is filled with dots alone: three for 4, two for 3.
  LShortenMiddle(out, "abcdef", 4);
  EXPECT_STREQ(out, "...");
  LShortenMiddle(out, "abcdef", 3);
  EXPECT_STREQ(out, "..");
}

TEST(LPath, FormatPathCutsAt259Bytes) {
  char out[kLTextSize];
  LFormatPath(out, "%s/%d", "dir", 42);
  EXPECT_STREQ(out, "dir/42");
  const std::string longText(500, 'z');
  LFormatPath(out, "%s", longText.c_str());
  EXPECT_EQ(std::string(out).size(), 259u);
}

}  // namespace
