// A restored backup as the real service then serves it: a backup planted with
// links into the web folder publishes nothing of the user's other files, and
// the web sessions of the backup do not log on.

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "documents/DataBackup.h"
#include "foundation/LJobContext.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

// A restore run without a window: never stopped, waits return at once.
class QuietJob : public LJobContext {
 public:
  bool IsStopRequested() override { return false; }
  bool Sleep(u32) override { return false; }
  int WaitReadable(int, u32) override { return kLWaitTimedOut; }
  int WaitReadableAny(LPollSet*, u32) override { return kLWaitTimedOut; }
};

TEST(ServiceBackupTest, APlantedBackupWithLinksPublishesNothingAfterTheRestore) {
  const std::string home = UseFreshHome();
  const u16 port = FreePort();
  ConfigureWebServer(port, /*bEnabled=*/true);
  const std::string shared = ServiceData::NameMainBusiness("Main Co");
  ServiceData::MakeAccount({"boss@example.com"});

  QuietJob job;
  char backup[kLTextSize];
  ASSERT_EQ(BackupData(&job, shared.c_str(), (home + "/").c_str(), 1781000000, backup), kLJobDone);
  // What a hostile backup carries: links in the web folder to the user's
  // private key and to the password file, and a session that would log on.
  const std::string secret = home + "/id_ed25519";
  ASSERT_TRUE(KTest::WriteFile(secret, "-----BEGIN OPENSSH PRIVATE KEY-----"));
  const std::string web = std::string(backup) + "/Web";
  (void)mkdir(web.c_str(), 0700);
  ASSERT_TRUE(KTest::WriteFile(web + "/hello.txt", "hello from the backup"));
  ASSERT_EQ(symlink(secret.c_str(), (web + "/leak.txt").c_str()), 0);
  ASSERT_EQ(symlink("/etc/passwd", (web + "/passwd.txt").c_str()), 0);
  const std::string sessions = std::string(backup) + "/SessionData";
  (void)mkdir(sessions.c_str(), 0700);
  ASSERT_TRUE(KTest::WriteFile(sessions + "/splantedsessionid1.txt", "account=boss%40example.com&profile=0"));

  ASSERT_EQ(RestoreData(&job, backup, shared.c_str()), kLJobDone);

  ServiceProcess service;
  ASSERT_TRUE(service.Start(port));
  const std::string jar = KTest::MakeTempDir("jar") + "/cookies";
  const struct {
    const char* page;
    int iStatus;
  } cases[] = {{"hello.txt", 200}, {"leak.txt", 404}, {"passwd.txt", 404}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const CurlResult reply = Curl(jar, {PageUrl(port, c.page)});
    EXPECT_EQ(reply.iStatus, c.iStatus);
    EXPECT_EQ(reply.body.find("PRIVATE KEY"), std::string::npos);
    EXPECT_EQ(reply.body.find("root:"), std::string::npos);
  }
  EXPECT_EQ(Curl(jar, {PageUrl(port, "hello.txt")}).body, "hello from the backup");
  struct stat info;
  EXPECT_NE(lstat((shared + "/Web/leak.txt").c_str(), &info), 0);
  EXPECT_NE(lstat((shared + "/SessionData/splantedsessionid1.txt").c_str(), &info), 0);
  ASSERT_EQ(stat(shared.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
