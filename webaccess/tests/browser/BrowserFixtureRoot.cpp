/*
 * Points this process at a root folder through HOME and four XDG variables, then picks a port and
 * configures the web server on it.
 */
#include "webaccess/tests/browser/BrowserFixtureRoot.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "webaccess/tests/ServiceTestSupport.h"

u16 PrepareBrowserFixtureRoot(const char* szRoot) {
  const std::string root = szRoot;
  // mkdir makes one level only, so the root comes before its subfolders and its parent must
  // already exist.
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
  return port;
}
