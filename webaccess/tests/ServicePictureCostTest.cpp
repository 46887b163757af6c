// What a picture uploaded through the item form costs the real service: a
// small progressive JPEG whose scans are repeated many times must not hold a
// processor for seconds, and a real progressive picture is still taken.

#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LRecord.h"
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

// A flat grey picture of that size as a progressive JPEG, written by the
// system's JPEG library through Qt.
std::string ProgressiveJpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0xFF808080u);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return "";
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(true);
  if (!writer.write(image)) return "";
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

u32 Be16(const std::string& b, size_t at) {
  return (static_cast<u32>(static_cast<u8>(b[at])) << 8) | static_cast<u8>(b[at + 1]);
}

// The JPEG with one of its scans repeated before its end: the last scan of
// the first component that brings new coefficients of a band (no
// refinement), taken with the tables written for it (everything since the
// scan before). Empty when the file has no such scan.
std::string RepeatAcScan(const std::string& jpeg, int iRepeats) {
  size_t at = 2;
  size_t iPreviousScanEnd = 0;
  std::string unit;
  size_t iEnd = std::string::npos;
  while (at + 2 <= jpeg.size()) {
    if (static_cast<u8>(jpeg[at]) != 0xFF) return "";
    const u8 marker = static_cast<u8>(jpeg[at + 1]);
    if (marker == 0xD9) {
      iEnd = at;
      break;
    }
    if (at + 4 > jpeg.size()) return "";
    const size_t length = Be16(jpeg, at + 2);
    if (marker != 0xDA) {
      at += 2 + length;
      continue;
    }
    // The scan header: its components, then start of band, end of band and
    // the bit positions.
    const size_t iHeader = at + 4;
    const u32 iComponents = static_cast<u8>(jpeg[iHeader]);
    const u32 iFirstComponent = static_cast<u8>(jpeg[iHeader + 1]);
    const u32 iBandStart = static_cast<u8>(jpeg[iHeader + 1 + 2 * iComponents]);
    const u32 iHigh = static_cast<u8>(jpeg[iHeader + 3 + 2 * iComponents]) >> 4;
    size_t iData = at + 2 + length;
    while (iData + 1 < jpeg.size()) {
      const u8 next = static_cast<u8>(jpeg[iData + 1]);
      if (static_cast<u8>(jpeg[iData]) == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7)) break;
      ++iData;
    }
    if (iComponents == 1 && iFirstComponent == 1 && iBandStart > 0 && iHigh == 0) {
      unit = jpeg.substr(iPreviousScanEnd, iData - iPreviousScanEnd);
    }
    iPreviousScanEnd = iData;
    at = iData;
  }
  if (unit.empty() || iEnd == std::string::npos) return "";
  std::string crafted = jpeg.substr(0, iEnd);
  crafted.reserve(crafted.size() + unit.size() * static_cast<size_t>(iRepeats) + 2);
  for (int i = 0; i < iRepeats; ++i) crafted += unit;
  return crafted + "\xFF\xD9";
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
  const std::string real = ProgressiveJpeg(2048, 2048);
  ASSERT_FALSE(real.empty());
  const std::string crafted = RepeatAcScan(real, 20000);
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
