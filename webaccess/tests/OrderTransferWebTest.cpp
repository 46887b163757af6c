// The order and transfer pages of the real service, driven with curl: every
// change goes through one engine operation, and what is on the disk after
// each request (the whole record files and the day files) is what the
// request should have left, including nothing at all for a refusal.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LDateTime.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/LStockMovements.h"
#include "inventory/LTransferRequest.h"
#include "purchasing/LOrderStockMovements.h"
#include "purchasing/LSuppliers.h"
#include "testsupport/TestPatience.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so a check for a
// field in a record that was never written fails instead of stopping the run.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Binary mode and the string's own length keep the bytes of a PDF as they came, zero bytes
// included. The stream closes on return, so a tool started next reads the whole file.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Gives what the command printed to its standard output. The exit status is dropped, and a command
// that could not be started looks like one that printed nothing, so callers check the text.
std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Worked out anew at each call, in the year-month-day form the records and the day files carry.
std::string Today() {
  char today[kLTextSize];
  LFormatDateIso(static_cast<i64>(time(nullptr)), today);
  return today;
}

// Each test gets its own home, port and business, prepares records directly through the profile
// and only then calls StartAndLogon. After that, pages are driven through Get and Submit, and the
// results are read straight from the record files, not from what the service says about them.
class OrderTransferWebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    folder = ServiceData::NameMainBusiness("Main Co");
    shop = ServiceData::AddNamedRecord(folder, kTableLocations, "Shop");
    // The two accounts differ in their level, 2 against 3. The tests make their changes with the
    // first and use the second as the viewer, whose submissions must leave the files alone.
    ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
    ServiceData::MakeAccount({"vic@example.org", "secret1", 3, true, "0,", 0});
    // The quantities below build on these two: 10 of W1 and 4 of B2, both in the Main Warehouse,
    // which is location 1 in the records.
    ServiceData::AddItemWithStock(folder, "W1", "Main Warehouse", 10);
    ServiceData::AddItemWithStock(folder, "B2", "Main Warehouse", 4);
    profile.SetDataFolder(folder.c_str());
    LRecord options;
    OpenMiscRecord(&profile, kMiscOptions, &options);
    // Amounts in the expected records are whole numbers at two digits, so a price of 1.50 is
    // looked for as 150.
    options.SetInt("CurrencyDigits", 2);
    ASSERT_TRUE(options.Save());
    profile.SetDataFolder(folder.c_str());
  }

  // Call it after the records a test needs are in place. It sets the cookie jar that Get and
  // Submit use by default. A failed ASSERT here leaves only this method, and the calling test goes
  // on.
  void StartAndLogon() {
    ASSERT_TRUE(service.Start(port));
    jar = home + "/jar";
    ASSERT_NE(Logon(jar, "ann@example.org").body.find("window.location"), std::string::npos);
  }

  // A logon with another jar is another browser: its session lives beside the one in the fixture's
  // own jar.
  CurlResult Logon(const std::string& cookieJar, const std::string& email) { return LogonAs(cookieJar, port, email); }
  std::string Url(const std::string& page) const { return PageUrl(port, page); }
  // Without a jar the request goes out in the session StartAndLogon opened. Passing another jar
  // sends the same page request as another user or browser.
  CurlResult Get(const std::string& page, const std::string& cookieJar = "") {
    return Curl(cookieJar.empty() ? jar : cookieJar, {Url(page)});
  }

  static std::string Token(const std::string& body) { return FormToken(body); }

  // Posts a form as the browser would: the given fields, then the token and the name of the
  // pressed button. An empty token is still sent as an empty field, which is how the refusal of a
  // form without a valid token is provoked.
  CurlResult Submit(const std::string& page, const std::vector<std::string>& fields, const std::string& token,
                    const std::string& button, const std::string& cookieJar = "") {
    std::vector<std::string> args;
    for (const std::string& field : fields) {
      // This option encodes only what follows the first equals sign, so values such as "0$Main
      // Warehouse" arrive intact while the field's name is sent as it stands.
      args.push_back("--data-urlencode");
      args.push_back(field);
    }
    args.push_back("--data-urlencode");
    args.push_back("csrftoken=" + token);
    args.push_back("--data-urlencode");
    args.push_back("submit=" + button);
    args.push_back(Url(page));
    return Curl(cookieJar.empty() ? jar : cookieJar, args);
  }

  // The whole text of one record, or an empty string if there is none. Values are stored
  // percent-encoded, so the tests search for In%20Transit and not for the words with a blank.
  std::string RecordFile(const char* table, const std::string& key) const {
    return ReadFile(folder + "/" + table + "/" + key + ".dat");
  }
  std::string ItemFile(const char* code) {
    // The service changes items in a process of its own, so lookups this process cached by code
    // may be out of date. They are dropped before the item is loaded.
    ClearItemCodeCache();
    LRecord item;
    // The marker keeps a vanished item apart from one whose file is empty. Two comparisons of the
    // same item would otherwise both see an empty text.
    if (!LoadItemByCode(&profile, &item, code)) return "<missing>";
    return RecordFile(kTableItems, item.Key());
  }
  // An empty key means that no item has the code, which the tests use to show that a question
  // alone has not created one.
  std::string ItemKey(const char* code) {
    ClearItemCodeCache();
    LRecord item;
    return LoadItemByCode(&profile, &item, code) ? item.Key() : "";
  }
  // The receive history is kept by day, so this reads only what was booked today. It is empty when
  // no path can be made or nothing was received yet.
  std::string ReceiveDayFile() {
    char path[kLTextSize];
    return ReceiveHistoryPath(&profile, path, Today().c_str()) ? ReadFile(path) : "";
  }
  // Every file a stock or order change could touch.
  std::string Snapshot(const std::string& orderKey) {
    // The bars mark where one file ends, so that text moving from one file to the next cannot
    // leave the joined string the same. An order or day file that does not exist adds nothing
    // between its bars.
    return ItemFile("W1") + "|" + ItemFile("B2") + "|" + RecordFile(kTableOrders, orderKey) + "|" + ReceiveDayFile();
  }

  // A transfer of each code as the desktop's request writes it; its number.
  std::string RequestTransfer(std::vector<const char*> codes, const char* quantity) {
    // The request only points at its texts and at the codes array, so these have to live until the
    // call below has returned.
    LTransferRequest request;
    request.pszOrigin = "Main Warehouse";
    request.pszDestination = "Shop";
    request.ppszItemCodes = codes.data();
    request.iItemCount = static_cast<i32>(codes.size());
    request.pszQuantity = quantity;
    request.pszRequestedBy = "Ann";
    LTransferRequestResult result;
    // The leading colons reach the engine's function, since the method's own name hides it here.
    // EXPECT is used because ASSERT cannot stand in a method that returns a value.
    EXPECT_TRUE(::RequestTransfer(&profile, request, &result)) << result.szMessage;
    return result.szTransferNumber;
  }

  // A recorded order (or an order of the table given) of 5 W1 at 2.00 and 3
  // B2 at 1.50 into the warehouse.
  void AddOrder(const std::string& key, const char* table = kTableOrders) {
    const std::string supplier = ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme");
    LRecord order;
    // The caller picks the record key, so tests can name orders freely, outside the numbers the
    // service hands out, which start at 10000.
    order.OpenOrCreate(profile.TablePath(table), key.c_str());
    order.SetString("Supplier", supplier.c_str());
    order.SetString("Location", "1");
    order.SetString("Date", "2026-12-01");
    order.SetString("Receipt Date", "2026-12-05");
    order.SetInt("ItemCount", 2);
    order.SetString("Item1ID", ItemKey("W1").c_str());
    order.SetString("Item1Qty", "5.000000");
    // A price is stored as a whole number with its count of decimals beside it: 200 with 2 digits
    // is 2.00.
    order.SetString("Item1UnitValue", "200");
    order.SetString("Item1UnitValueDigits", "2");
    order.SetString("Item2ID", ItemKey("B2").c_str());
    order.SetString("Item2Qty", "3.000000");
    order.SetString("Item2UnitValue", "150");
    order.SetString("Item2UnitValueDigits", "2");
    // 5 x 2.00 and 3 x 1.50 make 10.00 + 4.50 = 14.50, stored without the decimal point. No tax is
    // in it.
    order.SetString("Total", "1450");
    // Nothing has been received yet, so the order starts open and its full quantities are still to
    // come.
    order.SetString("StockReceived", "0");
    ASSERT_TRUE(order.Save());
  }

  // The directory made for this test; cookie jars, downloaded PDFs and the bodies of parallel
  // requests are also written here.
  std::string home;
  // Cookie file of the default session, empty until StartAndLogon has run.
  std::string jar;
  u16 port = 0;
  // Path of the business's data folder. Record files lie below it as table, then key with the
  // ending .dat.
  std::string folder;
  // Record key of the second location, needed because an item's stock rows name a location by key
  // and not by its name.
  std::string shop;
  // This process's own access to the business, for engine calls and lookups beside the running
  // service.
  LProfile profile;
  ServiceProcess service;
};

