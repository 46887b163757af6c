/*
 * Checks the worker's side of its link to the parent process: reports leave as small binary
 * frames, and input from the parent counts as a request to stop. One test forks a child to run the
 * process entry point; the others run a host inside the test process on local pipes and compare
 * the exact bytes it wrote. Workers are looked up by name in a registry that a test fills and
 * empties itself.
 */
#include "foundation/LExeWorkerHost.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>
#include "foundation/LPoll.h"

namespace {

// Reads whatever is in a non-blocking pipe now.
std::string Drain(int iFd) {
  std::string sBytes;
  char buffer[4096];
  for (;;) {
    const ssize_t iRead = read(iFd, buffer, sizeof buffer);
    // An empty non-blocking pipe gives -1 here, which ends the loop. A blocking one would hang, as
    // the test still holds the write end open.
    if (iRead <= 0) return sBytes;
    sBytes.append(buffer, static_cast<size_t>(iRead));
  }
}

struct Pipe {
  int fds[2] = {-1, -1};
  // EXPECT rather than ASSERT, since ASSERT returns from the function and cannot be used in a
  // constructor.
  Pipe() { EXPECT_EQ(pipe2(fds, O_NONBLOCK), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
};

TEST(LExeWorkerHost, AnUnknownWorkerEndsWithStatusOneAndWritesNothing) {
  Pipe out;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // In a child: the entry also resets signal handlers of the process.
    dup2(out.fds[1], STDOUT_FILENO);
    // A failed expectation in the child would not reach the parent, so the exit status carries the
    // result: 7 for a wrong answer from Run, otherwise whatever Main returns.
    if (LExeWorkerHost::Run("") != kLJobFailed) _exit(7);
    _exit(LExeWorkerHost::Main("Thumbnailer"));
  }
  int iStatus = 0;
  ASSERT_EQ(waitpid(pid, &iStatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(iStatus));
  EXPECT_EQ(WEXITSTATUS(iStatus), 1);
  EXPECT_EQ(Drain(out.fds[0]), "");
}

// A worker that reports one of everything.
class ReportingWorker : public LExeWorker {
 public:
  ReportingWorker() : LExeWorker("report") {}
  int Run(LExeWorkerHost* pHost) override {
    pHost->ShowMessage("hi");
    pHost->SetStatusText("ab", 2);
    pHost->SetStatusText("ignored", 3);
    pHost->SetProgress(0.5);
    pHost->SetProgress(0.6);  // within 250 ms of the last one: dropped
    pHost->SetProgress(1.0);  // the end is always sent
    pHost->SetIndeterminate();
    pHost->ClearIndeterminate();
    pHost->SendData(0, "xy", 2);
    // The first argument picks the tag and whether data follows: 0 gives tag 1 with the data, 1
    // gives tag 2 with the data dropped, and 5 gives tag 0 with the data.
    pHost->SendData(1, "ignored", 7);
    pHost->SendData(5, "z", 1);
    return kLJobDone;
  }
};

TEST(LExeWorkerHost, ReportsTravelAsFrames) {
  ReportingWorker worker;
  LRegisterExeWorker(&worker);
  EXPECT_EQ(LFindExeWorker("report"), &worker);
  EXPECT_EQ(LFindExeWorker("Report"), nullptr) << "names compare exactly";
  Pipe in;
  Pipe out;
  LExeWorkerHost host(in.fds[0], out.fds[1]);
  EXPECT_EQ(host.RunWorker(&worker), kLJobDone);
  // The worker lives on this stack, so it has to leave the registry before the test returns.
  LUnregisterExeWorker(&worker);
  EXPECT_EQ(LFindExeWorker("report"), nullptr);

  auto Double = [](double d) {
    unsigned char bytes[8];
    std::memcpy(bytes, &d, 8);  // the machine is little-endian
    return std::string(reinterpret_cast<char*>(bytes), 8);
  };
  std::string sExpected;
  // A tag, the length 2 in two bytes with the low one first, then the text. The explicit count of
  // 5 is needed because the plain constructor would stop at the zero byte.
  sExpected += std::string("\x80\x02\x00hi", 5);
  // The literal is split because a and b are hex digits and would otherwise be read as part of the
  // escape before them.
  sExpected += std::string(
      "\x83\x02\x00"
      "ab",
      5);
  sExpected += "\x10" + Double(0.5);
  sExpected += "\x10" + Double(1.0);
  sExpected += "\x11\x12";
  sExpected += std::string("\x01xy", 3);
  sExpected += "\x02";
  sExpected += std::string("\x00z", 2);
  EXPECT_EQ(Drain(out.fds[0]), sExpected);
}

TEST(LExeWorkerHost, InputFromTheParentIsAStopRequest) {
  Pipe in;
  Pipe out;
  LExeWorkerHost host(in.fds[0], out.fds[1]);
  EXPECT_FALSE(host.IsStopRequested());
  EXPECT_EQ(Drain(out.fds[0]), "\x13") << "the stop query sends a keep-alive";
  EXPECT_FALSE(host.IsStopRequested());
  EXPECT_EQ(Drain(out.fds[0]), "") << "at most one keep-alive a second";
  Pipe quiet;  // nobody writes to it
  EXPECT_FALSE(host.Sleep(20));
  EXPECT_EQ(host.WaitReadable(quiet.fds[0], 20), kLWaitTimedOut);
  Pipe ready;
  ASSERT_EQ(write(ready.fds[1], "r", 1), 1);
  LPollSet readySet;
  readySet.Add(quiet.fds[0]);
  readySet.Add(ready.fds[0]);
  EXPECT_EQ(host.WaitReadableAny(&readySet, kLWaitForever), kLWaitReady);
  EXPECT_EQ(readySet.arrFds[0].revents, 0);
  EXPECT_NE(readySet.arrFds[1].revents & POLLIN, 0) << "the caller learns which entry is ready";
  // The wait leaves the caller's set with its own two entries and adds none for the host's input.
  EXPECT_EQ(readySet.iCount, 2u);

  // A stop that comes during a long wait ends it (promptly, not after a slice).
  std::thread parent([&] {
    LSleepMs(20);
    EXPECT_EQ(write(in.fds[1], "s", 1), 1);
  });
  // Nothing arrives on the quiet pipe, so without the stop this would last ten minutes.
  EXPECT_EQ(host.WaitReadable(quiet.fds[0], 600000), kLWaitStopped);
  parent.join();
  EXPECT_TRUE(host.IsStopRequested());
  // With a stop pending even an endless wait returns, here and in the two waits below.
  EXPECT_TRUE(host.Sleep(kLWaitForever));
  EXPECT_EQ(host.WaitReadable(quiet.fds[0], kLWaitForever), kLWaitStopped);
  LPollSet set;
  set.Add(quiet.fds[0]);
  EXPECT_EQ(host.WaitReadableAny(&set, kLWaitForever), kLWaitStopped);
  char c = 0;
  // The stop byte is still in the pipe: noticing a stop does not consume it.
  EXPECT_EQ(host.ReadInput(&c, 1), 1);
  EXPECT_EQ(c, 's');
}

}  // namespace
