// The synchronisation requests of the sibling programs against the real
// service: exact plain-text replies, the business chosen by its access code,
// and link-sync's two requests on one scripted connection.

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LStandardFolders.h"
#include "inventory/LBusinessTables.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

class ServiceSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    mainFolder = ServiceData::NameMainBusiness("Main Co");
    secondFolder = ServiceData::BusinessFolder(ServiceData::AddNamedBusiness("Second"));
  }

  // One request on its own connection (from 127.0.0.<host>); everything the
  // service sent.
  std::string Ask(const std::string& pathAndQuery, int iFromHost = 1) {
    const int fd = ConnectTcp(port, iFromHost);
    if (fd < 0) return "(no connection)";
    (void)SendAll(fd, "GET /" + pathAndQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    std::string reply = ReadUntilClose(fd);
    close(fd);
    return reply;
  }

  std::string home;
  u16 port = 0;
  std::string mainFolder;
  std::string secondFolder;
  ServiceProcess service;
};

TEST_F(ServiceSyncTest, WithoutAnyAccessCodeIntegrationIsOff) {
  ASSERT_TRUE(service.Start(port));
  EXPECT_EQ(Ask("link-locreq?auth="), "Connection rejected -- missing authorization key.");
  EXPECT_EQ(Ask("link-locreq?auth=anything"),
            "Connection rejected -- Application integration not enabled by Kestrova.");
}

TEST_F(ServiceSyncTest, RepliesOfTheThreeRequests) {
  ServiceData::SetSyncKey(secondFolder, "K2-secret");
  (void)ServiceData::AddNamedRecord(secondFolder, kTableLocations, "Van");
  ServiceData::AddItemWithStock(secondFolder, "W1", "Van", 5);
  ServiceData::AddItemWithStock(mainFolder, "W1", "Main Warehouse", 7);
  ASSERT_TRUE(service.Start(port));

  EXPECT_EQ(Ask("link-locreq?auth=wrong"), "Connection rejected -- invalid authorization key.");
  // The second business's code selects it: its locations, in store order.
  std::set<std::string> names;
  std::stringstream list(Ask("link-locreq?auth=K2-secret"));
  for (std::string name; std::getline(list, name, ',');) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"Main Warehouse", "Van"}));

  const std::string change = "link-quantitychange?auth=K2-secret";
  struct Case {
    std::string query;
    std::string reply;
  };
  const Case cases[] = {
      {"&loc=Van&test=1&item=&qty=", "Connection test successful.\n"},
      {"&loc=Nowhere&test=1", "Quantity change failed -- invalid location name: Nowhere."},
      {"&test=1", "Quantity change failed -- no location provided."},
      {"&loc=Van&qty=1", "Quantity change failed -- no item name provided."},
      {"&loc=Van&item=W1", "Quantity change failed -- no quantity provided."},
      // A missing item and a missing location: the location is named.
      {"&loc=Nowhere&item=Nothing&qty=1", "Quantity change failed -- invalid location name: Nowhere."},
      {"&loc=Van&item=Nothing&qty=1", "Quantity change failed -- invalid item name: Nothing."},
      {"&loc=Van&item=W1&qty=abc", "Quantity change failed -- invalid quantity."},
      // Quantities a stock row cannot hold as sent are refused, not rounded away.
      {"&loc=Van&item=W1&qty=10000000000000", "Quantity change failed -- invalid quantity."},
      {"&loc=Van&item=W1&qty=0.001", "Quantity change failed -- invalid quantity."},
      // Texts that are no plain number are refused, never read as another
      // number (0x10 as 16, 1,5 as 1 in a business with a decimal point).
      {"&loc=Van&item=W1&qty=0x10", "Quantity change failed -- invalid quantity."},
      {"&loc=Van&item=W1&qty=1%2C5", "Quantity change failed -- invalid quantity."},
      {"&loc=Van&item=W1&qty=nan", "Quantity change failed -- invalid quantity."},
      {"&loc=Van&item=W1&qty=inf", "Quantity change failed -- invalid quantity."},
      {"&loc=Van&item=W1&qty=1e3", "Quantity change failed -- invalid quantity."},
      {"&loc=Van&item=W1&qty=1e300", "Quantity change failed -- invalid quantity."},
      {"&loc=Van&item=W1&qty=12.5.3", "Quantity change failed -- invalid quantity."},
      {"&loc=Van&item=W1&qty=100000000000000000000", "Quantity change failed -- invalid quantity."},
      {"&loc=Van&item=W1&qty=-2", "Quantity Change Successful\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(Ask(change + c.query), c.reply);
  }
  // Changed in the second business only, and seen by this process at once.
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(secondFolder, "W1"), 3);
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(mainFolder, "W1"), 7);
  // Stock may go below zero.
  EXPECT_EQ(Ask(change + "&loc=Van&item=W1&qty=-5"), "Quantity Change Successful\n");
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(secondFolder, "W1"), -2);

  EXPECT_EQ(Ask("link-sync?auth=K2-secret&test=1"), "Connection test successful.\n");
}

