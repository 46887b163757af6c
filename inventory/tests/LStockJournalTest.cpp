// A stock change and its history line as one operation: processes killed at
// random moments of sale, receipt and transfer bursts leave stock and history
// (the history lines, the transfers' states) adding up once the business is
// opened again; a recovery killed half-way and run again puts back nothing
// twice; a line that cannot be written undoes the change; an intent written
// under one locale is undone exactly under another.

#include "inventory/LStockJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <random>
#include <string>

#include "foundation/LFileSystem.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LPeerStockChange.h"
#include "inventory/LSellStock.h"
#include "inventory/LStockChange.h"
#include "inventory/LStockMovements.h"
#include "inventory/LTransferRequest.h"
#include "inventory/LTransfers.h"
#include "inventory/tests/StockTestSupport.h"
#include "testsupport/Sanitizers.h"
#include "testsupport/TestLocales.h"
#include "testsupport/TestPatience.h"

namespace {

using KStockTest::StockFixture;

// The processor time the process has had so far, in microseconds; -1 once
// it has stopped running.
long long ProcessorTimeUs(pid_t process) {
  clockid_t clock;
  timespec used{};
  if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &used) != 0) return -1;
  return static_cast<long long>(used.tv_sec) * 1000000 + used.tv_nsec / 1000;
}

// Waits until the process has had usedUs microseconds of processor time in
// all, or has stopped running; two seconds on the clock at most (stretched
// under the sanitizers, where the same work takes several times as long).
void WaitForProcessorTime(pid_t process, long long usedUs) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2 * KTest::kSanitizerSlowdown);
  for (long long used = ProcessorTimeUs(process); used >= 0 && used < usedUs;) {
    if (std::chrono::steady_clock::now() >= giveUp) return;
    usleep(100);
    used = ProcessorTimeUs(process);
  }
}

// Waits for the byte a child writes once it is ready; false if it ended
// first or the wait ran out.
bool WaitForReady(int fd) {
  pollfd ready{fd, POLLIN, 0};
  char byte = 0;
  return poll(&ready, 1, KTest::PatienceMs()) == 1 && read(fd, &byte, 1) == 1;
}

constexpr char kDay[] = "2026-12-14";

LStockMovementRow Row(const char* code, const char* quantity, const char* amount) {
  LStockMovementRow row;
  std::snprintf(row.szItemCode, sizeof row.szItemCode, "%s", code);
  std::snprintf(row.szLocation, sizeof row.szLocation, "%s", "Main Warehouse");
  std::snprintf(row.szQuantity, sizeof row.szQuantity, "%s", quantity);
  std::snprintf(row.szAmount, sizeof row.szAmount, "%s", amount);
  return row;
}

// The sell dialog's sale of one row at the warehouse (texts as typed).
bool SellRow(const LProfile* own, const char* code, const char* quantity, const char* customer, const char* date,
             const char* price) {
  const LStockMovementRow row = Row(code, quantity, price);
  LSale sale;
  sale.rows = &row;
  sale.count = 1;
  sale.customer = customer;
  sale.date = date;
  LRefusal refusal;
  return SellStock(own, sale, kSellDialogRules, &refusal);
}

