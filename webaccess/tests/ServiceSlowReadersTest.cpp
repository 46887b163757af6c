// Slow readers against the real service: one logged-on account asks for the
// item list of a business of 5,000 items over 1,100 connections from 22
// addresses, each with a 1 KB receive buffer and never reading, and 20 more
// every two seconds. A fresh browser from another address must still get the
// logon page within seconds, every time it asks.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/LConnectionLimits.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kItems = 5000;
constexpr int kAddresses = 22;
constexpr int kCrowd = 1100;
constexpr int kMoreEachTime = 20;
constexpr int kTimes = 15;  // two seconds apart
// How long the fresh browser may wait for its page.
constexpr double kAnswerSeconds = 5;

class ServiceSlowReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The crowd's sockets and the fresh ones.
    (void)LRaiseDescriptorLimit();
    UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    const std::string folder = ServiceData::NameMainBusiness("Main Co");
    ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
    const std::string description(60, 'd');
    for (int i = 1; i <= kItems; ++i) {
      ASSERT_TRUE(KTest::WriteFile(folder + "/Items/" + std::to_string(100000 + i) + ".dat",
                                   "Name=P" + std::to_string(i) + "&Description=" + description +
                                       "&Value=100&CostDigits=2&LocationsAndQuantities=%221%2F5.000000%2F0%2F0%22%2C"));
    }
    ASSERT_TRUE(service.Start(port));
  }
  void TearDown() override {
    for (const int fd : crowd) close(fd);
  }

  // One more of the crowd: asks for the item list and never reads.
  void OneMore(const std::string& session) {
    const int iNumber = static_cast<int>(crowd.size());
    // 127.4.0.2 on, one of kAddresses.
    const int fd = ConnectTcp(port, 0x40000 + iNumber % kAddresses + 2, /*iReceiveBuffer=*/1024);
    if (fd < 0) return;  // refused: the crowd only grows less
    (void)SendAll(fd, "GET /itemlist HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: kestrova_sess=" + session + "\r\n\r\n");
    crowd.push_back(fd);
  }

  u16 port = 0;
  ServiceProcess service;
  std::vector<int> crowd;
};

TEST_F(ServiceSlowReadersTest, AFreshBrowserGetsTheLogonPageWhileOneAccountsSlowReadersAskForTheItemList) {
  const std::string session = LogonSession(port, 2, "ann@example.org");
  ASSERT_FALSE(session.empty());
  // The page is large: far more than a socket's buffers hold.
  const std::string page = GetWithSession(port, 2, "itemlist", session);
  std::printf("the item list of %d items: %zu bytes\n", kItems, page.size());
  ASSERT_NE(page.find("HTTP/1.1 200"), std::string::npos) << page.substr(0, 300);
  ASSERT_GT(page.size(), 300000u);

  for (int i = 0; i < kCrowd; ++i) OneMore(session);
  std::printf("%zu of the crowd connected\n", crowd.size());
  int iRefused = 0;
  double fSlowest = 0;
  for (int iTime = 0; iTime < kTimes; ++iTime) {
    SCOPED_TRACE(iTime);
    const auto next = Clock::now() + std::chrono::seconds(2);
    // A fresh browser of an address of its own asks for the logon page.
    const auto start = Clock::now();
    const int fd = ConnectTcp(port, 50 + iTime);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "GET /logon HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    const std::string reply = ReadUntil(fd, "</html>");
    close(fd);
    const double fSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    fSlowest = std::max(fSlowest, fSeconds);
    const bool bPage = reply.rfind("HTTP/1.1 200", 0) == 0 && reply.find("</html>") != std::string::npos;
    if (!bPage) ++iRefused;
    EXPECT_TRUE(bPage) << reply.substr(0, 200);
    EXPECT_LT(fSeconds, kAnswerSeconds * KTest::TimeFactor());
    for (int i = 0; i < kMoreEachTime; ++i) OneMore(session);
    std::this_thread::sleep_until(next);
  }
  std::printf("the logon page: %d of %d not served, the slowest answer %.2f s; %zu connections of the crowd\n",
              iRefused, kTimes, fSlowest, crowd.size());
}

}  // namespace
