// Quantities finer than the business keeps (2.3333, 5.001 and 0.001 where
// stock rows keep two decimals; typed with a comma in a business that writes
// one), brought in on every road a person or a peer
// takes: an items file imported twice, an items XML file, a transfer request
// then its Send, an order line recorded then received, a sale and a purchase
// in the browser, and a sibling program's quantity change. Each road rounds
// the quantity where it reads it, or refuses one that rounds to nothing
// before anything is written; the item's stock row and its `Quantity` say
// the same, and the items file imported a second time changes nothing.
// And a quantity typed with a point, a comma or no number at all in the
// browser's bill of materials page and its sale and purchase form.

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "documents/ItemsCsvImport.h"
#include "documents/tests/CsvImportTestSupport.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemImportXml.h"
#include "inventory/LItemLookup.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestLocales.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

constexpr char kSyncCode[] = "SYNC-1";
constexpr char kDay[] = "2026-03-05";

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A business's number format and the locale its programs run under.
struct Business {
  const char* name;
  const char* locale;
  ServiceData::NumberFormat format;
};
const Business kBusinesses[] = {
    {"PointUnderC", "C.UTF-8", ServiceData::kDollarFormat},
    {"CommaUnderGerman", "de_DE.UTF-8", ServiceData::kEuroFormat},
    {"CommaUnderFrench", "fr_FR.UTF-8", {",", " ", "€", 1}},
};

void PrintTo(const Business& business, std::ostream* out) {
  *out << business.name;
}