class LStockJournalTest : public StockFixture {
 protected:
  // Lines of the day file (of a history folder) whose item field (the
  // second) is the item's key.
  int LinesOf(const char* folderName, const std::string& key) {
    const std::string text = DayFile(folderName, kDay);
    const std::string field = "\",\"" + key + "\",\"";
    int count = 0;
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const size_t second = text.find("\",\"", start);
      if (second != std::string::npos && second < end && text.compare(second, field.size(), field) == 0) ++count;
      start = end + 2;
    }
    return count;
  }
  // The intents in the journal.
  int JournalEntries() {
    int count = 0;
    DIR* dir = opendir((folder + "/" + kFolderStockJournal).c_str());
    if (dir == nullptr) return 0;
    while (const dirent* entry = readdir(dir)) {
      // Intents only: a head a kill cut before it was named holds no change.
      const std::string name = entry->d_name;
      if (name.size() > 7 && name.compare(name.size() - 7, 7, ".intent") == 0) ++count;
    }
    closedir(dir);
    return count;
  }
  double Stock(const std::string& key) { return std::stod(Field(key, "Quantity")); }
  // Rounds of: a child process opening the business and working on it until
  // it is killed at a random moment, then the business opened again (which
  // finishes what the child left) and check(round) run on it. The kill comes
  // once the child has had 2 ms to maxDelayUs of processor time after it
  // opened the business: its own time, counted from its work, so neither a
  // loaded machine nor a slower build's start-up moves the kill out of the
  // work. The rounds go on past the sixtieth until a kill has left an intent
  // (such a kill lands in a short stretch of each operation), up to a limit.
  // The number of rounds whose kill left an intent behind.
  template <typename Work, typename Check>
  int KillRounds(unsigned seed, Work work, Check check, unsigned maxDelayUs = 27000) {
    std::mt19937 random(seed);
    int roundsWithIntent = 0;
    for (int round = 0; (round < 60 || roundsWithIntent == 0) && round < 600 && !HasFailure(); ++round) {
      int ready[2];
      if (pipe2(ready, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe";
        break;
      }
      const pid_t child = fork();
      if (child < 0) {
        ADD_FAILURE() << "fork";
        break;
      }
      if (child == 0) {
        LProfile own(folder.c_str());
        (void)write(ready[1], "r", 1);
        work(&own);
      }
      close(ready[1]);
      EXPECT_TRUE(WaitForReady(ready[0])) << "round " << round << ": the child did not open the business";
      close(ready[0]);
      const long long startUs = ProcessorTimeUs(child);
      const unsigned delayUs = (2000 + random() % (maxDelayUs - 2000)) * KTest::kSanitizerSlowdown;
      if (startUs >= 0) WaitForProcessorTime(child, startUs + delayUs);
      EXPECT_EQ(kill(child, SIGKILL), 0);
      int status = 0;
      EXPECT_EQ(waitpid(child, &status, 0), child);
      if (JournalEntries() > 0) ++roundsWithIntent;
      profile = std::make_unique<LProfile>(folder.c_str());
      EXPECT_EQ(JournalEntries(), 0) << "round " << round;
      check(round);
      profile.reset();
    }
    return roundsWithIntent;
  }
  // The ".kestrova-" temporaries in the folder, made two minutes old when asked.
  static int TempFiles(const std::string& path, bool bAge) {
    int count = 0;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return 0;
    while (const dirent* entry = readdir(dir)) {
      if (std::strncmp(entry->d_name, ".kestrova-", 10) != 0) continue;
      ++count;
      if (!bAge) continue;
      const timespec old[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
      (void)utimensat(dirfd(dir), entry->d_name, old, 0);
    }
    closedir(dir);
    return count;
  }
};

// Sells one of the plain item and one kit (two parts), receives two of the
// plain item, over and over until killed.
[[noreturn]] void SellAndReceiveForever(const LProfile* own, const std::string& plain) {
  for (;;) {
    (void)SellRow(own, "P", "1", "Counter", kDay, "$1.00");
    (void)ReceiveItemStock(own, "Acme", plain.c_str(), "Main Warehouse", 50, 2, kDay, "", "", 2);
    (void)SellRow(own, "KIT", "1", "Counter", kDay, "$9.00");
  }
}

TEST_F(LStockJournalTest, KilledDuringBurstsStockAndHistoryAlwaysAddUp) {
  KStockTest::MemoryBusiness memory(this);
  const std::string plain =
      AddItem({{"Name", "P"}, {"Quantity", "1000.000000"}, {"LocationsAndQuantities", "\"1/1000.00/0.00/0.00\","}});
  const std::string a =
      AddItem({{"Name", "A"}, {"Quantity", "1000.000000"}, {"LocationsAndQuantities", "\"1/1000.00/0.00/0.00\","}});
  const std::string b =
      AddItem({{"Name", "B"}, {"Quantity", "1000.000000"}, {"LocationsAndQuantities", "\"1/1000.00/0.00/0.00\","}});
  const std::string kit = AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"A/1\",\"B/3\","}});
  profile.reset();

  // Opening the business finishes what the killed process left.
  const int roundsWithIntent = KillRounds(
      20261214, [&](const LProfile* own) { SellAndReceiveForever(own, plain); },
      [&](int round) {
        const int plainSold = LinesOf("Sellhistory", plain);
        const int plainReceived = LinesOf("ReceiveHistory", plain);
        const int kitsSold = LinesOf("Sellhistory", kit);
        EXPECT_EQ(Stock(plain), 1000 - plainSold + 2 * plainReceived) << "round " << round;
        EXPECT_EQ(Stock(a), 1000 - kitsSold) << "round " << round;
        EXPECT_EQ(Stock(b), 1000 - 3 * kitsSold) << "round " << round;
      });
  // The kills did land in the middle of operations.
  EXPECT_GT(roundsWithIntent, 0);

  // Temporary files of saves the kills cut short: once older than a minute,
  // the next process that writes into the folder removes them.
  const std::string items = folder + "/Items";
  const int leftovers = TempFiles(items, /*bAge=*/true);
  std::printf("%d rounds with an intent left, %d temporary files left\n", roundsWithIntent, leftovers);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    LProfile own(folder.c_str());
    _exit(SellRow(&own, "P", "1", "Counter", kDay, "$1.00") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(TempFiles(items, /*bAge=*/false), 0);
  profile = std::make_unique<LProfile>(folder.c_str());
}

