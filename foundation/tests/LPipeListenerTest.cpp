#include "foundation/LPipeListener.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/LLogSeam.h"
#include "foundation/LNamedPipe.h"
#include "foundation/LPipeListenerWithThreads.h"
#include "foundation/LPoll.h"

namespace {

constexpr u64 kPatienceMs = 10000;  // generous bound for things that happen promptly

std::atomic<int> giServed{0};
std::atomic<int> giAlive{0};

// Answers one line upper-cased. It waits for input without a time limit, so
// only a stop request ends it early.
class UpperEchoThread : public LPipeConnectionThread {
 public:
  explicit UpperEchoThread(i32 connectionFd) : LPipeConnectionThread(connectionFd) { ++giAlive; }
  ~UpperEchoThread() override { --giAlive; }

 protected:
  void Run() override {
    std::string line;
    while (line.find('\n') == std::string::npos) {
      if (WaitReadable(fd.Get(), kLWaitForever) != kLWaitReady) return;
      char chunk[256];
      const ssize_t n = read(fd.Get(), chunk, sizeof chunk);
      if (n < 0 && errno == EAGAIN) continue;
      if (n <= 0) return;
      line.append(chunk, static_cast<size_t>(n));
    }
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ++giServed;
    (void)LNamedPipe::SendAll(fd.Slot(), line.data(), line.size());
  }
};

using EchoListener = LPipeListenerWithThreads<UpperEchoThread>;

// Counts the connections it is handed and lets the loop close them.
class CountingListener : public LPipeListener {
 public:
  using LPipeListener::LPipeListener;
  ~CountingListener() override { Stop(); }
  void OnNewConnection(i32*) override { ++iConnections; }
  std::atomic<int> iConnections{0};
};

template <class Condition>
bool WaitUntil(Condition condition) {
  const u64 start = LMonotonicMs();
  while (!condition()) {
    if (LMonotonicMs() - start > kPatienceMs) return false;
    LSleepMs(2);
  }
  return true;
}

bool Exists(const char* path) {
  return access(path, F_OK) == 0;
}

ino_t InodeOf(const char* path) {
  struct stat info = {};
  return stat(path, &info) == 0 ? info.st_ino : 0;
}

// Reads until the peer closes or a line end arrives; empty on time-out.
std::string ReadReply(int fd) {
  std::string reply;
  for (;;) {
    pollfd entry = {fd, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(kPatienceMs)) <= 0) return reply;
    char chunk[256];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EAGAIN) continue;
    if (n <= 0) return reply;
    reply.append(chunk, static_cast<size_t>(n));
    if (reply.back() == '\n') return reply;
  }
}

// True when the peer closes the connection (input ends) before the patience runs out.
bool PeerCloses(int fd) {
  for (;;) {
    pollfd entry = {fd, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(kPatienceMs)) <= 0) return false;
    char chunk[256];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EAGAIN) continue;
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }
}

// The client side in a child process: waits for the go byte, connects,
// sends its line and checks the answer. Exit status 0 when all went well.
int ClientMain(int goFd, const char* pipeName, const std::string& line) {
  char go = 0;
  if (read(goFd, &go, 1) != 1) return 1;
  LNamedPipe pipe;
  if (!pipe.Connect(pipeName)) return 2;
  if (!pipe.SendAll(line.data(), line.size())) return 3;
  std::string expected = line;
  for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ReadReply(pipe.fd.Get()) == expected ? 0 : 4;
}

TEST(LPipeListener, ServesClientsInOtherProcessesEachOnItsOwnThread) {
  giServed = 0;
  constexpr int kClients = 3;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  // The children are forked before any thread exists in this process.
  std::vector<pid_t> children;
  for (int i = 0; i < kClients; ++i) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(go[1]);
      _exit(ClientMain(go[0], "echo-test", "hello from client " + std::to_string(i) + "\n"));
    }
    children.push_back(child);
  }
  close(go[0]);

  char path[kLTextSize];
  {
    EchoListener listener("echo-test");
    std::strcpy(path, listener.szPath);
    ASSERT_TRUE(listener.Start(kLThreadPriorityNormal));
    ASSERT_TRUE(WaitUntil([&] { return Exists(path); }));
    ASSERT_EQ(write(go[1], "ggg", kClients), kClients);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "client status " << status;
    }
    EXPECT_EQ(giServed.load(), kClients);
  }
  close(go[1]);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(giAlive.load(), 0);
}

