// Prepares a data root for the browser checks of the service: its own HOME
// and XDG folders under the given folder, browser access on a free loopback
// port, the main business "Main Co" with the category "Tools", and the
// administrator admin@example.org (password secret1). Prints one line per
// environment variable the service must run with, then "PORT=<port>".

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "inventory/LBusinessTables.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string root = argv[1];
  mkdir(root.c_str(), 0700);
  std::printf("HOME=%s\n", root.c_str());
  setenv("HOME", root.c_str(), 1);
  const char* names[][2] = {{"XDG_CONFIG_HOME", "/config"},
                            {"XDG_DATA_HOME", "/data"},
                            {"XDG_CACHE_HOME", "/cache"},
                            {"XDG_RUNTIME_DIR", "/run"}};
  for (auto& entry : names) {
    const std::string path = root + entry[1];
    mkdir(path.c_str(), 0700);
    setenv(entry[0], path.c_str(), 1);
    std::printf("%s=%s\n", entry[0], path.c_str());
  }
  const u16 port = ServiceTest::FreePort();
  ServiceTest::ConfigureWebServer(port, /*bEnabled=*/true);
  const std::string mainFolder = ServiceData::NameMainBusiness("Main Co");
  (void)ServiceData::AddNamedRecord(mainFolder, kTableCategories, "Tools");
  ServiceData::MakeAccount({"admin@example.org", "secret1", 1, true, "0,", 0});
  std::printf("PORT=%u\n", static_cast<unsigned>(port));
  return 0;
}