// One transfer goes from Requested to In Transit to Received, while the other stays Requested
// until it is cancelled. W1 counts 10, then 7 while three are on their way, then 10 again.
TEST_F(OrderTransferWebTest, TransferIsSentReceivedAnnotatedAndCancelledFromTheBrowser) {
  (void)ServiceData::AddNamedRecord(folder, kTableSalesPerson, "unused");
  {
    LRecord person;
    // The salesperson's name is the record key itself, with no field set. The forms below choose
    // this record by sending its name after "0$".
    person.OpenOrCreate(profile.TablePath(kTableSalesPerson), "Bob");
    ASSERT_TRUE(person.Save());
  }
  // This request wants all 4 B2 in stock, so the single sale below leaves 3 and blocks it. The
  // other wants 3 of 10 W1 and can still be sent.
  const std::string cancelled = RequestTransfer({"B2"}, "4");
  const std::string sent = RequestTransfer({"W1"}, "3");
  // One B2 is sold meanwhile: the origin can no longer serve the first request.
  ServiceData::AddItemWithStock(folder, "B2", "Main Warehouse", -1);
  StartAndLogon();

  // The list offers send and cancel for the first, only cancel for the one the stock cannot serve.
  const std::string list = Get("transferlist").body;
  // The page writes the ampersand of a link as &amp;amp; in its HTML, so the search text has to
  // carry it that way, while the requests themselves use the plain sign.
  EXPECT_NE(list.find("transfersend?id=" + sent + "&amp;sending=1"), std::string::npos) << list;
  EXPECT_EQ(list.find("transfersend?id=" + cancelled), std::string::npos);
  EXPECT_NE(list.find("transfercancel?id=" + cancelled), std::string::npos);

  const CurlResult form = Get("transfersend?id=" + sent + "&sending=1");
  EXPECT_NE(form.body.find("Send Transfer " + sent), std::string::npos);
  const std::string token = Token(form.body);
  ASSERT_FALSE(token.empty());
  // Kept as whole files, taken before the first submission, so a refusal that touched even one
  // field would show in the comparisons below.
  const std::string requested = RecordFile(kTableTransfers, sent);
  const std::string stock = ItemFile("W1") + ItemFile("B2");

  // Refusals leave every file as it was.
  struct Refusal {
    std::vector<std::string> fields;
    std::string token;
    const char* message;
  } refusals[] = {
      {{"id=" + sent, "sending=1", "1001="}, token, "Please select a salesperson from the list."},
      {{"id=" + sent, "sending=0", "1001=0$Bob"}, token, "only a transfer in transit can be received."},
      {{"id=" + sent, "sending=1", "1001=0$Bob"}, "", "expired"},
  };
  for (const Refusal& refusal : refusals) {
    // The page and its button follow from the second field, so each row has to keep "sending" at
    // index 1. The row with 0 tries to receive a transfer that was never sent.
    const bool bSending = refusal.fields[1] == "sending=1";
    const CurlResult answer = Submit(bSending ? "transfersend" : "transferreceive", refusal.fields, refusal.token,
                                     bSending ? "Send" : "Receive");
    EXPECT_NE(answer.body.find(refusal.message), std::string::npos) << refusal.message << "\n"
                                                                    << answer.iStatus << answer.headers << answer.body;
    EXPECT_EQ(RecordFile(kTableTransfers, sent), requested);
    EXPECT_EQ(ItemFile("W1") + ItemFile("B2"), stock);
  }
  // A viewer's send stores nothing.
  const std::string viewerJar = home + "/viewer";
  ASSERT_NE(Logon(viewerJar, "vic@example.org").body.find("window.location"), std::string::npos);
  // The viewer submits a token from a page opened in its own session, not the one belonging to the
  // first account.
  const std::string viewerToken = Token(Get("transfersend?id=" + sent + "&sending=1", viewerJar).body);
  (void)Submit("transfersend", {"id=" + sent, "sending=1", "1001=0$Bob"}, viewerToken, "Send", viewerJar);
  EXPECT_EQ(RecordFile(kTableTransfers, sent), requested);
  EXPECT_EQ(Get("transfercancel?id=" + cancelled, viewerJar).body, "");

  const CurlResult done = Submit("transfersend", {"id=" + sent, "sending=1", "1001=0$Bob"}, token, "Send");
  EXPECT_NE(done.body.find("window.location = 'transferlist'"), std::string::npos) << done.body;
  const std::string transit = RecordFile(kTableTransfers, sent);
  EXPECT_NE(transit.find("Status=In%20Transit"), std::string::npos) << transit;
  // The date is searched for directly behind the sender, so this also pins that the two fields
  // stand next to each other in the record.
  EXPECT_NE(transit.find("&SentBy=Bob&DepartureDate=" + Today()), std::string::npos) << transit;
  // The three sent pieces have left the origin, 10 - 3 = 7, and are not yet counted at the
  // destination. B2 keeps the 3 left by the earlier sale.
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "W1"), 7);
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "B2"), 3);
  // The same page sent again (a second window) is refused and moves nothing.
  const CurlResult again = Submit("transfersend", {"id=" + sent, "sending=1", "1001=0$Bob"}, token, "Send");
  // The message stands inside a script string on the answer page, so its quotes appear there with
  // a backslash before them.
  EXPECT_NE(again.body.find("Transfer " + sent + " was not sent: its status is \\\"In Transit\\\""), std::string::npos)
      << again.body;
  // The transfer's record stays the same byte for byte, so neither the sender nor the departure
  // date was written a second time.
  EXPECT_EQ(RecordFile(kTableTransfers, sent), transit);
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "W1"), 7);

  const std::string afterSend = Get("transferlist").body;
  EXPECT_NE(afterSend.find("transferreceive?id=" + sent), std::string::npos);
  EXPECT_EQ(afterSend.find("transfercancel?id=" + sent), std::string::npos);
  // The token read from the send form is used again here and for the note, since all these
  // requests belong to one session.
  const CurlResult received = Submit("transferreceive", {"id=" + sent, "sending=0", "1001=0$Bob"}, token, "Receive");
  EXPECT_NE(received.body.find("window.location = 'transferlist'"), std::string::npos) << received.body;
  EXPECT_NE(RecordFile(kTableTransfers, sent).find("Status=Received"), std::string::npos);
  // Both searches must end at the same position, which means that the field's value begins with
  // these rows. Decoded they are 7.00 at location 1 and 3.00 at the shop, in that order.
  EXPECT_EQ(ItemFile("W1").find("LocationsAndQuantities=%221%2F7.00%2F0.00%2F0.00%22%2C%22" + shop + "%2F3.00"),
            ItemFile("W1").find("LocationsAndQuantities="))
      << ItemFile("W1");
  // 7 + 3 = 10: a finished transfer only moves stock between locations and leaves the item's total
  // where it began.
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "W1"), 10);

  // Notes are stored trimmed, in any state.
  (void)Submit("transfernote", {"id=" + sent, "1005=  Left at the back door  "}, token, "  OK  ");
  // The value has to start right behind the equals sign. Leading blanks that had been kept would
  // stand there as %20.
  EXPECT_NE(RecordFile(kTableTransfers, sent).find("&Notes=Left%20at%20the%20back%20door"), std::string::npos)
      << RecordFile(kTableTransfers, sent);
  const std::string view = Get("transferview?id=" + sent).body;
  EXPECT_NE(view.find("Left at the back door"), std::string::npos);
  EXPECT_NE(view.find("View Transfer " + sent), std::string::npos);

  // Cancel asks first; its Yes link carries the form token.
  const CurlResult question = Get("transfercancel?id=" + cancelled);
  EXPECT_NE(question.body.find("Are you sure you wish to cancel this transfer?"), std::string::npos);
  const std::string before = RecordFile(kTableTransfers, cancelled);
  EXPECT_NE(before.find("Status=Requested"), std::string::npos);
  // The question's own link is followed instead of a built address, because the link brings the
  // token with it. Success is a redirect, not a page.
  const CurlResult yes = Get(YesLink(question.body));
  EXPECT_EQ(yes.iStatus, 302);
  EXPECT_NE(RecordFile(kTableTransfers, cancelled).find("Status=Cancelled"), std::string::npos);
  // A cancelled transfer is not cancelled (or sent) again.
  const CurlResult twice = Get(YesLink(question.body));
  EXPECT_NE(twice.body.find("was not cancelled"), std::string::npos) << twice.body;
}

