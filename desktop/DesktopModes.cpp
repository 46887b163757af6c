#include "desktop/DesktopEntry.h"

#include <cstring>

bool RunDesktopSpecialMode(int count, char** arguments, int* exitStatus) {
  *exitStatus = 0;
  if (count < 2) return false;
  const char* mode = arguments[1];
  if (std::strcmp(mode, "-service") == 0 && count > 2) {
    // "-service" with a further word manages the launch agent; other words
    // are accepted and do nothing.
    if (std::strcmp(arguments[2], "-install") == 0) (void)LServiceAgent::Install();
    if (std::strcmp(arguments[2], "-uninstall") == 0) *exitStatus = LServiceAgent::Uninstall() ? 0 : 1;
    return true;
  }
  if (std::strcmp(mode, "-call_launchctl_script") == 0) {
    *exitStatus = count > 2 ? LLaunchAgent::RunLaunchctlScript(arguments[2]) : 1;
    return true;
  }
  return false;
}
