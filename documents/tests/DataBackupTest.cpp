// Backup and restore of a whole data folder: a byte-for-byte round trip, a
// stopped restore and a restore killed mid-way both leaving the data as it
// was, backups and restored data private to the user, links, pipes and web
// sessions never copied, and the test of what counts as a backup folder.

#include "documents/DataBackup.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "documents/tests/CsvImportTestSupport.h"
#include "foundation/LDirectoryIterator.h"
#include "foundation/LFileSystem.h"
#include "foundation/LRecord.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KCsvImportTest::RecordingJob;

// Every entry below folder: a folder as "<dir>", a file as its bytes (the
// modes of copies are the user's alone, whatever the originals').
void ReadTree(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>* out) {
  LRawDirectoryIterator listing;
  if (!listing.Open(folder.c_str(), "*")) return;
  for (; listing.IsOpen(); listing.Next()) {
    const std::string name = listing.Name();
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    if (S_ISDIR(info.st_mode)) {
      (*out)[prefix + name] = "<dir>";
      ReadTree(path, prefix + name + "/", out);
    } else {
      (*out)[prefix + name] = KTest::ReadFile(path);
    }
  }
}
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> tree;
  ReadTree(folder, "", &tree);
  return tree;
}

// A job that waits a little at every entry, so that a test can stop or kill
// the copy half-way.
class SlowJob : public RecordingJob {
 public:
  bool IsStopRequested() override {
    usleep(5000);
    return RecordingJob::IsStopRequested();
  }
  using RecordingJob::RecordingJob;
};

class DataBackupTest : public KStockTest::StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    AddLocation("Shop");
    for (int i = 0; i < 40; ++i) AddItem({{"Name", ("ITEM" + std::to_string(i)).c_str()}, {"Quantity", "1"}});
    for (const char* table : {"Sellhistory", "MultiBus/2/Items", "Customers", "Suppliers", "Orders", "Transfers"}) {
      (void)LCreateFolderPath((folder + "/" + table).c_str());
    }
    ASSERT_TRUE(KTest::WriteFile(folder + "/Sellhistory/2026-06-09.csv", "\"1\",\"Shop\",\"2\"\r\n"));
    ASSERT_TRUE(KTest::WriteFile(folder + "/MultiBus/2/Items/1.dat", std::string("Name=B2\0\xff", 9)));
    chmod((folder + "/Sellhistory/2026-06-09.csv").c_str(), 0640);
    destination = KTest::MakeTempDir("backups");
  }
  std::string destination;
};

TEST_F(DataBackupTest, BackupAndRestoreRoundTripByteForByte) {
  const auto original = Tree(folder);
  ASSERT_GT(original.size(), 45u);
  const time_t day = 1781000000;  // 2026-06-09 in Berlin
  char backup[kLTextSize];
  RecordingJob job;
  ASSERT_EQ(BackupData(&job, folder.c_str(), destination.c_str(), day, backup), kLJobDone);
  EXPECT_EQ(std::string(backup), destination + "/Kestrova-Backup-2026-06-09");
  EXPECT_EQ(Tree(backup), original);
  EXPECT_TRUE(IsBackupFolder(backup));

  // A second backup of the day goes into the same folder.
  AddItem({{"Name", "LATE"}});
  ASSERT_EQ(BackupData(&job, folder.c_str(), destination.c_str(), day + 3600, backup), kLJobDone);
  EXPECT_EQ(KTest::ListFolder(destination), std::vector<std::string>{"Kestrova-Backup-2026-06-09"});
  const auto withLate = Tree(folder);
  EXPECT_EQ(Tree(backup), withLate);

  // Later changes are undone by the restore, whole.
  ASSERT_EQ(unlink((folder + "/Items/3.dat").c_str()), 0);
  AddItem({{"Name", "AFTER"}});
  ASSERT_EQ(RestoreData(&job, backup, folder.c_str()), kLJobDone);
  EXPECT_EQ(Tree(folder), withLate);
  EXPECT_FALSE(KTest::FileExists(folder + ".restoring"));
  EXPECT_EQ(BackupData(&job, folder.c_str(), (destination + "/missing").c_str(), day, backup), kLJobFailed);
}

