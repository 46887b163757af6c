#include "testsupport/TestEnvironment.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    const char* made = mkdtemp(pattern.data());
    gRoot = made ? made : "/tmp";
  }
  return gRoot;
}

std::string MakeTempDir(const char* hint) {
  std::string path = ProcessRoot() + "/" + hint + std::to_string(getpid()) + "-" + std::to_string(++gCounter);
  mkdir(path.c_str(), 0700);
  return path;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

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
    if (lstat(path.c_str(), &info) != 0) continue;
    if (!S_ISDIR(info.st_mode)) {
      all += name + ":" + ReadFile(path) + "\n";
      continue;
    }
    all += name + "/\n";
    std::istringstream inner(SnapshotFolder(path));
    for (std::string line; std::getline(inner, line);) all += name + "/" + line + "\n";
  }
  return all;
}

}  // namespace KTest