class FinerQuantitiesRoadsTest : public ::testing::TestWithParam<Business> {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(KTest::ProvideLocale(GetParam().locale, &why)) << why;
    locale = std::make_unique<KTest::ScopedProcessLocale>(GetParam().locale);
    ASSERT_TRUE(locale->ok()) << locale->why();
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    folder = ServiceData::NameMainBusiness("Main Co");
    ASSERT_TRUE(ServiceData::SetNumberFormat(folder, GetParam().format));
    (void)ServiceData::AddNamedRecord(folder, kTableLocations, "Shop");
    (void)ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme");
    ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
    ServiceData::SetOneTax(folder, "GST", 10, /*bInclusive=*/false);
    ServiceData::SetSyncKey(folder, kSyncCode);
    profile.SetDataFolder(folder.c_str());
    LRecord person;
    person.OpenOrCreate(profile.TablePath(kTableSalesPerson), "Ann");
    ASSERT_TRUE(person.Save());
    ASSERT_TRUE(service.Start(port));
    jar = home + "/jar";
    ASSERT_NE(LogonAs(jar, port, "ann@example.org").body.find("window.location"), std::string::npos);
  }

  // A number as this business writes it ("2.3333" becomes "2,3333" where the decimal mark is a comma).
  static std::string Typed(const char* number) {
    std::string text = number;
    for (char& c : text) {
      if (c == '.') c = GetParam().format.decimal[0];
    }
    return text;
  }

  std::string ItemKey(const std::string& code) {
    ClearItemCodeCache();
    LRecord item;
    return LoadItemByCode(&profile, &item, code.c_str()) ? item.Key() : "";
  }
  std::string ItemField(const std::string& code, const char* field) {
    ClearItemCodeCache();
    LRecord item;
    if (!LoadItemByCode(&profile, &item, code.c_str())) return "<missing>";
    char text[kLTextSize];
    item.GetString(field, "", text);
    return text;
  }
  // The key of the record of the table whose first line names the item (by key or code).
  std::string RecordOfItem(const char* table, const std::string& id) {
    LRecord record;
    auto walk = LRecordTable::Enumerate(profile.TablePath(table), &record);
    while (record.IsBound()) {
      char line[kLTextSize];
      record.GetString("Item1ID", "", line);
      if (id == line) return record.Key();
      walk->Next(&record);
    }
    return "";
  }
  // Every file a road may write, with its contents.
  std::string Files() {
    return KTest::SnapshotTables(folder, {"Items", "Transfers", "Orders", "OrdersDrafts", "Misc", "Suppliers",
                                          "Customers", "SalesPerson", "Sellhistory", "ReceiveHistory", "Locations"});
  }

  CurlResult Get(const std::string& page) { return Curl(jar, {PageUrl(port, page)}); }
  CurlResult Submit(const std::string& page, const std::vector<std::string>& fields, const std::string& token,
                    const std::string& button) {
    return SubmitForm(jar, port, page, fields, token, button);
  }
  std::string Ask(const std::string& pathAndQuery) { return AskPlain(port, pathAndQuery); }

  // The roads: each brings quantity in for the item, as a person or a peer
  // does it, and answers what the person or peer was told ("" when done).
 public:
  std::string ImportCsv(const std::string& code, const char* quantity) {
    const std::string path = home + "/items.csv";
    WriteFile(path, "ItemCode,Description,Category,Location,Quantity,Cost Price,Sales Price,Tax\r\n" + code +
                        ",Flour,Baking,Main Warehouse,\"" + Typed(quantity) + "\",\"" + Typed("1.00") + "\",\"" +
                        Typed("2.00") + "\",Default\r\n");
    ItemsCsvImportParams params;
    params.profile = &profile;
    LStrCopyN(params.path, path.c_str(), sizeof params.path);
    params.startRow = 2;
    for (i32 field = 0; field < kItemsCsvFieldCount; ++field) params.pairs.Pair(field, field);
    params.bReplace = true;  // "Yes" to replacing the existing items
    KCsvImportTest::RecordingJob job;
    const i32 result = ImportItemsCsv(&job, &params);
    std::string answer = result == kLJobDone ? "" : "failed: ";
    for (const std::string& message : job.messages) answer += message;
    return answer;
  }
  std::string ImportXml(const std::string& code, const char* quantity) {
    const std::string path = home + "/items.xml";
    WriteFile(path, "<?xml version=\"1.0\"?>\n<items><item><itemcode>" + code +
                        "</itemcode><itemlocation>Main Warehouse</itemlocation><itemqty>" + quantity +
                        "</itemqty><itemunitvalue>1.00</itemunitvalue></item></items>\n");
    LItemImportMessage message;
    return ImportItemsXml(path.c_str(), &profile, &message) ? "" : std::string("failed: ") + message.szText;
  }
  std::string RequestAndSend(const std::string& code, const char* quantity) {
    const std::string requested = RequestAsTyped(code, Typed(quantity).c_str());
    if (!requested.empty()) return requested;
    const std::string number = RecordOfItem(kTableTransfers, code);
    const std::string sendToken = FormToken(Get("transfersend?id=" + number + "&sending=1").body);
    const CurlResult sent = Submit("transfersend", {"id=" + number, "sending=1", "1001=0$Ann"}, sendToken, "Send");
    return sent.body.find("window.location = 'transferlist'") != std::string::npos ? "" : "failed: " + sent.body;
  }
  std::string RecordAndReceive(const std::string& code, const char* quantity) {
    const std::string recorded = RecordAsTyped(code, Typed(quantity).c_str());
    if (!recorded.empty()) return recorded;
    const std::string order = RecordOfItem(kTableOrders, ItemKey(code));
    const CurlResult done = Get(YesLink(Get("orderreceive?type=recorded&id=" + order).body));
    return done.iStatus == 302 ? "" : "failed: " + done.body;
  }
  std::string SellInBrowser(const std::string& code, const char* quantity) {
    return SellAsTyped(code, Typed(quantity).c_str());
  }
  std::string PurchaseInBrowser(const std::string& code, const char* quantity) {
    return PurchaseAsTyped(code, Typed(quantity).c_str());
  }
  // The same roads with the text exactly as typed, whatever the business writes.
  // A transfer requested of the item from the warehouse to the shop; the
  // request as written is kept in transferQuantity.
  std::string RequestAsTyped(const std::string& code, const char* typed) {
    const std::string key = ItemKey(code);
    const std::string token = FormToken(Get("itemtransfer?id=" + key).body);
    const CurlResult requested = Submit(
        "itemtransfer", {"id=" + key, std::string("101=") + typed, "109=0$Main Warehouse", "110=1$Shop", "114=Ann"},
        token, "  OK  ");
    const std::string number = RecordOfItem(kTableTransfers, code);
    if (number.empty()) return "failed: " + requested.body;
    transferQuantity = KTest::ReadFile(folder + "/Transfers/" + number + ".dat");
    return "";
  }
  // An order of the item from Acme recorded with the order form's Record;
  // the order as written is kept in orderQuantity.
  std::string RecordAsTyped(const std::string& code, const char* typed) {
    const std::string token = FormToken(Get("orderprop?type=recorded").body);
    const CurlResult recorded =
        Submit("orderprop",
               {"id=", "type=recorded", "101=Acme", "103=2026-12-10", "102=2026-12-12", "104=0$Default",
                "105=0$Main Warehouse", "rowscount=1", std::string("2001=") + typed, "2002=" + code, "2003=Flour",
                "2004=0$Default", "2005=" + Typed("1.00")},
               token, "Record");
    const std::string order = RecordOfItem(kTableOrders, ItemKey(code));
    if (order.empty()) return "failed: " + recorded.body;
    orderQuantity = KTest::ReadFile(folder + "/Orders/" + order + ".dat");
    return "";
  }
  std::string SellAsTyped(const std::string& code, const char* typed) {
    const std::string key = ItemKey(code);
    const std::string token = FormToken(Get("itempurchasesell?id=" + key + "&loc=Main%20Warehouse").body);
    const CurlResult sold = Submit("itempurchasesell",
                                   {"id=" + key, std::string("101=") + typed, "302=5", "104=0$Main Warehouse",
                                    "103=Carl", "106=" + Typed("1.00"), std::string("107=") + kDay, "108="},
                                   token, "  OK  ");
    return sold.body.find("window.location = 'itemlist'") != std::string::npos ? "" : "failed: " + sold.body;
  }
  std::string PurchaseAsTyped(const std::string& code, const char* typed) {
    const std::string key = ItemKey(code);
    const std::string token = FormToken(Get("itempurchasesell?purchase=true&id=" + key).body);
    const CurlResult bought = Submit("itempurchasesell",
                                     {"id=" + key, "purchase=true", std::string("101=") + typed, "104=0$Main Warehouse",
                                      "105=Acme", "106=" + Typed("1.00"), std::string("107=") + kDay},
                                     token, "  OK  ");
    return bought.body.find("window.location = 'itemlist'") != std::string::npos ? "" : "failed: " + bought.body;
  }
  // The item's bill of materials made on the browser's page: one part, the
  // item BOLT, with the quantity as typed.
  std::string BillAsTyped(const std::string& code, const char* typed) {
    const std::string key = ItemKey(code);
    const std::string token = FormToken(Get("itembomprop?id=" + key).body);
    const CurlResult made =
        Submit("itembomprop", {"id=" + key, "101=1", "rowscount=1", "2001=0$BOLT", std::string("qty2003=") + typed},
               token, "Generate");
    return made.body.find("window.location = 'itemprop?id=") != std::string::npos ? "" : "failed: " + made.body;
  }
  // A sibling program sends the quantity in the business's number format.
  std::string SyncChange(const std::string& code, const char* quantity) {
    return SyncAsTyped(code, Typed(quantity).c_str());
  }
  std::string SyncAsTyped(const std::string& code, const char* typed) {
    const std::string reply = Ask(std::string("link-quantitychange?auth=") + kSyncCode +
                                  "&loc=Main%20Warehouse&item=" + code + "&qty=" + typed);
    return reply == "Quantity Change Successful\n" ? "" : "failed: " + reply;
  }

  std::string home;
  std::string jar;
  u16 port = 0;
  std::string folder;
  LProfile profile;
  ServiceProcess service;
  std::unique_ptr<KTest::ScopedProcessLocale> locale;
  std::string transferQuantity;  // the transfer record as requested
  std::string orderQuantity;     // the order record as recorded
};