// Waits (up to a minute) until ready() holds; whether it did.
template <typename Ready>
bool WaitUntil(Ready ready) {
  for (int waited = 0; waited < 60000; ++waited) {
    if (ready()) return true;
    usleep(1000);
  }
  return ready();
}

// A process exclusively locking a file as the record store and the history
// files lock theirs, until the holder is reset.
struct HeldLock {
  explicit HeldLock(const std::string& path) : fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    bHeld = fd >= 0 && flock(fd, LOCK_EX) == 0;
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int fd;
  bool bHeld = false;
};

void KillAndReap(pid_t child) {
  EXPECT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
}

// A kit sale killed after both parts were written, then a recovery killed
// after it put back one part while another sale of that part went through:
// the next recovery puts back the other part only. Over rounds, the stock of
// each part is always its start less what the sales lines say was sold.
TEST_F(LStockJournalTest, ARecoveryKilledHalfWayPutsNothingBackTwice) {
  KStockTest::MemoryBusiness memory(this);
  const char* kRows = "\"1/1000.00/0.00/0.00\",";
  const std::string a = AddItem({{"Name", "A"}, {"Quantity", "1000.000000"}, {"LocationsAndQuantities", kRows}});
  const std::string b = AddItem({{"Name", "B"}, {"Quantity", "1000.000000"}, {"LocationsAndQuantities", kRows}});
  const std::string kit = AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"A/1\",\"B/3\","}});
  const std::string dayFile = folder + "/Sellhistory/" + kDay + ".csv";
  (void)mkdir((folder + "/Sellhistory").c_str(), 0700);

  for (int round = 0; round < 12 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const double bBefore = Stock(b);
    // The kit's sale stops at its line: the day file is held.
    HeldLock day(dayFile);
    ASSERT_TRUE(day.bHeld);
    const pid_t seller = fork();
    ASSERT_GE(seller, 0);
    if (seller == 0) {
      LProfile own(folder.c_str());
      _exit(SellRow(&own, "KIT", "1", "Counter", kDay, "$9.00") ? 0 : 1);
    }
    ASSERT_TRUE(WaitUntil([&] { return Stock(b) == bBefore - 3; }));
    KillAndReap(seller);
    day.Release();
    ASSERT_EQ(JournalEntries(), 1);

    // The recovery puts back B (the last part first) and then waits for A.
    HeldLock itemA(folder + "/Items/" + a + ".dat");
    ASSERT_TRUE(itemA.bHeld);
    const pid_t recovering = fork();
    ASSERT_GE(recovering, 0);
    if (recovering == 0) {
      LRecordTable::SetLockWaitMsForTesting(600000);
      LProfile own(folder.c_str());
      _exit(0);
    }
    ASSERT_TRUE(WaitUntil([&] { return Stock(b) == bBefore; }));
    {
      // Meanwhile one of B is sold, completely.
      LProfile own(folder.c_str());
      ASSERT_TRUE(SellRow(&own, "B", "1", "Counter", kDay, "$1.00"));
    }
    KillAndReap(recovering);
    itemA.Release();

    // Opening the business again finishes the recovery.
    profile = std::make_unique<LProfile>(folder.c_str());
    EXPECT_EQ(JournalEntries(), 0);
    EXPECT_EQ(Stock(b), bBefore - 1);
    EXPECT_EQ(LinesOf("Sellhistory", kit), 0);
    EXPECT_EQ(LinesOf("Sellhistory", b), round + 1);
    EXPECT_EQ(Stock(a), 1000);
    EXPECT_EQ(Stock(b), 1000 - LinesOf("Sellhistory", b));
  }
  // The staged records went with their intents.
  EXPECT_EQ(KTest::ListFolder(folder + "/" + kFolderStockJournal), std::vector<std::string>{});
}

