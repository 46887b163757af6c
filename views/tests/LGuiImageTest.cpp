#include "views/LGuiImage.h"

#include "imaging/tests/support/CraftedJpeg.h"
#include "imaging/tests/support/CraftedPictures.h"
#include "testsupport/TestEnvironment.h"
#include "views/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

std::string gResources;

void TestResourcesFolder(char* buffer, u64 size) {
  strncpy(buffer, gResources.c_str(), size - 1);
  buffer[size - 1] = 0;
}

// A folder laid out as the application's resources: <base>/resources/<type>/.
class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KGuiTest::EnsureApp();
    gResources = KTest::MakeTempDir("bundle");
    mkdir((gResources + "/resources").c_str(), 0700);
    LSetResourcesFolderLookup(&TestResourcesFolder);
  }
  void TearDown() override { LSetResourcesFolderLookup(nullptr); }

  // Writes an image resource of a type whose pixel width tells which file was read.
  void Put(const char* type, const char* name, int width, const char* qtFormat) {
    const std::string folder = gResources + "/resources/" + type;
    mkdir(folder.c_str(), 0700);
    QImage image = KGuiTest::MakeImage(width, 3, 0xFF336699);
    ASSERT_TRUE(image.save(QString::fromStdString(folder + "/" + name + "." + type), qtFormat));
  }
};

int WidthOf(const LGuiCocoaImage& image) {
  int w = 0, h = 0;
  image.GetImageSize(&w, &h);
  return w;
}

TEST_F(ResourceTest, LookupTakesTheFirstTypeInItsOrder) {
  Put("png", "logo", 3, "PNG");
  Put("tiff", "logo", 4, "TIFF");
  Put("bmp", "logo", 5, "BMP");
  LGuiCocoaImage image;
  EXPECT_TRUE(image.LoadResource("logo"));
  EXPECT_EQ(WidthOf(image), 4) << "tiff before png";
  EXPECT_TRUE(image.LoadResourceAnyType("logo"));
  EXPECT_EQ(WidthOf(image), 5) << "bmp first of all types";

  Put("png", "only", 6, "PNG");
  Put("jpg", "only", 7, "JPEG");
  EXPECT_TRUE(image.LoadResourceAnyType("only"));
  EXPECT_EQ(WidthOf(image), 6) << "png before jpg";
}

TEST_F(ResourceTest, MissingResourceKeepsTheCurrentImage) {
  Put("png", "here", 8, "PNG");
  Put("bmp", "bitmaponly", 9, "BMP");
  LGuiCocoaImage image;
  ASSERT_TRUE(image.LoadResource("here"));
  EXPECT_FALSE(image.LoadResource("absent"));
  EXPECT_EQ(WidthOf(image), 8);
  EXPECT_FALSE(image.LoadResource("bitmaponly")) << "bmp is not among the three named types";
  EXPECT_FALSE(image.LoadResourceAnyType("absent"));
  EXPECT_EQ(WidthOf(image), 8);
  LSetResourcesFolderLookup(nullptr);
  EXPECT_FALSE(image.LoadResource("here")) << "no resources folder, no resources";
}

TEST_F(ResourceTest, IconsAreNamedByTheirNumber) {
  Put("png", "308", 11, "PNG");
  LGuiIcon icon;
  EXPECT_TRUE(icon.LoadResourceId(308));
  EXPECT_EQ(icon.width, 11);
  EXPECT_FALSE(icon.LoadResourceId(309));
  EXPECT_EQ(icon.width, 0);
  EXPECT_EQ(icon.GetNSImage(), nullptr);
}

