// What a picture uploaded through the item form costs the real service: a
// small progressive JPEG whose scans are repeated many times must not hold a
// processor for seconds, and a real progressive picture is still taken. A
// picture of 8192 x 8192 in a file of a few kilobytes costs little whatever
// its format, and one account's pictures never hold up another's.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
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

// The answers to a picture: stored, refused as no picture the form takes,
// refused as too large to decode, or anything else.
enum class Answer { kStored, kUnreadable, kTooLarge, kOther };
constexpr char kUnreadable[] = "The picture could not be read. Please choose a BMP, JPG or GIF picture.";
constexpr char kTooLarge[] = "The picture is too large to be read. Please choose a smaller picture.";

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::kStored:
      return "stored";
    case Answer::kUnreadable:
      return "refused as unreadable";
    case Answer::kTooLarge:
      return "refused as too large";
    default:
      return "neither stored nor refused";
  }
}

// What the form's answer says.
Answer AnswerOf(const std::string& body) {
  if (body.find("window.location = 'itemlist'") != std::string::npos) return Answer::kStored;
  if (body.find(kUnreadable) != std::string::npos) return Answer::kUnreadable;
  if (body.find(kTooLarge) != std::string::npos) return Answer::kTooLarge;
  return Answer::kOther;
}

// A line of the process's status ("VmHWM:", "VmRSS:") in bytes; 0 when unread.
u64 StatusBytes(pid_t pid, const char* field) {
  const std::string status = KTest::ReadFile("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find(field);
  if (at == std::string::npos) return 0;
  return std::strtoull(status.c_str() + at + std::strlen(field), nullptr, 10) * 1024;
}

// Starts measuring the process's peak of resident memory afresh; false when
// the system does not let it.
bool ResetPeakMemory(pid_t pid) {
  return KTest::WriteFile("/proc/" + std::to_string(pid) + "/clear_refs", "5");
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

  // A picture and the name it is uploaded under.
  struct Upload {
    std::string path;
    const char* uploadName;
  };
  // What uploading several pictures at once, each from its own browser of
  // one account, did while another account added an item with a small
  // picture: how long the other's answer took, whether its picture was
  // stored, how many of the others were answered by then, and the service's
  // processor time for all of them.
  struct Together {
    double seconds = 0;
    bool bSmallStored = false;
    int answered = 0;
    double processor = 0;
  };
  Together UploadTogether(const std::vector<Browser>& browsers, const std::vector<Upload>& uploads,
                          const std::string& prefix, const Browser& other, const std::string& small) {
    Together together;
    const double before = ProcessorSeconds(service.pid);
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (size_t b = 0; b < uploads.size(); ++b) {
      threads.emplace_back([&, b] {
        (void)AddItemAs(browsers[b].jar, prefix + std::to_string(b), uploads[b].path, browsers[b].token,
                        uploads[b].uploadName);
        ++answered;
      });
    }
    const auto start = std::chrono::steady_clock::now();
    const CurlResult smallAnswer = AddItemAs(other.jar, prefix + "SMALL", small, other.token, "PHOTO.JPG");
    together.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    together.answered = answered.load();
    for (std::thread& thread : threads) thread.join();
    together.processor = ProcessorSeconds(service.pid) - before;
    together.bSmallStored = AnswerOf(smallAnswer.body) == Answer::kStored && ItemHasPicture((prefix + "SMALL").c_str());
    std::printf(
        "%zu at once: service processor time %.2f s; the other account's picture %s after %.2f s, %d of the %zu "
        "answered by then\n",
        uploads.size(), together.processor, together.bSmallStored ? "stored" : "NOT stored", together.seconds,
        together.answered, uploads.size());
    return together;
  }

  // Adds bob's account, starts the service and logs on three browsers of
  // ann's account and one of bob's.
  void StartWithBrowsers() {
    ServiceData::MakeAccount({"bob@example.org", "secret1", 2, true, "0,", 0});
    ASSERT_TRUE(service.Start(port));
    for (int i = 0; i < 3; ++i) {
      ann.push_back(LogOn("ann@example.org", "ann" + std::to_string(i)));
      ASSERT_FALSE(ann.back().token.empty()) << i;
    }
    bob = LogOn("bob@example.org", "bob");
    ASSERT_FALSE(bob.token.empty());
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
  std::vector<Browser> ann;
  Browser bob;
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
  // as too large or stored, costs under two seconds of processor time (it
  // cost ten).
  const double before = ProcessorSeconds(service.pid);
  ASSERT_GE(before, 0);
  const CurlResult realAnswer = AddItem("REAL", home + "/real.jpg", token);
  const double afterReal = ProcessorSeconds(service.pid);
  EXPECT_NE(realAnswer.body.find("window.location = 'itemlist'"), std::string::npos) << realAnswer.body;
  EXPECT_TRUE(ItemHasPicture("REAL"));

  const CurlResult answer = AddItem("CRAFTED", home + "/crafted.jpg", token);
  const double spent = ProcessorSeconds(service.pid) - afterReal;
  std::printf("processor time: the real picture %.2f s, with its scan repeated %.2f s\n", afterReal - before, spent);
  EXPECT_LT(spent, 2.0);
  const Answer got = AnswerOf(answer.body);
  EXPECT_TRUE(got == Answer::kStored || got == Answer::kTooLarge) << answer.body;
  EXPECT_EQ(ItemHasPicture("CRAFTED"), got == Answer::kStored);
}

// Pictures of 8192 x 8192 in files of tens of kilobytes, as they were sent
// to the service: the progressive JPEG with a scan refining its whole
// picture repeated to the 100 scans a file may have, a GIF and a TIFF named
// ".jpg" (read by its content), each of which the service decoded at full
// size for a thumbnail of 120 x 72 (seconds of processor time each). Then all
// three at once from three browsers of one account while another account
// adds an item with a small picture.
TEST_F(ServicePictureCostTest, LargePicturesInSmallFilesCostLittleAndHoldUpNoOtherAccount) {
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
  ASSERT_TRUE(KTest::WriteFile(home + "/progressive.jpg", progressive));
  ASSERT_TRUE(KTest::WriteFile(home + "/flat.gif", gif));
  ASSERT_TRUE(KTest::WriteFile(home + "/tiff.jpg", tiff));
  ASSERT_TRUE(KTest::WriteFile(home + "/small.jpg", small));
  ASSERT_TRUE(KTest::WriteFile(home + "/rle.bmp", bmp));
  ASSERT_TRUE(KTest::WriteFile(home + "/photo.jpg", ordinary));
  std::printf(
      "8192 x 8192: progressive JPEG of 100 scans %zu bytes, GIF %zu bytes, TIFF %zu bytes, run-length BMP %zu "
      "bytes, ordinary JPEG %zu bytes\n",
      refined.size(), gif.size(), tiff.size(), bmp.size(), ordinary.size());
  // The ordinary photograph is decoded at an eighth of its size and stored;
  // the others are refused for their size, and told so to the person who
  // chose a picture of the right kind.
  const struct {
    const char* label;
    std::string path;
    const char* uploadName;
    Answer answer;
  } cases[] = {
      {"progressive JPEG, 100 scans", home + "/refined.jpg", "PHOTO.JPG", Answer::kTooLarge},
      {"GIF", home + "/flat.gif", "PHOTO.GIF", Answer::kTooLarge},
      {"TIFF named .jpg", home + "/tiff.jpg", "PHOTO.JPG", Answer::kTooLarge},
      {"run-length BMP", home + "/rle.bmp", "PHOTO.BMP", Answer::kTooLarge},
      {"ordinary JPEG", home + "/photo.jpg", "PHOTO.JPG", Answer::kStored},
      {"ordinary progressive JPEG", home + "/progressive.jpg", "PHOTO.JPG", Answer::kTooLarge},
  };

  ASSERT_NO_FATAL_FAILURE(StartWithBrowsers());

  // One at a time: each costs under two seconds of the service's processor
  // time (it cost eight to sixteen), stored or refused. Processor time does
  // not grow with the machine's load; a sanitized build spends more of it.
  const double factor = KTest::TimeFactor();
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string code = "ONE" + std::to_string(i++);
    const double before = ProcessorSeconds(service.pid);
    ASSERT_GE(before, 0);
    const CurlResult answer = AddItemAs(ann[0].jar, code, c.path, ann[0].token, c.uploadName);
    const double after = ProcessorSeconds(service.pid);
    const Answer got = AnswerOf(answer.body);
    std::printf("%s: service processor time %.2f s before, %.2f s after: %.2f s, %s\n", c.label, before, after,
                after - before, AnswerName(got));
    EXPECT_LT(after - before, 2.0 * factor);
    EXPECT_EQ(AnswerName(got), std::string(AnswerName(c.answer))) << answer.body;
    EXPECT_EQ(ItemHasPicture(code.c_str()), got == Answer::kStored);
  }

  // All three at once, from three browsers of the account; meanwhile another
  // account's small picture is stored without waiting for them. Held up
  // behind them it waited for their decoding, eight seconds and more each;
  // alone it is stored in a moment, which a loaded machine stretches.
  const Together together = UploadTogether(ann,
                                           {{cases[0].path, cases[0].uploadName},
                                            {cases[1].path, cases[1].uploadName},
                                            {cases[2].path, cases[2].uploadName}},
                                           "AGAIN", bob, home + "/small.jpg");
  EXPECT_TRUE(together.bSmallStored);
  EXPECT_LT(together.seconds, 6.0 * factor);
  EXPECT_LT(together.processor, 6.0 * factor);
}

// Pictures inside the containers the system's library also reads, each
// holding a PNG of 8192 x 8192: an icon whose directory says 256 x 256, an
// icon family, an animation; an animation of 1 x 1 holding a PNG of 16384 x
// 16384 (1 GiB of pixels); a PNG of 6400 x 6400 whose data is cut into 2 MB
// of IDAT chunks of one byte, and one of 600 x 600 cut into 19 MB of them.
// Sent under the names ".jpg" and ".gif", the containers were read by what
// they are and stored, costing 1.1 to 4.9 s of the service's processor time
// each and 256 MiB to 1.5 GiB more memory. Each now costs under two seconds
// and less memory than the pixels one picture may have (256 MiB), and is
// stored or refused saying why: the containers are no picture the form
// takes, a PNG of tiny chunks costs what its pixels cost. Then three at once
// from three browsers of one account while another account adds an item
// with a small picture.
TEST_F(ServicePictureCostTest, PicturesInContainersOrTinyChunksCostLittleAndHoldUpNoOtherAccount) {
  const std::string png = KPictureTest::FlatPng(8192, 8192);
  const std::string huge = KPictureTest::FlatPng(16384, 16384);
  const std::string chopped = KPictureTest::FlatPng(6400, 6400, /*bAlpha=*/true, /*chunkBytes=*/1);
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(huge.empty());
  ASSERT_FALSE(chopped.empty());
  // Pixels that do not compress: 1.4 million chunks in 19 MB, which the
  // reader took one by one.
  QImage noise(600, 600, QImage::Format_ARGB32);
  std::mt19937 random(77);
  for (int y = 0; y < noise.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(noise.scanLine(y));
    for (int x = 0; x < noise.width(); ++x) row[x] = static_cast<QRgb>(random());
  }
  const std::string noisePng = KPictureTest::Encoded(noise, "png");
  const std::string scattered = KPictureTest::CutPngData(noisePng, 1);
  ASSERT_GT(scattered.size(), 18000000u);
  // The PNGs of tiny chunks beside the same pixels in a plain PNG.
  const std::string plainChopped = KPictureTest::FlatPng(6400, 6400, /*bAlpha=*/true);
  ASSERT_FALSE(plainChopped.empty());
  ASSERT_TRUE(KTest::WriteFile(home + "/chopped-plain", plainChopped));
  ASSERT_TRUE(KTest::WriteFile(home + "/scattered-plain", noisePng));
  const struct {
    const char* label;
    const char* file;
    std::string bytes;
    Answer asJpg;       // under PHOTO.JPG and PHOTO.GIF: the library reads it by what it is
    const char* plain;  // the file of the same pixels in a plain PNG, if any
  } files[] = {
      {"icon holding 8192 x 8192", "icon", KPictureTest::IconHolding(png), Answer::kUnreadable, nullptr},
      {"icon family holding 8192 x 8192", "family", KPictureTest::IconFamilyHolding(png), Answer::kUnreadable, nullptr},
      {"animation holding 8192 x 8192", "animation", KPictureTest::AnimationHolding(png, 8192, 8192),
       Answer::kUnreadable, nullptr},
      {"animation of 1 x 1 holding 16384 x 16384", "tiny", KPictureTest::AnimationHolding(huge, 1, 1),
       Answer::kUnreadable, nullptr},
      {"PNG of 6400 x 6400 in IDAT chunks of one byte", "chopped", chopped, Answer::kStored, "chopped-plain"},
      {"PNG of 600 x 600 of noise in IDAT chunks of one byte", "scattered", scattered, Answer::kStored,
       "scattered-plain"},
  };
  for (const auto& f : files) {
    ASSERT_TRUE(KTest::WriteFile(home + "/" + f.file, f.bytes));
    std::printf("%s: %zu bytes\n", f.label, f.bytes.size());
  }
  const std::string small = KPictureTest::ProgressiveJpeg(64, 48);
  ASSERT_FALSE(small.empty());
  ASSERT_TRUE(KTest::WriteFile(home + "/small.jpg", small));

  ASSERT_NO_FATAL_FAILURE(StartWithBrowsers());

  // One at a time, under each name the form takes (the BMP reader reads a
  // BMP alone), each under two seconds of processor time; a sanitized build
  // spends more of it. A busy machine stretches processor time too (6400 x
  // 6400 pixels took 1 s on a quiet one, 2.3 s beside a full test run), so
  // a picture of tiny chunks may also take up to twice what the same pixels
  // in a plain PNG took just before it. The memory the service holds at its
  // peak grows by less than the pixels one picture may have (256 MiB).
  const double factor = KTest::TimeFactor();
  int i = 0;
  for (const auto& f : files) {
    for (const char* name : {"PHOTO.JPG", "PHOTO.GIF", "PHOTO.BMP"}) {
      SCOPED_TRACE(std::string(f.label) + " as " + name);
      const std::string code = "C" + std::to_string(i++);
      double plainSpent = 0;
      if (f.plain != nullptr) {
        const double start = ProcessorSeconds(service.pid);
        (void)AddItemAs(ann[0].jar, code + "P", home + "/" + f.plain, ann[0].token, name);
        plainSpent = ProcessorSeconds(service.pid) - start;
      }
      const u64 resident = StatusBytes(service.pid, "VmRSS:");
      ASSERT_TRUE(ResetPeakMemory(service.pid));
      const double before = ProcessorSeconds(service.pid);
      const CurlResult answer = AddItemAs(ann[0].jar, code, home + "/" + f.file, ann[0].token, name);
      const double spent = ProcessorSeconds(service.pid) - before;
      const u64 peak = StatusBytes(service.pid, "VmHWM:");
      const Answer got = AnswerOf(answer.body);
      char plainText[64] = "";
      if (f.plain != nullptr) std::snprintf(plainText, sizeof plainText, " (the plain PNG %.2f s)", plainSpent);
      std::printf("%s as %s: service processor time %.2f s%s, peak memory %.0f MiB above what it held, %s\n", f.label,
                  name, spent, plainText, (static_cast<double>(peak) - static_cast<double>(resident)) / (1 << 20),
                  AnswerName(got));
      EXPECT_LT(spent, std::max(2.0, 2.0 * plainSpent) * factor);
      ASSERT_GT(resident, 0u);
      EXPECT_LT(peak, resident + (u64{256} << 20));
      const Answer want = std::string(name) == "PHOTO.BMP" ? Answer::kUnreadable : f.asJpg;
      EXPECT_EQ(AnswerName(got), std::string(AnswerName(want))) << answer.body.substr(0, 2000);
      EXPECT_EQ(ItemHasPicture(code.c_str()), got == Answer::kStored);
    }
  }

  // Three at once from three browsers of the account, the costliest of
  // them; another account's small picture is stored meanwhile within two
  // seconds, which a loaded machine stretches.
  const Together together = UploadTogether(
      ann, {{home + "/family", "PHOTO.JPG"}, {home + "/tiny", "PHOTO.GIF"}, {home + "/chopped", "PHOTO.JPG"}}, "AGAIN",
      bob, home + "/small.jpg");
  EXPECT_TRUE(together.bSmallStored);
  EXPECT_LT(together.seconds, 2.0 * factor);
  EXPECT_LT(together.processor, 6.0 * factor);
}

}  // namespace