// A sale of the rows to "Counter" on the test's day.
template <size_t N>
LSale CounterSale(const LStockMovementRow (&rows)[N]) {
  LSale sale;
  sale.rows = rows;
  sale.count = static_cast<i32>(N);
  sale.customer = "Counter";
  sale.date = kDay;
  return sale;
}

// Sells three rows at once (a plain item, a kit, another plain item),
// returns two rows at once, and has a sibling program take one of a second
// kit, over and over until killed.
[[noreturn]] void SellReturnAndSyncForever(const LProfile* own) {
  const LStockMovementRow sold[] = {Row("P", "1", "$1.00"), Row("KIT", "1", "$9.00"), Row("Q", "2", "$2.00")};
  const LStockMovementRow returned[] = {Row("P", "1", "$0.50"), Row("Q", "1", "$0.50")};
  const LSale sale = CounterSale(sold);
  for (;;) {
    LRefusal refusal;
    (void)SellStock(own, sale, kSellDialogRules, &refusal);
    (void)ReturnStock(own, returned, 2, "Acme", kDay, "", &refusal);
    (void)ChangeStockForPeer(own, "KIT2", "Main Warehouse", "-1", &refusal);
  }
}

TEST_F(LStockJournalTest, KilledDuringSalesOfSeveralRowsEveryRowMovesOrNone) {
  KStockTest::MemoryBusiness memory(this);
  const char* kRows = "\"1/100000.00/0.00/0.00\",";
  const char* kStock = "100000.000000";
  const std::string plain = AddItem({{"Name", "P"}, {"Quantity", kStock}, {"LocationsAndQuantities", kRows}});
  const std::string other = AddItem({{"Name", "Q"}, {"Quantity", kStock}, {"LocationsAndQuantities", kRows}});
  const std::string a = AddItem({{"Name", "A"}, {"Quantity", kStock}, {"LocationsAndQuantities", kRows}});
  const std::string b = AddItem({{"Name", "B"}, {"Quantity", kStock}, {"LocationsAndQuantities", kRows}});
  const std::string c = AddItem({{"Name", "C"}, {"Quantity", kStock}, {"LocationsAndQuantities", kRows}});
  const std::string d = AddItem({{"Name", "D"}, {"Quantity", kStock}, {"LocationsAndQuantities", kRows}});
  const std::string kit = AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"A/1\",\"B/3\","}});
  (void)AddItem({{"Name", "KIT2"}, {"BillOfMaterials", "\"C/1\",\"D/2\","}});
  profile.reset();

  // Under the sanitizers one sale of three rows and a kit takes the child
  // more than the usual stretch of processor time: without a longer stretch
  // no sale would ever finish before its kill.
  constexpr unsigned kMaxDelayUs = KTest::kSanitized ? 60000 : 27000;
  const int roundsWithIntent = KillRounds(
      20261215, [](const LProfile* own) { SellReturnAndSyncForever(own); },
      [&](int round) {
        // A sale writes its three lines together, a return its two.
        const int sales = LinesOf("Sellhistory", plain);
        const int returns = LinesOf("ReceiveHistory", plain);
        EXPECT_EQ(LinesOf("Sellhistory", kit), sales) << "round " << round;
        EXPECT_EQ(LinesOf("Sellhistory", other), sales) << "round " << round;
        EXPECT_EQ(LinesOf("ReceiveHistory", other), returns) << "round " << round;
        EXPECT_EQ(Stock(plain), 100000 - sales - returns) << "round " << round;
        EXPECT_EQ(Stock(other), 100000 - 2 * sales - returns) << "round " << round;
        EXPECT_EQ(Stock(a), 100000 - sales) << "round " << round;
        EXPECT_EQ(Stock(b), 100000 - 3 * sales) << "round " << round;
        // The sibling's changes leave no line: the second kit's parts move
        // together, one of C with two of D.
        EXPECT_EQ(2 * Stock(c) - Stock(d), 100000) << "round " << round;
      },
      kMaxDelayUs);
  EXPECT_GT(roundsWithIntent, 0);
  profile = std::make_unique<LProfile>(folder.c_str());
  // The rounds did sell.
  EXPECT_GT(LinesOf("Sellhistory", plain), 0);
  EXPECT_LT(Stock(c), 100000);
}