std::string gLastLogLine;
void CaptureLog(i32, const char* text) {
  gLastLogLine = text;
}

TEST(LPipeListener, RefusesAPeerOfAnotherUser) {
  giServed = 0;
  const LLogSinkFunction previous = LSetLogSink(CaptureLog);
  {
    EchoListener listener("refuse-test");
    // Our own connection now counts as another user's.
    listener.SetExpectedPeerUidForTesting(static_cast<u32>(geteuid()) + 1);
    ASSERT_TRUE(listener.Start(kLThreadPriorityNormal));
    ASSERT_TRUE(WaitUntil([&] { return Exists(listener.szPath); }));
    LNamedPipe client;
    ASSERT_TRUE(client.Connect("refuse-test"));
    EXPECT_TRUE(PeerCloses(client.fd.Get()));  // closed by the listener, no thread reads from it
    EXPECT_EQ(giServed.load(), 0);
    EXPECT_EQ(giAlive.load(), 0);  // no connection thread was made
  }
  LSetLogSink(previous);
  EXPECT_NE(gLastLogLine.find("another user"), std::string::npos) << gLastLogLine;
}

TEST(LPipeListener, StopEndsTheLoopAtOnceAndRemovesTheSocketFile) {
  CountingListener listener("stop-test");
  ASSERT_TRUE(listener.Start(kLThreadPriorityNormal));
  ASSERT_TRUE(WaitUntil([&] { return Exists(listener.szPath); }));
  listener.Stop();
  EXPECT_FALSE(listener.IsRunning());
  EXPECT_FALSE(Exists(listener.szPath));
  i32 fd = 0;
  LNamedPipe::Connect(&fd, "stop-test");
  EXPECT_EQ(fd, -1);
}

TEST(LPipeListener, DestroyingTheListenerStopsIdleConnectionThreads) {
  LNamedPipe client;
  {
    EchoListener listener("idle-test");
    ASSERT_TRUE(listener.Start(kLThreadPriorityNormal));
    ASSERT_TRUE(WaitUntil([&] { return Exists(listener.szPath); }));
    ASSERT_TRUE(client.Connect("idle-test"));  // and never sends a line
    ASSERT_TRUE(WaitUntil([] { return giAlive.load() == 1; }));
  }
  EXPECT_EQ(giAlive.load(), 0);
  EXPECT_TRUE(PeerCloses(client.fd.Get()));  // the connection was closed
}

TEST(LPipeListener, ASecondListenerTakesThePathOver) {
  CountingListener first("takeover-test");
  ASSERT_TRUE(first.Start(kLThreadPriorityNormal));
  ASSERT_TRUE(WaitUntil([&] { return Exists(first.szPath); }));
  // A second name for the first socket file keeps its inode number from
  // being reused, so a changed number shows that the second listener took over.
  const std::string pinned = std::string(first.szPath) + ".pin";
  ASSERT_EQ(link(first.szPath, pinned.c_str()), 0);
  const ino_t firstInode = InodeOf(first.szPath);

  CountingListener second("takeover-test");
  ASSERT_TRUE(second.Start(kLThreadPriorityNormal));
  ASSERT_TRUE(WaitUntil([&] {
    const ino_t inode = InodeOf(second.szPath);
    return inode != 0 && inode != firstInode;
  }));
  unlink(pinned.c_str());

  LNamedPipe client;
  ASSERT_TRUE(client.Connect("takeover-test"));  // the socket file appears only once it listens
  ASSERT_TRUE(WaitUntil([&] { return second.iConnections.load() == 1; }));
  EXPECT_EQ(first.iConnections.load(), 0);

  // The first listener ending leaves the second one's socket file alone.
  first.Stop();
  ASSERT_TRUE(client.Connect("takeover-test"));
  ASSERT_TRUE(WaitUntil([&] { return second.iConnections.load() == 2; }));
  second.Stop();
  EXPECT_FALSE(Exists(second.szPath));
}

TEST(LPipeListener, APathThatCannotBeBoundEndsTheLoop) {
  CountingListener listener("unbindable");
  std::strcpy(listener.szPath, "/nonexistent-folder/.spipe.unbindable");
  ASSERT_TRUE(listener.Start(kLThreadPriorityNormal));
  EXPECT_TRUE(WaitUntil([&] { return !listener.IsRunning(); }));
}

}  // namespace