// Printing takes two requests: the button's post settles what is to be printed, and a second
// address delivers the file. The text is then read back out of the PDF.
TEST_F(OrderTransferWebTest, TransferAndOrderPdfsComeFromTheSessionsBusiness) {
  const std::string number = RequestTransfer({"W1"}, "2");
  AddOrder("PO-7");
  StartAndLogon();
  const std::string token = Token(Get("transferview?id=" + number).body);
  const CurlResult pdfButton = Submit("transferview", {"id=" + number}, token, "Create PDF");
  EXPECT_NE(pdfButton.body.find("reportredirect?download=generateTransferPDF"), std::string::npos) << pdfButton.body;
  const std::string pdfPath = home + "/transfer.pdf";
  // The address names no transfer. That the right one comes back shows that the service remembers
  // it from the button pressed in this session.
  const CurlResult pdf = Curl(jar, {Url("generateTransferPDF")});
  WriteFile(pdfPath, pdf.body);
  EXPECT_EQ(pdf.iStatus, 200) << pdf.headers;
  EXPECT_NE(pdf.headers.find("filename=\"transfer-" + number + ".pdf\""), std::string::npos) << pdf.headers;
  // The text goes to standard output, and error output is thrown away. A file that is no PDF
  // therefore gives an empty text, and the checks below print the response headers.
  const std::string text = RunTool("pdftotext -layout '" + pdfPath + "' - 2>/dev/null");
  EXPECT_NE(text.find("Stock Transfer"), std::string::npos) << text << pdf.headers << RunTool("ls -la " + pdfPath);
  EXPECT_NE(text.find(number), std::string::npos) << text;
  EXPECT_NE(text.find("W1"), std::string::npos) << text;

  // A recorded order's PDF shows it as stored.
  const CurlResult orderForm = Get("orderprop?id=PO-7");
  EXPECT_EQ(orderForm.iStatus, 200) << orderForm.headers;
  const std::string orderToken = Token(orderForm.body);
  // Only the order's number and a row count of zero are posted, none of its lines or its supplier,
  // yet the document must show the stored order with Acme on it.
  const CurlResult orderButton = Submit("orderprop", {"id=PO-7", "rowscount=0"}, orderToken, "Create PDF");
  EXPECT_NE(orderButton.body.find("generateOrderPDF"), std::string::npos)
      << orderButton.iStatus << orderButton.headers << orderButton.body << orderToken;
  const std::string orderPath = home + "/order.pdf";
  const CurlResult orderPdf = Curl(jar, {Url("generateOrderPDF")});
  WriteFile(orderPath, orderPdf.body);
  EXPECT_NE(orderPdf.headers.find("filename=\"order-PO-7.pdf\""), std::string::npos) << orderPdf.headers;
  const std::string orderText = RunTool("pdftotext -layout '" + orderPath + "' - 2>/dev/null");
  EXPECT_NE(orderText.find("PO-7"), std::string::npos) << orderText;
  EXPECT_NE(orderText.find("Acme"), std::string::npos) << orderText;
  // No temporary file is left behind.
  EXPECT_EQ(RunTool("ls \"$XDG_CACHE_HOME\"/Kestrova 2>/dev/null | grep -c '^0' || true"), "0\n");

  // Without a session nothing is rendered.
  const CurlResult stranger = Curl(home + "/nobody", {Url("generateOrderPDF")});
  EXPECT_NE(stranger.body.find("session is expired"), std::string::npos);
}

// W1 goes 10, 12, 15 and back to 10, and B2 goes 4, 4, 7 and back to 4: a part is received, then
// the rest, and then everything is returned.
TEST_F(OrderTransferWebTest, OrderIsReceivedInPartsReturnedAndNeverReceivedTwice) {
  AddOrder("PO-1");
  // Part of the order arrives through the desktop's receive window: 2 of the 5 W1.
  {
    // The rows carry the quantities as text, as typed into the window. This runs in the test's own
    // process before the service starts, so the service finds a partly received order.
    LStockMovementRow rows[2];
    std::snprintf(rows[0].szItemCode, sizeof rows[0].szItemCode, "W1");
    std::snprintf(rows[0].szLocation, sizeof rows[0].szLocation, "Main Warehouse");
    std::snprintf(rows[0].szQuantity, sizeof rows[0].szQuantity, "2");
    std::snprintf(rows[0].szAmount, sizeof rows[0].szAmount, "2.00");
    std::snprintf(rows[1].szItemCode, sizeof rows[1].szItemCode, "B2");
    std::snprintf(rows[1].szLocation, sizeof rows[1].szLocation, "Main Warehouse");
    // A quantity of zero keeps the B2 line in the request while bringing in none of it.
    std::snprintf(rows[1].szQuantity, sizeof rows[1].szQuantity, "0");
    std::snprintf(rows[1].szAmount, sizeof rows[1].szAmount, "1.50");
    LRefusal refusal;
    bool bReceived = false;
    ASSERT_TRUE(ReceiveStockAgainstOrder(&profile, "PO-1", rows, 2, Today().c_str(), "", &bReceived, &refusal))
        << refusal.szMessage;
    // 3 W1 and 3 B2 are still to come, so the order must not yet count as received, although the
    // call itself succeeded.
    EXPECT_FALSE(bReceived);
  }
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "W1"), 12);
  StartAndLogon();
  const std::string list = Get("orderlist?type=recorded").body;
  EXPECT_NE(list.find("Partial"), std::string::npos) << list;
  // A partly received order gets no return link. The link appears only after the rest has come in,
  // as checked further down.
  EXPECT_EQ(list.find("orderreturn?type=recorded&amp;id=PO-1"), std::string::npos);

  // The rest: only what is still open comes in.
  const CurlResult question = Get("orderreceive?type=recorded&id=PO-1");
  EXPECT_NE(question.body.find("Are you sure you want to receive stock for the selected order?"), std::string::npos);
  const std::string yes = YesLink(question.body);
  ASSERT_FALSE(yes.empty()) << question.body;
  const CurlResult done = Get(yes);
  EXPECT_EQ(done.iStatus, 302);
  EXPECT_NE(done.headers.find("Location: orderlist?type=recorded"), std::string::npos) << done.headers;
  // Only the open 3 are added to the 12. Receiving the ordered 5 once more would give 17. B2 had
  // nothing received before, so all 3 come in: 4 + 3 = 7.
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "W1"), 15);
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "B2"), 7);
  const std::string order = RecordFile(kTableOrders, "PO-1");
  EXPECT_NE(order.find("StockReceived=1"), std::string::npos) << order;
  // AddOrder planned the receipt for 2026-12-05. The day on which the last part came in replaces
  // that date.
  EXPECT_NE(order.find("Receipt%20Date=" + Today()), std::string::npos) << order;
  const std::string day = ReceiveDayFile();
  EXPECT_NE(day.find("Acme"), std::string::npos) << day;
  EXPECT_NE(day.find("PO-1"), std::string::npos) << day;

  // A second receive of the received order is refused and changes no file.
  const std::string received = Snapshot("PO-1");
  // The link confirmed before is simply opened again, as a reload or the back button would do. The
  // order's state has to stop it.
  const CurlResult second = Get(yes);
  EXPECT_NE(second.body.find("Stock for order PO-1 has already been received."), std::string::npos) << second.body;
  EXPECT_EQ(Snapshot("PO-1"), received);
  EXPECT_NE(Get("orderlist?type=recorded").body.find("orderreturn?type=recorded&amp;id=PO-1"), std::string::npos);

  // The return takes back all that came in.
  const CurlResult back = Get(YesLink(Get("orderreturn?type=recorded&id=PO-1").body));
  EXPECT_EQ(back.iStatus, 302);
  // The return covers both parts, the 2 received through the desktop call and the 3 from the
  // browser: 15 - 5 = 10. For B2 it is 7 - 3 = 4.
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "W1"), 10);
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "B2"), 4);
  EXPECT_NE(RecordFile(kTableOrders, "PO-1").find("StockReceived=0"), std::string::npos);
  // The return is booked in the same day file as the receipts, with the whole quantity of W1 as a
  // negative number.
  EXPECT_NE(ReceiveDayFile().find("-5"), std::string::npos) << ReceiveDayFile();
  // A viewer's receive changes nothing.
  const std::string viewerJar = home + "/viewer";
  ASSERT_NE(Logon(viewerJar, "vic@example.org").body.find("window.location"), std::string::npos);
  // The order is open again after the return, so a receive that got through here would change the
  // stock and show in the snapshot.
  const std::string open = Snapshot("PO-1");
  (void)Curl(viewerJar, {Url(yes)});
  EXPECT_EQ(Snapshot("PO-1"), open);
}

// Two browsers confirm the receipt of the same order at the same moment: the
// order is received once.
TEST_F(OrderTransferWebTest, TwoBrowsersReceivingAtOnceReceiveOnce) {
  AddOrder("PO-2");
  StartAndLogon();
  const std::string otherJar = home + "/other";
  // The same account logs on a second time with a jar of its own, which gives two independent
  // sessions.
  ASSERT_NE(Logon(otherJar, "ann@example.org").body.find("window.location"), std::string::npos);
  // Both questions are fetched before either is answered, so each browser has seen an open order
  // and holds a link that would succeed by itself.
  const std::string first = YesLink(Get("orderreceive?type=recorded&id=PO-2").body);
  const std::string second = YesLink(Get("orderreceive?type=recorded&id=PO-2", otherJar).body);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  // Each browser is its own curl process with its own files.
  auto browse = [&](const std::string& cookieJar, const std::string& link, const std::string& name) {
    // The body goes to one file and the status code alone to the other, under names taken from the
    // argument, so parallel runs do not overwrite each other. The time limit keeps a hanging
    // request from blocking the join.
    const std::string command = "curl --silent --max-time " + std::to_string(KTest::PatienceMs() / 1000) +
                                " --noproxy '*' -b '" + cookieJar + "' -o '" + home + "/" + name +
                                ".body' -w '%{http_code}' '" + Url(link) + "' > '" + home + "/" + name + ".status'";
    (void)std::system(command.c_str());
  };
  std::thread one([&] { browse(jar, first, "first"); });
  std::thread two([&] { browse(otherJar, second, "second"); });
  // Both threads have to end before the result files are read, since each file is complete only
  // when its curl has finished.
  one.join();
  two.join();
  const std::string statuses = ReadFile(home + "/first.status") + " " + ReadFile(home + "/second.status");
  const std::string bodies = ReadFile(home + "/first.body") + ReadFile(home + "/second.body");
  // Which browser wins is left open. The winner is redirected with 302, and the loser gets an
  // ordinary page with status 200 that carries the refusal.
  EXPECT_TRUE(statuses == "302 200" || statuses == "200 302") << statuses << bodies;
  EXPECT_NE(bodies.find("has already been received"), std::string::npos) << bodies;
  // Received once, the stock is 10 + 5 = 15 and 4 + 3 = 7. Received twice, it would be 20 and 10.
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "W1"), 15);
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "B2"), 7);
}

