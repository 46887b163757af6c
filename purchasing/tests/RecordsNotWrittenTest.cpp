// A record whose file was made (a new supplier, a claimed order number) but
// whose fields never got written leaves no empty file: on a full disk the
// failed save gives the file back at once; after a kill between the two,
// opening the business removes it once it has been left long enough.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "foundation/LFileSystem.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "purchasing/LSuppliers.h"
#include "purchasing/POrderRecord.h"
#include "testsupport/TestEnvironment.h"

namespace {

std::string Listing(const std::string& folder) {
  std::string names;
  for (const std::string& name : KTest::ListFolder(folder)) names += name + " ";
  return names;
}

void MakeOld(const std::string& path) {
  const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0) << path;
}

// The disk is full for every file larger than 64 bytes (a size limit of the
// process standing in for it): the order counter still fits, a supplier
// with a long name and an order with its notes do not.
TEST(RecordsNotWrittenTest, AFullDiskLeavesNoEmptySupplierOrOrder) {
  const std::string folder = KTest::MakeTempDir("fulldisk");
  LProfile profile(folder.c_str());
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(9);
    char key[kLTextSize];
    const bool bSupplier = FindOrAddSupplier(&profile, std::string(100, 'N').c_str(), key);
    LRecord order;
    const bool bClaimed = NextOrderNumber(&profile, &order);
    order.SetString("Notes", std::string(100, 'x').c_str());
    const bool bOrder = order.Save();
    order.Release();
    _exit((bSupplier ? 1 : 0) | (bClaimed ? 0 : 2) | (bOrder ? 4 : 0));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the supplier and the order failed, the number was claimed";
  EXPECT_EQ(Listing(folder + "/Suppliers"), "");
  EXPECT_EQ(Listing(folder + "/Orders"), "");
  EXPECT_EQ(KTest::ReadFile(folder + "/Misc/Order.dat"), "FooterText=Thank%20you%20for%20your%20business.&Number=10001")
      << "the number is taken for good";
}

// A process killed between claiming order 10000 (its file made empty) and
// writing it, and one killed between making supplier 2's file and writing
// it: opening the business looks at no record, and the next lists that walk
// the tables pass both over, remove them and free their keys, while an empty
// file made a moment ago (a save in progress) stays.
TEST(RecordsNotWrittenTest, EmptyRecordsAKilledSaveLeftGoWhenAListWalksThem) {
  const std::string folder = KTest::MakeTempDir("killed");
  const pid_t child = fork();
  if (child == 0) {
    LProfile business(folder.c_str());
    LRecord acme;
    acme.BindNew(business.TablePath(kTableSuppliers));
    acme.SetString("Name", "Acme");
    LRecord order;
    if (!acme.Save() || !NextOrderNumber(&business, &order)) _exit(1);
    // What a new supplier's save leaves when killed after making its file.
    if (open((folder + "/Suppliers/2.dat").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) < 0) _exit(2);
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "killed before writing";
  ASSERT_EQ(Listing(folder + "/Orders"), "10000.dat ");
  ASSERT_EQ(Listing(folder + "/Suppliers"), "1.dat 2.dat ");
  MakeOld(folder + "/Orders/10000.dat");
  MakeOld(folder + "/Suppliers/2.dat");
  ASSERT_TRUE(KTest::WriteFile(folder + "/Orders/10001.dat", ""));

  LProfile profile(folder.c_str());
  EXPECT_EQ(Listing(folder + "/Orders"), "10000.dat 10001.dat ") << "opening walks no table";
  for (const char* table : {kTableOrders, kTableSuppliers}) {
    std::vector<std::string> keys;
    LRecord record;
    for (auto pEnum = LRecordTable::Enumerate(profile.TablePath(table), &record); record.IsBound();
         pEnum->Next(&record)) {
      keys.push_back(record.Key());
    }
    EXPECT_EQ(keys, std::vector<std::string>(std::string(table) == kTableSuppliers ? 1 : 0, "1")) << table;
  }
  EXPECT_EQ(Listing(folder + "/Orders"), "10001.dat ");
  EXPECT_EQ(Listing(folder + "/Suppliers"), "1.dat ");
  EXPECT_EQ(KTest::ReadFile(folder + "/Suppliers/1.dat"), "Name=Acme");
  char key[kLTextSize];
  ASSERT_TRUE(FindOrAddSupplier(&profile, "Bolt Co", key));
  EXPECT_STREQ(key, "2") << "the number is free again";
}

}  // namespace
