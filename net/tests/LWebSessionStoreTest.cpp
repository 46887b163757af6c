/*
 * Exercises the session store through real files in the session folder, one LWebSession standing
 * for one web request. A request gets its session from Create or Load, changes values with Set and
 * Remove, and ends with Save or End. Save is the point where changes reach the disk and the file
 * is let go, so the tests call it before another object loads the same id for changing. What was
 * stored is checked both through a second load and by reading the file's text, and file times show
 * when a file was rewritten or is due for purging.
 */
#include "net/LWebSessionStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <set>
#include <string>

#include "foundation/LFileSystem.h"
#include "foundation/LPath.h"
#include "foundation/LStringLongTemplate.h"
#include "testsupport/TestEnvironment.h"

namespace {

std::string SessionFolder() {
  char szFolder[kLTextSize];
  LWebGetSessionFolder(szFolder);
  return szFolder;
}

std::string SessionFile(const char* szId) {
  return SessionFolder() + "/" + szId + ".sess";
}

// Moves the file's modification time into the past, so expiry can be tested without waiting. The
// assertion only leaves this helper; a calling test records the failure and carries on.
void SetAge(const std::string& path, i64 iSeconds) {
  const time_t when = std::time(nullptr) - static_cast<time_t>(iSeconds);
  const timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
}

// Seconds and nanoseconds are joined into one number, so two writes within the same second can
// still differ. A file that cannot be examined gives -1.
i64 ModificationTime(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<i64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec
                                        : -1;
}

class WebSessionStoreTest : public ::testing::Test {
 protected:
  // Each test starts without files left by an earlier one. The result is dropped because there may
  // be no folder to delete yet.
  void SetUp() override { (void)LDeleteFolder(SessionFolder().c_str()); }
};

TEST_F(WebSessionStoreTest, CreatedSessionIsSavedAndLoadsInAnotherRequest) {
  LWebSession first;
  ASSERT_TRUE(first.Create(/*bRemember=*/false));
  first.Set("user", "ann@example.org");
  first.Set("odd & = value", "a&b=c%d\nline");
  first.Save();
  // A descriptor of -1 after Save shows that the request no longer holds the session file.
  EXPECT_EQ(first.fd.Get(), -1);
  // The pairs come out in name order, not in the order they were set. Escaping "&", "=", "%" and
  // the line break inside names and values keeps them apart from the separators: "b=c%d" is stored
  // as "b%3Dc%25d".
  EXPECT_EQ(KTest::ReadFile(SessionFile(first.szId)),
            "odd%20%26%20%3D%20value=a%26b%3Dc%25d%0Aline&user=ann%40example.org");

  LWebSession second;
  ASSERT_TRUE(second.Load(first.szId));
  EXPECT_TRUE(second.IsLoggedOn());
  EXPECT_STREQ(second.values.Get("user", ""), "ann@example.org");
  EXPECT_STREQ(second.values.Get("odd & = value", ""), "a&b=c%d\nline");
}

TEST_F(WebSessionStoreTest, IdsHaveTheirShapeAndNeverRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    LWebSession session;
    ASSERT_TRUE(session.Create(/*bRemember=*/i % 2 == 0));
    const std::string id = session.szId;
    // The first letter tells the kind of session: 'l' for a remembered one, 's' for one that is
    // not. The purge test relies on the same letter.
    EXPECT_EQ(id[0], i % 2 == 0 ? 'l' : 's') << id;
    // 28 letters carry more than 128 bits.
    for (u64 k = 1; k <= kLWebSessionIdLetters; ++k) EXPECT_TRUE(id[k] >= 'a' && id[k] <= 'z') << id;
    EXPECT_GT(id.size(), kLWebSessionIdLetters + 1) << "the counter follows the letters: " << id;
    EXPECT_TRUE(LWebIsWellFormedSessionId(session.szId));
    // Only the part after the letters is compared, so a repeated counter fails the test even when
    // the random letters differ.
    EXPECT_TRUE(seen.insert(id.substr(1 + kLWebSessionIdLetters)).second) << "counter repeated: " << id;
    session.End();
  }
}

TEST_F(WebSessionStoreTest, ForgedAndGuessedIdsDoNotLoad) {
  LWebSession real;
  ASSERT_TRUE(real.Create(false));
  real.Set("user", "ann@example.org");
  real.Save();
  // A file that a separator could reach must never be read.
  const std::string outside = SessionFolder() + "/../x.sess";
  ASSERT_TRUE(KTest::WriteFile(outside, "user=eve%40example.org"));
  ASSERT_TRUE(KTest::WriteFile(SessionFolder() + "/sabc1.sess", "user=eve%40example.org"));

  const std::string realId = real.szId;
  std::string guessed = realId;
  // Position 5 lies among the random letters, so the guess keeps a valid shape and fails only
  // because no file has that name.
  guessed[5] = guessed[5] == 'a' ? 'b' : 'a';
  // Some of these are malformed: path separators, a wrong or missing kind letter, letters without
  // a counter, a counter without letters, trailing characters. Others, such as the real id with
  // "0" added, are well formed but name no session.
  const std::string cases[] = {"",
                               "../x",
                               "..\\x",
                               "s/../../x",
                               "sabc1/",
                               guessed,
                               realId + "0",
                               "S" + realId.substr(1),
                               realId + ".sess",
                               "x" + realId.substr(1),
                               "sabc",
                               "s123",
                               realId + " "};
  for (const std::string& id : cases) {
    LWebSession session;
    EXPECT_FALSE(session.Load(id.c_str())) << "'" << id << "'";
    EXPECT_FALSE(session.IsLoggedOn()) << "'" << id << "'";
    EXPECT_TRUE(session.values.IsEmpty()) << "'" << id << "'";
  }
  LWebSession session;
  // This is the counter-check: the same store does load a planted file once the id has the right
  // shape, so the refusals above are not caused by a store that loads nothing.
  EXPECT_TRUE(session.Load("sabc1")) << "a well-formed id with a file loads";
}

