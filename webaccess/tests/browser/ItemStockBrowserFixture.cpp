// Prepares a data root for the browser checks of the item editor's stock
// stamp: two businesses, one writing amounts as "$1,234.56" (account
// admin@example.org) and one as "1.234,56€" (its user komma@example.org),
// each with the category "Tools", the suppliers "Acme" and "Bolt Co", the
// locations "Main Warehouse" (key 1) and "Back Room" (key 2), and items G01 to
// G16 that start alike: description "Glue", cost 12.34, price 20.00, default
// supplier "Acme", no warning e-mails, and stock at Main Warehouse of 40
// (40.5 in the second business; warning level 5, ideal level 60) and at Back
// Room of 8 (warning 2, ideal 10). Every check takes an item of its own.
// Prints the environment lines, "PORT=<port>", and for each business
// ("DOLLAR", "EURO") "<B>_ITEMS=<keys of G01..G16, by commas>" and
// "<B>_ITEMFOLDER=<folder of its item record files>".

#include <cstdio>
#include <string>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/browser/BrowserFixtureRoot.h"

namespace {

constexpr int kItems = 16;

bool PrepareBusiness(const std::string& folder, const ServiceData::NumberFormat& format, const char* szMainRow,
                     double dTotal, const char* szTag) {
  if (!ServiceData::SetNumberFormat(folder, format)) return false;
  const std::string category = ServiceData::AddNamedRecord(folder, kTableCategories, "Tools");
  (void)ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme");
  (void)ServiceData::AddNamedRecord(folder, kTableSuppliers, "Bolt Co");
  // A business starts with its first location, "Main Warehouse".
  if (ServiceData::AddNamedRecord(folder, kTableLocations, "Back Room") != "2") return false;
  LProfile profile(folder.c_str());
  std::string keys;
  for (int i = 1; i <= kItems; ++i) {
    LRecord item;
    item.BindNew(profile.TablePath(kTableItems));
    char szCode[16];
    LFormatToBuffer(szCode, sizeof szCode, "G%02d", i);
    item.SetString("Name", szCode);
    item.SetString("Description", "Glue");
    ServiceData::SetEditorItemFields(
        &item, {category, 1234, 2000, "Acme", std::string(szMainRow) + "\"2/8.00/2.00/10.00\",", dTotal,
                /*warning=*/7, /*ideal=*/70});
    if (!item.Save()) return false;
    keys += (i > 1 ? "," : "") + std::string(item.Key());
  }
  std::printf("%s_ITEMS=%s\n", szTag, keys.c_str());
  std::printf("%s_ITEMFOLDER=%s\n", szTag, profile.TablePath(kTableItems));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const u16 port = PrepareBrowserFixtureRoot(argv[1]);
  const std::string dollar = ServiceData::NameMainBusiness("Main Co");
  const i32 iEuro = ServiceData::AddNamedBusiness("Komma GmbH");
  if (!PrepareBusiness(dollar, ServiceData::kDollarFormat, "\"1/40.00/5.00/60.00\",", 48, "DOLLAR") ||
      !PrepareBusiness(ServiceData::BusinessFolder(iEuro), ServiceData::kEuroFormat, "\"1/40.50/5.00/60.00\",", 48.5,
                       "EURO")) {
    return 1;
  }
  ServiceData::MakeAccount({"admin@example.org", "secret1", 1, true, "0,", 0});
  // A user of the second business only, who logs on to it.
  ServiceData::MakeAccount({"komma@example.org", "secret1", 2, true, std::to_string(iEuro) + ",", iEuro});
  std::printf("PORT=%u\n", static_cast<unsigned>(port));
  return 0;
}
