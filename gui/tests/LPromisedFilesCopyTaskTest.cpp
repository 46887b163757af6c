// Fetching files another program promised in a drag: waiting until they
// are written (files under an exclusive lock are still being written),
// moving them with a free name where the destination has one already, across
// file systems, and stopping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/LFileSystem.h"
#include "foundation/LJobContext.h"
#include "foundation/LUniqueFd.h"
#include "gui/LPromisedFilesCopyTask.h"

namespace {

// A job that never really sleeps: each sleep runs the test's next step.
struct ScriptedJob : LJobContext {
  std::vector<std::string> messages;
  std::vector<std::string> status[2];
  int sleeps = 0;
  bool bStop = false;
  // Gets the number of the sleep, counted from 1.
  std::function<void(int)> fnOnSleep;
  bool IsStopRequested() override { return bStop; }
  bool Sleep(u32) override {
    ++sleeps;
    if (fnOnSleep) fnOnSleep(sleeps);
    // Read after the step has run, so a stop set in a step is reported by that same sleep.
    return bStop;
  }
  int WaitReadable(int, u32) override { return 2; }
  int WaitReadableAny(LPollSet*, u32) override { return 2; }
  void ShowMessage(const char* text) override { messages.push_back(text); }
  void SetStatusText(const char* text, int line) override { status[line == 0 ? 0 : 1].push_back(text); }
};

// The result of mkdir is ignored, so a folder that exists is simply used again. The base must
// exist already, which is why SetUp makes the root before the two folders in it.
std::string MakeFolder(const char* base, const char* name) {
  const std::string path = std::string(base) + "/" + name;
  mkdir(path.c_str(), 0700);
  return path;
}

// A missing file reads as an empty string, so comparing with some text also shows that the file is
// there.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PromisedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string root = MakeFolder(getenv("HOME"), "promised");
    temp = MakeFolder(root.c_str(), "0fetch");
    destination = MakeFolder(root.c_str(), "Orders");
  }
  void TearDown() override { (void)LDeleteFolder((std::string(getenv("HOME")) + "/promised").c_str()); }
  std::string temp;
  std::string destination;
};

}  // namespace

TEST_F(PromisedFilesTest, FilesAreMovedWithAFreeNameWhereTheDestinationHasOne) {
  // The unnamed streams close at the end of their statements, so the contents are on disk before
  // the task runs.
  std::ofstream(temp + "/a.csv") << "a";
  std::ofstream(temp + "/b.csv") << "new b";
  std::ofstream(destination + "/b.csv") << "old b";
  LPromisedFilesRecord record{{}, temp, destination, 2};
  ScriptedJob job;
  EXPECT_EQ(LPromisedFilesCopyTask::Run(&job, &record), 0);
  // One pass found them, the next saw nothing change.
  EXPECT_EQ(job.sleeps, 1);
  EXPECT_EQ(Read(destination + "/a.csv"), "a");
  EXPECT_EQ(Read(destination + "/b.csv"), "old b");
  EXPECT_EQ(Read(destination + "/b_0.csv"), "new b");
  ASSERT_EQ(job.messages.size(), 1u);
  EXPECT_EQ(job.messages[0],
            "\"b.csv\" already exists in the target folder. It will be renamed to \"" + destination + "/b_0.csv\"");
  ASSERT_EQ(record.files.size(), 2u);
  // rfind from position 0 can match only at the start, so this checks that the record now names
  // the moved files instead of the fetched ones.
  for (const auto& file : record.files) EXPECT_EQ(file.path.rfind(destination, 0), 0u) << file.path;
  EXPECT_FALSE(LFileExists(temp.c_str()));
  EXPECT_EQ(job.status[0], (std::vector<std::string>{"Waiting for files to be copied...", "Moving files..."}));
}

TEST_F(PromisedFilesTest, AFileStillBeingWrittenIsWaitedFor) {
  const std::string path = temp + "/report.pdf";
  LUniqueFd writer(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_TRUE(writer.IsValid());
  // A flock lock belongs to this one opening of the file, so another open conflicts with it even
  // within the same process.
  ASSERT_EQ(flock(writer.Get(), LOCK_EX), 0);
  ASSERT_EQ(write(writer.Get(), "%PDF", 4), 4);
  LPromisedFilesRecord record{{}, temp, "", 1};
  ScriptedJob job;
  job.fnOnSleep = [&](int n) {
    // Still locked at the first look; finished before the third.
    EXPECT_TRUE(n > 1 || record.files.empty());
    // The rest is written before Reset closes the descriptor and so gives up the lock; whoever
    // gets the lock next finds all 4 + 4 = 8 bytes.
    if (n == 2) {
      ASSERT_EQ(write(writer.Get(), "-1.7", 4), 4);
      writer.Reset();
    }
  };
  EXPECT_EQ(LPromisedFilesCopyTask::Run(&job, &record), 0);
  ASSERT_EQ(record.files.size(), 1u);
  EXPECT_EQ(record.files[0].path, path);  // no destination: it stays
  // A size taken at the first look would have been 4.
  EXPECT_EQ(record.files[0].size, 8u);
  EXPECT_EQ(Read(path), "%PDF-1.7");
}

TEST_F(PromisedFilesTest, StoppingDeletesWhatWasFetched) {
  std::ofstream(temp + "/one.txt") << "1";
  // The record says 3 with a single file present, so the task is still waiting at the second
  // sleep, where the stop comes. With 2 and two files, one sleep was enough above.
  LPromisedFilesRecord record{{}, temp, destination, 3};
  ScriptedJob job;
  job.fnOnSleep = [&](int n) {
    if (n == 2) job.bStop = true;
  };
  EXPECT_EQ(LPromisedFilesCopyTask::Run(&job, &record), 1);
  EXPECT_FALSE(LFileExists((temp + "/one.txt").c_str()));
  EXPECT_FALSE(LFileExists((destination + "/one.txt").c_str()));
}

TEST_F(PromisedFilesTest, ADestinationOnAnotherFileSystemGetsACopy) {
  char pattern[] = "/dev/shm/kdestXXXXXX";
  struct stat home {
  }, shm{};
  // mkdtemp comes last so that a folder is made only if the file systems really differ. It fills
  // in the pattern in place, so the name is read from there afterwards. A rename cannot cross file
  // systems, so the contents have to be copied and the source removed.
  if (stat(temp.c_str(), &home) != 0 || stat("/dev/shm", &shm) != 0 || home.st_dev == shm.st_dev || !mkdtemp(pattern))
    GTEST_SKIP() << "no second file system at hand";
  const std::string other = pattern;
  std::ofstream(temp + "/stock.csv") << "nails,12";
  LPromisedFilesRecord record{{}, temp, other, 1};
  ScriptedJob job;
  EXPECT_EQ(LPromisedFilesCopyTask::Run(&job, &record), 0);
  EXPECT_EQ(Read(other + "/stock.csv"), "nails,12");
  EXPECT_FALSE(LFileExists((temp + "/stock.csv").c_str()));
  EXPECT_TRUE(job.messages.empty());
  (void)LDeleteFolder(other.c_str());
}
