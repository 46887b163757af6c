// Report pages of the real service, driven with curl: the menu, the choice
// forms, and every report downloaded as a PDF and read back with the poppler
// tools (text, page count, page size and orientation).

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LStandardFolders.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"
#include "webaccess/WebReportDownload.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// What the poppler tools read from a downloaded PDF.
struct PdfReadBack {
  int pages = 0;
  double width = 0;
  double height = 0;
  std::string text;  // pages separated by form feeds
};

PdfReadBack ReadPdf(const std::string& bytes) {
  PdfReadBack result;
  const std::string path = KTest::MakeTempDir("pdf") + "/report.pdf";
  if (!KTest::WriteFile(path, bytes)) return result;
  const std::string info = RunTool("pdfinfo '" + path + "' 2>/dev/null");
  std::smatch match;
  if (std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)"))) result.pages = std::stoi(match[1]);
  if (std::regex_search(info, match, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))) {
    result.width = std::stod(match[1]);
    result.height = std::stod(match[2]);
  }
  result.text = RunTool("pdftotext -layout '" + path + "' - 2>/dev/null");
  return result;
}

std::vector<std::string> SplitPages(const std::string& text) {
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', start)) {
    pages.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  if (start < text.size() && text.find_first_not_of(" \n", start) != std::string::npos) {
    pages.push_back(text.substr(start));
  }
  return pages;
}

class ServiceReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    mainFolder = ServiceData::NameMainBusiness("Main Co");
    northNumber = ServiceData::AddNamedBusiness("North");
    northFolder = ServiceData::BusinessFolder(northNumber);
    (void)ServiceData::AddNamedRecord(mainFolder, kTableLocations, "Shop");
    (void)ServiceData::AddNamedRecord(mainFolder, kTableLocations, "Store");
    (void)ServiceData::AddNamedRecord(mainFolder, kTableCategories, "Tools");
    (void)ServiceData::AddNamedRecord(mainFolder, kTableCategories, "Say \"Hi\"");
    (void)ServiceData::AddNamedRecord(mainFolder, kTableSuppliers, "Acme");
    (void)ServiceData::AddNamedRecord(mainFolder, kTableSuppliers, "All");
    ServiceData::AddItemWithStock(mainFolder, "MAINWIDGET", "Shop", 7);
    ServiceData::AddItemWithStock(mainFolder, "MAINBOLT", "Store", 3);
    ServiceData::AddItemWithStock(northFolder, "NORTHSECRET", "Depot", 5);
    ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
    ServiceData::MakeAccount({"vic@example.org", "secret1", 3, true, "0,", 0});
  }

  std::string Url(const std::string& page) const { return "http://127.0.0.1:" + std::to_string(port) + "/" + page; }
  CurlResult Get(const std::string& jar, const std::string& page) { return Curl(jar, {Url(page)}); }
  void Logon(const std::string& jar, const std::string& email) {
    const CurlResult result = Curl(jar, {"--data-urlencode", "101=" + email, "--data-urlencode", "102=secret1",
                                         "--data-urlencode", "submit=  Login  ", Url("logon")});
    ASSERT_NE(result.body.find("window.location"), std::string::npos) << result.body;
  }
  void SetPaperSize(i32 paperSize) {
    LProfile profile(mainFolder.c_str());
    LRecord options;
    OpenMiscRecord(&profile, kMiscOptions, &options);
    options.SetInt("PaperSize", paperSize);
    ASSERT_TRUE(options.Save());
  }
  std::string Jar(const char* name) const { return home + "/" + name + ".jar"; }

  // Starts the service and logs name@example.org on; false when the
  // service did not start. *jar is the session's cookie jar.
  [[nodiscard]] bool StartAndLogOn(const char* name, std::string* jar) {
    if (!service.Start(port)) return false;
    *jar = Jar(name);
    Logon(*jar, std::string(name) + "@example.org");
    return true;
  }
  // The document a page downloads, read back; a failure when it is no PDF.
  PdfReadBack FetchPdf(const std::string& jar, const std::string& page) {
    const CurlResult pdf = Get(jar, page);
    EXPECT_EQ(pdf.body.rfind("%PDF", 0), 0u) << page << ": " << pdf.headers;
    return ReadPdf(pdf.body);
  }

  // Shows the form, submits it with Generate and the given values, and
  // returns the address the browser is sent to.
  std::string SubmitForm(const std::string& jar, const std::string& page, const std::vector<std::string>& values) {
    const CurlResult form = Get(jar, page);
    std::smatch match;
    if (!std::regex_search(form.body, match, std::regex("name=csrftoken id=csrftoken value='([0-9a-f]+)'"))) {
      ADD_FAILURE() << "no form on " << page << ": " << form.body.substr(0, 400);
      return "";
    }
    std::vector<std::string> args = {"--data-urlencode", "csrftoken=" + std::string(match[1]), "--data-urlencode",
                                     "submit=Generate"};
    for (const std::string& value : values) {
      args.push_back("--data-urlencode");
      args.push_back(value);
    }
    args.push_back(Url(page));
    const CurlResult answer = Curl(jar, args);
    if (!std::regex_search(answer.body, match, std::regex("window.location = '([^']*)'"))) {
      ADD_FAILURE() << "no redirect: " << answer.body;
      return "";
    }
    return match[1];
  }

  // The download behind a "reportredirect" address.
  std::string DownloadPage(const std::string& redirect) {
    std::smatch match;
    if (!std::regex_search(redirect, match, std::regex("download=([a-z]+)"))) return "";
    return match[1];
  }

  static std::string FileName(const CurlResult& result) {
    std::smatch match;
    if (!std::regex_search(result.headers, match, std::regex("filename=\"([^\"\r\n]*)\""))) return "";
    return match[1];
  }

  std::string home;
  u16 port = 0;
  std::string mainFolder;
  i32 northNumber = -1;
  std::string northFolder;
  ServiceProcess service;
};

