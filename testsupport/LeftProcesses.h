#pragma once

#include <string>
#include <vector>

namespace KTest {

// Ends (SIGKILL) every process of this user, other than the caller, whose
// program lies below folder (a program copied into a test's home, such as
// the service agent), and answers "pid program" of each: a test that starts
// such a process has to stop it, so a non-empty answer is a fault of the
// test. Used at the end of every test binary on its temporary root.
std::vector<std::string> StopProcessesBelow(const std::string& folder);

}  // namespace KTest
