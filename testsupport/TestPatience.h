#pragma once

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>

// How long a test waits for a state that a busy machine can delay (a window
// shown on the virtual display, a tool or a child process ending, a server
// answering). There is one deadline for all of them: a wait ends as soon as
// its state holds, so a generous deadline costs nothing when things go well,
// and a loaded machine makes such a test slower, not wrong. Header-only, for
// the fixture programs that do not link the test main's library.
namespace KTest {

// How many times longer than a busy ordinary machine this one may take:
// KESTROVA_TEST_TIME_FACTOR (a slower machine, a sanitizer build); at least
// 1, and 1 when unset or not a number.
inline double TimeFactor() {
  const char* text = std::getenv("KESTROVA_TEST_TIME_FACTOR");
  if (text == nullptr || *text == 0) return 1;
  // from_chars reads "1.5" whatever the process locale says.
  double factor = 1;
  const std::from_chars_result read = std::from_chars(text, text + std::strlen(text), factor);
  return read.ec == std::errc() && factor > 1 ? factor : 1;
}

// The one deadline of a wait for a state, in milliseconds: 60 s times the
// factor.
inline int PatienceMs() {
  constexpr double kPatienceMs = 60 * 1000;
  return static_cast<int>(kPatienceMs * TimeFactor());
}

// Looks at cond every few milliseconds until it holds or the deadline
// passes; cond's last answer. For waits outside an event loop (a window test
// pumps its own loop with KWindowTest::WaitFor).
inline bool WaitUntil(const std::function<bool()>& cond, int ms = PatienceMs()) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    usleep(20 * 1000);
  }
  return cond();
}

}  // namespace KTest