// A restore stopped half-way, and one whose process is killed half-way, both
// leave the data folder exactly as it was, and its records still load.
TEST_F(DataBackupTest, StoppedOrKilledRestoreLeavesTheDataAsItWas) {
  char backup[kLTextSize];
  RecordingJob job;
  ASSERT_EQ(BackupData(&job, folder.c_str(), destination.c_str(), 1781000000, backup), kLJobDone);
  for (int i = 40; i < 80; ++i) AddItem({{"Name", ("NEW" + std::to_string(i)).c_str()}});
  const auto before = Tree(folder);

  SlowJob stopping(/*stopAfter=*/20);
  EXPECT_EQ(RestoreData(&stopping, backup, folder.c_str()), kLJobCancelled);
  EXPECT_EQ(Tree(folder), before);
  EXPECT_FALSE(KTest::FileExists(folder + ".restoring"));

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SlowJob slow;
    _exit(RestoreData(&slow, backup, folder.c_str()));
  }
  // Kill it once the copy beside the data folder holds some of the items.
  const std::string copyItems = folder + ".restoring/Items";
  for (int waited = 0; waited < 10000 && KTest::ListFolder(copyItems).size() < 10; waited += 5) usleep(5000);
  EXPECT_GE(KTest::ListFolder(copyItems).size(), 10u);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Tree(folder), before);
  LRecord item;
  EXPECT_TRUE(item.Open(profile->pItems->Path(), "80"));

  // The next restore clears the copy that was left and completes.
  ASSERT_EQ(RestoreData(&job, backup, folder.c_str()), kLJobDone);
  EXPECT_EQ(Tree(folder), Tree(backup));
  EXPECT_FALSE(KTest::FileExists(folder + ".restoring"));
}

