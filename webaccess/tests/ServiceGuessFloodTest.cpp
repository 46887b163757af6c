// Guessing floods against the real service: many clients send wrong sync
// codes (or logons of unknown accounts) from rotating loopback addresses,
// each waiting for its answer as long as a till does. Meanwhile a till (or a
// user) with the right code (or password) keeps asking as people and tills
// do: it gives up after its time-out and asks again. The flood must neither
// lock it out nor hold it up beyond its turn.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/LWebAccount.h"
#include "testsupport/TestPatience.h"
#include "webaccess/WebSyncRequests.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

using Clock = std::chrono::steady_clock;

// How long a till (or a browser's user) waits for an answer before it gives up.
constexpr auto kClientTimeout = std::chrono::seconds(2);

// What is guessed: the sync code or a logon.
struct Guessing {
  const char* label;
  // Wrong guesses of the flood.
  std::string (*wrong)(int n);
  // The right one.
  std::string (*right)();
  // The reply accepts the right guess.
  bool (*accepted)(const std::string& reply);
  // How the client asks again: an attempt starts at least period after the
  // one before it started, and pause after it ended.
  std::chrono::milliseconds period;
  std::chrono::milliseconds pause;
  // Clients flooding at once.
  int iFlooders;
  // The wrong guesses the service checks at once before it paces them.
  int iBurst;
};