TEST_F(LStockJournalTest, ALineThatCannotBeWrittenUndoesTheChange) {
  const std::string key =
      AddItem({{"Name", "U"}, {"Quantity", "10.000000"}, {"LocationsAndQuantities", "\"1/10.00/0.00/0.00\","}});
  const std::string before = ItemFile(key);
  // A folder where the day file should be: the append cannot open it.
  ASSERT_TRUE(LCreateFolderPath((folder + "/Sellhistory/" + kDay + ".csv").c_str(), 0777));
  EXPECT_FALSE(SellRow(profile.get(), "U", "3", "C", kDay, "$1.00"));
  EXPECT_EQ(ItemFile(key), before);
  EXPECT_EQ(JournalEntries(), 0);

  // A refused sale leaves nothing either.
  EXPECT_FALSE(SellRow(profile.get(), "U", "11", "C", "2026-12-15", "$1.00"));
  EXPECT_EQ(ItemFile(key), before);
  EXPECT_EQ(JournalEntries(), 0);
  EXPECT_FALSE(LFileExists((folder + "/Sellhistory/2026-12-15.csv").c_str()));

  EXPECT_TRUE(SellRow(profile.get(), "U", "4", "C", "2026-12-15", "$1.00"));
  EXPECT_EQ(Field(key, "Quantity"), "6.000000");
  EXPECT_EQ(DayFile("Sellhistory", "2026-12-15"),
            "\"4\",\"" + key + "\",\"$1.00\",\"Main Warehouse\",\"C\",\"$4.00\",\"\"\r\n");
}

TEST_F(LStockJournalTest, ASaleWhoseLinesCannotBeWrittenPutsBackEveryRow) {
  const std::string p =
      AddItem({{"Name", "P"}, {"Quantity", "10.000000"}, {"LocationsAndQuantities", "\"1/10.00/0.00/0.00\","}});
  const std::string q =
      AddItem({{"Name", "Q"}, {"Quantity", "10.000000"}, {"LocationsAndQuantities", "\"1/10.00/0.00/0.00\","}});
  const std::string pBefore = ItemFile(p);
  const std::string qBefore = ItemFile(q);
  ASSERT_TRUE(LCreateFolderPath((folder + "/Sellhistory/" + kDay + ".csv").c_str(), 0777));
  ASSERT_TRUE(LCreateFolderPath((folder + "/ReceiveHistory/" + kDay + ".csv").c_str(), 0777));
  const LStockMovementRow rows[] = {Row("P", "2", "$1.00"), Row("Q", "3", "$1.00")};
  LSale sale = CounterSale(rows);
  LRefusal refusal;
  EXPECT_FALSE(SellStock(profile.get(), sale, kSellDialogRules, &refusal));
  EXPECT_STREQ(refusal.szMessage, "The sale could not be saved.");
  EXPECT_FALSE(ReturnStock(profile.get(), rows, 2, "Acme", kDay, "", &refusal));
  EXPECT_STREQ(refusal.szMessage, "The return could not be saved.");
  EXPECT_EQ(ItemFile(p), pBefore);
  EXPECT_EQ(ItemFile(q), qBefore);
  EXPECT_EQ(JournalEntries(), 0);

  // A later row that asks too much leaves the rows before it alone.
  const LStockMovementRow tooMany[] = {Row("P", "2", "$1.00"), Row("Q", "30", "$1.00")};
  sale.rows = tooMany;
  sale.date = "2026-12-15";
  EXPECT_FALSE(SellStock(profile.get(), sale, kSellDialogRules, &refusal));
  EXPECT_STREQ(refusal.szMessage, "Not enough items in stock.");
  EXPECT_EQ(ItemFile(p), pBefore);
  EXPECT_FALSE(LFileExists((folder + "/Sellhistory/2026-12-15.csv").c_str()));
}

