// Prepares a data root for the browser checks of the history lists: the data
// of BrowserFixture's kind (own HOME and XDG folders, browser access on a free
// port, the business "Main Co", admin@example.org with password secret1) and
// receipts on 2026-03-01 and 2026-03-02 whose quantities, costs and locations
// sort differently as numbers and as texts; a second location "Back" and the
// salesperson "Ann" for the transfer request. Prints the environment lines and
// then "PORT=<port>".

#include <cstdio>
#include <string>

#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/browser/BrowserFixtureRoot.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const u16 port = PrepareBrowserFixtureRoot(argv[1]);
  const std::string folder = ServiceData::NameMainBusiness("Main Co");
  ServiceData::MakeAccount({"admin@example.org", "secret1", 1, true, "0,", 0});
  (void)ServiceData::AddNamedRecord(folder, kTableLocations, "Store");
  ServiceData::AddItemWithStock(folder, "Bolt", "Store", 5);
  LProfile profile(folder.c_str());
  LRecord bolt;
  if (!LoadItemByCode(&profile, &bolt, "Bolt")) return 1;
  struct Line {
    const char* date;
    const char* location;
    i64 cost;  // cents
    double quantity;
  };
  const Line lines[] = {
      {"2026-03-02", "apple", 900, 9}, {"2026-03-01", "Cherry", 10000, 100}, {"2026-03-02", "banana", 1000, 10}};
  for (const Line& line : lines) {
    if (!AppendReceiveHistoryLine(&profile, bolt.Key(), line.location, "Supply Co", line.date, "", line.cost, "", 2,
                                  line.quantity)) {
      return 1;
    }
  }
  // For the transfer request: a second location and a salesperson to pick.
  (void)ServiceData::AddNamedRecord(folder, kTableLocations, "Back");
  LRecord person;
  person.BindKey(profile.TablePath(kTableSalesPerson), "Ann");
  person.SetString("Name", "Ann");
  if (!person.Save()) return 1;
  std::printf("PORT=%u\n", static_cast<unsigned>(port));
  return 0;
}
