#include "testsupport/TestEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace KTest {

namespace {
std::string gRoot;
int gCounter = 0;
}  // namespace

const std::string& ProcessRoot() {
  if (gRoot.empty()) {
    char pattern[] = "/tmp/kestrova-test-XXXXXX";
    const char* made = mkdtemp(pattern);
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

}  // namespace KTest