// A request of one P and one Q from the warehouse to the store.
LTransferRequest OneOfPAndQ() {
  static const char* codes[] = {"P", "Q"};
  LTransferRequest request;
  request.pszOrigin = "Main Warehouse";
  request.pszDestination = "Store";
  request.ppszItemCodes = codes;
  request.iItemCount = 2;
  request.pszQuantity = "1";
  request.pszRequestedBy = "Ann";
  return request;
}

// Requests a transfer of one P and one Q from the warehouse to the store,
// sends it and receives it, over and over until killed.
[[noreturn]] void TransferForever(const LProfile* own) {
  for (;;) {
    LTransferRequestResult result;
    if (!RequestTransfer(own, OneOfPAndQ(), &result)) continue;
    LRefusal refusal;
    if (SendTransfer(own, result.szTransferNumber, "Bob", &refusal)) {
      (void)ReceiveTransfer(own, result.szTransferNumber, "Cid", &refusal);
    }
  }
}

TEST_F(LStockJournalTest, KilledDuringTransfersStockMatchesEveryTransfersState) {
  (void)AddLocation("Store");
  const char* kRows = "\"1/100000.00/0.00/0.00\",";
  const std::string p = AddItem({{"Name", "P"}, {"Quantity", "100000.000000"}, {"LocationsAndQuantities", kRows}});
  const std::string q = AddItem({{"Name", "Q"}, {"Quantity", "100000.000000"}, {"LocationsAndQuantities", kRows}});
  {
    // One transfer the whole way, unhurried.
    LTransferRequestResult result;
    ASSERT_TRUE(RequestTransfer(profile.get(), OneOfPAndQ(), &result)) << result.szMessage;
    LRefusal refusal;
    ASSERT_TRUE(SendTransfer(profile.get(), result.szTransferNumber, "Bob", &refusal)) << refusal.szMessage;
    ASSERT_TRUE(ReceiveTransfer(profile.get(), result.szTransferNumber, "Cid", &refusal)) << refusal.szMessage;
  }
  profile.reset();

  // How many transfers left the warehouse, and how many of them arrived.
  const auto count = [&](int* pSent, int* pReceived) {
    *pSent = *pReceived = 0;
    DIR* dir = opendir(profile->pTransfers->Path());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = readdir(dir)) {
      std::string key = entry->d_name;
      if (key.size() < 5 || key.compare(key.size() - 4, 4, ".dat") != 0) continue;
      // A number the kill claimed before the transfer was written is no transfer.
      struct stat info {};
      if (fstatat(dirfd(dir), entry->d_name, &info, 0) == 0 && info.st_size == 0) continue;
      key.resize(key.size() - 4);
      LRecord transfer;
      ASSERT_TRUE(LoadTransfer(profile.get(), &transfer, key.c_str())) << key;
      char status[kLTextSize];
      transfer.GetString("Status", "", status);
      if (std::strcmp(status, kTransferInTransit) == 0 || std::strcmp(status, kTransferReceived) == 0) ++*pSent;
      if (std::strcmp(status, kTransferReceived) == 0) ++*pReceived;
    }
    closedir(dir);
  };
  const auto at = [&](const std::string& key, const char* location) {
    LRecord item;
    EXPECT_TRUE(item.Open(profile->pItems->Path(), key.c_str()));
    return GetItemLocationQuantity(profile.get(), &item, location, kStockQuantity);
  };

  const int roundsWithIntent = KillRounds(
      20261216, [](const LProfile* own) { TransferForever(own); },
      [&](int round) {
        int sent = 0;
        int received = 0;
        count(&sent, &received);
        for (const std::string* key : {&p, &q}) {
          EXPECT_EQ(at(*key, "Main Warehouse"), 100000 - sent) << "round " << round;
          EXPECT_EQ(at(*key, "Store"), received) << "round " << round;
        }
      },
      // A transfer's steps write several records each: the child needs longer
      // to get through some of them.
      400000);
  EXPECT_GT(roundsWithIntent, 0);
  profile = std::make_unique<LProfile>(folder.c_str());
  int sent = 0;
  int received = 0;
  count(&sent, &received);
  std::printf("%d rounds with an intent left, %d transfers sent, %d received\n", roundsWithIntent, sent, received);
  // The rounds did move stock.
  EXPECT_GT(received, 1);
}