TEST_F(ServiceReportTest, MenuListsTheSevenReportsInOrder) {
  std::string jar;
  ASSERT_TRUE(StartAndLogOn("ann", &jar));
  const CurlResult menu = Get(jar, "reports");
  ASSERT_EQ(menu.iStatus, 200);
  const char* const kLinks[] = {
      "<a href=\"generatereport?report=1\">Inventory</a>&nbsp;&nbsp;",
      "<a href=\"reportlocation?report=2\">Inventory by Location and Category</a>&nbsp;&nbsp;",
      "<a href=\"reportcatimage?report=4\">Inventory with Image by Category</a>&nbsp;&nbsp;",
      "<a href=\"reportlowlevel?report=3\">Low Level Stock</a>&nbsp;&nbsp;",
      "<a href=\"reportsupplier?report=5\">Inventory by Default Supplier</a>&nbsp;&nbsp;",
      "<a href=\"reportbackorder?report=6\">Backorder Report (orders not yet received)</a>&nbsp;&nbsp;",
      "<a href=\"reportsales?report=7\">Sales Report</a>&nbsp;&nbsp;",
  };
  size_t last = 0;
  for (const char* link : kLinks) {
    const size_t at = menu.body.find(link);
    ASSERT_NE(at, std::string::npos) << link;
    EXPECT_GT(at, last) << link;
    last = at;
  }
  // The forms: their choices, the category script and the hidden fields.
  const CurlResult location = Get(jar, "reportlocation?report=2");
  for (const char* text : {"Select Location:", "value='0$All'", "value='1$Shop'", "value='2$Store'",
                           "Select Category:", "onchange=\"doChangeCategory(this);\"",
                           "Sub-Category:", "function doChangeCategory", "getsubcate?category=", "Generate"}) {
    EXPECT_NE(location.body.find(text), std::string::npos) << text;
  }
  EXPECT_TRUE(std::regex_search(location.body, std::regex("name=.?report.? [^>]*value=.?2")));
  const CurlResult supplier = Get(jar, "reportsupplier?report=5");
  EXPECT_TRUE(std::regex_search(supplier.body, std::regex("value='[0-9]+\\$Acme'")));
  EXPECT_EQ(supplier.body.find("doChangeCategory"), std::string::npos);
  const CurlResult sales = Get(jar, "reportsales?report=7");
  EXPECT_NE(sales.body.find("Start date: "), std::string::npos);
  EXPECT_TRUE(std::regex_search(sales.body, std::regex("value=.?20[0-9]{2}-[0-9]{2}-[0-9]{2}")));
  // No form tells where the server keeps its data.
  for (const CurlResult* form : {&location, &supplier, &sales}) {
    EXPECT_EQ(form->body.find("name=profile"), std::string::npos);
    EXPECT_EQ(form->body.find(home), std::string::npos);
  }
  // Not logged on: no menu and no report.
  EXPECT_EQ(Get(Jar("nobody"), "reports").body.find("generatereport"), std::string::npos);
  const CurlResult stranger = Get(Jar("nobody"), "generatereport?report=1");
  EXPECT_EQ(stranger.headers.find("application/pdf"), std::string::npos);
}

