/*
 * Saves record files from a forked child and times the changes to tell whether they came close
 * enough together. The child passes its answer back as an exit code: 0 for one burst, 1 for a
 * failed save, 2 for a gap that was too wide. The parent reports only a failed save as a test
 * failure; a slow run merely returns false.
 */
#include "foundation/tests/SavesInChild.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "foundation/LFolderWatchSet.h"

namespace {

u64 NowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return u64(now.tv_sec) * 1000000 + u64(now.tv_nsec) / 1000;
}

}  // namespace

bool KTest::SaveBurstInChild(const std::string& folder, int count) {
  // The names are built before the fork, so the child does not allocate memory between the timed
  // calls.
  std::vector<std::string> temps;
  std::vector<std::string> records;
  for (int i = 0; i < count; ++i) {
    temps.push_back(folder + "/.s" + std::to_string(i));
    records.push_back(folder + "/I" + std::to_string(i) + ".dat");
  }
  constexpr u64 kMarginUs = 10 * 1000;
  const u64 burstUs = u64(LFolderWatchSet::kBurstQuietMs) * 1000 - kMarginUs;
  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return false;
  }
  if (pid == 0) {
    // A change lies between the clock readings before and after its call;
    // two changes at most the second's after less the first's before apart.
    u64 firstBefore = 0;
    u64 widest = 0;
    const auto changed = [&](u64 before) {
      const u64 after = NowUs();
      // Zero marks the first change, which has no earlier one to be measured against.
      if (firstBefore) widest = std::max(widest, after - firstBefore);
      firstBefore = before;
    };
    for (int i = 0; i < count; ++i) {
      u64 before = NowUs();
      const int fd = open(temps[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      changed(before);
      before = NowUs();
      if (fd < 0 || write(fd, "Name=Widget\r\n", 13) != 13) _exit(1);
      changed(before);
      close(fd);
      before = NowUs();
      if (rename(temps[i].c_str(), records[i].c_str()) != 0) _exit(1);
      changed(before);
    }
    // Leaves without running the exit handlers and buffered output inherited from the test
    // process.
    _exit(widest < burstUs ? 0 : 2);
  }
  int status = 0;
  EXPECT_EQ(pid, waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 1) << "the child could not save";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
