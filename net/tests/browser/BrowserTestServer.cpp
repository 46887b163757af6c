// The server that the browser checks drive: the demo pages of the web tests
// on 127.0.0.1 with a port the system picks, and the shipped client files in
// a fresh Web folder. Prints "port <n>" when it listens and runs until its
// standard input ends.
//
// Usage: net_browser_server <client files folder> <work folder>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "../DemoPages.h"
#include "foundation/LFileSystem.h"
#include "foundation/LTextRoutines.h"
#include "net/LWebServerListener.h"
#include "net/LWebStaticInstall.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <client files folder> <work folder>\n", argv[0]);
    return 2;
  }
  const std::string work = argv[2];
  const std::string web = work + "/Web";
  setenv("HOME", work.c_str(), 1);
  setenv("XDG_CACHE_HOME", (work + "/cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (work + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
  (void)LCreateFolderPath((work + "/cache").c_str());
  if (LWebInstallStaticFiles(argv[1], web.c_str()) <= 0) {
    std::fprintf(stderr, "no client files in %s\n", argv[1]);
    return 1;
  }
  DemoPages::Register();
  LWebServerListener listener;
  LStrCopyN(listener.szWebRoot, web.c_str(), sizeof listener.szWebRoot);
  listener.port = 0;
  listener.SetBindAddressForTesting(htonl(INADDR_LOOPBACK));
  if (!listener.Start(kLThreadPriorityNormal)) return 1;
  for (int i = 0; i < 500 && listener.BoundPort() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (listener.BoundPort() == 0) return 1;
  std::printf("port %u\n", static_cast<unsigned>(listener.BoundPort()));
  std::fflush(stdout);
  char buffer[256];
  while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  listener.StopAll();
  DemoPages::Unregister();
  return 0;
}