TEST_F(ServiceSyncTest, SyncSendsTheFileOnTheSecondRequestOfOneConnection) {
  ServiceData::SetSyncKey(mainFolder, "K1");
  ServiceData::AddItemWithStock(mainFolder, "W1", "Main Warehouse", 4);
  ASSERT_TRUE(service.Start(port));
  // All items, and those changed in the last hour.
  for (const char* since : {"", "&sinceseconds=3600"}) {
    SCOPED_TRACE(since);
    const int fd = ConnectTcp(port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(
        fd, std::string("GET /link-sync?auth=K1&loc=Main%2520Warehouse") + since + " HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(ReadUntil(fd, "\n"), "Connection Accepted\n");
    // The export waiting for the peer is private to the user.
    char szShared[kLTextSize];
    LGetSharedFolder(szShared);
    int iExports = 0;
    for (const auto& entry : std::filesystem::directory_iterator(szShared)) {
      if (entry.path().extension() != ".csv") continue;
      ++iExports;
      EXPECT_EQ(static_cast<int>(entry.status().permissions() & std::filesystem::perms::all), 0600);
    }
    EXPECT_GE(iExports, 1);  // the first round's may still be going
    ASSERT_TRUE(SendAll(fd, "GET /file HTTP/1.1\r\nHost: x\r\n\r\n"));
    const std::string reply = ReadUntil(fd, "\r\n\r\n");
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    const std::string rest = reply.find("W1") == std::string::npos ? ReadUntil(fd, "W1") : "";
    EXPECT_NE((reply + rest).find("W1"), std::string::npos) << reply + rest;
    close(fd);
  }
  // The temporary file is gone once the peer has closed.
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  const auto CsvFiles = [&shared] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shared)) count += entry.path().extension() == ".csv";
    return count;
  };
  bool bLeftOver = true;
  for (int i = 0; i < 250 && bLeftOver; ++i) {
    bLeftOver = CsvFiles() != 0;
    if (bLeftOver) usleep(20000);
  }
  EXPECT_FALSE(bLeftOver);
}

TEST_F(ServiceSyncTest, WrongCodesAreRateLimitedPerAddress) {
  ServiceData::SetSyncKey(mainFolder, "K1");
  ASSERT_TRUE(service.Start(port));
  EXPECT_EQ(Ask("link-sync?auth=K1&test=1"), "Connection test successful.\n");
  for (int i = 0; i < 12; ++i) (void)Ask("link-sync?auth=guess" + std::to_string(i));
  // Even the right code is refused for a while after that.
  EXPECT_EQ(Ask("link-sync?auth=K1&test=1"), "Connection rejected -- invalid authorization key.");
}