TEST_P(FinerQuantitiesRoadsTest, EveryRoadRoundsWhereItReadsOrRefusesBeforeItWrites) {
  using Road = std::string (FinerQuantitiesRoadsTest::*)(const std::string&, const char*);
  struct Case {
    const char* road;
    Road run;
    const char* quantity;
    const char* row;      // the warehouse's stock row afterwards; nullptr: refused, nothing written
    const char* total;    // the item's `Quantity` afterwards
    const char* refusal;  // what the person or peer is told (part of it)
    const char* record;   // the request or order as written (part of it), when the road writes one
  };
  const Case cases[] = {
      // Each item holds 5.00 at the warehouse before its road.
      {"items file", &FinerQuantitiesRoadsTest::ImportCsv, "2.3333", "2.33", "2.330000", nullptr, nullptr},
      {"items file", &FinerQuantitiesRoadsTest::ImportCsv, "5.001", "5.00", "5.000000", nullptr, nullptr},
      {"items file", &FinerQuantitiesRoadsTest::ImportCsv, "0.001", nullptr, nullptr, "\"%s\" of item", nullptr},
      {"items XML", &FinerQuantitiesRoadsTest::ImportXml, "2.3333", "7.33", "7.330000", nullptr, nullptr},
      {"items XML", &FinerQuantitiesRoadsTest::ImportXml, "5.001", "10.00", "10.000000", nullptr, nullptr},
      {"items XML", &FinerQuantitiesRoadsTest::ImportXml, "0.001", nullptr, nullptr, "'itemqty' is too small", nullptr},
      {"transfer", &FinerQuantitiesRoadsTest::RequestAndSend, "2.3333", "2.67", "2.670000", nullptr,
       "Item1Qty=2.330000"},
      {"transfer", &FinerQuantitiesRoadsTest::RequestAndSend, "5.001", "0.00", "0.000000", nullptr,
       "Item1Qty=5.000000"},
      {"transfer", &FinerQuantitiesRoadsTest::RequestAndSend, "0.001", nullptr, nullptr,
       "The quantity must be positive.", nullptr},
      {"order", &FinerQuantitiesRoadsTest::RecordAndReceive, "2.3333", "7.33", "7.330000", nullptr,
       "Item1Qty=2.330000"},
      {"order", &FinerQuantitiesRoadsTest::RecordAndReceive, "5.001", "10.00", "10.000000", nullptr,
       "Item1Qty=5.000000"},
      {"order", &FinerQuantitiesRoadsTest::RecordAndReceive, "0.001", nullptr, nullptr,
       "The entered value \\\"%s\\\" is too small.", nullptr},
      {"sale", &FinerQuantitiesRoadsTest::SellInBrowser, "2.3333", "2.67", "2.670000", nullptr, nullptr},
      {"sale", &FinerQuantitiesRoadsTest::SellInBrowser, "5.001", "0.00", "0.000000", nullptr, nullptr},
      {"sale", &FinerQuantitiesRoadsTest::SellInBrowser, "0.001", nullptr, nullptr, "The quantity must be positive.",
       nullptr},
      {"purchase", &FinerQuantitiesRoadsTest::PurchaseInBrowser, "2.3333", "7.33", "7.330000", nullptr, nullptr},
      {"purchase", &FinerQuantitiesRoadsTest::PurchaseInBrowser, "5.001", "10.00", "10.000000", nullptr, nullptr},
      {"purchase", &FinerQuantitiesRoadsTest::PurchaseInBrowser, "0.001", nullptr, nullptr,
       "The quantity must be positive.", nullptr},
      {"sync", &FinerQuantitiesRoadsTest::SyncChange, "2.3333", "7.33", "7.330000", nullptr, nullptr},
      {"sync", &FinerQuantitiesRoadsTest::SyncChange, "5.001", "10.00", "10.000000", nullptr, nullptr},
      {"sync", &FinerQuantitiesRoadsTest::SyncChange, "0.001", nullptr, nullptr,
       "Quantity change failed -- invalid quantity.", nullptr},
  };
  LRecord warehouse;
  ASSERT_TRUE(FindLocationByName(profile.TablePath(kTableLocations), &warehouse, "Main Warehouse"));
  const std::string rowHead = "\"" + std::string(warehouse.Key()) + "/";
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.road) + " of " + c.quantity);
    const std::string code = "FLOUR" + std::to_string(++number);
    ServiceData::AddItemWithStock(folder, code.c_str(), "Main Warehouse", 5);
    ASSERT_EQ(ItemField(code, "LocationsAndQuantities"), rowHead + "5.00/0.00/0.00\",");
    const std::string before = Files();
    transferQuantity.clear();
    orderQuantity.clear();
    const std::string answer = (this->*c.run)(code, c.quantity);
    if (c.row == nullptr) {
      EXPECT_NE(answer.find("failed"), std::string::npos) << answer;
      // Files write numbers with a point; people and peers as their business does.
      const bool bPlain = c.run == &FinerQuantitiesRoadsTest::ImportXml;
      const std::string told = LFormatString(c.refusal, bPlain ? c.quantity : Typed(c.quantity).c_str()).c_str();
      EXPECT_NE(answer.find(told), std::string::npos) << told << "\n" << answer;
      EXPECT_EQ(Files(), before);
      continue;
    }
    EXPECT_EQ(answer, "");
    EXPECT_EQ(ItemField(code, "LocationsAndQuantities"), rowHead + c.row + "/0.00/0.00\",");
    EXPECT_EQ(ItemField(code, "Quantity"), c.total);
    if (c.record) {
      EXPECT_NE((transferQuantity + orderQuantity).find(c.record), std::string::npos);
    }
    if (c.run == &FinerQuantitiesRoadsTest::ImportCsv) {
      // The same file again: the stock is already what it says.
      const std::string imported = Files();
      EXPECT_EQ(ImportCsv(code, c.quantity), "");
      EXPECT_EQ(Files(), imported);
    }
  }
}