TEST_F(ServiceReportTest, EveryReportDownloadsAsAPdf) {
  SetPaperSize(1);
  std::string jar;
  ASSERT_TRUE(StartAndLogOn("ann", &jar));

  struct Case {
    std::string form;  // empty: the link downloads at once
    std::vector<std::string> values;
    std::string download;  // page fetched for the PDF
    std::string fileName;
    bool bLandscape;
    std::string expectedText;
  };
  const std::vector<Case> cases = {
      {"", {}, "generatereport?report=1", "inventory.pdf", true, "MAINWIDGET"},
      {"", {}, "reportlowlevel?report=3", "lowLevel.pdf", false, ""},
      {"", {}, "reportbackorder?report=6", "backOrder.pdf", true, ""},
      {"reportlocation?report=2",
       {"1001=$Shop", "1002=$All", "1003=0$"},
       "",
       "Cat_All_Loc_Shop.pdf",
       true,
       "MAINWIDGET"},
      {"reportlocation?report=2", {"1001=$All", "1002=$Tools", "1003=0$"}, "", "Cat_Tools_Loc_All.pdf", true, ""},
      {"reportlocation?report=2", {"1001=$All", "1002=$All", "1003=0$"}, "", "Cat_All_Loc_All.pdf", true, "MAINBOLT"},
      {"reportcatimage?report=4", {"1002=$Say \"Hi\"", "1003=0$"}, "", "ImagesByCategory_Say _Hi_.pdf", false, ""},
      {"reportsupplier?report=5", {"1001=$Acme"}, "", "Supplier_Acme.pdf", false, ""},
      // A supplier named "All" stands for no restriction: the inventory report.
      {"reportsupplier?report=5", {"1001=$All"}, "", "Supplier_All.pdf", false, "Inventory Report"},
      {"reportsales?report=7",
       {"1004=2026-03-01", "1005=2026-04-30"},
       "",
       "Start_2026-03-01_End_2026-04-30.pdf",
       true,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form + c.download + " " + c.fileName);
    std::string download = c.download;
    if (!c.form.empty()) {
      const std::string redirect = SubmitForm(jar, c.form, c.values);
      ASSERT_EQ(redirect.rfind("reportredirect?download=", 0), 0u) << redirect;
      EXPECT_NE(redirect.find("&redirect=reports&downloadTime=1&redirectTime=7000"), std::string::npos);
      const CurlResult page = Get(jar, redirect);
      EXPECT_NE(page.body.find("Report Download"), std::string::npos);
      download = DownloadPage(redirect);
    }
    const CurlResult pdf = Get(jar, download);
    ASSERT_EQ(pdf.iStatus, 200);
    EXPECT_NE(pdf.headers.find("application/pdf"), std::string::npos) << pdf.headers;
    EXPECT_NE(pdf.headers.find("attachment"), std::string::npos);
    EXPECT_EQ(FileName(pdf), c.fileName);
    ASSERT_EQ(pdf.body.rfind("%PDF", 0), 0u);
    const PdfReadBack back = ReadPdf(pdf.body);
    EXPECT_GE(back.pages, 1);
    // Paper size 1 (letter) in the orientation of the report.
    if (c.bLandscape) {
      EXPECT_NEAR(back.width, 792, 1);
      EXPECT_NEAR(back.height, 612, 1);
    } else {
      EXPECT_NEAR(back.width, 612, 1);
      EXPECT_NEAR(back.height, 792, 1);
    }
    EXPECT_NE(back.text.find("Main Co"), std::string::npos) << back.text;
    if (!c.expectedText.empty()) {
      EXPECT_NE(back.text.find(c.expectedText), std::string::npos) << back.text;
    }
    EXPECT_EQ(back.text.find("NORTHSECRET"), std::string::npos);
  }
  // A report number the menu does not have sends the browser back, no file.
  const CurlResult other = Get(jar, "generatereport?report=9");
  EXPECT_NE(other.headers.find("Location: reports"), std::string::npos) << other.headers;
  EXPECT_EQ(other.headers.find("application/pdf"), std::string::npos);
}

