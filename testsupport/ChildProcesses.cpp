/*
 * Forks copies of the calling process to run a test's code and waits for them to learn their exit
 * status. One function runs several children at once and gathers their lines through one shared
 * pipe; the other runs a single child and hands back its status. Children leave through _exit, so
 * the parent's atexit handlers and static destructors do not run in them.
 */
#include "testsupport/ChildProcesses.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/LUniqueFd.h"

namespace KTest {

std::multiset<std::string> RunChildrenCollectingLines(int children, const std::function<bool(const LineEmitter&)>& body,
                                                      int* pFailed) {
  std::multiset<std::string> lines;
  *pFailed = children;
  LUniqueFd readEnd;
  LUniqueFd writeEnd;
  if (!LMakePipe(&readEnd, &writeEnd, O_CLOEXEC)) return lines;
  std::vector<pid_t> pids;
  for (int i = 0; i < children; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      readEnd.Reset();
      const LineEmitter emit = [&](const char* line) {
        // The newline goes out in the same write as the text, so lines of up to PIPE_BUF bytes
        // from different children cannot mix in the pipe.
        std::string text = std::string(line) + "\n";
        return write(writeEnd.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
      };
      _exit(body(emit) ? 0 : 1);
    }
    if (pid > 0) pids.push_back(pid);
  }
  // While the parent holds its own write end, read would never report end of file, even after the
  // children are gone.
  writeEnd.Reset();
  std::string all;
  char buffer[4096];
  ssize_t got;
  while ((got = read(readEnd.Get(), buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(got));
  readEnd.Reset();
  *pFailed = children - static_cast<int>(pids.size());
  for (pid_t pid : pids) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++*pFailed;
  }
  size_t start = 0;
  for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.insert(all.substr(start, end - start));
  }
  return lines;
}

int RunInChild(const std::function<int()>& childMain) {
  // What this process has buffered would otherwise be written twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) _exit(childMain());
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  return waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace KTest
