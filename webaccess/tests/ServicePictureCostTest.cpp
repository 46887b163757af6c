// What a picture uploaded through the item form costs the real service: a
// small progressive JPEG whose scans are repeated many times must not hold a
// processor for seconds, and a real progressive picture is still taken.

#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LRecord.h"
#include "imaging/tests/support/CraftedJpeg.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

// Processor time the process has used so far (all its threads), in seconds.
double ProcessCpuSeconds(pid_t pid) {
  const std::string stat = KTest::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t iNameEnd = stat.rfind(')');
  if (iNameEnd == std::string::npos) return -1;
  // After the name: the state is field 3, user time 14, system time 15.
  std::istringstream fields(stat.substr(iNameEnd + 1));
  std::string field;
  unsigned long long iTicks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) iTicks += std::stoull(field);
  }
  return static_cast<double>(iTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class ServicePictureCostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    folder = ServiceData::NameMainBusiness("Main Co");
    (void)ServiceData::AddNamedRecord(folder, kTableCategories, "Tools");
    ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
  }

  // The item form with a picture, as the browser sends it: multipart, the
  // form's token in the query.
  CurlResult AddItem(const std::string& code, const std::string& picturePath, const std::string& token) {
    const std::vector<std::string> fields = {
        "101=" + code,    "102=Hex nut", "202=Tools",
        "203=Small",      "103=1.25",    "104=2",
        "201=0",          "108=box",     "107=@" + picturePath + ";filename=PHOTO.JPG",
        "submit=Add Item"};
    std::vector<std::string> args;
    for (const std::string& field : fields) {
      args.push_back("-F");
      args.push_back(field);
    }
    args.push_back(PageUrl(port, "itemprop?csrftoken=" + token));
    return Curl(jar, args);
  }

  bool ItemHasPicture(const char* code) {
    LProfile profile;
    profile.SetDataFolder(folder.c_str());
    ClearItemCodeCache();
    LRecord item;
    if (!LoadItemByCode(&profile, &item, code)) return false;
    char szPath[kLTextSize];
    item.GetString("ImageFile", "", szPath);
    return szPath[0] != 0 && KTest::FileExists(szPath);
  }

  std::string home;
  std::string jar;
  u16 port = 0;
  std::string folder;
  ServiceProcess service;
};

TEST_F(ServicePictureCostTest, AProgressiveJpegWithItsScanRepeatedCostsLittleProcessorTime) {
  // 2048 x 2048: the frame of the pictures that cost seconds.
  const std::string real = KPictureTest::ProgressiveJpeg(2048, 2048);
  ASSERT_FALSE(real.empty());
  const std::string crafted = KPictureTest::RepeatAcScan(real, 20000);
  ASSERT_FALSE(crafted.empty());
  std::printf("progressive picture %zu bytes, with one scan repeated 20,000 times %zu bytes\n", real.size(),
              crafted.size());
  ASSERT_TRUE(KTest::WriteFile(home + "/real.jpg", real));
  ASSERT_TRUE(KTest::WriteFile(home + "/crafted.jpg", crafted));

  ASSERT_TRUE(service.Start(port));
  jar = home + "/jar";
  ASSERT_NE(LogonAs(jar, port, "ann@example.org").body.find("window.location"), std::string::npos);
  const std::string token = FormToken(Curl(jar, {PageUrl(port, "itemprop?onok=itemlist")}).body);
  ASSERT_FALSE(token.empty());

  // The real progressive picture is still stored; the crafted one, refused
  // or stored, costs under two seconds of processor time (it cost ten).
  const double before = ProcessCpuSeconds(service.pid);
  ASSERT_GE(before, 0);
  const CurlResult realAnswer = AddItem("REAL", home + "/real.jpg", token);
  const double afterReal = ProcessCpuSeconds(service.pid);
  EXPECT_NE(realAnswer.body.find("window.location = 'itemlist'"), std::string::npos) << realAnswer.body;
  EXPECT_TRUE(ItemHasPicture("REAL"));

  const CurlResult answer = AddItem("CRAFTED", home + "/crafted.jpg", token);
  const double spent = ProcessCpuSeconds(service.pid) - afterReal;
  std::printf("processor time: the real picture %.2f s, with its scan repeated %.2f s\n", afterReal - before, spent);
  EXPECT_LT(spent, 2.0);
  const bool bStored = answer.body.find("window.location = 'itemlist'") != std::string::npos;
  const bool bRefused = answer.body.find("The picture could not be read.") != std::string::npos;
  EXPECT_TRUE(bStored || bRefused) << answer.body;
  EXPECT_EQ(ItemHasPicture("CRAFTED"), bStored);
}

}  // namespace