TEST_F(ServiceReportTest, LongReportBreaksAndRepeatsItsHeaderOnA4Landscape) {
  for (int i = 0; i < 90; ++i) {
    char code[32];
    std::snprintf(code, sizeof code, "LI%03d", i);
    ServiceData::AddItemWithStock(mainFolder, code, "Shop", i + 1);
  }
  SetPaperSize(0);
  std::string jar;
  ASSERT_TRUE(StartAndLogOn("ann", &jar));
  const PdfReadBack back = FetchPdf(jar, "generatereport?report=1");
  // Paper size 0 in landscape: A4 turned.
  EXPECT_NEAR(back.width, 842, 1);
  EXPECT_NEAR(back.height, 595, 1);
  ASSERT_GE(back.pages, 2);
  const std::vector<std::string> pages = SplitPages(back.text);
  ASSERT_EQ(static_cast<int>(pages.size()), back.pages);
  int seen = 0;
  for (const std::string& page : pages) {
    EXPECT_TRUE(std::regex_search(page, std::regex("Item\\s+Description\\s+Quantity"))) << page;
    for (size_t at = page.find("LI0"); at != std::string::npos; at = page.find("LI0", at + 1)) ++seen;
  }
  // Every row once: nothing lost or doubled at the breaks.
  EXPECT_EQ(seen, 90);
  for (int i : {0, 44, 89}) {
    char code[32];
    std::snprintf(code, sizeof code, "LI%03d", i);
    EXPECT_NE(back.text.find(code), std::string::npos) << code << back.text;
  }
}

