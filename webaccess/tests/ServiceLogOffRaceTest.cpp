// Logging off while pages of the same session are still being made, against
// the real service: once the log-off has answered, the session id never
// logs on again, whatever those pages write to their session as they end,
// and the answer ends the browser's copy of the cookie.

#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/TestPatience.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

TEST(ServiceLogOffRaceTest, ALogOffRacingPagesOfItsSessionEndsItEveryTime) {
  UseFreshHome();
  const u16 port = FreePort();
  ConfigureWebServer(port, /*bEnabled=*/true);
  (void)ServiceData::NameMainBusiness("Main Co");
  ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
  ServiceProcess service;
  ASSERT_TRUE(service.Start(port));

  // Each try logs on, a password check of real strength: a sanitized service
  // on a busy machine took up to 14 s for one, so it makes fewer tries (the
  // tries meet the pages at the same points, four apart).
  const int kTries = static_cast<int>(100 / KTest::TimeFactor());
  // Pages of the session sent together with each log-off; the main page
  // writes its session as it ends.
  constexpr int kRacingPages = 4;
  const std::regex endedCookie(
      "\r\nSet-Cookie: kestrova_sess=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT; Max-Age=0; HttpOnly; "
      "SameSite=Lax\r\n");
  int iStillLoggedOn = 0;
  int iCookieNotEnded = 0;
  for (int iTry = 0; iTry < kTries; ++iTry) {
    SCOPED_TRACE(iTry);
    // Each try from its own address (127.2.0.x), as one browser.
    const int iHost = 0x20000 + iTry + 2;
    const std::string session = LogonSession(port, iHost, "ann@example.org");
    ASSERT_FALSE(session.empty());
    const std::string main = GetWithSession(port, iHost, "main", session);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(main, match, std::regex("t.name='csrftoken';t.value='([0-9a-f]+)'"))) << main;
    const std::string token = match[1];

    std::vector<int> pages;
    for (int i = 0; i < kRacingPages; ++i) pages.push_back(ConnectTcp(port, iHost));
    const int logOff = ConnectTcp(port, iHost);
    const std::string body = "csrftoken=" + token;
    const std::string logOffRequest =
        "POST /logoff HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: kestrova_sess=" + session +
        "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    const std::string pageRequest =
        "GET /main HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: kestrova_sess=" + session + "\r\n\r\n";
    // The pages go out first, a little earlier on each try, so that the
    // log-off meets them at every point of their making.
    for (size_t i = 0; i < pages.size(); ++i) {
      ASSERT_TRUE(SendAll(pages[i], pageRequest));
      if (i == static_cast<size_t>(iTry % kRacingPages)) {
        ASSERT_TRUE(SendAll(logOff, logOffRequest));
      }
    }
    const std::string answer = ReadUntilClose(logOff);
    close(logOff);
    for (const int fd : pages) {
      (void)ReadUntilClose(fd);
      close(fd);
    }
    ASSERT_NE(answer.find("You have successfully logged out"), std::string::npos) << answer;
    if (!std::regex_search(answer, endedCookie)) ++iCookieNotEnded;
    // The id logs on no more.
    const std::string after = GetWithSession(port, iHost, "main", session);
    if (after.find("Logged on as") != std::string::npos || after.rfind("HTTP/1.1 302", 0) != 0 ||
        after.find("\r\nLocation: logon") == std::string::npos) {
      ++iStillLoggedOn;
    }
  }
  EXPECT_EQ(iStillLoggedOn, 0) << "of " << kTries << " log-offs";
  EXPECT_EQ(iCookieNotEnded, 0) << "of " << kTries << " log-off answers";
}

}  // namespace
