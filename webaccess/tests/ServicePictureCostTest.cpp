// What a picture uploaded through the item form costs the real service: a
// small progressive JPEG whose scans are repeated many times must not hold a
// processor for seconds, and a real progressive picture is still taken. A
// picture of 8192 x 8192 in a file of a few kilobytes costs little whatever
// its format, and one account's pictures never hold up another's.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "foundation/LRecord.h"
#include "imaging/tests/support/CraftedJpeg.h"
#include "imaging/tests/support/CraftedPictures.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"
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
    return AddItemAs(jar, code, picturePath, token, "PHOTO.JPG");
  }
  CurlResult AddItemAs(const std::string& browserJar, const std::string& code, const std::string& picturePath,
                       const std::string& token, const std::string& uploadName) {
    const std::vector<std::string> fields = {
        "101=" + code,    "102=Hex nut", "202=Tools",
        "203=Small",      "103=1.25",    "104=2",
        "201=0",          "108=box",     "107=@" + picturePath + ";filename=" + uploadName,
        "submit=Add Item"};
    std::vector<std::string> args;
    for (const std::string& field : fields) {
      args.push_back("-F");
      args.push_back(field);
    }
    args.push_back(PageUrl(port, "itemprop?csrftoken=" + token));
    return Curl(browserJar, args);
  }

  // A browser logged on as the account: its cookie jar and its item form's token.
  struct Browser {
    std::string jar;
    std::string token;
  };
  Browser LogOn(const std::string& email, const std::string& name) {
    Browser browser{home + "/" + name, ""};
    if (LogonAs(browser.jar, port, email).body.find("window.location") == std::string::npos) return browser;
    browser.token = FormToken(Curl(browser.jar, {PageUrl(port, "itemprop?onok=itemlist")}).body);
    return browser;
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

// Pictures of 8192 x 8192 in files of tens of kilobytes, as they were sent
// to the service: the progressive JPEG with a scan refining its whole
// picture repeated to the 100 scans a file may have, a GIF and a TIFF named
// ".jpg" (read by its content), each of which the service decoded at full
// size for a thumbnail of 120 x 72 (seconds of processor time each). Then all
// three at once from three browsers of one account while another account
// adds an item with a small picture.
TEST_F(ServicePictureCostTest, LargePicturesInSmallFilesCostLittleAndHoldUpNoOtherAccount) {
  ServiceData::MakeAccount({"bob@example.org", "secret1", 2, true, "0,", 0});
  const std::string progressive = KPictureTest::ProgressiveJpeg(8192, 8192);
  ASSERT_FALSE(progressive.empty());
  size_t scans = 0;
  for (size_t at = progressive.find("\xff\xda"); at != std::string::npos; at = progressive.find("\xff\xda", at + 2)) {
    ++scans;
  }
  ASSERT_LT(scans, 100u);
  const std::string refined = KPictureTest::RepeatAcScan(progressive, static_cast<int>(100 - scans), true);
  const std::string gif = KPictureTest::FlatGif(8192, 8192);
  const std::string tiff = KPictureTest::FlatTiff(8192, 8192);
  const std::string bmp = KPictureTest::FlatRleBmp(8192, 8192);
  const std::string small = KPictureTest::ProgressiveJpeg(64, 48);
  // An ordinary photograph of that size: a baseline JPEG of some megabytes.
  QImage photo(8192, 8192, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x)
      row[x] = qRgb((x * 7 + y) & 255, (x ^ y) & 255, (x / 64 * 31 + y / 16) & 255);
  }
  const std::string ordinary = KPictureTest::Encoded(photo, "jpeg");
  photo = QImage();
  ASSERT_FALSE(ordinary.empty());
  ASSERT_FALSE(bmp.empty());
  ASSERT_FALSE(refined.empty());
  ASSERT_FALSE(gif.empty());
  ASSERT_FALSE(tiff.empty());
  ASSERT_FALSE(small.empty());
  ASSERT_TRUE(KTest::WriteFile(home + "/refined.jpg", refined));
  ASSERT_TRUE(KTest::WriteFile(home + "/flat.gif", gif));
  ASSERT_TRUE(KTest::WriteFile(home + "/tiff.jpg", tiff));
  ASSERT_TRUE(KTest::WriteFile(home + "/small.jpg", small));
  ASSERT_TRUE(KTest::WriteFile(home + "/rle.bmp", bmp));
  ASSERT_TRUE(KTest::WriteFile(home + "/photo.jpg", ordinary));
  std::printf(
      "8192 x 8192: progressive JPEG of 100 scans %zu bytes, GIF %zu bytes, TIFF %zu bytes, run-length BMP %zu "
      "bytes, ordinary JPEG %zu bytes\n",
      refined.size(), gif.size(), tiff.size(), bmp.size(), ordinary.size());
  // The ordinary photograph is decoded at an eighth of its size and stored.
  const struct {
    const char* label;
    std::string path;
    const char* uploadName;
    bool bMustStore;
  } cases[] = {
      {"progressive JPEG, 100 scans", home + "/refined.jpg", "PHOTO.JPG", false},
      {"GIF", home + "/flat.gif", "PHOTO.GIF", false},
      {"TIFF named .jpg", home + "/tiff.jpg", "PHOTO.JPG", false},
      {"run-length BMP", home + "/rle.bmp", "PHOTO.BMP", false},
      {"ordinary JPEG", home + "/photo.jpg", "PHOTO.JPG", true},
  };

  ASSERT_TRUE(service.Start(port));
  std::vector<Browser> ann;
  for (int i = 0; i < 3; ++i) {
    ann.push_back(LogOn("ann@example.org", "ann" + std::to_string(i)));
    ASSERT_FALSE(ann.back().token.empty()) << i;
  }
  const Browser bob = LogOn("bob@example.org", "bob");
  ASSERT_FALSE(bob.token.empty());

  // One at a time: each costs under two seconds of the service's processor
  // time (it cost eight to sixteen), stored or refused. Processor time does
  // not grow with the machine's load; a sanitized build spends more of it.
  const double factor = KTest::TimeFactor();
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string code = "ONE" + std::to_string(i++);
    const double before = ProcessCpuSeconds(service.pid);
    ASSERT_GE(before, 0);
    const CurlResult answer = AddItemAs(ann[0].jar, code, c.path, ann[0].token, c.uploadName);
    const double after = ProcessCpuSeconds(service.pid);
    const bool bStored = answer.body.find("window.location = 'itemlist'") != std::string::npos;
    const bool bRefused = answer.body.find("The picture could not be read.") != std::string::npos;
    std::printf("%s: service processor time %.2f s before, %.2f s after: %.2f s, %s\n", c.label, before, after,
                after - before,
                bStored    ? "stored"
                : bRefused ? "refused"
                           : "neither");
    EXPECT_LT(after - before, 2.0 * factor);
    EXPECT_TRUE(bStored || (bRefused && !c.bMustStore)) << answer.body;
    EXPECT_EQ(ItemHasPicture(code.c_str()), bStored);
  }

  // All three at once, from three browsers of the account; meanwhile another
  // account's small picture is stored without waiting for them. Held up
  // behind them it waited for their decoding, eight seconds and more each;
  // alone it is stored in a moment, which a loaded machine stretches.
  const double before = ProcessCpuSeconds(service.pid);
  std::atomic<int> answered{0};
  std::vector<std::thread> browsers;
  for (int b = 0; b < 3; ++b) {
    browsers.emplace_back([&, b] {
      (void)AddItemAs(ann[b].jar, "AGAIN" + std::to_string(b), cases[b].path, ann[b].token, cases[b].uploadName);
      ++answered;
    });
  }
  const auto start = std::chrono::steady_clock::now();
  const CurlResult smallAnswer = AddItemAs(bob.jar, "SMALL", home + "/small.jpg", bob.token, "PHOTO.JPG");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int annAnswered = answered.load();
  for (std::thread& browser : browsers) browser.join();
  const double after = ProcessCpuSeconds(service.pid);
  std::printf(
      "three at once: service processor time %.2f s before, %.2f s after: %.2f s; the other account's "
      "picture stored after %.2f s, %d of the three answered by then\n",
      before, after, after - before, seconds, annAnswered);
  EXPECT_NE(smallAnswer.body.find("window.location = 'itemlist'"), std::string::npos) << smallAnswer.body;
  EXPECT_TRUE(ItemHasPicture("SMALL"));
  EXPECT_LT(seconds, 6.0 * factor);
  EXPECT_LT(after - before, 6.0 * factor);
}

}  // namespace
