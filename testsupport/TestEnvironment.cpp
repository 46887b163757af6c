/*
 * Gives tests their scratch folders, simple file access, text snapshots of folder trees and free
 * TCP ports. The temporary root is made on first use and kept for the life of the process, and
 * each new folder is placed below it. Snapshots are built from sorted listings, so two of them can
 * be compared as plain strings.
 */
#include "testsupport/TestEnvironment.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

namespace KTest {

namespace {
std::string gRoot;
int gCounter = 0;
}  // namespace

const std::string& ProcessRoot() {
  if (gRoot.empty()) {
    // TMPDIR places large fixtures (the benches' businesses) on a disk of their choice.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != 0 ? tmp : "/tmp") + "/kestrova-test-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs the writable string; if it fails, /tmp itself
    // serves as the root.
    const char* made = mkdtemp(pattern.data());
    gRoot = made ? made : "/tmp";
  }
  return gRoot;
}

std::string MakeTempDir(const char* hint) {
  // A forked child inherits both the root and the counter, so the process id is what keeps its
  // folder names apart from the parent's.
  std::string path = ProcessRoot() + "/" + hint + std::to_string(getpid()) + "-" + std::to_string(++gCounter);
  mkdir(path.c_str(), 0700);
  return path;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A file that cannot be opened gives "", the same as an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

namespace {

std::vector<std::string> FolderNames(const std::string& path, bool withHidden) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!withHidden && name[0] == '.') continue;
    names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order, and the snapshots must not depend on it.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> ListFolder(const std::string& path) {
  return FolderNames(path, /*withHidden=*/false);
}

std::string SnapshotTables(const std::string& folder, std::initializer_list<const char*> tables) {
  std::string all;
  for (const char* table : tables) {
    const std::string path = folder + "/" + table;
    for (const std::string& name : FolderNames(path, /*withHidden=*/true))
      all += std::string(table) + "/" + name + ":" + ReadFile(path + "/" + name) + "\n";
  }
  return all;
}

std::string SnapshotFolder(const std::string& folder) {
  std::string all;
  for (const std::string& name : FolderNames(folder, /*withHidden=*/true)) {
    const std::string path = folder + "/" + name;
    struct stat info;
    // lstat does not follow links, so a link to a folder is not descended into and a link cycle
    // cannot recurse forever.
    if (lstat(path.c_str(), &info) != 0) continue;
    if (!S_ISDIR(info.st_mode)) {
      all += name + ":" + ReadFile(path) + "\n";
      continue;
    }
    all += name + "/\n";
    // Each level puts its own name before every line from below: a file c holding "x" in a/b comes
    // back as "c:x", then "b/c:x", then "a/b/c:x". Later lines of a file's content get the prefix
    // too.
    std::istringstream inner(SnapshotFolder(path));
    for (std::string line; std::getline(inner, line);) all += name + "/" + line + "\n";
  }
  return all;
}

namespace {

// True when a listening socket could take the port on every address now.
bool CanListenOn(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  // The socket is closed again after the bind, so the port is only probed and not reserved.
  const bool bFree = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bFree;
}

}  // namespace

std::uint16_t FreePort() {
  std::uint32_t low = 32768;
  {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    std::uint32_t first = 0;
    // Ports are drawn from 10000 up to just below the range the kernel uses for outgoing
    // connections, so such a connection does not take one by chance. A range starting at 12000 or
    // lower is ignored, which leaves at least 2001 candidates.
    if (range >> first && first > 12000) low = first;
  }
  static std::mutex lock;
  // Seeded from the process id and the clock, so test programs running side by side tend to try
  // different ports.
  static std::mt19937 random(static_cast<std::uint32_t>(getpid()) * 2654435761u ^
                             static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::lock_guard hold(lock);
  for (int attempt = 0; attempt < 500; ++attempt) {
    const auto port = static_cast<std::uint16_t>(10000 + random() % (low - 10000));
    if (CanListenOn(port)) return port;
  }
  std::fprintf(stderr, "No free port below %u.\n", unsigned(low));
  return 0;
}

}  // namespace KTest