std::string SyncRequest(const std::string& code) {
  return "GET /link-locreq?auth=" + code + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

std::string LogonRequest(const std::string& email, const std::string& password) {
  const std::string body = "101=" + email + "&102=" + password + "&submit=++Login++";
  return "POST /logon HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

const Guessing kSync = {
    "sync code",
    [](int n) { return SyncRequest("guess" + std::to_string(n)); },
    [] { return SyncRequest("K1"); },
    [](const std::string& reply) { return reply == "Main Warehouse"; },
    std::chrono::milliseconds(0),
    std::chrono::milliseconds(500),
    30,
    kLinkAuthPaceBurst,
};

const Guessing kLogon = {
    "logon",
    [](int n) { return LogonRequest("nobody" + std::to_string(n) + "%40example.org", "wrong" + std::to_string(n)); },
    [] { return LogonRequest("ann%40example.org", "secret1"); },
    [](const std::string& reply) { return reply.find("Set-Cookie: kestrova_sess=") != std::string::npos; },
    std::chrono::milliseconds(2000),
    std::chrono::milliseconds(0),
    40,
    kLLoginPaceBurst,
};

// One request on its own connection from 127.0.0.1 + (iFromHost - 1); the
// whole reply when the peer closed within the time-out, else "" (the client
// gave up and closes), also once *pGiveUp is set.
std::string AskWithin(u16 port, int iFromHost, const std::string& request, Clock::duration timeout,
                      const std::atomic<bool>* pGiveUp = nullptr) {
  const int fd = ConnectTcp(port, iFromHost);
  if (fd < 0) return "";
  std::string reply;
  bool bClosed = false;
  const auto deadline = Clock::now() + timeout;
  if (SendAll(fd, request)) {
    char buffer[8192];
    while (!bClosed) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || (pGiveUp != nullptr && pGiveUp->load())) break;
      pollfd entry{fd, POLLIN, 0};
      const int iReady = poll(&entry, 1, static_cast<int>(std::min<long long>(left, 100)));
      if (iReady < 0) break;
      if (iReady == 0) continue;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        bClosed = true;
        break;
      }
      reply.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return bClosed ? reply : "";
}

// Wrong guesses, each client waiting for its answer as long as a till does,
// until stopped. By default from rotating addresses (127.1.x.y: a new
// address for every guess), counting the guesses that were not answered in
// that time: once some are, checks wait in the service's queue. A crowd of
// fixed addresses instead (127.2.x.y: one per client, asking again as soon
// as it is answered and waiting as long as it takes) guesses from each
// address again and again, and all but a few of them wait in the queue.
class Flood {
 public:
  struct FixedCrowd {
    int iAddresses;
  };
  Flood(u16 port, const Guessing& guessing) {
    for (int i = 0; i < guessing.iFlooders; ++i) {
      threads.emplace_back([this, port, &guessing] {
        while (!bStop.load()) {
          const int n = iSent.fetch_add(1);
          // 127.1.0.0 on, skipping the last octets 0 and 255.
          Ask(port, 0x10000 + (n / 254) * 256 + n % 254 + 2, guessing.wrong(n), kClientTimeout);
        }
      });
    }
  }
  Flood(u16 port, const Guessing& guessing, FixedCrowd crowd) {
    for (int i = 0; i < crowd.iAddresses; ++i) {
      threads.emplace_back([this, port, &guessing, i] {
        while (!bStop.load()) {
          const int n = iSent.fetch_add(1);
          Ask(port, 0x20000 + (i / 254) * 256 + i % 254 + 2, guessing.wrong(n),
              std::chrono::milliseconds(4 * KTest::PatienceMs()));
        }
      });
    }
  }
  ~Flood() { Stop(); }
  // Sends no more guesses; returns when the last ones were answered or given up.
  void Stop() {
    bStop = true;
    for (std::thread& thread : threads) {
      if (thread.joinable()) thread.join();
    }
  }
  // Waits until guesses wait longer than a till does, and the guesses the
  // service checked at once (all together, each costing what a check costs)
  // are behind it: every flooder has sent two more since (each has one guess
  // out at a time). From here on the checks are paced.
  bool WaitUntilPaced(int iBurst) {
    const int iFlooders = static_cast<int>(threads.size());
    return KTest::WaitUntil(
        [this, iBurst, iFlooders] { return iUnanswered.load() >= 3 && iSent.load() >= iBurst + 2 * iFlooders; });
  }
  std::atomic<int> iSent{0};
  std::atomic<int> iAnswered{0};
  std::atomic<int> iUnanswered{0};
  std::atomic<int> iWaiting{0};  // guesses sent and not yet answered or given up
  std::atomic<int> iBusy{0};     // answered that the service is busy (not checked)

 private:
  void Ask(u16 port, int iFromHost, const std::string& request, Clock::duration timeout) {
    ++iWaiting;
    const std::string reply = AskWithin(port, iFromHost, request, timeout, &bStop);
    --iWaiting;
    if (reply.empty()) {
      if (!bStop.load()) ++iUnanswered;  // not one given up at the stop
      return;
    }
    ++iAnswered;
    if (reply.find(kLWebLoginBusy) != std::string::npos) ++iBusy;
  }

  std::atomic<bool> bStop{false};
  std::vector<std::thread> threads;
};

// The real service with browser access, the main business with its sync
// code and one account.
class GuessService : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    const std::string folder = ServiceData::NameMainBusiness("Main Co");
    ServiceData::SetSyncKey(folder, "K1");
    ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
    ASSERT_TRUE(service.Start(port));
  }

  u16 port = 0;
  ServiceProcess service;
};

class ServiceGuessFloodTest : public GuessService, public ::testing::WithParamInterface<const Guessing*> {
 protected:
  // How long the right guess takes to be answered here without a flood (a
  // check of a password is meant to cost time, and a loaded or sanitized
  // machine stretches it): the slowest of three asks from an address of its
  // own, since one answer on a loaded machine can come at half the usual
  // time. A client's time-out is that plus its own.
  Clock::duration AnswerTime(int iHost) {
    const Guessing& guessing = *GetParam();
    Clock::duration slowest{};
    for (int i = 0; i < 3; ++i) {
      const auto start = Clock::now();
      const bool bAccepted =
          guessing.accepted(AskWithin(port, iHost, guessing.right(), std::chrono::milliseconds(KTest::PatienceMs())));
      slowest = std::max(slowest, Clock::now() - start);
      EXPECT_TRUE(bAccepted) << "the right guess was not answered without a flood";
    }
    std::printf("%s: answered after %.0f ms at the slowest without a flood\n", guessing.label,
                std::chrono::duration<double, std::milli>(slowest).count());
    return slowest;
  }
};

