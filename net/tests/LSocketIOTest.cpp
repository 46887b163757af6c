/*
 * Runs the socket reads, sends, line reads and TCP connects against real kernel sockets: a
 * connected local pair for data, a loopback listener for connects. The peer end writes, stays
 * silent or closes, and the result, the count and the bytes left over are checked. The stop tests
 * pass a job whose flag a helper thread sets during the wait. Helper threads borrow the test's
 * locals, so they are joined before those go.
 */
#include "net/LSocketIO.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "foundation/LPoll.h"
#include "net/LSocketLines.h"
#include "net/LTcpConnect.h"

namespace {

// A job whose waits do not watch any stop pipe: a stop is seen only between
// the 200 ms slices, which is what these tests check.
class FlagJob : public LJobContext {
 public:
  // Atomic because a helper thread sets it while the test thread reads it.
  std::atomic<bool> bStop{false};
  bool IsStopRequested() override { return bStop.load(); }
  bool Sleep(u32 ms) override {
    LSleepMs(ms);
    return bStop.load();
  }
  // A poll error is reported like a time-out. A hang-up counts as ready, so it is the read after
  // the wait that finds the close.
  int WaitReadable(int fd, u32 ms) override {
    pollfd entry{fd, POLLIN, 0};
    return LPollRetry(&entry, 1, ms) > 0 ? kLWaitReady : kLWaitTimedOut;
  }
  int WaitReadableAny(LPollSet* pSet, u32 ms) override {
    return LPollRetry(pSet->arrFds, pSet->iCount, ms) > 0 ? kLWaitReady : kLWaitTimedOut;
  }
};

// A connected pair; the first end is the one under test (non-blocking).
struct Pair {
  // -1 marks an end that is not open. ends[0] is also held by socket.fd, so the destructor
  // releases it there first; otherwise it would be closed twice.
  int ends[2] = {-1, -1};
  LSSLSocket socket;
  Pair() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    socket.fd.Reset(ends[0]);
  }
  ~Pair() {
    // The socket's end is closed below, with the other one.
    (void)socket.fd.Release();
    for (int fd : ends) {
      if (fd >= 0) close(fd);
    }
  }
  void Write(const std::string& bytes) { ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Bytes written earlier stay readable at the other end. The -1 keeps the destructor from closing
  // this number again.
  void ClosePeer() {
    close(ends[1]);
    ends[1] = -1;
  }
  // Reads straight from the descriptor to show what the line calls left there. MSG_DONTWAIT ends
  // the loop once the socket is drained.
  std::string Rest() {
    std::string rest;
    char buffer[256];
    ssize_t n;
    while ((n = recv(ends[0], buffer, sizeof buffer, MSG_DONTWAIT)) > 0) rest.append(buffer, size_t(n));
    return rest;
  }
};

TEST(LSocketIO, ZeroLengthSendsAndReadsDoNothing) {
  // Without a connection a length of 0 still succeeds, while one byte fails. The 9 shows that the
  // read resets the count.
  LSSLSocket none;
  EXPECT_EQ(LSocketSendAll(nullptr, &none, "", 0, 1000), kLJobDone);
  u64 received = 9;
  char c;
  EXPECT_EQ(LSocketRead(nullptr, &none, &c, 0, &received, 1000), kLJobDone);
  EXPECT_EQ(received, 0u);
  EXPECT_EQ(LSocketReceiveAll(nullptr, &none, &c, 1, 100), kLJobFailed);  // no connection
}

// The reader may not take bytes beyond the line feed, since the body follows in the same socket.
// The blank line is a success with empty text, unlike a close.
TEST(LSocketLines, HeaderLinesLeaveTheBodyInTheSocket) {
  Pair pair;
  pair.Write("POST /x HTTP/1.1\r\nHost: a\r\n\r\nname=value");
  LStringLong line;
  ASSERT_EQ(LSocketReadLineLong(nullptr, &pair.socket, &line, 1000), kLJobDone);
  EXPECT_STREQ(line.c_str(), "POST /x HTTP/1.1");
  ASSERT_EQ(LSocketReadLineLong(nullptr, &pair.socket, &line, 1000), kLJobDone);
  EXPECT_STREQ(line.c_str(), "Host: a");
  ASSERT_EQ(LSocketReadLineLong(nullptr, &pair.socket, &line, 1000), kLJobDone);
  EXPECT_STREQ(line.c_str(), "");
  EXPECT_EQ(pair.Rest(), "name=value");
}

TEST(LSocketLines, CarriageReturnAtAPieceBoundaryIsDropped) {
  Pair pair;
  const std::string text(47, 'x');  // the CR is the 48th byte, the LF starts the next piece
  pair.Write(text + "\r\nnext\n");
  LStringLong line;
  ASSERT_EQ(LSocketReadLineLong(nullptr, &pair.socket, &line, 1000), kLJobDone);
  EXPECT_EQ(std::string(line.c_str()), text);
  ASSERT_EQ(LSocketReadLineLong(nullptr, &pair.socket, &line, 1000), kLJobDone);
  EXPECT_STREQ(line.c_str(), "next");
}

// A close ends a line that has at least one byte; with none the call fails, so a loop over lines
// can end.
TEST(LSocketLines, ClosedConnectionGivesThePartialLineOrFailure) {
  Pair partial;
  partial.Write("half a li");
  partial.ClosePeer();
  LStringLong line;
  EXPECT_EQ(LSocketReadLineLong(nullptr, &partial.socket, &line, 1000), kLJobDone);
  EXPECT_STREQ(line.c_str(), "half a li");

  Pair empty;
  empty.ClosePeer();
  EXPECT_EQ(LSocketReadLineLong(nullptr, &empty.socket, &line, 1000), kLJobFailed);
}

TEST(LSocketLines, FixedBufferCutsTheLineButTakesItWhole) {
  Pair pair;
  pair.Write(std::string(100, 'a') + "\r\nsecond\r\n");
  char storage[10];
  // Ten letters leave no room for a terminator, so the checks go by length. The first call also
  // drops the other 90 letters; the second sets the length anew, from 10 to 6.
  LFixedLineBuffer buffer{storage, 0, sizeof storage};
  ASSERT_EQ(LSocketReadLine(nullptr, &pair.socket, &buffer, 1000), kLJobDone);
  EXPECT_EQ(std::string(storage, buffer.length), std::string(10, 'a'));
  ASSERT_EQ(LSocketReadLine(nullptr, &pair.socket, &buffer, 1000), kLJobDone);
  EXPECT_EQ(std::string(storage, buffer.length), "second");
}

TEST(LSocketLines, MaximumStopsAnOverLongLineAndLeavesTheRest) {
  Pair pair;
  pair.Write(std::string(100, 'b') + "\r\n");
  LStringLong line;
  EXPECT_EQ(LSocketReadLineLong(nullptr, &pair.socket, &line, 1000, 50), kLJobFailed);
  // Up to three bytes past the maximum may be taken, but none may vanish: at length 51, Rest must
  // give 49 letters and the CR LF.
  EXPECT_GT(line.length, 50u);
  EXPECT_LE(line.length, 53u);
  EXPECT_EQ(pair.Rest(), std::string(100 - line.length, 'b') + "\r\n");

  Pair oneMore;
  oneMore.Write(std::string(51, 'c') + "\r\n");
  EXPECT_EQ(LSocketReadLineLong(nullptr, &oneMore.socket, &line, 1000, 50), kLJobFailed);

  // Exactly at the limit passes, so the CR LF does not count towards the maximum.
  Pair exact;
  exact.Write(std::string(50, 'c') + "\r\n");
  EXPECT_EQ(LSocketReadLineLong(nullptr, &exact.socket, &line, 1000, 50), kLJobDone);
  EXPECT_EQ(line.length, 50u);
}

TEST(LSocketIO, WaitsEndWhenTheTimeRunsOut) {
  Pair pair;
  char buffer[8];
  u64 received = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(LSocketRecv(nullptr, &pair.ends[0], buffer, sizeof buffer, &received, 300), kLJobFailed);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  LStringLong line;
  EXPECT_EQ(LSocketReadLineLong(nullptr, &pair.socket, &line, 0), kLJobFailed);
}

TEST(LSocketLines, TimeOutCoversTheWholeLine) {
  Pair pair;
  std::atomic<bool> bDone{false};
  // 21 bytes, 50 ms apart, take about a second. The checks before the join are EXPECT: an ASSERT
  // that returned early would destroy a joinable std::thread, which ends the process.
  std::thread trickle([&pair, &bDone] {
    for (char c : std::string("abcdefghijklmnopqrst\n")) {
      if (bDone || write(pair.ends[1], &c, 1) != 1) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  LStringLong line;
  // Each byte comes well within the time-out, the whole line does not.
  EXPECT_EQ(LSocketReadLineLong(nullptr, &pair.socket, &line, 300), kLJobDone);
  bDone = true;
  EXPECT_GT(line.length, 0u);
  EXPECT_LT(line.length, 20u);
  trickle.join();
}

TEST(LSocketIO, StopRequestEndsLongWaitsWithinASlice) {
  Pair pair;
  FlagJob job;
  std::thread stopper([&job] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    job.bStop = true;
  });
  const auto start = std::chrono::steady_clock::now();
  LStringLong line;
  EXPECT_EQ(LSocketReadLineLong(&job, &pair.socket, &line, 60000), kLJobCancelled);
  // The stop is set after 100 ms and seen when the current slice ends; two seconds leave slack yet
  // stay far below the 60 s time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  stopper.join();

  // A send into a peer that reads nothing stops as well.
  job.bStop = false;
  // The flag is cleared before this thread starts; cleared later, it could wipe out the new stop.
  std::thread stopper2([&job] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    job.bStop = true;
  });
  // 8 MiB are more than the socket buffers take, so the send has to wait.
  const std::string big(8 << 20, 'z');
  EXPECT_EQ(LSocketSendAll(&job, &pair.socket, big.data(), big.size(), 60000), kLJobCancelled);
  stopper2.join();
  // A stopped job is not even started.
  EXPECT_EQ(LSocketSendAll(&job, &pair.socket, "x", 1, 60000), kLJobCancelled);
}

TEST(LSocketIO, SendIntoAPeerThatReadsNothingTimesOut) {
  Pair pair;
  const std::string big(8 << 20, 'z');
  EXPECT_EQ(LSocketSendAll(nullptr, &pair.socket, big.data(), big.size(), 300), kLJobFailed);
  pair.ClosePeer();
  EXPECT_EQ(LSocketSendAll(nullptr, &pair.socket, "x", 1, 300), kLJobFailed);  // no SIGPIPE either
}

TEST(LSocketIO, ReceiveAllCountsWhatArrivedBeforeTheClose) {
  Pair pair;
  pair.Write("12345");
  pair.ClosePeer();
  char buffer[10];
  u64 received = 0;
  EXPECT_EQ(LSocketReceiveAllCount(nullptr, &pair.socket, buffer, sizeof buffer, &received, 1000), kLJobFailed);
  EXPECT_EQ(received, 5u);
}

TEST(LTcpConnect, ConnectsRefusesAndSkipsUnresolvedAddresses) {
  const int listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listenFd, 4), 0);
  // Bound with port 0, the listener got a free port from the kernel; this reads it back.
  socklen_t size = sizeof address;
  getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &size);

  LSSLSocket socket;
  // The connection goes to the given address; the text supplies just the host name, without its
  // port 99.
  EXPECT_EQ(LTcpConnectTimeout(nullptr, &socket, "localhost:99", &address, 2000), kLJobDone);
  EXPECT_GE(socket.fd.Get(), 0);
  EXPECT_STREQ(socket.szHost, "localhost");
  close(listenFd);

  // Nobody listens there any more.
  int fd = -1;
  EXPECT_EQ(LTcpConnectAddress(nullptr, &fd, &address, 2000), kLJobFailed);
  EXPECT_EQ(fd, -1);

  // INADDR_NONE marks a name that did not resolve. With a minute's time-out, waiting on it would
  // stall the test.
  sockaddr_in unresolved = address;
  unresolved.sin_addr.s_addr = INADDR_NONE;
  EXPECT_EQ(LTcpConnectAddress(nullptr, &fd, &unresolved, 60000), kLJobFailed);
  LIPv4AddressList empty;
  EXPECT_EQ(LTcpConnectAny(nullptr, &fd, &empty, 60000), kLJobFailed);
  EXPECT_EQ(LSocketConnectHost(nullptr, &socket, "x", &empty, 60000), kLJobFailed);
}

TEST(LTcpConnect, StopRequestEndsAConnectWait) {
  // A listener whose queue is full leaves further connects pending.
  const int listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // On Linux a backlog of 0 still queues one finished connection. The filler takes that place and
  // nothing accepts it, so the next connect stays pending until the stop.
  ASSERT_EQ(listen(listenFd, 0), 0);
  socklen_t size = sizeof address;
  getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &size);
  int filler = -1;
  ASSERT_EQ(LTcpConnectAddress(nullptr, &filler, &address, 2000), kLJobDone);

  FlagJob job;
  std::thread stopper([&job] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    job.bStop = true;
  });
  int fd = -1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(LTcpConnectAddress(&job, &fd, &address, 60000), kLJobCancelled);
  stopper.join();
  EXPECT_EQ(fd, -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  close(filler);
  close(listenFd);
}

}  // namespace