TEST_F(WebSessionStoreTest, ReadingLeavesTheFileAloneAndChangesRewriteItWhole) {
  LWebSession created;
  ASSERT_TRUE(created.Create(false));
  created.Set("user", "ann@example.org");
  created.Set("profile", "3");
  created.Save();
  const std::string path = SessionFile(created.szId);
  // Setting the file 100 seconds back makes any rewrite visible, since a new write would carry the
  // present time instead.
  SetAge(path, 100);
  const i64 iBefore = ModificationTime(path);

  LWebSession reader;
  ASSERT_TRUE(reader.Load(created.szId));
  EXPECT_STREQ(reader.values.Get("profile", ""), "3");
  reader.Save();
  EXPECT_EQ(ModificationTime(path), iBefore) << "a request that only reads writes nothing";

  LWebSession writer;
  ASSERT_TRUE(writer.Load(created.szId));
  writer.Remove("profile");
  writer.Set("report", "x");
  writer.Save();
  // The removed "profile" is gone and no tail of the longer old text remains, which shows that the
  // file is replaced as a whole.
  EXPECT_EQ(KTest::ReadFile(path), "report=x&user=ann%40example.org");
  EXPECT_NE(ModificationTime(path), iBefore);
}

TEST_F(WebSessionStoreTest, PurgeDeletesByAgeAndKind) {
  struct Case {
    const char* szId;
    i64 iAge;
    // The ages lie on both sides of each limit: 's' files survive 6 days but not 8, 'l' files
    // survive 29 days but not 31. At 8 days "sold1" goes while "lold2" stays, so the kind decides
    // as well as the age.
    bool bKept;
  } const cases[] = {
      {"sold1", 8 * 86400, false},  {"lold2", 8 * 86400, true},  {"snew3", 6 * 86400, true},
      {"lold4", 31 * 86400, false}, {"lnew5", 29 * 86400, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(KTest::WriteFile(SessionFile(c.szId), "user=a%40b.c"));
    SetAge(SessionFile(c.szId), c.iAge);
  }
  LWebSession any;
  EXPECT_FALSE(any.Load(""));  // any request purges, logged on or not
  for (const Case& c : cases) EXPECT_EQ(KTest::FileExists(SessionFile(c.szId)), c.bKept) << c.szId;
  LWebSession old;
  EXPECT_FALSE(old.Load("sold1"));
  EXPECT_TRUE(old.Load("lold2"));
}

TEST_F(WebSessionStoreTest, EndDeletesTheFileSoTheIdNoLongerLoads) {
  LWebSession session;
  ASSERT_TRUE(session.Create(true));
  session.Set("user", "ann@example.org");
  session.Save();
  const std::string id = session.szId;
  LWebSession logoff;
  ASSERT_TRUE(logoff.Load(id.c_str()));
  logoff.End();
  EXPECT_FALSE(logoff.IsLoggedOn());
  EXPECT_STREQ(logoff.szId, "");
  EXPECT_FALSE(KTest::FileExists(SessionFile(id.c_str())));
  LWebSession again;
  EXPECT_FALSE(again.Load(id.c_str()));
}

TEST_F(WebSessionStoreTest, ChangingRequestsOfOneSessionRunOneAfterTheOther) {
  LWebSession created;
  ASSERT_TRUE(created.Create(false));
  created.Set("n", "0");
  created.Save();
  // The first change holds the file until the end of its request; a second
  // changer waits for it and then sees the first one's values.
  LWebSession first;
  ASSERT_TRUE(first.Load(created.szId));
  first.Set("a", "1");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A forked copy of the parent's descriptor would share its lock.
    first.fd.Reset();
    LWebSession other;
    // Reading waits for the parent's request to end, so the child sees "a".
    if (!other.Load(created.szId) || std::string(other.values.Get("a", "")) != "1") _exit(2);
    other.Set("b", "2");
    other.Save();
    LWebSession check;
    // The child leaves through _exit, so it never returns into the test runner or runs the
    // parent's destructors. Code 2 means that "a" was not seen, 3 that "b" was not stored.
    _exit(check.Load(created.szId) && std::string(check.values.Get("b", "")) == "2" ? 0 : 3);
  }
  // The pause gives the child time to reach its Load while the parent still holds the file. A
  // child that did not wait would read the file without "a" and exit with 2.
  usleep(200000);
  first.Save();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  LWebSession reader;
  ASSERT_TRUE(reader.Load(created.szId));
  // Both values survive because the child loaded the file after the parent's Save, so its own
  // rewrite included "a".
  EXPECT_STREQ(reader.values.Get("a", ""), "1");
  EXPECT_STREQ(reader.values.Get("b", ""), "2");
}

}  // namespace