// A sale killed while its line waits, under the locale of the case, is put
// back by a process under another locale: the intent says exactly what was
// taken, whatever either process's locale and the business's decimal symbol.
class LStockJournalLocaleTest : public LStockJournalTest, public ::testing::WithParamInterface<KTest::LocaleCase> {};

TEST_P(LStockJournalLocaleTest, AnIntentWrittenUnderOneLocaleIsUndoneUnderAnother) {
  const KTest::LocaleCase& c = GetParam();
  // The recovering process runs under the next test locale.
  const char* other = KTest::kTestLocales[0];
  for (size_t i = 0; i + 1 < std::size(KTest::kTestLocales); ++i) {
    if (std::strcmp(KTest::kTestLocales[i], c.locale) == 0) other = KTest::kTestLocales[i + 1];
  }
  std::string why;
  ASSERT_TRUE(KTest::ProvideLocale(c.locale, &why)) << why;
  ASSERT_TRUE(KTest::ProvideLocale(other, &why)) << why;
  ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), kMiscOptions, true, [&](LRecord* options) {
    options->SetString(kOptionsDecimalSymbol, c.decimal);
    options->SetString(kOptionsThousandsSymbol, c.thousands);
    return true;
  }));
  const std::string key =
      AddItem({{"Name", "A"}, {"Quantity", "1000.000000"}, {"LocationsAndQuantities", "\"1/1000.00/0.00/0.00\","}});
  const std::string dayFile = folder + "/Sellhistory/" + kDay + ".csv";
  (void)mkdir((folder + "/Sellhistory").c_str(), 0700);

  // The sale of 2.5 stops at its line: the day file is held.
  HeldLock day(dayFile);
  ASSERT_TRUE(day.bHeld);
  const pid_t seller = fork();
  ASSERT_GE(seller, 0);
  if (seller == 0) {
    KTest::ScopedProcessLocale locale(c.locale);
    if (!locale.ok()) _exit(2);
    LProfile own(folder.c_str());
    const std::string quantity = std::string("2") + c.decimal + "5";
    _exit(SellRow(&own, "A", quantity.c_str(), "Counter", kDay, "1") ? 0 : 1);
  }
  ASSERT_TRUE(WaitUntil([&] { return Stock(key) == 997.5; }));
  KillAndReap(seller);
  day.Release();
  ASSERT_EQ(JournalEntries(), 1);

  const pid_t recovering = fork();
  ASSERT_GE(recovering, 0);
  if (recovering == 0) {
    KTest::ScopedProcessLocale locale(other);
    if (!locale.ok()) _exit(2);
    LProfile own(folder.c_str());
    _exit(0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(recovering, &status, 0), recovering);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(JournalEntries(), 0);
  EXPECT_EQ(Field(key, "Quantity"), "1000.000000");
  EXPECT_EQ(Stock(key), 1000);
  EXPECT_EQ(LinesOf("Sellhistory", key), 0);
}

INSTANTIATE_TEST_SUITE_P(LocalesAndBusinesses, LStockJournalLocaleTest, ::testing::ValuesIn(KTest::kLocaleCases),
                         [](const auto& info) { return KTest::LocaleCaseName(info.param); });

}  // namespace