// A quantity typed with a point, with a comma or with no number at all, in
// the browser's bill of materials page and its sale and purchase form: every
// business reads "2.5" as two and a half (never 25), a comma business "2,5"
// too, and what is no number of the business is refused with the page's
// words before anything is written (never stored as 0).
TEST_P(FinerQuantitiesRoadsTest, AQuantityTypedWithEitherMarkIsReadAsTheDesktopReadsItOrRefused) {
  using Road = std::string (FinerQuantitiesRoadsTest::*)(const std::string&, const char*);
  const bool bCommaBusiness = std::string(GetParam().format.decimal) == ",";
  struct Typing {
    const char* typed;
    bool bPointBusinessReads;
    bool bCommaBusinessReads;
  };
  const Typing typings[] = {{"2.5", true, true}, {"2,5", false, true}, {"abc", false, false}};
  LRecord warehouse;
  ASSERT_TRUE(FindLocationByName(profile.TablePath(kTableLocations), &warehouse, "Main Warehouse"));
  const std::string rowHead = "\"" + std::string(warehouse.Key()) + "/";
  struct RoadCase {
    const char* road;
    Road run;
    const char* field;    // the item's field the road writes
    std::string taken;    // that field once 2.5 is taken
    const char* refusal;  // what the page says to a text that is no quantity
  };
  const RoadCase roads[] = {
      {"bill of materials", &FinerQuantitiesRoadsTest::BillAsTyped, "BillOfMaterials", "\"BOLT/2.50\",",
       "Wrong number format!"},
      {"sale", &FinerQuantitiesRoadsTest::SellAsTyped, "LocationsAndQuantities", rowHead + "2.50/0.00/0.00\",",
       "Enter a proper quantity value."},
      {"purchase", &FinerQuantitiesRoadsTest::PurchaseAsTyped, "LocationsAndQuantities", rowHead + "7.50/0.00/0.00\",",
       "Enter a proper quantity value."},
  };
  ServiceData::AddItemWithStock(folder, "BOLT", "Main Warehouse", 5);
  int number = 0;
  for (const RoadCase& road : roads) {
    for (const Typing& typing : typings) {
      SCOPED_TRACE(std::string(road.road) + " of " + typing.typed);
      const std::string code = "KIT" + std::to_string(++number);
      ServiceData::AddItemWithStock(folder, code.c_str(), "Main Warehouse", 5);
      const std::string before = Files();
      const std::string answer = (this->*road.run)(code, typing.typed);
      if (bCommaBusiness ? typing.bCommaBusinessReads : typing.bPointBusinessReads) {
        EXPECT_EQ(answer, "");
        EXPECT_EQ(ItemField(code, road.field), road.taken);
        continue;
      }
      EXPECT_NE(answer.find(road.refusal), std::string::npos) << answer.substr(0, 4000);
      EXPECT_EQ(Files(), before);
    }
  }
}