// A till (or a user) that never got in before keeps asking through a flood:
// its attempts while it waits are no guesses, so the right code (password)
// is accepted at the latest soon after the flood ends, never locked out.
TEST_P(ServiceGuessFloodTest, AClientAskingAgainDuringAFloodIsAcceptedWithinTenSecondsOfItsEnd) {
  const Guessing& guessing = *GetParam();
  constexpr int kClient = 50;  // 127.0.0.50
  const Clock::duration answer = AnswerTime(kClient + 1);
  const auto clientTimeout = std::chrono::duration_cast<Clock::duration>(kClientTimeout * KTest::TimeFactor()) + answer;
  auto floodEnd = Clock::time_point::max();
  auto accepted = Clock::time_point::max();
  int iAttempts = 0;
  {
    Flood flood(port, guessing);
    ASSERT_TRUE(flood.WaitUntilPaced(guessing.iBurst)) << "the flood never made checks wait";
    // The client asks throughout the flood, and the flood goes on for a
    // while after it began.
    const auto floodStop = Clock::now() + std::chrono::seconds(20);
    std::thread stopper([&] {
      std::this_thread::sleep_until(floodStop);
      floodEnd = Clock::now();
      flood.Stop();
    });
    while (accepted == Clock::time_point::max() && Clock::now() < floodStop + std::chrono::seconds(12) + answer) {
      ++iAttempts;
      const auto attempt = Clock::now();
      if (guessing.accepted(AskWithin(port, kClient, guessing.right(), clientTimeout))) {
        accepted = Clock::now();
        break;
      }
      std::this_thread::sleep_until(std::max(attempt + guessing.period, Clock::now() + guessing.pause));
    }
    stopper.join();
    std::printf("%s: %d guesses of the flood, %d unanswered in 2 s; the client asked %d times\n", guessing.label,
                flood.iSent.load(), flood.iUnanswered.load(), iAttempts);
  }
  ASSERT_NE(accepted, Clock::time_point::max()) << "still refused 12 s after the flood";
  const double fAfterEnd = std::chrono::duration<double>(accepted - floodEnd).count();
  std::printf("accepted %.1f s %s the flood's end\n", fAfterEnd < 0 ? -fAfterEnd : fAfterEnd,
              fAfterEnd < 0 ? "before" : "after");
  EXPECT_LE(accepted, floodEnd + std::chrono::seconds(10) + answer);
}