// The order list of every kind: drafts sort by their number and open for
// editing, a recorded order shows its status, a template is listed without
// an edit link or status.
TEST_F(OrderTransferWebTest, WholeOrderListTellsDraftsRecordedOrdersAndTemplatesApart) {
  AddOrder("10000");
  // These two keys tell the sort orders apart: compared as text, DFT10 would come before DFT9,
  // because 1 is less than 9.
  for (const char* key : {"DFT9", "DFT10"}) {
    LRecord draft;
    draft.OpenOrCreate(profile.TablePath(kTableOrdersDrafts), key);
    draft.SetString("IsDraft", "1");
    draft.SetString("Supplier", "1");
    ASSERT_TRUE(draft.Save());
  }
  LRecord recurring;
  recurring.OpenOrCreate(profile.TablePath(kTableOrdersRecurring), "T1");
  recurring.SetString("Supplier", "1");
  ASSERT_TRUE(recurring.Save());
  StartAndLogon();

  // The query asks for column 2 in ascending order, the one in which the draft numbers are
  // compared.
  const std::string drafts = Get("orderlist?type=draft&iCol=2&bAsc=1").body;
  const size_t nine = drafts.find(">DFT9<");
  ASSERT_NE(nine, std::string::npos) << drafts;
  EXPECT_LT(nine, drafts.find(">DFT10<")) << drafts;

  const std::string all = Get("orderlist?type=all").body;
  for (const char* link :
       {"orderprop?type=all&amp;id=DFT9&amp;oldrate=false", "orderprop?type=all&amp;id=DFT10&amp;oldrate=false",
        "orderprop?type=all&amp;id=10000&amp;oldrate=false", "orderdelete?type=all&amp;id=T1"}) {
    EXPECT_NE(all.find(link), std::string::npos) << link << "\n" << all;
  }
  // The template may appear with its delete link, but no edit link may carry its key.
  EXPECT_EQ(all.find("id=T1&amp;oldrate"), std::string::npos) << all;
  EXPECT_NE(all.find(">Open<"), std::string::npos) << all;
}

}  // namespace