// A business large enough that the service reads its item files on several
// threads, lays the table's rows out on others while the connection thread
// places them on pages, and paints the pages on others again: the document
// is the one a single thread makes,
// every part once, in code order, with its own quantity and value, the pages
// numbered in turn, and the total of all of them.
TEST_F(ServiceReportTest, AReportOfThousandsOfItemsMadeOnSeveralThreadsHasEveryRowOnceInOrder) {
  constexpr int kParts = 2600;
  const std::string warehouseKey = "1";  // the business's first location, "Main Warehouse"
  for (int i = 1; i <= kParts; ++i) {
    char record[256];
    // Stock row "<location>/<quantity>/<warn>/<ideal>" as the store encodes it.
    std::snprintf(record, sizeof record,
                  "Name=P%04d&Description=Part-%04d&Value=100&CostDigits=2&Quantity=%d"
                  "&LocationsAndQuantities=%%22%s%%2F%d.000000%%2F0%%2F0%%22%%2C",
                  i, i, i % 4, warehouseKey.c_str(), i % 4);
    ASSERT_TRUE(KTest::WriteFile(mainFolder + "/Items/" + std::to_string(100000 + i) + ".dat", record));
  }
  SetPaperSize(1);
  std::string jar;
  ASSERT_TRUE(StartAndLogOn("ann", &jar));
  const PdfReadBack back = FetchPdf(jar, "generatereport?report=1");
  const std::vector<std::string> pages = SplitPages(back.text);
  ASSERT_GE(back.pages, 50);
  ASSERT_EQ(static_cast<int>(pages.size()), back.pages);

  const std::regex partLine(R"(^\s*Main Warehouse\s+P(\d{4})\s+Part-(\d{4})\s+(\d)\s+\$1\.00\s+\$(\d)\.00\s*$)");
  const std::regex anyPart(R"(P\d{4})");
  int expected = 1;
  int lines = 0;
  for (size_t n = 0; n < pages.size(); ++n) {
    // The foot line numbers the pages in turn.
    EXPECT_TRUE(std::regex_search(pages[n], std::regex("page " + std::to_string(n + 1) + "\\s*$")))
        << "page " << n + 1 << ":\n"
        << pages[n];
    std::istringstream page(pages[n]);
    for (std::string line; std::getline(page, line);) {
      if (!std::regex_search(line, anyPart)) continue;
      ++lines;
      std::smatch match;
      ASSERT_TRUE(std::regex_match(line, match, partLine)) << line;
      const std::string digits = LFormatString("%04d", expected).c_str();
      ASSERT_EQ(match[1].str(), digits) << "page " << n + 1 << ": " << line;
      EXPECT_EQ(match[2].str(), digits) << line;
      EXPECT_EQ(match[3].str(), std::to_string(expected % 4)) << line;
      EXPECT_EQ(match[4].str(), std::to_string(expected % 4)) << line;
      ++expected;
    }
  }
  EXPECT_EQ(lines, kParts);
  // 650 times 0 + 1 + 2 + 3 parts, and the fixture's 7 and 3.
  EXPECT_TRUE(std::regex_search(pages.back(), std::regex(R"(Total\s+3,910\s)"))) << pages.back();
}

// Stock values past what a 64-bit amount holds, as a browser downloads the
// inventory report: one item whose value passes 2^63, two that fit alone but
// not summed, one just under. The service answers (its sums no longer
// overflow), the lines show their values and the total says it is too large,
// never a negative total.
TEST_F(ServiceReportTest, AnInventoryReportWhoseValueNoAmountHoldsSaysSo) {
  const struct {
    const char* code;
    const char* quantity;
  } items[] = {
      {"HUGE", "999999999999"}, {"HALF1", "500000000000"}, {"HALF2", "500000000000"}, {"UNDER", "922337203685"}};
  int n = 0;
  for (const auto& item : items) {
    char record[256];
    std::snprintf(record, sizeof record,
                  "Name=%s&Value=10000&CostDigits=2&Quantity=%s"
                  "&LocationsAndQuantities=%%221%%2F%s.000000%%2F0%%2F0%%22%%2C",
                  item.code, item.quantity, item.quantity);
    ASSERT_TRUE(KTest::WriteFile(mainFolder + "/Items/" + std::to_string(200000 + ++n) + ".dat", record));
  }
  std::string jar;
  ASSERT_TRUE(StartAndLogOn("ann", &jar));
  const PdfReadBack back = FetchPdf(jar, "generatereport?report=1");
  EXPECT_TRUE(
      std::regex_search(back.text, std::regex(R"(HUGE\s+999,999,999,999\s+\$100\.00\s+\$99999999,999,900\.00)")))
      << back.text;
  EXPECT_TRUE(
      std::regex_search(back.text, std::regex(R"(UNDER\s+922,337,203,685\s+\$100\.00\s+\$92233720,368,500\.00)")))
      << back.text;
  EXPECT_TRUE(std::regex_search(back.text, std::regex(R"(Total Value:\s+Too large)"))) << back.text;
  EXPECT_EQ(back.text.find("-$"), std::string::npos) << back.text;
}

