#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>

// A stand-in for the desktop's opener (xdg-open) first on the search path
// while it lives: it records what it is asked to open, one line per call.
class FakeOpener {
 public:
  explicit FakeOpener(const char* name = "fake-opener")
      : folder(std::string(getenv("HOME")) + "/" + name), record(folder + "/opened.txt") {
    mkdir(folder.c_str(), 0700);
    std::ofstream(folder + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << record << "'\n";
    chmod((folder + "/xdg-open").c_str(), 0700);
    oldPath = getenv("PATH");
    setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
  }
  ~FakeOpener() { setenv("PATH", oldPath.c_str(), 1); }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  // The next line recorded; the opener runs detached, so this waits for it
  // (up to 5 s, pumping events with fnWait between looks when given).
  template <class Wait>
  std::string Opened(Wait fnWait) {
    for (int i = 0; i < 100; ++i) {
      std::ifstream in(record);
      std::string line;
      for (int n = 0; n <= lines && std::getline(in, line); ++n) {
        if (n == lines) {
          ++lines;
          return line;
        }
      }
      fnWait();
    }
    return "(nothing opened)";
  }
  std::string Opened() {
    return Opened([] { usleep(50 * 1000); });
  }

  const std::string folder;
  const std::string record;

 private:
  std::string oldPath;
  int lines = 0;
};
