// Prepares a data root for the browser checks of the item editor's two tabs:
// a business that writes amounts as "$1,234.56" and one item "Tape" in the
// category "Tools", cost $12.34, price $20.00, default supplier "Acme" and a
// stock of 1,005 at "Main Warehouse" (warning level 5, ideal level 2,000).
// Prints the environment lines, "PORT=<port>", "ITEM=<item key>" and
// "ITEMFILE=<path of the item's record file>".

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
  if (!ServiceData::SetNumberFormat(folder, ServiceData::kDollarFormat)) return 1;
  LProfile profile(folder.c_str());
  const std::string category = ServiceData::AddNamedRecord(folder, kTableCategories, "Tools");
  (void)ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme");
  ServiceData::AddItemWithStock(folder, "Tape", "Main Warehouse", 1005);
  LRecord item;
  if (!LoadItemByCode(&profile, &item, "Tape")) return 1;
  ServiceData::SetEditorItemFields(
      &item, {category, 1234, 2000, "Acme", "\"1/1005.00/5.00/2000.00\",", /*quantity=*/1005, /*warning=*/5,
              /*ideal=*/2000});
  if (!item.Save()) return 1;
  ServiceData::MakeAccount({"admin@example.org", "secret1", 1, true, "0,", 0});
  std::printf("ITEM=%s\n", item.Key());
  std::printf("ITEMFILE=%s/%s.dat\n", profile.TablePath(kTableItems), item.Key());
  std::printf("PORT=%u\n", static_cast<unsigned>(port));
  return 0;
}