TEST_F(ServiceReportTest, ViewerDownloadsReportsThroughFormsAndLinks) {
  std::string jar;
  ASSERT_TRUE(StartAndLogOn("vic", &jar));
  EXPECT_NE(FetchPdf(jar, "generatereport?report=1").text.find("MAINWIDGET"), std::string::npos);
  const std::string redirect = SubmitForm(jar, "reportlocation?report=2", {"1001=$Shop", "1002=$All", "1003=0$"});
  ASSERT_EQ(redirect.rfind("reportredirect?download=generateloccatreport", 0), 0u) << redirect;
  const CurlResult pdf = Get(jar, "generateloccatreport");
  EXPECT_EQ(FileName(pdf), "Cat_All_Loc_Shop.pdf");
  EXPECT_NE(ReadPdf(pdf.body).text.find("MAINWIDGET"), std::string::npos);
}

TEST_F(ServiceReportTest, TheBusinessComesOnlyFromTheSession) {
  std::string jar;
  ASSERT_TRUE(StartAndLogOn("ann", &jar));
  // Parameters naming the other business change nothing.
  const std::string northEncoded = std::regex_replace(northFolder, std::regex("/"), "%2F");
  for (const std::string& page :
       {"generatereport?report=1&profile=" + northEncoded, "generateloccatreport?profile=" + northEncoded,
        "generatesuppreport?profile=" + northEncoded + "&supplier=All"}) {
    SCOPED_TRACE(page);
    const std::string text = FetchPdf(jar, page).text;
    EXPECT_EQ(text.find("NORTHSECRET"), std::string::npos) << text;
    EXPECT_NE(text.find("Main Co"), std::string::npos) << text;
  }
  // A posted hidden "profile" naming the other business is not what the
  // report reads either.
  const std::string redirect =
      SubmitForm(jar, "reportlocation?report=2", {"1001=$All", "1002=$All", "1003=0$", "profile=" + northFolder});
  ASSERT_FALSE(redirect.empty());
  const std::string text = FetchPdf(jar, "generateloccatreport").text;
  EXPECT_EQ(text.find("NORTHSECRET"), std::string::npos) << text;
  EXPECT_NE(text.find("MAINWIDGET"), std::string::npos) << text;
}

TEST_F(ServiceReportTest, AReportStopsWhenItsBrowserHasGone) {
  // Enough stock rows that the report takes far longer than the browser
  // waits, written as record files directly.
  {
    LProfile profile(mainFolder.c_str());
    const std::string items = profile.TablePath(kTableItems);
    const std::string description(200, 'd');
    for (int i = 1; i <= 40000; ++i) {
      ASSERT_TRUE(KTest::WriteFile(items + "/" + std::to_string(1000 + i) + ".dat",
                                   "Name=LONG" + std::to_string(i) + "&Description=" + description +
                                       "&LocationsAndQuantities=%221%2F5.00%2F0.00%2F0.00%22%2C"));
    }
  }
  std::string jar;
  ASSERT_TRUE(StartAndLogOn("ann", &jar));
  // The browser gives up at once.
  const CurlResult abandoned = Curl(jar, {"--max-time", "0.3", Url("generatereport?report=1")});
  EXPECT_EQ(abandoned.body.find("%PDF"), std::string::npos) << "the report was finished before the browser left";

  // The service notices and stops the layout instead of finishing it.
  std::string log;
  for (int i = 0; i < 600 && log.find("Report inventory stopped: the browser has gone") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    log = ServiceLog();
  }
  EXPECT_NE(log.find("Report inventory stopped: the browser has gone"), std::string::npos) << log;
  // Its temporary PDF went with it, and the parts its pages were painted
  // into, and the service goes on serving.
  EXPECT_EQ(RunTool("find '" + home + "' -type f -name '0" + std::string(6, '?') + "'"), "");
  EXPECT_EQ(RunTool("find '" + home + "' -name '.pdf-parts-*'"), "");
  EXPECT_EQ(Get(jar, "reports").iStatus, 200);
}

