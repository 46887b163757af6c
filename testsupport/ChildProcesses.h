#pragma once

#include <functional>
#include <set>
#include <string>

// Runs `body` in `children` forked processes at the same time. Each child may
// send lines to the parent through `emit`; a body that returns false (or an
// emit that fails) makes its child exit with status 1. Returns every line the
// children sent, as a set, and counts the children that did not exit with 0
// in *pFailed. For tests that prove two processes never get the same thing.
namespace KTest {

using LineEmitter = std::function<bool(const char* line)>;

std::multiset<std::string> RunChildrenCollectingLines(int children, const std::function<bool(const LineEmitter&)>& body,
                                                      int* pFailed);

// Runs childMain in a forked copy of this process and waits for it; the
// status it exited with (childMain's answer, or that of the program it
// started in its place), or -1 when it could not be made or did not exit by
// itself. For choices a process makes once for its whole life (its locale,
// its heap policy): each case is tried in a process of its own.
int RunInChild(const std::function<int()>& childMain);

}  // namespace KTest
