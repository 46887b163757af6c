/*
 * Checks the local socket connection behind LNamedPipe: where its socket file lies, how a connect
 * fails, whose process is at the other end, and how a complete buffer is sent. The sending tests
 * work on a socket pair without any listener. Functions that take a descriptor by pointer set it
 * to -1 when they fail and have closed it, and the tests must follow that to avoid closing it
 * twice.
 */
#include "foundation/LNamedPipe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LPath.h"
#include "foundation/LStandardFolders.h"

namespace {

// A connected socket pair whose first end is non-blocking, as a pipe's is.
struct SocketPair {
  // -1 marks an end that is already closed. A test that closes an end, or lets a failed send close
  // it, must store -1 here, or the destructor would close a number that may belong to another
  // descriptor by then.
  int ends[2] = {-1, -1};
  SocketPair() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  }
  ~SocketPair() {
    for (int fd : ends) {
      if (fd >= 0) close(fd);
    }
  }
};

std::string Joined(void (*folder)(char*), const char* name) {
  char base[kLTextSize];
  folder(base);
  char path[kLTextSize];
  LPathJoin(path, base, name, "");
  return path;
}

TEST(LNamedPipe, PathLiesInSharedFolderForTheServiceAndInCachesOtherwise) {
  char path[kLTextSize];
  LNamedPipe::MakePath(path, "rivirezer");
  EXPECT_EQ(std::string(path), Joined(LGetSharedFolder, ".spipe.rivirezer"));
  LNamedPipe::MakePath(path, "Kestrova");
  EXPECT_EQ(std::string(path), Joined(LGetCachesFolder, ".spipe.Kestrova"));
}

TEST(LNamedPipe, ConnectFailsWithoutAListener) {
  // Starts with a value other than -1, so the check proves that the failed connect wrote to it.
  i32 fd = 123;
  LNamedPipe::Connect(&fd, "nobody-listens");
  EXPECT_EQ(fd, -1);

  // A socket file left behind by a listener that is gone: the connect is refused.
  char path[kLTextSize];
  LNamedPipe::MakePath(path, "stale");
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // strcpy has no bound of its own, so the path has to be shorter than sun_path with room for the
  // terminator.
  ASSERT_LT(std::strlen(path), sizeof address.sun_path);
  std::strcpy(address.sun_path, path);
  const int bound = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Closing a bound socket leaves its file on disk, which is the leftover this case needs.
  close(bound);
  ASSERT_EQ(access(path, F_OK), 0);
  LNamedPipe pipe;
  EXPECT_FALSE(pipe.Connect("stale"));
  EXPECT_EQ(pipe.fd.Get(), -1);
  unlink(path);
}

TEST(LNamedPipe, PeerCheckComparesTheUserId) {
  SocketPair pair;
  // Both ends were made by this process, so the peer's user id is its own effective one.
  const u32 self = static_cast<u32>(geteuid());
  EXPECT_TRUE(LNamedPipe::PeerHasUid(pair.ends[0], self));
  EXPECT_FALSE(LNamedPipe::PeerHasUid(pair.ends[0], self + 1));
  int plain[2];
  ASSERT_EQ(pipe(plain), 0);
  EXPECT_FALSE(LNamedPipe::PeerHasUid(plain[0], self));  // not a socket: no peer to trust
  close(plain[0]);
  close(plain[1]);
}

TEST(LNamedPipe, SendAllDeliversEverythingToASlowReader) {
  SocketPair pair;
  // One mebibyte in a counted pattern, so bytes lost, doubled or out of order show in the
  // comparison.
  std::vector<char> sent(1 << 20);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7);
  std::vector<char> received;
  std::thread reader([&] {
    char chunk[8192];
    for (;;) {
      const ssize_t n = read(pair.ends[1], chunk, sizeof chunk);
      if (n <= 0) return;
      received.insert(received.end(), chunk, chunk + n);
      // Pauses about once per 64 KiB, so the non-blocking sender meets a full buffer and has to
      // wait and carry on.
      if (received.size() % 65536 < 8192) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  i32 fd = pair.ends[0];
  EXPECT_TRUE(LNamedPipe::SendAll(&fd, sent.data(), sent.size()));
  EXPECT_EQ(fd, pair.ends[0]);
  // Gives the reader its end of file. Without it, read would block and the join would never
  // return.
  shutdown(pair.ends[0], SHUT_WR);
  reader.join();
  EXPECT_EQ(received, sent);
}

TEST(LNamedPipe, SendAllGivesUpOnAPeerThatStopsReadingAndClosesThePipe) {
  SocketPair pair;
  const std::vector<char> big(8 << 20, 'x');  // far more than the socket buffers hold
  i32 fd = pair.ends[0];
  // The short slice keeps the wait for the stalled peer brief, since nothing ever reads the other
  // end.
  EXPECT_FALSE(LNamedPipe::SendAllWithSliceForTesting(&fd, big.data(), big.size(), /*sliceMs=*/1));
  EXPECT_EQ(fd, -1);
  pair.ends[0] = -1;  // already closed by the failed send
}

TEST(LNamedPipe, SendAllFailsOnAClosedPipeOrAVanishedPeer) {
  i32 closed = -1;
  EXPECT_FALSE(LNamedPipe::SendAll(&closed, "x", 1));

  SocketPair pair;
  // With the peer gone, a plain write would raise SIGPIPE, which by default ends the whole test
  // process.
  close(pair.ends[1]);
  pair.ends[1] = -1;
  i32 fd = pair.ends[0];
  EXPECT_FALSE(LNamedPipe::SendAll(&fd, "hello", 5));  // no SIGPIPE either
  EXPECT_EQ(fd, -1);
  pair.ends[0] = -1;
}

}  // namespace
