/*
 * Loads files from a temporary folder through LLoadXmlFile and checks its results: 0 for loaded, 1
 * for stopped through the job context, 2 for a file that could not be loaded. The error text is a
 * separate channel: a parse error is reported there while the result stays 0 and a tree is still
 * built, so a caller that needs well-formed input must look at both. Low memory is produced in a
 * forked child, which keeps the limit away from the test process.
 */
#include "foundation/LXmlFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "foundation/LAvailableMemory.h"
#include "foundation/LJobContext.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LXmlNode.h"
#include "testsupport/TestEnvironment.h"

namespace {

// Answers yes from the first question on, so a load given this context is cancelled at its first
// check.
class AlwaysStop : public LSyncJobContext {
 public:
  bool IsStopRequested() override { return true; }
};

class LXmlFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = KTest::MakeTempDir("xml"); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(LXmlFileTest, LoadsADocumentWithOrWithoutByteOrderMark) {
  const char kDoc[] = "<items><item code=\"A1\">Bolt</item></items>";
  for (const std::string& bytes : {std::string(kDoc), "\xEF\xBB\xBF" + std::string(kDoc)}) {
    ASSERT_TRUE(KTest::WriteFile(Path("a.xml"), bytes));
    LXmlNode root;
    // Starts with text in it to show that a successful load empties the buffer.
    char error[kLTextSize] = "stale";
    LSyncJobContext job;
    EXPECT_EQ(0, LLoadXmlFile(&root, &job, Path("a.xml").c_str(), error));
    EXPECT_STREQ("", error);
    ASSERT_NE(nullptr, root.FindChild("items"));
    LXmlNode* item = root.FindChild("items")->FindChild("item");
    ASSERT_NE(nullptr, item);
    EXPECT_STREQ("A1", item->attributes.Get("code", ""));
    EXPECT_STREQ("Bolt", item->GetText());
  }
}

TEST_F(LXmlFileTest, LoadsUtf16) {
  // "<a>é</a>" in UTF-16 little-endian with its mark.
  const std::string bytes("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18);
  // The length 18 is given because the text contains zero bytes, where a plain C string would end:
  // 2 bytes for the mark and 8 units of 2 bytes.
  ASSERT_TRUE(KTest::WriteFile(Path("w.xml"), bytes));
  LXmlNode root;
  char error[kLTextSize];
  LSyncJobContext job;
  EXPECT_EQ(0, LLoadXmlFile(&root, &job, Path("w.xml").c_str(), error));
  EXPECT_STREQ("", error);
  ASSERT_NE(nullptr, root.FindChild("a"));
  EXPECT_STREQ("\xC3\xA9", root.FindChild("a")->GetText());
}

TEST_F(LXmlFileTest, ParseErrorStillLoads) {
  ASSERT_TRUE(KTest::WriteFile(Path("bad.xml"), "<a>\n<b></a>"));
  LXmlNode root;
  char error[kLTextSize];
  LSyncJobContext job;
  EXPECT_EQ(0, LLoadXmlFile(&root, &job, Path("bad.xml").c_str(), error));
  EXPECT_STREQ(
      "Ln 2, Col 8: Element <b> should be terminated with </b>, was with a. Check you have terminated "
      "your element properly.",
      error);
  EXPECT_NE(nullptr, root.FindChild("a"));
}

TEST_F(LXmlFileTest, FailuresAndCancellation) {
  // Shared by the three calls, so the last check also shows that no failed load left a child
  // behind.
  LXmlNode root;
  char error[kLTextSize];
  LSyncJobContext job;
  const std::string missing = Path("missing.xml");
  EXPECT_EQ(2, LLoadXmlFile(&root, &job, missing.c_str(), error));
  EXPECT_EQ("File does not exist: " + missing, error);

  EXPECT_EQ(2, LLoadXmlFile(&root, &job, dir_.c_str(), error));  // a folder cannot be read
  EXPECT_EQ("Cannot open xml file: " + dir_, error);

  ASSERT_TRUE(KTest::WriteFile(Path("a.xml"), "<a/>"));
  AlwaysStop stop;
  EXPECT_EQ(1, LLoadXmlFile(&root, &stop, Path("a.xml").c_str(), error));
  EXPECT_EQ(nullptr, root.pChildren);
}

TEST_F(LXmlFileTest, RefusesAFileTwentyTimesLargerThanTheMemoryLeft) {
  const std::string path = Path("big.xml");
  ASSERT_TRUE(KTest::WriteFile(path, "<a>" + std::string(200000, 'x') + "</a>"));
  // Makes sure that the parent has the roughly 4 MB this file calls for, so a refusal in the child
  // comes from the limit set there.
  EXPECT_LT(200000u * 20, LGetAvailableMemory());
  // In a child process, leave about 1 MiB below the data-size limit.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must leave through _exit: going on would run the rest of the tests a second time,
  // and a failed expectation would be recorded only in its own copy of the process. The exit code
  // names the step that failed, 10 to 13.
  if (child == 0) {
    struct rlimit limit;
    getrlimit(RLIMIT_DATA, &limit);
    FILE* statm = fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    if (statm == nullptr || fscanf(statm, "%llu", &pages) != 1) _exit(10);
    fclose(statm);
    // The first field of statm is the total size in pages, hence the page size factor. Twenty
    // times the file is about 4 MB, more than even the 2 MiB that the check below tolerates.
    limit.rlim_cur = pages * static_cast<u64>(sysconf(_SC_PAGESIZE)) + (1 << 20);
    if (setrlimit(RLIMIT_DATA, &limit) != 0) _exit(11);
    if (LGetAvailableMemory() > (2u << 20)) _exit(12);
    LXmlNode root;
    char error[kLTextSize];
    LSyncJobContext job;
    const i32 result = LLoadXmlFile(&root, &job, path.c_str(), error);
    const bool bOk = result == 2 && std::string(error) == "Not enough memory available to load " + path;
    _exit(bOk ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  // False if a signal ended the child, in which case there is no exit code to read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