namespace {

// Adds to the inherited fixture a dump of the order-related tables, a tax and weekly templates.
// The usual pattern is to take the dump, submit a form and compare the dump again, so that a stray
// write anywhere in those tables is noticed.
class OrderFormWebTest : public OrderTransferWebTest {
 protected:
  // The order tables, suppliers, ship-by list, items and counters: all a save may touch.
  std::string Tables() {
    // Sorting gives the files a fixed order, whatever order find reports them in. The name printed
    // before each file makes an added or removed record visible even if it is empty. Tables that
    // do not exist yet are passed over silently.
    return RunTool("cd '" + folder +
                   "' && for f in $(find Orders OrdersDrafts OrdersRecurring Suppliers ShipBy Items Misc -type f "
                   "2>/dev/null | sort); do echo \"== $f\"; cat \"$f\"; echo; done");
  }
  // The business gets one tax of 10 percent. With false it is added to the prices, so 10.00
  // becomes 11.00; with true the prices already contain it.
  void SetTax(bool bInclusive) { ServiceData::SetOneTax(folder, "GST", 10, bInclusive); }
  // A weekly template of one W1 from Acme, starting on start.
  void PutWeeklyTemplate(const char* key, const char* start) {
    // The supplier is made once, on the first template, and later templates in the same test share
    // it.
    if (acmeKey_.empty()) acmeKey_ = ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme");
    LRecord recurring;
    recurring.OpenOrCreate(profile.TablePath(kTableOrdersRecurring), key);
    recurring.SetString("RecurStart", start);
    // An interval of 0 is the weekly one: a template saved with it from the schedule page is
    // listed as Weekly.
    recurring.SetInt("RecurInterval", 0);
    recurring.SetString("Supplier", acmeKey_.c_str());
    recurring.SetInt("ItemCount", 1);
    recurring.SetString("Item1ID", ItemKey("W1").c_str());
    recurring.SetString("Item1Qty", "1.000000");
    ASSERT_TRUE(recurring.Save());
  }
  // Key of the supplier shared by the templates, empty until the first one has been put.
  std::string acmeKey_;
};

// A form that can be recorded as it stands. Each row takes five numbers: quantity, code,
// description, tax and unit price, so the rows begin at 2001 and 2006. A quantity of "del" marks a
// row deleted in the browser, which leaves 2 W1 at 1.50 as the only line.
const std::vector<std::string> kValidOrder = {"id=",
                                              "type=recorded",
                                              "101=Acme",
                                              "103=2026-12-10",
                                              "102=2026-12-12",
                                              "104=0$Default",
                                              "105=0$Main Warehouse",
                                              "106=Bill here",
                                              "107=Ship there",
                                              "108=TR-1",
                                              "109=Truck",
                                              "110=Call first",
                                              "111=",
                                              "rowscount=2",
                                              "2001=2",
                                              "2002=W1",
                                              "2003=Widget",
                                              "2004=0$Default",
                                              "2005=1.50",
                                              "2006=del",
                                              "2007=B2",
                                              "2008=",
                                              "2009=0$Default",
                                              "2010=9.99"};

// The valid order with the fields given replaced (by name).
std::vector<std::string> OrderWith(const std::vector<std::string>& changes) {
  std::vector<std::string> fields = kValidOrder;
  for (const std::string& change : changes) {
    // The equals sign is part of the name, so 101= cannot match a longer number. A change
    // therefore has to contain one: without it the name would be empty, match each field and
    // replace them all.
    const std::string name = change.substr(0, change.find('=') + 1);
    bool bReplaced = false;
    for (std::string& field : fields) {
      if (field.compare(0, name.size(), name) == 0) {
        field = change;
        bReplaced = true;
      }
    }
    // A name the valid order lacks is appended. This is how a third row, 2011 to 2015, is added,
    // and "rowscount" has to be raised along with it.
    if (!bReplaced) fields.push_back(change);
  }
  return fields;
}

TEST_F(OrderFormWebTest, RefusedLineNumbersAreShownAboveTheirOwnBox) {
  SetTax(false);
  StartAndLogon();
  const std::string token = Token(Get("orderprop?type=recorded").body);
  ASSERT_FALSE(token.empty());
  const std::string before = Tables();
  struct Case {
    std::vector<std::string> changes;
    const char* control;
    const char* message;  // as it stands in the answer's script
  };
  // A refused price or quantity must be reported at its own box. Among the texts are a misplaced
  // comma, a letter O in place of a zero and an exponent. In the last row the deleted first line
  // must not shift the message from 2010 to 2005.
  const Case cases[] = {
      {{"2005=12,50"}, "2005", "The entered value \\\"12,50\\\" is not valid."},
      {{"2005=1O.00"}, "2005", "The entered value \\\"1O.00\\\" is not valid."},
      {{"2005=-5"}, "2005", "The value must be positive."},
      {{"2001=1e20"}, "2001", "The entered value \\\"1e20\\\" is not valid number."},
      {{"2001=-1"}, "2001", "Quantity cannot be negative."},
      // The first row deleted in the browser: the refused line is the second row.
      {{"2001=del", "2006=3", "2010=abc"}, "2010", "The entered value \\\"abc\\\" is not valid."},
  };
  for (const Case& c : cases) {
    const CurlResult answer = Submit("orderprop", OrderWith(c.changes), token, "Record");
    EXPECT_NE(answer.body.find("'invalidTag'"), std::string::npos) << c.message << "\n" << answer.body;
    EXPECT_NE(answer.body.find(std::string("document.getElementById('") + c.control + "')"), std::string::npos)
        << c.message << "\n"
        << answer.body;
    // The supplier box is filled in correctly, so the answer's script must not point at it instead
    // of the box that was refused.
    EXPECT_EQ(answer.body.find("document.getElementById('101')"), std::string::npos) << c.message;
    EXPECT_NE(answer.body.find(c.message), std::string::npos) << c.message << "\n" << answer.body;
    EXPECT_EQ(Tables(), before) << c.message;
  }
}

TEST_F(OrderFormWebTest, RefusedOrdersWriteNothingAndSavedOnesGoToTheirTables) {
  SetTax(false);
  StartAndLogon();
  const CurlResult form = Get("orderprop?type=recorded");
  EXPECT_NE(form.body.find("Add New Order"), std::string::npos);
  EXPECT_NE(form.body.find("value='Record'"), std::string::npos) << form.body.substr(0, 400);
  const std::string token = Token(form.body);
  ASSERT_FALSE(token.empty());
  // Taken after the form was opened, so the comparisons cover only what the submissions do.
  const std::string before = Tables();

  struct Refusal {
    const char* label;
    std::vector<std::string> changes;
    const char* message;
  };
  // Each row changes as little of the valid order as its refusal needs. The date refusals cover a
  // lone blank, an empty field and a receipt one day before the issue on 2026-12-10.
  const Refusal refusals[] = {
      {"no supplier", {"101="}, "Please enter a supplier.  If no suppliers are listed, you can add suppliers from"},
      {"no rows", {"rowscount=0"}, "The item must have location/quantity values."},
      {"every row deleted", {"2001=del"}, "The item must have location/quantity values."},
      {"a row without code", {"2002=", "2003=Something"}, "Each item must have an item code."},
      {"no issue date", {"103= "}, "Please enter a valid date."},
      {"no receipt date", {"102="}, "Please enter a valid date."},
      {"receipt before issue", {"102=2026-12-09"}, "The receipt date must be after the issue date."},
  };
  for (const Refusal& refusal : refusals) {
    const CurlResult answer = Submit("orderprop", OrderWith(refusal.changes), token, "Record");
    EXPECT_NE(answer.body.find(refusal.message), std::string::npos) << refusal.label << "\n" << answer.body;
    EXPECT_EQ(Tables(), before) << refusal.label;
  }
  // The receipt date may be the issue date.
  const CurlResult recorded = Submit("orderprop", OrderWith({"102=2026-12-10"}), token, "Record");
  EXPECT_NE(recorded.body.find("window.location = 'orderlist?type=recorded'"), std::string::npos) << recorded.body;
  // The first recorded order of a business gets the number 10000, and the ones after it count up
  // from there.
  const std::string order = RecordFile(kTableOrders, "10000");
  LRecord supplier;
  ASSERT_TRUE(FindSupplierByName(profile.TablePath(kTableSuppliers), &supplier, "Acme"));
  // 2 x 1.50 is 3.00, and the added tax of 10 percent makes 3.30, stored as 330. The deleted
  // second row is neither counted nor totalled. The tax was left at Default in the form but is
  // stored by its name.
  for (const std::string& field :
       {"Supplier=" + std::string(supplier.Key()), std::string("Date=2026-12-10"),
        std::string("Receipt%20Date=2026-12-10"), std::string("Item1ID=") + ItemKey("W1"),
        std::string("Item1Qty=2.000000"), std::string("Item1UnitValue=150"), std::string("ItemCount=1"),
        std::string("Total=330"), std::string("ShipBy=Truck"), std::string("TrackingRef=TR-1"),
        std::string("Address=Bill%20here"), std::string("ShippingAddress=Ship%20there"), std::string("Location=1"),
        std::string("Item1TaxName=GST"), std::string("OrderType=1"), std::string("StockReceived=0")}) {
    EXPECT_NE(order.find(field), std::string::npos) << field << "\n" << order;
  }
  EXPECT_EQ(order.find("IsDraft"), std::string::npos) << order;
  // The shipping method was typed into the form and had no record before. Saving the order adds it
  // to the table as well.
  EXPECT_TRUE(LRecordTable::Exists(profile.TablePath(kTableShipBy), "Truck"));
  // The order is listed, open, with its amount.
  const std::string list = Get("orderlist?type=recorded").body;
  EXPECT_NE(list.find("orderreceive?type=recorded&amp;id=10000"), std::string::npos) << list;
  EXPECT_NE(list.find("$3.30"), std::string::npos) << list;

  // A draft, then that draft recorded: it becomes the next order and goes away.
  // (The new order recorded above was recorded directly: it took no draft number.)
  const CurlResult draft = Submit("orderprop", OrderWith({"101=Acme"}), token, "Save as Draft");
  // The address follows the form's type field, which still says recorded, and not the kind of
  // record that was saved.
  EXPECT_NE(draft.body.find("window.location = 'orderlist?type=recorded'"), std::string::npos) << draft.body;
  EXPECT_NE(RecordFile(kTableOrdersDrafts, "DFT1").find("IsDraft=1"), std::string::npos);
  EXPECT_NE(Get("orderlist?type=draft").body.find(">DFT1<"), std::string::npos);
  // Submitting the form with the draft's number turns the draft into order 10001 and removes the
  // draft, so the same order is not kept twice.
  const CurlResult fromDraft = Submit("orderprop", OrderWith({"id=DFT1"}), token, "Record");
  EXPECT_NE(fromDraft.body.find("window.location"), std::string::npos) << fromDraft.body;
  EXPECT_FALSE(LRecordTable::Exists(profile.TablePath(kTableOrdersDrafts), "DFT1"));
  EXPECT_NE(RecordFile(kTableOrders, "10001").find("ItemCount=1"), std::string::npos);

  // A template is scheduled on the next page; its Cancel removes the template just made.
  const CurlResult recurring = Submit("orderprop", OrderWith({}), token, "Save as Recurring");
  // A new template is saved before it has a start, so the browser is led to the schedule page,
  // with a mark that the template is new.
  EXPECT_NE(recurring.body.find("orderschedule?id=RCR1&new=1"), std::string::npos) << recurring.body;
  EXPECT_TRUE(LRecordTable::Exists(profile.TablePath(kTableOrdersRecurring), "RCR1"));
  const std::string scheduleToken = Token(Get("orderschedule?id=RCR1&new=1").body);
  const CurlResult noStart = Submit("orderschedule", {"id=RCR1", "new=1", "101= ", "102=0"}, scheduleToken, "  OK  ");
  EXPECT_NE(noStart.body.find("Please enter a valid recurring start date."), std::string::npos) << noStart.body;
  const CurlResult scheduled = Submit(
      "orderschedule", {"id=RCR1", "new=1", "101=2026-01-05", "102=0", "105=0", "104=1"}, scheduleToken, "  OK  ");
  EXPECT_NE(scheduled.body.find("orderlist?type=recurring"), std::string::npos) << scheduled.body;
  const std::string stored = RecordFile(kTableOrdersRecurring, "RCR1");
  // The posted values come back under their stored names: 101 is the start, 102 the interval, and
  // 104, the only one sent as 1, is found as the price update.
  for (const char* field : {"RecurStart=2026-01-05", "RecurInterval=0", "RecurReplaceText=0", "RecurUpdatePrices=1"}) {
    EXPECT_NE(stored.find(field), std::string::npos) << field << "\n" << stored;
  }
  const std::string recurringList = Get("orderlist?type=recurring").body;
  EXPECT_NE(recurringList.find("Weekly"), std::string::npos) << recurringList;
  EXPECT_NE(recurringList.find("Run Selected Order"), std::string::npos);

  // A viewer's save stores nothing.
  const std::string viewerJar = home + "/viewer";
  ASSERT_NE(Logon(viewerJar, "vic@example.org").body.find("window.location"), std::string::npos);
  // Dumped again here because the saves above have changed the tables since the first dump.
  const std::string all = Tables();
  const std::string viewerToken = Token(Get("orderprop", viewerJar).body);
  (void)Submit("orderprop", OrderWith({}), viewerToken, "Record", viewerJar);
  EXPECT_EQ(Tables(), all);
}

// "Create PDF" on a recorded order or a template writes what was typed into
// that order first: the record and the document both show the edits.
TEST_F(OrderFormWebTest, CreatePdfWritesTheEditsIntoTheOrderItPrints) {
  SetTax(false);
  AddOrder("PO-8");
  AddOrder("RCR5", kTableOrdersRecurring);
  {
    // The start is added straight to the record because the order form has no field for it. The
    // save below must leave it standing, or the template would lose its schedule by being printed.
    LRecord recurring;
    ASSERT_TRUE(recurring.Open(profile.TablePath(kTableOrdersRecurring), "RCR5"));
    recurring.SetString("RecurStart", "2026-12-01");
    ASSERT_TRUE(recurring.Save());
  }
  StartAndLogon();
  struct Case {
    const char* table;
    const char* key;
  };
  for (const Case& c : {Case{kTableOrders, "PO-8"}, Case{kTableOrdersRecurring, "RCR5"}}) {
    SCOPED_TRACE(c.key);
    const std::string key = c.key;
    const std::string token = Token(Get("orderprop?id=" + key).body);
    // The posted form still has its second row marked as deleted, so the stored line count has to
    // fall from 2 to 1 while the first line takes the new quantity and price.
    const CurlResult button =
        Submit("orderprop", OrderWith({"id=" + key, "106=Bill To 99 Quay Street", "2001=99", "2005=2.00"}), token,
               "Create PDF");
    EXPECT_NE(button.body.find("reportredirect?download=generateOrderPDF"), std::string::npos) << button.body;
    const std::string stored = RecordFile(c.table, key);
    for (const char* field :
         {"Address=Bill%20To%2099%20Quay%20Street", "Item1Qty=99.000000", "Item1UnitValue=200", "ItemCount=1"}) {
      EXPECT_NE(stored.find(field), std::string::npos) << field << "\n" << stored;
    }
    if (std::string(c.table) == kTableOrdersRecurring) {
      EXPECT_NE(stored.find("RecurStart=2026-12-01"), std::string::npos) << stored;
    }
    const std::string pdfPath = home + "/" + key + ".pdf";
    WriteFile(pdfPath, Curl(jar, {Url("generateOrderPDF")}).body);
    const std::string text = RunTool("pdftotext -layout '" + pdfPath + "' - 2>/dev/null");
    EXPECT_NE(text.find("Bill To 99 Quay Street"), std::string::npos) << text;
    EXPECT_NE(text.find("99"), std::string::npos) << text;
    // 99 x 2.00 = 198.00, the amount before the 10 percent tax. It can only come from the edited
    // values, since the stored line was 5 x 2.00.
    EXPECT_NE(text.find("198.00"), std::string::npos) << text;
    // The page opened again shows the edits.
    EXPECT_NE(Get("orderprop?id=" + key).body.find("Bill To 99 Quay Street"), std::string::npos);
  }
}

// A line left at the tax "Default" keeps that text in a draft, a template
// and an order saved for its PDF, so they follow a later change of the
// default tax; recording fixes the name of the default tax of the day.
TEST_F(OrderFormWebTest, ALineLeftAtDefaultTaxKeepsDefaultUntilRecorded) {
  SetTax(false);
  AddOrder("PO-8");
  StartAndLogon();
  const std::string token = Token(Get("orderprop").body);
  struct Case {
    const char* button;
    const char* id;
    const char* table;
    const char* key;
    const char* taxName;
  };
  // The closing ampersand makes the whole value match, so a longer tax name beginning with the
  // same letters would not pass.
  const Case cases[] = {
      {"Save as Draft", "", kTableOrdersDrafts, "DFT1", "Item1TaxName=Default&"},
      {"Save as Recurring", "", kTableOrdersRecurring, "RCR1", "Item1TaxName=Default&"},
      {"Create PDF", "PO-8", kTableOrders, "PO-8", "Item1TaxName=Default&"},
      {"Record", "", kTableOrders, "10000", "Item1TaxName=GST&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // An existing order is posted with the token of its own page. New records use the token of the
    // empty form.
    const std::string pageToken = c.id[0] ? Token(Get(std::string("orderprop?id=") + c.id).body) : token;
    (void)Submit("orderprop", OrderWith({std::string("id=") + c.id}), pageToken, c.button);
    const std::string stored = RecordFile(c.table, c.key);
    EXPECT_NE(stored.find(c.taxName), std::string::npos) << stored;
    // The rate is stored in all four cases, even where the name stays Default, so the line's tax
    // of 10 percent can be read from the record itself.
    EXPECT_NE(stored.find("Item1TaxRate=10.000000%2F"), std::string::npos) << stored;
  }
}

// The order page stores each line's unit measure (the item's), and recording
// from the browser leaves an existing supplier's preferred sending method
// alone; a supplier it creates gets the method 3.
TEST_F(OrderFormWebTest, RecordingKeepsLineMeasuresAndExistingSuppliers) {
  SetTax(false);
  {
    ClearItemCodeCache();
    LRecord item;
    ASSERT_TRUE(LoadItemByCode(&profile, &item, "W1"));
    // W1 gets a measure of its own, so that the text found in the order line can only have come
    // from the item, as the form sends none.
    item.SetString("Measure", "roll");
    ASSERT_TRUE(item.Save());
  }
  const std::string acme = ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme");
  {
    LRecord supplier;
    ASSERT_TRUE(supplier.Open(profile.TablePath(kTableSuppliers), acme.c_str()));
    // The method is set to 1 because a newly created supplier gets 3. If recording rewrote the
    // existing supplier, the difference would show.
    supplier.SetInt("LastMethod", 1);
    ASSERT_TRUE(supplier.Save());
  }
  const std::string acmeBefore = RecordFile(kTableSuppliers, acme);
  StartAndLogon();
  const std::string token = Token(Get("orderprop?type=recorded").body);
  // The second row stays deleted and a third is added, whose code belongs to no item. Stored lines
  // are numbered without gaps, so form row 3 becomes Item2.
  const CurlResult recorded = Submit(
      "orderprop", OrderWith({"rowscount=3", "2011=4", "2012=Nothing", "2013=Unknown", "2014=0$Default", "2015=1.00"}),
      token, "Record");
  EXPECT_NE(recorded.body.find("window.location"), std::string::npos) << recorded.body;
  const std::string order = RecordFile(kTableOrders, "10000");
  EXPECT_NE(order.find("Item1Measure=roll"), std::string::npos) << order;
  // A code no item has gets no measure; the line keeps its code beside an
  // empty item key until the item is made.
  EXPECT_NE(order.find("Item2ID=&Item2Code=Nothing"), std::string::npos) << order;
  EXPECT_EQ(order.find("Item2Measure"), std::string::npos) << order;
  EXPECT_EQ(RecordFile(kTableSuppliers, acme), acmeBefore);
  // Comparing the whole text also shows that the supplier's record has no further fields, which a
  // search for single fields would miss.
  EXPECT_EQ(acmeBefore, "Name=Acme&LastMethod=1");

  (void)Submit("orderprop", OrderWith({"101=Newco"}), token, "Record");
  LRecord newco;
  ASSERT_TRUE(FindSupplierByName(profile.TablePath(kTableSuppliers), &newco, "Newco"));
  // A supplier name not found in the table creates a record with just the name and the method.
  EXPECT_EQ(RecordFile(kTableSuppliers, newco.Key()), "Name=Newco&LastMethod=3");
  EXPECT_EQ(RecordFile(kTableSuppliers, acme), acmeBefore);
}

// A save whose rows name a code no item has keeps the code as typed and asks
// whether to create the item: nothing is created before Yes; Yes makes it,
// points the order's line at it and goes where the save would have gone.
TEST_F(OrderFormWebTest, AnUnknownCodeBecomesAnItemOnlyWhenTheUserSaysYes) {
  SetTax(false);
  StartAndLogon();
  const std::string token = Token(Get("orderprop?type=recorded").body);
  // Setting the quantity to 3 brings the deleted second row back to life, now with a new code and
  // the price 9.99 it already had.
  const std::vector<std::string> withNewCode = OrderWith({"2006=3", "2007=NEW9", "2008=Brand new"});
  const CurlResult recorded = Submit("orderprop", withNewCode, token, "Record");
  // The address to go to afterwards is itself a value in this link, so its question mark and
  // equals sign are encoded as %3F and %3D.
  const std::string ask = "orderregitems?type=recorded&id=10000&oncancel=orderlist%3Ftype%3Drecorded";
  EXPECT_NE(recorded.body.find("window.location = '" + ask + "'"), std::string::npos) << recorded.body;
  const std::string order = RecordFile(kTableOrders, "10000");
  // The code is kept apart from the item key, which stays empty until the item is made.
  EXPECT_NE(order.find("&Item2ID=&Item2Code=NEW9&"), std::string::npos) << order;
  EXPECT_EQ(ItemKey("NEW9"), "");
  const std::string saved = Tables();

  const CurlResult question = Get(ask);
  EXPECT_NE(question.body.find("Some Items in this order are not in your Items list.  Do you want to create and "
                               "save these items?"),
            std::string::npos)
      << question.body;
  // Declining is a plain link to the address handed over in "oncancel", so it needs no token and
  // leaves the order as it was saved.
  EXPECT_NE(question.body.find("href=\"orderlist?type=recorded\""), std::string::npos) << question.body;
  const std::string yes = YesLink(question.body);
  ASSERT_NE(yes.find("confirmed=yes"), std::string::npos) << question.body;
  // Opening the question must not write anything: the item may come into being only through the
  // Yes link.
  EXPECT_EQ(Tables(), saved);

  // A viewer's Yes changes nothing.
  const std::string viewerJar = home + "/viewer";
  ASSERT_NE(Logon(viewerJar, "vic@example.org").body.find("window.location"), std::string::npos);
  (void)Get(yes, viewerJar);
  EXPECT_EQ(Tables(), saved);

  const CurlResult answered = Get(yes);
  EXPECT_EQ(answered.iStatus, 302) << answered.headers << answered.body;
  EXPECT_NE(answered.headers.find("orderlist?type=recorded"), std::string::npos) << answered.headers;
  const std::string key = ItemKey("NEW9");
  // W1 and B2 are the first two items, so the new one takes the next key. The check further down
  // with the code "3" relies on this number.
  ASSERT_EQ(key, "3");
  // The item is filled from the order's line: the description, and the price 9.99 as both value
  // and price. Its row at location 1 holds zeros, because ordering brings no stock in, and its
  // order date is the order's issue date.
  EXPECT_EQ(RecordFile(kTableItems, key),
            "Name=NEW9&Description=Brand%20new&LocationsAndQuantities=%221%2F0%2F0%2F0%22"
            "%2C&Value=999&CostDigits=2&Price=999&LastUsed=" +
                Today() + "&OrderDate=2026-12-10");
  std::string linked = order;
  const std::string unlinked = "&Item2ID=&Item2Code=NEW9&";
  ASSERT_NE(linked.find(unlinked), std::string::npos);
  // The expected order is the earlier text with only the link exchanged, so the comparison fails
  // if the service changes anything else in it. The typed code disappears once the item key is
  // set.
  linked.replace(linked.find(unlinked), unlinked.size(), "&Item2ID=" + key + "&");
  EXPECT_EQ(RecordFile(kTableOrders, "10000"), linked);
  // The back button's second Yes makes nothing more.
  const std::string done = Tables();
  (void)Get(yes);
  EXPECT_EQ(Tables(), done);

  // Codes that all exist lead straight on; a template's question comes
  // before its schedule, and its No goes on to the schedule.
  const CurlResult known = Submit("orderprop", OrderWith({"2006=3", "2007=NEW9"}), token, "Save as Draft");
  EXPECT_NE(known.body.find("window.location = 'orderlist?type=recorded'"), std::string::npos) << known.body;
  // The code is new again, but this time the form is saved as a template, so the question has to
  // lead on to the schedule and not to a list.
  const CurlResult recurring = Submit("orderprop", OrderWith({"2006=1", "2007=LATER"}), token, "Save as Recurring");
  EXPECT_NE(recurring.body.find("window.location = 'orderregitems?type=recurring&id=RCR1&oncancel=orderschedule%3Fid"
                                "%3DRCR1%26new%3D1%26"),
            std::string::npos)
      << recurring.body;
  EXPECT_NE(RecordFile(kTableOrdersRecurring, "RCR1").find("&Item2ID=&Item2Code=LATER&"), std::string::npos);
  const CurlResult templateYes =
      Get(YesLink(Get("orderregitems?type=recurring&id=RCR1&oncancel=orderschedule%3Fid%3DRCR1%26new%3D1").body));
  EXPECT_NE(templateYes.headers.find("orderschedule?id=RCR1&new=1"), std::string::npos) << templateYes.headers;
  // The typed code was stored only as long as the line had no item. After Yes the template refers
  // to the new item by key, and the word is gone.
  EXPECT_EQ(RecordFile(kTableOrdersRecurring, "RCR1").find("LATER"), std::string::npos);
  EXPECT_NE(ItemKey("LATER"), "");

  // A new code that equals another item's record key ("3", NEW9's key) is
  // still a new code: it is asked about and never linked to item 3.
  const std::string item3 = RecordFile(kTableItems, "3");
  // Here the code typed is the text 3. A lookup that fell back on record keys would find NEW9 and
  // link the line to the wrong item.
  const CurlResult keyLike = Submit("orderprop", OrderWith({"2006=3", "2007=3"}), token, "Record");
  EXPECT_NE(keyLike.body.find("window.location = 'orderregitems?type=recorded&id=10001"), std::string::npos)
      << keyLike.body;
  EXPECT_NE(RecordFile(kTableOrders, "10001").find("&Item2ID=&Item2Code=3&"), std::string::npos)
      << RecordFile(kTableOrders, "10001");
  EXPECT_EQ(RecordFile(kTableItems, "3"), item3);
}

// A weekly template started three weeks ago generates its four orders at once.
TEST_F(OrderFormWebTest, RunningATemplateRecordsEveryDuePeriod) {
  SetTax(false);
  char start[kLTextSize];
  // 21 days back makes periods due 21, 14 and 7 days ago and today, four in all. A start only 14
  // days back would give three.
  LFormatDateIso(static_cast<i64>(time(nullptr)) - 21 * 86400, start);
  PutWeeklyTemplate("RCR4", start);
  StartAndLogon();
  const std::string list = Get("orderlist?type=recurring").body;
  const std::string token = Token(list);
  ASSERT_FALSE(token.empty()) << list;
  const CurlResult run =
      Curl(jar, {"--data", "reservedpara=0&ref0=RCR4&csrftoken=" + token, Url("runrecurringorder?cust=1")});
  EXPECT_NE(run.body.find("Generated 4 recurring Order(s)."), std::string::npos) << run.body;
  // The generated orders take consecutive numbers from the same series as orders recorded by hand.
  for (const char* key : {"10000", "10001", "10002", "10003"}) {
    EXPECT_TRUE(LRecordTable::Exists(profile.TablePath(kTableOrders), key)) << key;
  }
  // Nothing is due any more; without the token nothing runs.
  EXPECT_NE(Curl(jar, {"--data", "reservedpara=0&ref0=RCR4&csrftoken=" + token, Url("runrecurringorder?cust=1")})
                .body.find("Generated 0 recurring Order(s)."),
            std::string::npos);
  EXPECT_EQ(Curl(jar, {"--data", "reservedpara=0&ref0=RCR4", Url("runrecurringorder?cust=1")}).body.find("Generated"),
            std::string::npos);
}

// The schedule keeps only a start that is a day of the calendar: what it
// refuses stays out of the record, and no order is made for it, nor for a
// start that was stored before the check.
TEST_F(OrderFormWebTest, TheScheduleRefusesAStartThatIsNoDayOfTheCalendar) {
  SetTax(false);
  // RCR1 has a real day far in the future and is not due. The other two get their bad starts
  // straight into the record, past the schedule page's own check.
  for (const auto& [key, start] :
       {std::pair<const char*, const char*>{"RCR1", "2099-03-01"}, {"RCR2", "abc"}, {"RCR3", "2026-02-31"}}) {
    PutWeeklyTemplate(key, start);
  }
  StartAndLogon();
  const std::string token = Token(Get("orderschedule?id=RCR1").body);
  ASSERT_FALSE(token.empty());
  // The texts fail in different ways: no date at all, a day February lacks, zeros, a thirteenth
  // month, and a form other than year-month-day.
  for (const char* start : {"abc", "2026-02-31", "0000-00-00", "2026-13-01", "1.1.2026"}) {
    SCOPED_TRACE(start);
    const CurlResult refused =
        Submit("orderschedule", {"id=RCR1", std::string("101=") + start, "102=0", "105=0"}, token, "  OK  ");
    EXPECT_NE(refused.body.find("Please enter a valid recurring start date."), std::string::npos) << refused.body;
    EXPECT_EQ(refused.body.find("orderlist?type=recurring'"), std::string::npos) << refused.body;
    const std::string stored = RecordFile(kTableOrdersRecurring, "RCR1");
    // The earlier start must still be there in full, so a refused submission neither clears the
    // field nor stores part of the form.
    EXPECT_NE(stored.find("RecurStart=2099-03-01&"), std::string::npos) << stored;
  }
  // Neither the refused starts nor the ones stored before the check make an order.
  const std::string list = Get("orderlist?type=recurring").body;
  // All three templates are named in one run, so the two bad starts are met by the generation
  // itself and not only by the schedule page.
  const CurlResult run = Curl(jar, {"--data", "reservedpara=0&ref0=RCR1&ref1=RCR2&ref2=RCR3&csrftoken=" + Token(list),
                                    Url("runrecurringorder?cust=3")});
  EXPECT_NE(run.body.find("Generated 0 recurring Order(s)."), std::string::npos) << run.body;
  // The order table must be empty or not exist at all. Errors from ls are dropped, so both cases
  // give an empty text.
  EXPECT_EQ(RunTool("ls '" + folder + "/Orders' 2>/dev/null"), "");
  // A day the calendar has is kept as it was typed.
  const CurlResult kept = Submit("orderschedule", {"id=RCR1", "101=2099-02-28", "102=0", "105=0"}, token, "  OK  ");
  EXPECT_NE(kept.body.find("orderlist?type=recurring"), std::string::npos) << kept.body;
  EXPECT_NE(RecordFile(kTableOrdersRecurring, "RCR1").find("RecurStart=2099-02-28&"), std::string::npos);
}

// A template started in 1900 owes thousands of weekly orders: the run that
// catches them up stops when its browser goes, and says how far it came.
TEST_F(OrderFormWebTest, CatchingUpATemplateStopsWhenItsBrowserHasGone) {
  SetTax(false);
  // A weekly start in 1900 leaves well over 6000 periods open, so the run lasts long enough for
  // its browser to be stopped in the middle.
  PutWeeklyTemplate("RCR1", "1900-01-01");
  StartAndLogon();
  const std::string token = Token(Get("orderlist?type=recurring").body);
  // The browser gives up once the first orders are there.
  const std::string orders = folder + "/Orders";
  // Curl runs in the background while the shell counts the order files, and it is killed once
  // three exist. The loop gives up after 6000 waits of 0.05 seconds, about five minutes, so a run
  // that makes no orders cannot hang the test.
  const std::string command = "curl --silent --noproxy '*' -b '" + jar +
                              "' --data 'reservedpara=0&ref0=RCR1&csrftoken=" + token + "' '" +
                              Url("runrecurringorder?cust=1") + "' >/dev/null & pid=$!; " + "n=0; while [ $(ls '" +
                              orders + "' 2>/dev/null | wc -l) -lt 3 ] && [ $n -lt 6000 ]; do sleep 0.05; " +
                              "n=$((n+1)); done; " + "kill $pid; wait $pid 2>/dev/null; echo gone";
  ASSERT_EQ(RunTool(command), "gone\n");
  std::string log;
  size_t at = std::string::npos;
  // The service notices the closed connection in its own time, so its log is read repeatedly, for
  // up to 1200 x 100 ms, about two minutes, until the line appears.
  for (int i = 0; i < 1200 && at == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    log = ServiceLog();
    at = log.find("Recurring orders stopped after ");
  }
  ASSERT_NE(at, std::string::npos) << log;
  // The number follows directly behind the searched words, and the conversion stops at the first
  // character that is not a digit.
  const int said = std::atoi(log.c_str() + at + std::strlen("Recurring orders stopped after "));
  // Every order it said it made is there, and no other: 1900 to now would be thousands.
  const std::string count = RunTool("ls '" + orders + "' | wc -l");
  EXPECT_EQ(std::atoi(count.c_str()), said) << log;
  // The browser was to leave only when three orders were there, so fewer would mean the run
  // stopped for another reason. The upper limit shows that it did not simply work through to the
  // present.
  EXPECT_GE(said, 3);
  EXPECT_LT(said, 6000);
  // Giving up the run must not take the service down with it: the next page is answered as usual.
  EXPECT_EQ(Get("orderlist?type=recorded").iStatus, 200);
}

TEST_F(OrderFormWebTest, LiveTotalsFollowTheRowsInTheBusinessFormat) {
  StartAndLogon();
  struct Case {
    const char* label;
    bool bInclusive;
    std::string body;
    const char* reply;
  };
  // With the tax included, 10.00 holds 10.00 x 10 / 110 = 0.91 of tax. In the default tax case,
  // index 0 is taxed and index 1 is not, so 10.00 and 3.00 give 1.00 of tax and 14.00 in total.
  // The rows named as unread are counted from 0.
  const Case cases[] = {
      {"tax included", true, "cbtax=0&Qty0=1&UnitValue0=10.00&TaxIndex0=2",
       " &text1=GST:$0.91&text4=Total:$10.00&text5=Subtotal:$9.09&total=$10.00"},
      {"tax added", false, "cbtax=0&Qty0=1&UnitValue0=10.00&TaxIndex0=2",
       " &text1=GST:$1.00&text4=Total:$11.00&text5=Subtotal:$10.00&total=$11.00"},
      {"default tax", false, "cbtax=0&Qty0=2&UnitValue0=5.00&TaxIndex0=0&Qty1=1&UnitValue1=3.00&TaxIndex1=1",
       " &text1=GST:$1.00&text4=Total:$14.00&text5=Subtotal:$13.00&total=$14.00"},
      {"exempt", false, "cbtax=1&Qty0=1&UnitValue0=10.00&TaxIndex0=2", " &text4=Total:$10.00&total=$10.00"},
      {"no rows", false, "cbtax=0", " &text4=Total:$0.00&total=$0.00"},
      // Lines Record refuses are left out and named.
      {"lines Record refuses", false,
       "cbtax=0&Qty0=1&UnitValue0=10.00&TaxIndex0=2&Qty1=1&UnitValue1=12,50&TaxIndex1=2&Qty2=1O&UnitValue2=1.00&"
       "TaxIndex2=2&Qty3=1000000&UnitValue3=99,999,999,999.99&TaxIndex3=2",
       " &text1=GST:$1.00&text4=Total:$11.00&text5=Subtotal:$10.00&total=$11.00&unread=1,2,3"},
  };
  for (const Case& c : cases) {
    // The tax is changed while the service runs, so each reply also shows that the setting is read
    // afresh and not kept from the start.
    SetTax(c.bInclusive);
    const CurlResult reply = Curl(jar, {"--data", "reservedpara=0&" + c.body, Url("ocbtaxtselchange")});
    // The reply is compared whole, including its leading blank, the order of its parts and the
    // absence of a tax line where no tax applies.
    EXPECT_EQ(reply.body, c.reply) << c.label;
  }
  // Without a session nothing is computed.
  EXPECT_NE(Curl(home + "/nobody", {"--data", "Qty0=1", Url("ocbtaxtselchange")}).body.find("session is expired"),
            std::string::npos);
  // A location's address for the Ship To field; an unknown name gets no answer.
  {
    LRecord location;
    ASSERT_TRUE(location.Open(profile.TablePath(kTableLocations), shop.c_str()));
    location.SetString("Address", "1 High St");
    ASSERT_TRUE(location.Save());
  }
  // The name is found although its letters differ in case from the stored "Shop". The reply begins
  // with a blank, as the totals do.
  EXPECT_EQ(Get("orderchangeloc?location=SHOP").body, " 1 High St");
  EXPECT_EQ(Get("orderchangeloc?location=Nowhere").body, "");
}

}  // namespace

namespace {

// Sets an item's stock against its ideal quantity, so that the page proposing orders for what is
// short can be checked with exact shortages.
class LowStockWebTest : public OrderTransferWebTest {
 protected:
  // Stock and ideal quantity of the item at the warehouse (location 1), and its supplier.
  void SetStock(const char* code, const char* rows, const char* supplier) {
    // The item may have been changed by the service or by the test data helpers, so its cached
    // lookup is dropped before it is loaded and saved again.
    ClearItemCodeCache();
    LRecord item;
    ASSERT_TRUE(LoadItemByCode(&profile, &item, code));
    // This replaces the item's stock rows as a whole. In a row such as 1/10.00/0.00/20.00 the
    // first number is the location's key, the second the stock and the last the ideal quantity.
    item.SetString("LocationsAndQuantities", rows);
    item.SetString("Supplier", supplier);
    ASSERT_TRUE(item.Save());
  }
};

TEST_F(LowStockWebTest, ProposedRowsBecomeOneOrderPerSupplierAndLocation) {
  (void)ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme");
  // W1 lacks 10 of 20 and B2 lacks 6 of 10. The third item has 30 where 20 are wanted, so it must
  // not be proposed.
  SetStock("W1", "\"1/10.00/0.00/20.00\",", "Acme");
  SetStock("B2", "\"1/4.00/0.00/10.00\",", "");
  ServiceData::AddItemWithStock(folder, "Full", "Main Warehouse", 30);
  SetStock("Full", "\"1/30.00/0.00/20.00\",", "Acme");
  StartAndLogon();

  const CurlResult page = Get("orderlowstockitems");
  // Rows in the order of their item codes.
  EXPECT_NE(page.body.find("name=\"itemcode0\" value=\"B2\""), std::string::npos) << page.body;
  EXPECT_NE(page.body.find("name=\"itemcode1\" value=\"W1\""), std::string::npos);
  EXPECT_EQ(page.body.find("value=\"Full\""), std::string::npos);
  EXPECT_NE(page.body.find("name=\"qty0\" value=\"6\""), std::string::npos);
  // The percentage choice: B2 lacks 6 of 10 (above 50 %), W1 10 of 20 (not above 50 %, above 40 %).
  struct Choice {
    const char* query;
    bool bW1;
    // B2 lacks 60 percent and W1 exactly 50. With 103=4 only B2 is above the limit, and with 103=3
    // both are. 104=0 switches the limit off, so both are listed again.
    bool bB2;
  } choices[] = {{"?104=1&103=4", false, true}, {"?104=1&103=3", true, true}, {"?104=0&103=4", true, true}};
  for (const Choice& choice : choices) {
    const std::string body = Get(std::string("orderlowstockitems") + choice.query).body;
    EXPECT_EQ(body.find("value=\"W1\"") != std::string::npos, choice.bW1) << choice.query;
    EXPECT_EQ(body.find("value=\"B2\"") != std::string::npos, choice.bB2) << choice.query;
  }

  const std::string token = Token(page.body);
  const std::string before = RunTool("ls '" + folder + "/Orders' 2>/dev/null") + ItemFile("W1");
  // Each row has three numbered controls for tick, location and supplier: 2001 to 2003 for B2 and
  // 2004 to 2006 for W1. Only W1 is ticked. The tests below replace entries 9 and 10, its quantity
  // and cost, by position, so the order of this list matters.
  const std::vector<std::string> rows = {"rowscount=2", "itemcode0=B2", "2002=Main Warehouse", "qty0=6",
                                         "cost0=1.00",  "check2004=1",  "itemcode1=W1",        "2005=Main Warehouse",
                                         "2006=1$Acme", "qty1=10",      "cost1=2.50"};
  std::vector<std::string> bothTicked = rows;
  // Ticking B2 as well, with no supplier chosen, must refuse the whole submission, including the
  // W1 row that is complete.
  bothTicked.push_back("check2001=1");
  bothTicked.push_back("2003=0$");
  const CurlResult refused = Submit("orderlowstockitems", bothTicked, token, "  OK  ");
  EXPECT_NE(refused.body.find("You must select a supplier for each item before placing an order."), std::string::npos)
      << refused.body;
  EXPECT_EQ(RunTool("ls '" + folder + "/Orders' 2>/dev/null") + ItemFile("W1"), before);
  // Quantities no order line takes are refused with the field's message and
  // write nothing: 0.001 is nothing at the business's two quantity decimals.
  struct RefusedQuantity {
    const char* typed;
    const char* message;
  };
  const RefusedQuantity refusedQuantities[] = {
      {"qty1=lots", "The entered value \\\"lots\\\" is not valid number."},
      {"qty1=0.001", "The entered value \\\"0.001\\\" is too small."},
      {"qty1=0.004", "The entered value \\\"0.004\\\" is too small."},
  };
  for (const RefusedQuantity& refusal : refusedQuantities) {
    std::vector<std::string> typed = rows;
    typed[9] = refusal.typed;
    const CurlResult answer = Submit("orderlowstockitems", typed, token, "  OK  ");
    EXPECT_NE(answer.body.find(refusal.message), std::string::npos) << refusal.typed << "\n" << answer.body;
    EXPECT_EQ(RunTool("ls '" + folder + "/Orders' 2>/dev/null") + ItemFile("W1"), before) << refusal.typed;
  }
  // 10,000,000 x 9,999,999.99: no order can total it, nothing is written.
  std::vector<std::string> tooLarge = rows;
  // Quantity and cost are each readable as numbers, so the refusal has to come from their product
  // and must name the item concerned.
  tooLarge[9] = "qty1=10000000";
  tooLarge[10] = "cost1=9,999,999.99";
  const CurlResult tooLargeAnswer = Submit("orderlowstockitems", tooLarge, token, "  OK  ");
  EXPECT_NE(tooLargeAnswer.body.find("The line total of W1 is too large to be stored."), std::string::npos)
      << tooLargeAnswer.body;
  EXPECT_EQ(RunTool("ls '" + folder + "/Orders' 2>/dev/null") + ItemFile("W1"), before);

  // Only the ticked row is ordered, from its supplier at its location, with
  // its quantity rounded where it is read to the two decimals stock keeps.
  std::vector<std::string> finer = rows;
  // 9.996 rounds to 10.00 at two decimals, so the order line has to show 10.000000 and not the
  // typed figure.
  finer[9] = "qty1=9.996";
  const CurlResult done = Submit("orderlowstockitems", finer, token, "  OK  ");
  EXPECT_NE(done.body.find("window.location = 'orderlist'"), std::string::npos) << done.body;
  const std::string order = RecordFile(kTableOrders, "10000");
  for (const std::string& field :
       {std::string("Item1ID=") + ItemKey("W1"), std::string("Item1Qty=10.000000"), std::string("Item1UnitValue=250"),
        std::string("ItemCount=1"), std::string("Location=1")}) {
    EXPECT_NE(order.find(field), std::string::npos) << field << "\n" << order;
  }
  // B2 was filled in but not ticked. An order made for it would have become number 10001.
  EXPECT_FALSE(LRecordTable::Exists(profile.TablePath(kTableOrders), "10001"));
  // W1 is now on order and no longer proposed.
  EXPECT_EQ(Get("orderlowstockitems").body.find("value=\"W1\""), std::string::npos);
}

}  // namespace