// A till that synchronised before (a user who logged on before from there)
// is answered during the flood at its turn, the next one the pacer hands out,
// every time it asks: well within its own time-out, however many fresh
// addresses wait.
TEST_P(ServiceGuessFloodTest, AClientAnsweredBeforeIsAnsweredDuringAFloodAtItsTurn) {
  const Guessing& guessing = *GetParam();
  constexpr int kClient = 60;  // 127.0.0.60
  const Clock::duration answer = AnswerTime(kClient);
  ASSERT_FALSE(HasFailure());
  Flood flood(port, guessing);
  ASSERT_TRUE(flood.WaitUntilPaced(guessing.iBurst)) << "the flood never made checks wait";
  // The pacer hands out a turn every 100 ms, once fewer than two checks are
  // being made: the client may find a check of the flood running when its
  // turn is due and waits for it, then its own runs beside another. Its
  // time-out is its own twenty turns (longer on a slow machine) beyond those
  // two checks' time; waiting behind the flood's crowd would take far longer.
  const auto fairTurn = std::chrono::duration_cast<Clock::duration>(kClientTimeout * KTest::TimeFactor()) + 2 * answer;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto start = Clock::now();
    const std::string reply = AskWithin(port, kClient, guessing.right(), fairTurn);
    std::printf("%s: answered after %.0f ms\n", guessing.label,
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    EXPECT_TRUE(guessing.accepted(reply)) << (reply.empty() ? std::string("no answer in time") : reply);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  EXPECT_GE(flood.iUnanswered.load(), 3);
}

class ServiceLogonTypoTest : public GuessService {};

// A person who mistypes once while 300 addresses guess, then types the right
// password: the typo is checked at its turn (and told so), and the right
// password is checked and logs on within its fair turn. Each address had
// turns; once the crowd's have more than the person's one wrong password, the
// full queue lets the person in; before, the person is told that the service
// is busy, and no attempt that was not checked is told its password was
// wrong.
TEST_F(ServiceLogonTypoTest, AMistypedPasswordDuringAFloodIsFollowedByALogonAtItsTurn) {
  constexpr int kCrowd = 300;
  constexpr int kPerson = 70;  // 127.0.0.70
  const auto typo = LogonRequest("ann%40example.org", "secret2");
  const auto right = LogonRequest("ann%40example.org", "secret1");
  const std::string failed = "Login failed. Please check you have the right password.";
  Flood flood(port, kLogon, Flood::FixedCrowd{kCrowd});
  // The checks the service makes at once are behind, and nearly the whole
  // crowd waits for its turn.
  ASSERT_TRUE(KTest::WaitUntil(
      [&] {
        return flood.iAnswered.load() - flood.iBusy.load() >= static_cast<int>(kLLoginPaceBurst) &&
               flood.iWaiting.load() >= 290;
      },
      4 * KTest::PatienceMs()))
      << flood.iAnswered.load() << " answered, " << flood.iWaiting.load() << " waiting";
  // A turn for every address of the crowd, a tenth of a second each, and the
  // checks being made meanwhile; a loaded machine stretches both.
  const auto fairTurn =
      std::chrono::milliseconds(static_cast<long long>((kCrowd + 60) * kLLoginPaceIntervalMs * KTest::TimeFactor())) +
      std::chrono::milliseconds(KTest::PatienceMs());
  auto start = Clock::now();
  const std::string typoReply = AskWithin(port, kPerson, typo, fairTurn);
  std::printf("the typo was answered after %.1f s (%d waiting)\n",
              std::chrono::duration<double>(Clock::now() - start).count(), flood.iWaiting.load());
  ASSERT_NE(typoReply.find(failed), std::string::npos) << "the typo is checked and refused: " << typoReply;
  // The right password, as a person tries it: again a second after being
  // told the service is busy, until the fair turn has passed.
  bool bLoggedOn = false;
  const auto rightStart = Clock::now();
  const auto deadline = rightStart + fairTurn;
  for (int iTry = 0; !bLoggedOn && Clock::now() < deadline; ++iTry) {
    SCOPED_TRACE(iTry);
    start = Clock::now();
    const int iWaiting = flood.iWaiting.load();
    const std::string reply = AskWithin(port, kPerson, right, deadline - start);
    std::printf("the right password was answered after %.1f s (%d waiting)\n",
                std::chrono::duration<double>(Clock::now() - start).count(), iWaiting);
    ASSERT_FALSE(reply.empty()) << "not answered within its fair turn";
    ASSERT_EQ(reply.find(failed), std::string::npos) << "the right password answered as wrong: " << reply;
    bLoggedOn = reply.find("Set-Cookie: kestrova_sess=") != std::string::npos;
    if (bLoggedOn) break;
    ASSERT_NE(reply.find(kLWebLoginBusy), std::string::npos) << reply;
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  std::printf("logged on %.1f s after the first try of the right password\n",
              std::chrono::duration<double>(Clock::now() - rightStart).count());
  EXPECT_TRUE(bLoggedOn);
  flood.Stop();
  std::printf("the crowd: %d answers, %d of them busy\n", flood.iAnswered.load(), flood.iBusy.load());
}

INSTANTIATE_TEST_SUITE_P(Guesses, ServiceGuessFloodTest, ::testing::Values(&kSync, &kLogon),
                         [](const ::testing::TestParamInfo<const Guessing*>& info) {
                           return std::string(info.param == &kSync ? "Sync" : "Logon");
                         });

}  // namespace