TEST_F(ServiceReportTest, MissingChoiceStillSendsAPdfAndParallelDownloadsStayApart) {
  std::string jar;
  ASSERT_TRUE(StartAndLogOn("ann", &jar));
  // No choice stored yet: empty parameters, the report is still sent.
  const CurlResult sales = Get(jar, "generatesales");
  EXPECT_EQ(FileName(sales), "Start__End_.pdf");
  EXPECT_EQ(sales.body.rfind("%PDF", 0), 0u);

  // Several downloads at once, each rendered on its own connection thread
  // into its own temporary file.
  const std::string folder = KTest::MakeTempDir("parallel");
  std::string command;
  for (int i = 0; i < 6; ++i) {
    const char* page = i % 2 == 0 ? "generatereport?report=1" : "reportbackorder?report=6";
    command += "curl --silent --noproxy '*' --max-time " + std::to_string(KTest::PatienceMs() / 1000) + " -b '" + jar +
               "' -o '" + folder + "/" + std::to_string(i) + ".pdf' '" + Url(page) + "' & ";
  }
  command += "wait";
  (void)RunTool(command);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const PdfReadBack back = ReadPdf(KTest::ReadFile(folder + "/" + std::to_string(i) + ".pdf"));
    EXPECT_GE(back.pages, 1);
    if (i % 2 == 0) {
      EXPECT_NE(back.text.find("MAINWIDGET"), std::string::npos) << back.text;
    } else {
      EXPECT_NE(back.text.find("Main Co"), std::string::npos) << back.text;
    }
  }
  // The temporary files are gone.
  const std::string leftovers = RunTool("find '" + home + "' -type f -name '0" + std::string(6, '?') + "'");
  EXPECT_EQ(leftovers, "");
}

TEST(WebReportDownloadNames, ControlBytesAndQuotesBecomeUnderscores) {
  struct Case {
    std::string base;
    std::string expected;
  };
  const Case cases[] = {
      {"Cat_All_Loc_Shop", "Cat_All_Loc_Shop.pdf"},
      {"Cat_Say \"Hi\"_Loc_All", "Cat_Say _Hi__Loc_All.pdf"},
      {"a\r\nb\tc\x01", "a__b_c_.pdf"},
      {"Caf\xc3\xa9", "Caf\xc3\xa9.pdf"},
      {"", ".pdf"},
  };
  for (const Case& c : cases) {
    char out[kLTextSize];
    MakeReportDownloadName(c.base.c_str(), out);
    EXPECT_EQ(std::string(out), c.expected) << c.base;
  }
  // A long base name stays one terminated name.
  const std::string longBase(400, 'x');
  char out[kLTextSize];
  MakeReportDownloadName(longBase.c_str(), out);
  EXPECT_EQ(std::string(out).size(), static_cast<size_t>(kLTextSize - 1));
}

TEST(WebReportDownloadNames, SelectionsAreEncodedAndCutOnlyAtWholeEscapes) {
  struct Case {
    std::string value;
    std::string expected;
  };
  const Case cases[] = {
      {"Shop", "Shop"},
      {"A b&c=d", "A%20b%26c%3Dd"},
      {"!-._~09", "!-._~09"},
      {"\xc3\xa9/\"", "%C3%A9%2F%22"},
  };
  for (const Case& c : cases) {
    char out[kLTextSize];
    EncodeReportSelection(c.value.c_str(), out);
    EXPECT_EQ(std::string(out), c.expected) << c.value;
  }
  // 257 plain bytes then a blank: the escape would pass 259 bytes and is left out.
  const std::string edge = std::string(257, 'a') + " z";
  char out[kLTextSize];
  EncodeReportSelection(edge.c_str(), out);
  EXPECT_EQ(std::string(out), std::string(257, 'a'));
  const std::string blanks(200, ' ');
  EncodeReportSelection(blanks.c_str(), out);
  EXPECT_EQ(std::string(out).size(), 258u);
  EXPECT_EQ(std::string(out).substr(255), "%20");
}

}  // namespace
