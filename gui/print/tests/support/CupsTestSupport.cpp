/*
 * Runs a private cupsd for a test and reads its results from plain files. Start builds the folder,
 * the backend script and two configuration files, spawns the server, waits for its socket and then
 * adds the queue. WaitForJob and JobCount never ask the server: they look in out/, where the
 * backend script leaves finished jobs, so they need a Start that succeeded.
 */
#include "CupsTestSupport.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "foundation/LSyncJobContext.h"
#include "net/tests/MailTestSupport.h"
#include "testsupport/TestEnvironment.h"

extern char** environ;

namespace KCupsTest {

bool CupsInstalled() {
  std::string found;
  // The && makes the exit status nonzero when either program is missing.
  return MailTest::Run({"sh", "-c", "command -v cupsd && command -v lpadmin"}, &found) == 0;
}

PrintSystem::~PrintSystem() {
  // The check matters beyond tidiness: kill with the initial -1 would signal every process the
  // user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Waiting for the server to end keeps it from writing into the folder during the removal
    // below.
    int status = 0;
    (void)waitpid(pid_, &status, 0);
  }
  if (!folder_.empty()) MailTest::Run({"rm", "-rf", folder_});
}

bool PrintSystem::Start() {
  // A writable array, since mkdtemp replaces the X's in place.
  char folder[] = "/tmp/kc-XXXXXX";
  if (!mkdtemp(folder)) return false;
  folder_ = folder;
  // Parents come before their subfolders, because mkdir makes one level at a time.
  for (const char* sub : {"/bin", "/bin/backend", "/spool", "/spool/tmp", "/cache", "/state", "/out"}) {
    mkdir((folder_ + sub).c_str(), 0755);
  }
  // ServerBin will point at this bin folder, so the system's other helper programs are linked in;
  // backend is left out and holds just the script below.
  for (const char* sub : {"filter", "daemon", "cgi-bin", "driver", "notifier", "monitor"}) {
    (void)symlink((std::string("/usr/lib/cups/") + sub).c_str(), (folder_ + "/bin/" + sub).c_str());
  }
  // Owned by root with mode 0700, the backend runs as root and may write the folder.
  const std::string backend = folder_ + "/bin/backend/copyjob";
  // CUPS runs a backend without arguments to list its devices; for a job, $1 is the job number and
  // $6 the file, or the data comes on standard input. Job 3 is written to job-3.tmp and then
  // renamed, so job-3.pdf appears complete.
  if (!KTest::WriteFile(backend,
                        "#!/bin/sh\n"
                        "if [ $# -eq 0 ]; then echo 'direct copyjob \"Unknown\" \"Copies jobs\"'; exit 0; fi\n"
                        "folder=\"${DEVICE_URI#copyjob:}\"\n"
                        "if [ -n \"$6\" ]; then cat \"$6\" > \"$folder/job-$1.tmp\"; "
                        "else cat > \"$folder/job-$1.tmp\"; fi\n"
                        "mv \"$folder/job-$1.tmp\" \"$folder/job-$1.pdf\"\n") ||
      chmod(backend.c_str(), 0700) != 0) {
    return false;
  }
  socket_ = folder_ + "/cups.sock";
  const std::string conf = "LogLevel warn\nListen " + socket_ +
                           "\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  const std::string files = "ServerBin " + folder_ + "/bin\nServerRoot " + folder_ + "\nRequestRoot " + folder_ +
                            "/spool\nCacheDir " + folder_ + "/cache\nStateDir " + folder_ + "/state\nTempDir " +
                            folder_ + "/spool/tmp\nErrorLog " + folder_ + "/error_log\nAccessLog " + folder_ +
                            "/access_log\nPageLog " + folder_ +
                            "/page_log\nDataDir /usr/share/cups\nUser lp\nGroup lp\nSystemGroup root\n";
  if (!KTest::WriteFile(folder_ + "/cupsd.conf", conf) || !KTest::WriteFile(folder_ + "/cups-files.conf", files)) {
    return false;
  }
  const std::string confPath = folder_ + "/cupsd.conf", filesPath = folder_ + "/cups-files.conf";
  // With -f the server stays in the foreground, so pid_ remains the process the destructor must
  // stop.
  const char* argv[] = {"cupsd", "-f", "-c", confPath.c_str(), "-s", filesPath.c_str(), nullptr};
  if (posix_spawnp(&pid_, "cupsd", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  LSyncJobContext wait;
  // Gives the server up to 200 x 50 ms = 10 s, as lpadmin below needs the socket.
  for (int i = 0; i < 200 && !KTest::FileExists(socket_); ++i) wait.Sleep(50);
  if (!KTest::FileExists(socket_)) return false;
  // A raw queue: jobs reach the backend as the program sent them.
  return MailTest::Run({"lpadmin", "-h", socket_, "-p", kQueue, "-E", "-v", "copyjob:" + folder_ + "/out"}) == 0;
}

std::string PrintSystem::WaitForJob(int n) const {
  LSyncJobContext wait;
  const std::string job = folder_ + "/out/job-" + std::to_string(n) + ".pdf";
  for (int i = 0; i < 600 && !KTest::FileExists(job); ++i) wait.Sleep(50);
  return KTest::FileExists(job) ? job : "";
}

int PrintSystem::JobCount() const {
  int count = 0;
  DIR* dir = opendir((folder_ + "/out").c_str());
  if (!dir) return 0;
  while (dirent* entry = readdir(dir)) {
    const size_t length = std::strlen(entry->d_name);
    // For "job-1.pdf", 9 characters long, the comparison starts at 5; unfinished .tmp files are
    // not counted.
    if (length > 4 && std::strcmp(entry->d_name + length - 4, ".pdf") == 0) ++count;
  }
  closedir(dir);
  return count;
}

}  // namespace KCupsTest
