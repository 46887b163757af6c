// Prepares a data root for the browser checks of the order and transfer
// pages: a business that writes amounts as "1.234,56€" (ORDERS_FORMAT=euro)
// or as "$1,234.56" (any other value), one tax "GST" of 10 % added to the
// prices, the items "Tape" (cost 1234.56) and "Part" (cost 2.00), the
// supplier "Acme", the salesperson "Bob" and one requested transfer of two
// Tape from "Main Warehouse" to "Shop". At the warehouse Tape lacks 15 of its
// ideal 20 (supplier Acme), Part 1 of its ideal 2 (no supplier). Two items
// without stock rows have codes and descriptions holding & < > ' and ";":
// "M&S <Bolt> O'Neil" (cost 3.25, "Bolts & <nuts> 'n' such", box) and
// "Nut;Washer" (cost 1.50, "Set; 10 & more", bag). Prints the environment
// lines, "PORT=<port>", "TRANSFER=<number>", and "ORDERS=", "DRAFTS=",
// "RECURRING=", "SUPPLIERS=", "MISC=" and "ITEMS=" with the folders of those tables.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"
#include "inventory/LTransferRequest.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/browser/BrowserFixtureRoot.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const u16 port = PrepareBrowserFixtureRoot(argv[1]);
  const std::string folder = ServiceData::NameMainBusiness("Main Co");
  const char* format = std::getenv("ORDERS_FORMAT");
  const bool bEuro = format != nullptr && std::strcmp(format, "euro") == 0;
  if (!ServiceData::SetNumberFormat(folder, bEuro ? ServiceData::kEuroFormat : ServiceData::kDollarFormat)) return 1;
  LProfile profile(folder.c_str());
  {
    // The order window's last choice and the next draft number, which the
    // browser's pages leave alone.
    LRecord orders;
    OpenMiscRecord(&profile, "Order", &orders);
    orders.SetInt("PreferredMethod", 2);
    orders.SetInt("DraftNumber", 5);
    (void)orders.Save();
  }
  ServiceData::SetOneTax(folder, "GST", 10, /*bInclusive=*/false);
  profile.SetDataFolder(folder.c_str());
  (void)ServiceData::AddNamedRecord(folder, kTableLocations, "Shop");
  (void)ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme");
  ServiceData::AddItemWithStock(folder, "Tape", "Main Warehouse", 5);
  ServiceData::AddItemWithStock(folder, "Part", "Main Warehouse", 1);
  for (const char* code : {"Tape", "Part"}) {
    LRecord item;
    if (!LoadItemByCode(&profile, &item, code)) return 1;
    const bool bTape = std::strcmp(code, "Tape") == 0;
    item.SetInt64("Value", bTape ? 123456 : 200);
    item.SetInt("CostDigits", 2);
    item.SetString("Description", bTape ? "Packing tape" : "Spare part");
    item.SetString("Measure", bTape ? "roll" : "each");
    item.SetString("LocationsAndQuantities", bTape ? "\"1/5.00/0.00/20.00\"," : "\"1/1.00/0.00/2.00\",");
    if (bTape) item.SetString("Supplier", "Acme");
    (void)item.Save();
  }
  const struct {
    const char* code;
    const char* description;
    i64 cost;
    const char* measure;
  } kMarkedItems[] = {{"M&S <Bolt> O'Neil", "Bolts & <nuts> 'n' such", 325, "box"},
                      {"Nut;Washer", "Set; 10 & more", 150, "bag"}};
  for (const auto& marked : kMarkedItems) {
    LRecord item;
    item.BindNew(profile.TablePath(kTableItems));
    item.SetString("Name", marked.code);
    item.SetString("Description", marked.description);
    item.SetInt64("Value", marked.cost);
    item.SetInt("CostDigits", 2);
    item.SetString("Measure", marked.measure);
    if (!item.Save()) return 1;
  }
  {
    LRecord person;
    person.OpenOrCreate(profile.TablePath(kTableSalesPerson), "Bob");
    (void)person.Save();
  }
  ServiceData::MakeAccount({"admin@example.org", "secret1", 1, true, "0,", 0});
  const char* codes[] = {"Tape"};
  LTransferRequest request;
  request.pszOrigin = "Main Warehouse";
  request.pszDestination = "Shop";
  request.ppszItemCodes = codes;
  request.iItemCount = 1;
  request.pszQuantity = "2";
  request.pszRequestedBy = "Bob";
  LTransferRequestResult result;
  if (!RequestTransfer(&profile, request, &result)) return 1;
  std::printf("TRANSFER=%s\n", result.szTransferNumber);
  std::printf("ORDERS=%s\nDRAFTS=%s\n", profile.TablePath(kTableOrders), profile.TablePath(kTableOrdersDrafts));
  std::printf("RECURRING=%s\nSUPPLIERS=%s\n", profile.TablePath(kTableOrdersRecurring),
              profile.TablePath(kTableSuppliers));
  std::printf("MISC=%s\nITEMS=%s\n", profile.TablePath(kTableMisc), profile.TablePath(kTableItems));
  std::printf("PORT=%u\n", static_cast<unsigned>(port));
  return 0;
}
