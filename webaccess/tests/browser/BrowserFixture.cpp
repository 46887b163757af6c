// Prepares a data root for the browser checks of the service: its own HOME
// and XDG folders under the given folder, browser access on a free loopback
// port, the main business "Main Co" with the category "Tools", and the
// administrator admin@example.org (password secret1). Prints one line per
// environment variable the service must run with, then "PORT=<port>".

#include <cstdio>
#include <string>

#include "inventory/LBusinessTables.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/browser/BrowserFixtureRoot.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const u16 port = PrepareBrowserFixtureRoot(argv[1]);
  const std::string mainFolder = ServiceData::NameMainBusiness("Main Co");
  (void)ServiceData::AddNamedRecord(mainFolder, kTableCategories, "Tools");
  ServiceData::MakeAccount({"admin@example.org", "secret1", 1, true, "0,", 0});
  std::printf("PORT=%u\n", static_cast<unsigned>(port));
  return 0;
}