// A quantity with a half just past the decimals the stock rows keep is
// rounded on its digits as typed, away from zero, on the roads that read a
// person's number: 1.005 is 1.01 and 2.675 is 2.68 where rows keep two
// decimals (the doubles nearest them lie just below), 0.0005 is 0.001 where
// they keep three. The items file sets the stock; a purchase adds to the 5
// the item holds.
TEST_P(FinerQuantitiesRoadsTest, AHalfIsRoundedAwayFromZeroOnTheDigitsAsTyped) {
  using Road = std::string (FinerQuantitiesRoadsTest::*)(const std::string&, const char*);
  struct Case {
    i32 digits;  // the business's quantity decimals
    const char* road;
    Road run;
    const char* quantity;
    const char* total;  // the item's `Quantity` afterwards
  };
  const Case cases[] = {
      {2, "items file", &FinerQuantitiesRoadsTest::ImportCsv, "1.005", "1.010000"},
      {2, "items file", &FinerQuantitiesRoadsTest::ImportCsv, "2.675", "2.680000"},
      {2, "items file", &FinerQuantitiesRoadsTest::ImportCsv, "0.125", "0.130000"},
      {3, "items file", &FinerQuantitiesRoadsTest::ImportCsv, "0.0005", "0.001000"},
      {2, "purchase", &FinerQuantitiesRoadsTest::PurchaseInBrowser, "1.005", "6.010000"},
      {2, "purchase", &FinerQuantitiesRoadsTest::PurchaseInBrowser, "2.675", "7.680000"},
      {2, "purchase", &FinerQuantitiesRoadsTest::PurchaseInBrowser, "0.125", "5.130000"},
      {3, "purchase", &FinerQuantitiesRoadsTest::PurchaseInBrowser, "0.0005", "5.001000"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.road) + " of " + c.quantity + " at " + std::to_string(c.digits) + " decimals");
    ASSERT_TRUE(
        LRecordTable::Update(profile.TablePath(kTableMisc), kMiscOptions, /*bCreate=*/true, [&](LRecord* options) {
          options->SetInt(kOptionsQuantityDigits, c.digits);
          return true;
        }));
    profile.LoadOptions();
    const std::string code = "SUGAR" + std::to_string(++number);
    ServiceData::AddItemWithStock(folder, code.c_str(), "Main Warehouse", 5);
    EXPECT_EQ((this->*c.run)(code, c.quantity), "");
    EXPECT_EQ(ItemField(code, "Quantity"), c.total);
  }
}

