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

}  // namespace KTest
