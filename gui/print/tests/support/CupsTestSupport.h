#pragma once

#include <string>

#include <sys/types.h>

// A print system of the test's own: cupsd in the foreground with its files
// in a short temporary folder (the socket path must stay below 108 bytes) and
// one raw queue whose backend copies every job, as the program sent it, into
// the folder's out/ as job-<n>.pdf. Stopped and removed with the object.
namespace KCupsTest {

inline constexpr char kQueue[] = "kestrova-test";

// True when cupsd and lpadmin are installed (packages cups-daemon, cups-client).
bool CupsInstalled();

class PrintSystem {
 public:
  PrintSystem() = default;
  PrintSystem(const PrintSystem&) = delete;
  PrintSystem& operator=(const PrintSystem&) = delete;
  ~PrintSystem();

  bool Start();
  // The file of job n once the backend finished it; "" when none came
  // within 30 s.
  std::string WaitForJob(int n = 1) const;
  // How many jobs the backend finished so far.
  int JobCount() const;
  // The server's socket, for CUPS_SERVER.
  const std::string& Socket() const { return socket_; }

 private:
  pid_t pid_ = -1;
  std::string folder_, socket_;
};

}  // namespace KCupsTest