// Texts whose first group is "0" (or zeros) followed by a mark, and their
// neighbours that are thousands, typed on every road a person or a peer
// takes: the purchase page, the order form's Record, the transfer request
// and a sibling program's quantity change. Each text is one stored quantity
// on every road, or refused on every road (with that road's words for a
// text that is no quantity, or for one that rounds to nothing at the two
// decimals the stock rows keep). A leading "0" never groups thousands:
// "0.500" is a half wherever '.' may be a decimal mark, never 500.
TEST_P(FinerQuantitiesRoadsTest, ATypedQuantityIsOneNumberOnEveryRoad) {
  using Road = std::string (FinerQuantitiesRoadsTest::*)(const std::string&, const char*);
  struct RoadCase {
    const char* road;
    Road run;
    const char* notANumber;  // what the road says to a text that is no quantity
    const char* tooSmall;    // and to one that rounds to nothing
  };
  const RoadCase roads[] = {
      {"purchase", &FinerQuantitiesRoadsTest::PurchaseAsTyped, "Enter a proper quantity value.",
       "The quantity must be positive."},
      {"order", &FinerQuantitiesRoadsTest::RecordAsTyped, "is not valid number.", "is too small."},
      {"transfer", &FinerQuantitiesRoadsTest::RequestAsTyped, "The quantity is not valid.",
       "The quantity must be positive."},
      {"sync", &FinerQuantitiesRoadsTest::SyncAsTyped, "Quantity change failed -- invalid quantity.",
       "Quantity change failed -- invalid quantity."},
  };
  // The quantity taken, as the records write it; "?": no quantity of the
  // business; "small": rounds to nothing.
  struct Typing {
    const char* typed;
    const char* point;
    const char* german;
    const char* french;
  };
  const Typing typings[] = {
      {"0.500", "0.500000", "0.500000", "0.500000"},
      {"0,500", "?", "0.500000", "0.500000"},
      {"0.001", "small", "small", "small"},
      {"0.004", "small", "small", "small"},
      {"00.500", "0.500000", "0.500000", "0.500000"},
      {"0.500,5", "?", "?", "?"},
      {"1.000", "1.000000", "1000.000000", "1.000000"},
      {"1.000,5", "?", "1000.500000", "?"},
      {"10.000", "10.000000", "10000.000000", "10.000000"},
  };
  const std::string business = GetParam().name;
  int number = 0;
  for (const Typing& typing : typings) {
    const std::string taken = business == "PointUnderC"        ? typing.point
                              : business == "CommaUnderGerman" ? typing.german
                                                               : typing.french;
    for (const RoadCase& road : roads) {
      SCOPED_TRACE(std::string(road.road) + " of " + typing.typed);
      const std::string code = "SALT" + std::to_string(++number);
      // A transfer takes from the warehouse's stock; the others add to none.
      const bool bTransfer = road.run == &FinerQuantitiesRoadsTest::RequestAsTyped;
      ServiceData::AddItemWithStock(folder, code.c_str(), "Main Warehouse", bTransfer ? 20000 : 0);
      const std::string before = Files();
      transferQuantity.clear();
      orderQuantity.clear();
      const std::string answer = (this->*road.run)(code, typing.typed);
      if (taken == "?" || taken == "small") {
        EXPECT_NE(answer.find(taken == "?" ? road.notANumber : road.tooSmall), std::string::npos)
            << answer.substr(0, 4000);
        EXPECT_EQ(Files(), before);
        continue;
      }
      ASSERT_EQ(answer, "");
      if (road.run == &FinerQuantitiesRoadsTest::PurchaseAsTyped ||
          road.run == &FinerQuantitiesRoadsTest::SyncAsTyped) {
        EXPECT_EQ(ItemField(code, "Quantity"), taken);
      } else {
        // The field's whole value: "0.500000", not the start of "0.5000001".
        const std::string record = transferQuantity + orderQuantity;
        const u64 at = record.find("Item1Qty=" + taken);
        ASSERT_NE(at, std::string::npos) << record;
        const u64 end = at + std::string("Item1Qty=").size() + taken.size();
        EXPECT_TRUE(end == record.size() || !std::isdigit(static_cast<unsigned char>(record[end]))) << record;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Businesses, FinerQuantitiesRoadsTest, ::testing::ValuesIn(kBusinesses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