TEST(LGuiCocoaImage, FilesThatAreNotImagesOrTooLargeGiveFalseAndEmpty) {
  KGuiTest::EnsureApp();
  const std::string dir = KTest::MakeTempDir("img");
  ASSERT_TRUE(KTest::WriteFile(dir + "/junk.png", "this is not a picture"));
  // A BMP header announcing 20000 x 20000 pixels and nothing behind it.
  std::string bmp(54, '\0');
  auto put32 = [&bmp](int at, u32 v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B', bmp[1] = 'M';
  put32(2, 54), put32(10, 54), put32(14, 40), put32(18, 20000), put32(22, 20000);
  bmp[26] = 1, bmp[28] = 24;
  ASSERT_TRUE(KTest::WriteFile(dir + "/huge.bmp", bmp));
  const QImage good = KGuiTest::MakeImage(2, 2, 0xFF00FF00);
  ASSERT_TRUE(good.save(QString::fromStdString(dir + "/good.png")));
  const struct {
    const char* label;
    std::string path;
  } cases[] = {{"not an image", dir + "/junk.png"},
               {"oversized header", dir + "/huge.bmp"},
               {"missing file", dir + "/nothing.png"},
               {"empty path", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LGuiCocoaImage image;
    ASSERT_TRUE(image.Load((dir + "/good.png").c_str()));
    EXPECT_FALSE(image.LoadFile(c.path.c_str()));
    EXPECT_EQ(image.GetNSImage(), nullptr) << "a failed file load leaves the image empty";
    EXPECT_FALSE(image.Load(c.path.c_str()));
    int w = -1, h = -1;
    image.GetImageSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
  }
}

// Processor time this thread has used so far, in seconds: the decoding runs
// on the loading thread, and other work of the machine does not count.
double ThreadCpuSeconds() {
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return -1;
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Every scan of a JPEG makes the decoder walk the picture's blocks again, so
// a company logo with one scan repeated thousands of times would hold the
// desktop or the service (drawing an order) for seconds. A real progressive
// picture still loads; the crafted one is refused by its structure, before a
// decoder walks it.
TEST(LGuiCocoaImage, AJpegWithOneScanRepeatedIsRefusedBeforeDecoding) {
  KGuiTest::EnsureApp();
  const std::string dir = KTest::MakeTempDir("scans");
  const std::string real = KPictureTest::ProgressiveJpeg(2048, 2048);
  ASSERT_FALSE(real.empty());
  const std::string crafted = KPictureTest::RepeatAcScan(real, 5000);
  ASSERT_FALSE(crafted.empty());
  ASSERT_TRUE(KTest::WriteFile(dir + "/real.jpg", real));
  ASSERT_TRUE(KTest::WriteFile(dir + "/crafted.jpg", crafted));

  LGuiCocoaImage image;
  const double before = ThreadCpuSeconds();
  ASSERT_GE(before, 0);
  EXPECT_TRUE(image.LoadFile((dir + "/real.jpg").c_str()));
  const double afterReal = ThreadCpuSeconds();
  int w = 0, h = 0;
  image.GetImageSize(&w, &h);
  EXPECT_EQ(w, 2048);
  EXPECT_EQ(h, 2048);

  EXPECT_FALSE(image.LoadFile((dir + "/crafted.jpg").c_str()));
  const double spent = ThreadCpuSeconds() - afterReal;
  EXPECT_EQ(image.GetNSImage(), nullptr);
  std::printf("processor time: the real picture %.3f s, with one scan repeated 5,000 times %.3f s\n",
              afterReal - before, spent);
  // Decoding it cost about 2.7 s of this thread's time, refusing it about a
  // millisecond; a quarter of a second leaves room for a busy machine and a
  // sanitizer build.
  EXPECT_LT(spent, 0.25);
}

TEST(LGuiImage, StoredSizeOverridesTheImageSize) {
  KGuiTest::EnsureApp();
  LGuiImage image;
  int w = -1, h = -1;
  EXPECT_FALSE(image.GetSize(&w, &h));
  EXPECT_EQ(w, 0);
  const QImage pixels = KGuiTest::MakeImage(8, 6, 0xFFFF0000);
  image.InitFromCGImages(&pixels, nullptr);
  EXPECT_TRUE(image.GetSize(&w, &h));
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 6);
  image.width = 4;
  EXPECT_TRUE(image.GetSize(&w, &h));
  EXPECT_EQ(w, 8) << "only both stored values above 0 override";
  image.height = 2;
  EXPECT_TRUE(image.GetSize(&w, &h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  image.InitFromCGImages(nullptr, nullptr);
  EXPECT_NE(image.GetNSImage(), nullptr) << "a null image changes nothing";
  LGuiImage copy = image;
  EXPECT_NE(copy.GetNSImage(), image.GetNSImage());
  EXPECT_EQ(copy.width, 4);
}

// A 4 x 4 picture with four coloured 2 x 2 quarters.
QImage Quarters() {
  QImage image(4, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
      image.setPixel(x, y, colours[(y / 2) * 2 + x / 2]);
    }
  }
  return image;
}

TEST(LGuiImage, DrawingPlacesScalesCutsAndFades) {
  KGuiTest::EnsureApp();
  LGuiImage image;
  const QImage quarters = Quarters();
  image.InitFromCGImages(&quarters, nullptr);

  QImage target = KGuiTest::MakeImage(20, 20, 0xFFFFFFFF);
  QPainter painter(&target);
  image.Draw(&painter, 1, 1);                          // natural size at 1, 1: upright
  image.DrawInRect(&painter, 10, 0, 8, 8);             // scaled to 8 x 8
  image.DrawPart(&painter, 0, 10, 4, 4, 0, 0, 4, 4);   // the whole image
  image.DrawPart(&painter, 10, 10, 4, 4, 2, 2, 2, 2);  // the yellow quarter, stretched
  image.DrawScaled(&painter, 0.5, QRectF(0, 16, 2, 2), QRectF());
  painter.end();

  EXPECT_EQ(target.pixel(1, 1), qRgb(255, 0, 0)) << "red top-left";
  EXPECT_EQ(target.pixel(4, 1), qRgb(0, 255, 0));
  EXPECT_EQ(target.pixel(1, 4), qRgb(0, 0, 255));
  EXPECT_EQ(target.pixel(11, 1), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(16, 6), qRgb(255, 255, 0));
  EXPECT_EQ(target.pixel(3, 13), qRgb(255, 255, 0));
  for (int y = 10; y < 14; ++y) {
    for (int x = 10; x < 14; ++x) EXPECT_EQ(target.pixel(x, y), qRgb(255, 255, 0)) << x << "," << y;
  }
  const QRgb faded = target.pixel(0, 16);
  EXPECT_NEAR(qRed(faded), 255, 2);
  EXPECT_NEAR(qGreen(faded), 128, 3) << "half of the red over white";
  EXPECT_EQ(target.pixel(5, 16), qRgb(255, 255, 255));

  LGuiImage empty;
  QImage untouched = KGuiTest::MakeImage(4, 4, 0xFFFFFFFF);
  QPainter p2(&untouched);
  empty.Draw(&p2, 0, 0);
  empty.DrawPart(&p2, 0, 0, 4, 4, 0, 0, 1, 1);
  p2.end();
  EXPECT_EQ(untouched.pixel(0, 0), qRgb(255, 255, 255));
  image.DrawInRect(nullptr, 0, 0, 1, 1);  // no target: nothing, no crash
}

TEST(LGuiImage, DrawingLeavesThePainterStateAsItWas) {
  KGuiTest::EnsureApp();
  LGuiImage image;
  const QImage quarters = Quarters();
  image.InitFromCGImages(&quarters, nullptr);
  QImage target = KGuiTest::MakeImage(8, 8, 0xFFFFFFFF);
  QPainter painter(&target);
  painter.setOpacity(0.75);
  painter.translate(1, 2);
  image.DrawScaled(&painter, 0.3, QRectF(0, 0, 4, 4), QRectF(1, 1, 2, 2));
  EXPECT_DOUBLE_EQ(painter.opacity(), 0.75);
  EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(1, 2));
}

}  // namespace

// A company logo or an item's picture in a container (an icon, an icon
// family, an animation) holding a picture of 8192 x 8192 pixels or more in a
// file of a few kilobytes: the system library would decode the whole of it
// (a second or more, and up to a gigabyte) while the header announces a small
// picture. Such a file is no picture the program shows: it is refused
// before any decoder sees it.
TEST(LGuiCocoaImage, ContainersHoldingAHugePictureAreRefusedBeforeDecoding) {
  KGuiTest::EnsureApp();
  const std::string dir = KTest::MakeTempDir("containers");
  const std::string png = KPictureTest::FlatPng(8192, 8192);
  const std::string huge = KPictureTest::FlatPng(16384, 16384);
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(huge.empty());
  const struct {
    const char* label;
    std::string bytes;
  } containers[] = {
      {"icon holding 8192 x 8192", KPictureTest::IconHolding(png)},
      {"icon family holding 8192 x 8192", KPictureTest::IconFamilyHolding(png)},
      {"animation holding 8192 x 8192", KPictureTest::AnimationHolding(png, 8192, 8192)},
      {"animation of 1 x 1 holding 16384 x 16384", KPictureTest::AnimationHolding(huge, 1, 1)},
  };
  for (const auto& c : containers) {
    for (const char* name : {"logo.png", "logo.jpg", "logo.ico"}) {
      SCOPED_TRACE(std::string(c.label) + " as " + name);
      const std::string path = dir + "/" + name;
      ASSERT_TRUE(KTest::WriteFile(path, c.bytes));
      LGuiCocoaImage image;
      const double before = ThreadCpuSeconds();
      EXPECT_FALSE(image.LoadFile(path.c_str()));
      const double spent = ThreadCpuSeconds() - before;
      std::printf("%s as %s: processor time %.3f s\n", c.label, name, spent);
      EXPECT_EQ(image.GetNSImage(), nullptr);
      // Refusing costs about a millisecond; decoding, a second or more.
      EXPECT_LT(spent, 0.25);
    }
  }
}
