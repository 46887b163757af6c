// Prepares a data root for the browser checks of the item pages: like the
// service fixture, with a business that writes amounts as "1.234,56€", the
// locations "Main Warehouse" and "Shop", and three items. Prints the
// environment lines, "PORT=<port>" and "<CODE>=<item key>" for each item.

#include <cstdio>
#include <string>

#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/browser/BrowserFixtureRoot.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const u16 port = PrepareBrowserFixtureRoot(argv[1]);
  const std::string folder = ServiceData::NameMainBusiness("Main Co");
  if (!ServiceData::SetNumberFormat(folder, ServiceData::kEuroFormat)) return 1;
  (void)ServiceData::AddNamedRecord(folder, kTableCategories, "Tools");
  (void)ServiceData::AddNamedRecord(folder, kTableLocations, "Shop");
  ServiceData::AddItemWithStock(folder, "Tape", "Main Warehouse", 3);
  ServiceData::AddItemWithStock(folder, "Tape", "Shop", 2);
  ServiceData::AddItemWithStock(folder, "Part", "Shop", 10);
  ServiceData::AddItemWithStock(folder, "Kit", "Shop", 0);
  ServiceData::MakeAccount({"admin@example.org", "secret1", 1, true, "0,", 0});
  LProfile profile(folder.c_str());
  for (const char* code : {"Tape", "Part", "Kit"}) {
    LRecord item;
    if (!LoadItemByCode(&profile, &item, code)) return 1;
    if (std::string(code) == "Part") {
      item.SetInt64("Value", 123456);
      item.SetInt("CostDigits", 2);
      (void)item.Save();
    }
    if (std::string(code) == "Kit") {
      item.SetString("LocationsAndQuantities", "");
      (void)item.Save();
    }
    std::printf("%s=%s\n", code, item.Key());
  }
  std::printf("PORT=%u\n", static_cast<unsigned>(port));
  return 0;
}