// Wrong codes from addresses of one network taking turns: every address that
// keeps guessing is limited however many there are (seventeen used to push
// each other out of the limiter for ever), and the right code from an
// address that did not guess still gets through.
TEST_F(ServiceSyncTest, WrongCodesFromRotatingAddressesLimitEachAddress) {
  ServiceData::SetSyncKey(mainFolder, "K1");
  const std::string wrong = "Connection rejected -- invalid authorization key.";
  for (const int iAddresses : {17, 100}) {
    SCOPED_TRACE(iAddresses);
    ASSERT_TRUE(service.Start(port));
    // 127.0.0.2 on: 300 wrong codes, one from each address in turn.
    std::vector<int> sent(static_cast<size_t>(iAddresses), 0);
    for (int i = 0; i < 300; ++i) {
      EXPECT_EQ(Ask("link-sync?auth=guess" + std::to_string(i) + "&test=1", 2 + i % iAddresses), wrong) << i;
      ++sent[static_cast<size_t>(i % iAddresses)];
    }
    // The last address of the turn (its first code came latest, so all of
    // them fall in one 30-second window) sends more until it has sent eleven,
    // one above its limit of ten.
    const int iLast = iAddresses - 1;
    for (int i = sent[static_cast<size_t>(iLast)]; i < 11; ++i) {
      EXPECT_EQ(Ask("link-sync?auth=more" + std::to_string(i) + "&test=1", 2 + iLast), wrong);
    }
    // It is refused even with the right code; an address that did not guess
    // is answered.
    EXPECT_EQ(Ask("link-sync?auth=K1&test=1", 2 + iLast), wrong);
    EXPECT_EQ(Ask("link-sync?auth=K1&test=1", 250), "Connection test successful.\n");
    (void)service.Stop();
  }
}

TEST_F(ServiceSyncTest, ExportsLeftByACrashAreRemovedAtTheNextStart) {
  char szShared[kLTextSize];
  LGetSharedFolder(szShared);
  const std::string leftover = std::string(szShared) + "/0Ab3dEf.csv";
  const std::string other = std::string(szShared) + "/0-notes.csv";
  ASSERT_TRUE(KTest::WriteFile(leftover, "every,item\r\n"));
  ASSERT_TRUE(KTest::WriteFile(other, "kept"));
  ASSERT_TRUE(service.Start(port));
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_TRUE(std::filesystem::exists(other)) << "only the names link-sync makes";
}

TEST_F(ServiceSyncTest, AThousandWrongCodesFromFiftyAddressesLeaveTheRightCodeWorking) {
  ServiceData::SetSyncKey(mainFolder, "K1");
  ASSERT_TRUE(service.Start(port));
  // 1,000 wrong codes from 50 addresses, each address sending five at once,
  // four times, all addresses at the same time.
  const auto attackStart = std::chrono::steady_clock::now();
  std::atomic<int> iWrong{0};
  std::vector<std::thread> guessers;
  for (int iHost = 2; iHost < 52; ++iHost) {
    guessers.emplace_back([&, iHost] {
      for (int iRound = 0; iRound < 4; ++iRound) {
        std::vector<int> fds;
        for (int i = 0; i < 5; ++i) {
          const int fd = ConnectTcp(port, iHost);
          // An address that has had many turns waits until the others
          // have had as many.
          const timeval wait{60, 0};
          (void)setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
          (void)SendAll(fd, "GET /link-locreq?auth=guess" + std::to_string(iRound * 5 + i) +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
          fds.push_back(fd);
        }
        for (const int fd : fds) {
          if (ReadUntilClose(fd) == "Connection rejected -- invalid authorization key.") ++iWrong;
          close(fd);
        }
      }
    });
  }
  for (std::thread& guesser : guessers) guesser.join();
  std::printf("1,000 wrong codes from 50 addresses took %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - attackStart).count());
  EXPECT_EQ(iWrong.load(), 1000);
  // The right code, sent last from a fresh address, is checked and accepted.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Ask("link-locreq?auth=K1", 100), "Main Warehouse");
  const auto waited = std::chrono::steady_clock::now() - start;
  std::printf("the right code after them was answered in %.0f ms\n",
              std::chrono::duration<double, std::milli>(waited).count());
  EXPECT_LT(waited, std::chrono::seconds(5));
  // An address that keeps guessing is refused, even with the right code
  // (ten more wrong codes on top of its share of the crowd's).
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Ask("link-locreq?auth=again" + std::to_string(i), 2),
              "Connection rejected -- invalid authorization key.");
  }
  EXPECT_EQ(Ask("link-locreq?auth=K1", 2), "Connection rejected -- invalid authorization key.");
}

}  // namespace
