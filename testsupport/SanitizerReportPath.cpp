// Linked into every program of the sanitizer build (cmake/Kestrova.cmake).
//
// GCC keeps UndefinedBehaviorSanitizer in a runtime of its own beside
// AddressSanitizer's, and beside it that runtime reads no log_path: its
// reports go to standard error, where the report of a child process whose
// output nobody reads passes unseen. At start this points that runtime's
// report file where UBSAN_OPTIONS's log_path says (the test run's reports
// folder, cmake/SanitizerEnvironment.cmake), as AddressSanitizer's is.

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The value of the last "log_path=" of the options (the sanitizers let a
// later option win), or "".
std::string LogPath(const char* options) {
  std::string path;
  constexpr char kName[] = "log_path=";
  for (const char* at = std::strstr(options, kName); at; at = std::strstr(at + 1, kName)) {
    if (at != options && at[-1] != ':' && at[-1] != ' ') continue;
    const char* value = at + sizeof kName - 1;
    path.assign(value, std::strcspn(value, ": "));
  }
  return path;
}

__attribute__((constructor)) void SendUndefinedBehaviorReportsToTheLogPath() {
  const char* options = std::getenv("UBSAN_OPTIONS");
  const std::string path = options ? LogPath(options) : std::string();
  if (path.empty()) return;
  void* runtime = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (!runtime) return;
  using SetReportPath = void (*)(const char*);
  if (const auto setReportPath = reinterpret_cast<SetReportPath>(dlsym(runtime, "__sanitizer_set_report_path"))) {
    setReportPath(path.c_str());
  }
  dlclose(runtime);
}

}  // namespace
