// Prepares a data root for the crawl of every page: like the service
// fixture, with a business that has something in every list (a category with
// sub-categories, two locations, a supplier, a customer, a salesperson, items
// with stock and a recorded order), the administrator admin@example.org
// (password secret1) and the viewer viewer@example.org (password secret2).
// Prints the environment lines and "PORT=<port>".

#include <cstdio>
#include <string>

#include "inventory/LBusinessTables.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/browser/BrowserFixtureRoot.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const u16 port = PrepareBrowserFixtureRoot(argv[1]);
  const std::string folder = ServiceData::NameMainBusiness("Main Co");
  const std::string tools = ServiceData::AddNamedRecord(folder, kTableCategories, "Tools");
  ServiceData::SetSubcategories(folder, tools, "Hand,Power");
  const std::string shop = ServiceData::AddNamedRecord(folder, kTableLocations, "Shop");
  (void)ServiceData::AddNamedRecord(folder, kTableLocations, "Main Warehouse");
  const std::string supplier = ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme Supplies");
  (void)ServiceData::AddNamedRecord(folder, kTableCustomers, "Corner Cafe");
  (void)ServiceData::AddNamedRecord(folder, kTableSalesPerson, "Robin");
  ServiceData::AddItemWithStock(folder, "Hammer", "Main Warehouse", 12);
  ServiceData::AddItemWithStock(folder, "Hammer", "Shop", 3);
  ServiceData::AddItemWithStock(folder, "Saw", "Shop", 0);
  ServiceData::AddOrder(folder, supplier, shop);
  ServiceData::MakeAccount({"admin@example.org", "secret1", 1, true, "0,", 0});
  ServiceData::MakeAccount({"viewer@example.org", "secret2", 3, true, "0,", 0});
  std::printf("PORT=%u\n", static_cast<unsigned>(port));
  return 0;
}
