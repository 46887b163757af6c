// Entry point of the kestrova executable. The desktop windows and the
// background service join as their layers are built; until then the program
// says what it can do and exits.

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "-version") == 0) {
    std::puts("8.04");
    return 0;
  }
  std::puts("Kestrova Stock Manager 8.04");
  std::puts("This build holds the runtime foundation (text, files, codecs, record store).");
  std::puts("Run scripts/test to build and run every test; the service and windows are not built yet.");
  return 0;
}
