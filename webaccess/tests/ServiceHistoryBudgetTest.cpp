// History searches of the real service stay bounded: a range reaching to the
// year 9999 is answered at once (also when the session remembers it for the
// next plain page), and a stop of the service while such a request runs ends
// the service within 5 s.

#include <signal.h>

#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/LSellStock.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

class ServiceHistoryBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    mainFolder = ServiceData::NameMainBusiness("Main Co");
    (void)ServiceData::AddNamedRecord(mainFolder, kTableLocations, "Shop");
    ServiceData::AddItemWithStock(mainFolder, "WIDGET", "Shop", 100);
    ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
    LProfile profile(mainFolder.c_str());
    const struct {
      const char* date;
      const char* note;
    } sales[] = {{"2026-12-05", "first sale"}, {"2027-03-01", "second sale"}, {"2031-07-20", "late sale"}};
    for (const auto& sale : sales) {
      LStockMovementRow row;
      std::snprintf(row.szItemCode, sizeof row.szItemCode, "WIDGET");
      std::snprintf(row.szLocation, sizeof row.szLocation, "Shop");
      std::snprintf(row.szQuantity, sizeof row.szQuantity, "1");
      std::snprintf(row.szAmount, sizeof row.szAmount, "1.50");
      const LSale sell = {&row, 1, "Counter", false, sale.date, sale.note};
      LRefusal refusal;
      ASSERT_TRUE(SellStock(&profile, sell, kSellDialogRules, &refusal)) << refusal.szMessage;
    }
  }

  std::string Url(const std::string& page) const { return PageUrl(port, page); }

  std::string home;
  u16 port = 0;
  std::string mainFolder;
  ServiceProcess service;
};

// The answer comes within 2 s (curl gives up after that) and holds the sales
// of the range; the next plain page, which uses the remembered range, too.
TEST_F(ServiceHistoryBudgetTest, ARangeToTheYear9999IsAnsweredAtOnce) {
  ASSERT_TRUE(service.Start(port));
  const std::string jar = home + "/ann.jar";
  ASSERT_NE(LogonAs(jar, port, "ann@example.org").body.find("window.location"), std::string::npos);

  const CurlResult sales = Curl(jar, {"--max-time", "2", Url("itemselllist?start=2026-12-01&end=9999-12-31")});
  EXPECT_EQ(sales.iStatus, 200);
  for (const char* note : {"first sale", "second sale", "late sale"}) {
    EXPECT_NE(sales.body.find(note), std::string::npos) << note;
  }
  const CurlResult later = Curl(jar, {"--max-time", "2", Url("itemselllist?start=2027-01-01&end=9999-12-31")});
  EXPECT_EQ(later.iStatus, 200);
  EXPECT_EQ(later.body.find("first sale"), std::string::npos);
  EXPECT_NE(later.body.find("late sale"), std::string::npos);

  // The range stays in the session: the plain receive page searches it too.
  const CurlResult receipts = Curl(jar, {"--max-time", "2", Url("itemreceivelist")});
  EXPECT_EQ(receipts.iStatus, 200);
  EXPECT_NE(receipts.body.find("9999-12-31"), std::string::npos);
}

// SIGTERM while a history request over the whole calendar runs: the service
// is gone within 5 s.
TEST_F(ServiceHistoryBudgetTest, SigtermDuringAWideSearchEndsTheServiceWithin5Seconds) {
  ASSERT_TRUE(service.Start(port));
  const std::string jar = home + "/ann.jar";
  ASSERT_NE(LogonAs(jar, port, "ann@example.org").body.find("window.location"), std::string::npos);
  std::thread request([&] {
    (void)Curl(jar, {"--max-time", "90", Url("itemselllist?start=1970-01-02&end=9999-12-31&location=Nowhere")});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(kill(service.pid, SIGTERM), 0);
  const int status = service.WaitForExit(5000);
  const bool bEnded = service.pid < 0;
  EXPECT_TRUE(bEnded) << "the service still ran 5 s after SIGTERM";
  EXPECT_EQ(status, 0);
  service.Stop();
  request.join();
}

}  // namespace