// A target that cannot take the data fails the backup instead of leaving an
// incomplete copy that looks whole: a read-only folder (as an ordinary user:
// root writes anywhere) and a disk that fills up half-way (a file size limit
// stands in for it). Each runs in a child so that neither the user change
// nor the limit reaches the rest of the tests.
TEST_F(DataBackupTest, ABackupToAReadOnlyOrFullTargetFailsCleanly) {
  ASSERT_TRUE(KTest::WriteFile(folder + "/big.txt", std::string(4096, 'x')));
  const std::string readOnly = destination + "/readonly";
  ASSERT_EQ(mkdir(readOnly.c_str(), 0555), 0);
  const std::string full = destination + "/full";
  ASSERT_EQ(mkdir(full.c_str(), 0777), 0);
  const struct {
    const char* label;
    std::string target;
    bool bFileLimit;
    int expected;  // the result * 10, plus 1 when the job was told why
  } cases[] = {
      {"read-only folder", readOnly, false, kLJobFailed * 10},
      {"disk full half-way", full, true, kLJobFailed * 10 + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!c.bFileLimit && geteuid() == 0 &&
          (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
        _exit(99);
      if (c.bFileLimit) {
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {1024, 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(98);
      }
      RecordingJob job;
      char backup[kLTextSize];
      const int result = BackupData(&job, folder.c_str(), c.target.c_str(), 1781000000, backup);
      _exit(result * 10 + (job.messages.empty() ? 0 : 1));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.expected);
    if (!c.bFileLimit) {
      EXPECT_TRUE(KTest::ListFolder(c.target).empty()) << "nothing is left in a folder it cannot write";
    }
  }
}

// Every folder and file below root with its permission bits (the root too).
std::map<std::string, int> Modes(const std::string& root) {
  std::map<std::string, int> modes;
  struct stat info;
  if (lstat(root.c_str(), &info) == 0) modes["."] = info.st_mode & 07777;
  for (const auto& [name, bytes] : Tree(root)) {
    if (lstat((root + "/" + name).c_str(), &info) == 0) modes[name] = info.st_mode & 07777;
  }
  return modes;
}

// A backup is readable by its user alone (folders 0700, files 0600, also
// when the originals were open to others) and leaves out the web sessions,
// whose ids would still log on.
TEST_F(DataBackupTest, BackupsArePrivateAndCarryNoWebSessions) {
  ASSERT_EQ(chmod((folder + "/Sellhistory").c_str(), 0755), 0);
  ASSERT_EQ(chmod((folder + "/Sellhistory/2026-06-09.csv").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((folder + "/SessionData").c_str(), 0755), 0);
  ASSERT_TRUE(KTest::WriteFile(folder + "/SessionData/sabcdefghijklmnop1.txt", "account=boss%40example.com"));
  // A backup of the same day made by an older version: its folder was open.
  const std::string day = destination + "/Kestrova-Backup-2026-06-09";
  ASSERT_EQ(mkdir(day.c_str(), 0755), 0);

  char backup[kLTextSize];
  RecordingJob job;
  ASSERT_EQ(BackupData(&job, folder.c_str(), destination.c_str(), 1781000000, backup), kLJobDone);
  ASSERT_EQ(std::string(backup), day);
  const auto modes = Modes(backup);
  ASSERT_GT(modes.size(), 45u);
  EXPECT_EQ(modes.at("."), 0700);
  EXPECT_EQ(modes.at("Sellhistory"), 0700);
  EXPECT_EQ(modes.at("Sellhistory/2026-06-09.csv"), 0600);
  EXPECT_EQ(modes.at("MultiBus/2/Items/1.dat"), 0600);
  const auto tree = Tree(backup);
  for (const auto& [name, mode] : modes) {
    const bool bFolder = name == "." || tree.at(name) == "<dir>";
    EXPECT_EQ(mode, bFolder ? 0700 : 0600) << name;
  }
  EXPECT_EQ(modes.count("SessionData"), 0u);
  EXPECT_EQ(modes.count("SessionData/sabcdefghijklmnop1.txt"), 0u);
}

// A planted backup restores only its regular files and folders: a link to a
// file or a folder outside (as Web/leak.txt pointing at a private key), a
// pipe and its web sessions are not brought back; the restored data folder
// and what is in it are the user's alone.
TEST_F(DataBackupTest, APlantedBackupRestoresOnlyItsOwnFilesPrivately) {
  char backup[kLTextSize];
  RecordingJob job;
  ASSERT_EQ(BackupData(&job, folder.c_str(), destination.c_str(), 1781000000, backup), kLJobDone);
  const std::string outside = KTest::MakeTempDir("outside");
  ASSERT_TRUE(KTest::WriteFile(outside + "/id_ed25519", "PRIVATE KEY"));
  const std::string planted = backup;
  ASSERT_EQ(mkdir((planted + "/Web").c_str(), 0755), 0);
  ASSERT_TRUE(KTest::WriteFile(planted + "/Web/index.txt", "public"));
  ASSERT_EQ(symlink((outside + "/id_ed25519").c_str(), (planted + "/Web/leak.txt").c_str()), 0);
  ASSERT_EQ(symlink("/etc/passwd", (planted + "/Items/77.dat").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (planted + "/Linked").c_str()), 0);
  ASSERT_EQ(mkfifo((planted + "/Misc/pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((planted + "/SessionData").c_str(), 0700), 0);
  ASSERT_TRUE(KTest::WriteFile(planted + "/SessionData/splanted1.txt", "account=boss%40example.com"));

  ASSERT_EQ(RestoreData(&job, backup, folder.c_str()), kLJobDone);
  const auto restored = Tree(folder);
  EXPECT_EQ(restored.at("Web/index.txt"), "public");
  for (const char* absent : {"Web/leak.txt", "Items/77.dat", "Linked", "Misc/pipe", "SessionData"}) {
    EXPECT_EQ(restored.count(absent), 0u) << absent;
    struct stat info;
    EXPECT_NE(lstat((folder + "/" + absent).c_str(), &info), 0) << absent;
  }
  EXPECT_EQ(restored.at("Items/3.dat"), KTest::ReadFile(planted + "/Items/3.dat"));
  const auto modes = Modes(folder);
  EXPECT_EQ(modes.at("."), 0700);
  EXPECT_EQ(modes.at("Web"), 0700);
  EXPECT_EQ(modes.at("Web/index.txt"), 0600);
}

TEST_F(DataBackupTest, BackupFolderNeedsEightKnownFoldersWithLocations) {
  const struct {
    const char* label;
    std::vector<const char*> folders;
    bool bBackup;
  } cases[] = {
      {"eight without Locations",
       {"Items", "Categories", "Customers", "Misc", "Orders", "Suppliers", "Transfers", "ShipBy"},
       false},
      {"eight with Locations",
       {"Items", "Categories", "Customers", "Misc", "Orders", "Suppliers", "Transfers", "Locations"},
       true},
      {"letter case ignored",
       {"items", "CATEGORIES", "customers", "misc", "orders", "suppliers", "transfers", "locations"},
       true},
      {"seven known and others",
       {"Items", "Categories", "Customers", "Misc", "Orders", "Suppliers", "Locations", "Pictures", "Web"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string candidate = KTest::MakeTempDir("candidate");
    for (const char* name : c.folders) ASSERT_EQ(mkdir((candidate + "/" + name).c_str(), 0700), 0);
    EXPECT_EQ(IsBackupFolder(candidate.c_str()), c.bBackup);
  }
  // Files of those names are no folders.
  const std::string files = KTest::MakeTempDir("files");
  for (const char* name : {"Items", "Categories", "Customers", "Misc", "Orders", "Suppliers", "Transfers"}) {
    ASSERT_TRUE(KTest::WriteFile(files + "/" + name, "x"));
  }
  ASSERT_EQ(mkdir((files + "/Locations").c_str(), 0700), 0);
  EXPECT_FALSE(IsBackupFolder(files.c_str()));
}

}  // namespace
