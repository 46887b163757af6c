/*
 * Loads, saves and thumbnails pictures through real files in temporary folders, and checks what a
 * caller sees: results, messages, progress, pixels and what is left on disk. In many tests
 * ImageMagick or Pillow writes the input or reads the output, so that a mistake shared by the
 * program's own reader and writer cannot hide. A recording job collects statuses and messages, and
 * a variant of it asks for a stop after a chosen number of questions. Tests of failed or cancelled
 * saves first put known content at the target, then compare its bytes and the folder's listing.
 */
#include "imaging/codecs/LImageFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "foundation/LPath.h"
#include "imaging/codecs/LItemThumbnail.h"
#include "imaging/codecs/LSystemImageCodecs.h"
#include "imaging/tests/CodecTestUtil.h"
#include "imaging/tests/ExternalTools.h"

using KCodecTest::RecordingJob;
using KExternalTools::Picture;

namespace {

// The names are sorted because readdir gives them in no fixed order. A folder that cannot be
// opened looks like an empty one, which fails the comparisons here, as each expects at least one
// name.
std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// A small picture written by ImageMagick in the format of the path's extension.
Picture WriteWithImageMagick(const std::string& path, i32 width, i32 height,
                             const std::vector<std::string>& extra = {}) {
  Picture p{width, height, {}};
  for (i32 y = 0; y < height; ++y) {
    // The channels wrap at 256: x = 6 gives 240 and x = 7 gives 280 & 255 = 24. Callers compare
    // decoded pixels with this same formula.
    for (i32 x = 0; x < width; ++x) p.argb.push_back(LMakeArgb(255, (x * 40) & 255, (y * 60) & 255, 128));
  }
  const std::string source = path + ".source.ppm";
  if (!KTest::WriteFile(source, KExternalTools::PpmBytes(p))) return {};
  std::vector<std::string> argv = {KExternalTools::kConvert, source};
  // The extra options go between input and output, where ImageMagick applies them to the picture
  // before writing it.
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.push_back(path);
  if (KExternalTools::Run(argv) != 0) return {};
  // The source must go, or it would turn up in the folder listings that the thumbnail tests
  // compare.
  unlink(source.c_str());
  return p;
}

}  // namespace

TEST(LImageFile, FormatComesFromTheLowerCasedExtension) {
  struct Case {
    const char* path;
    bool known;
    u32 id;
  } cases[] = {
      {"Photo.JPG", true, 4},       {"photo.jpeg", true, 4},   {"x.dir/A.bmp", true, 0},   {"scan.TIFF", true, 28},
      {"a\\b.Heic", true, 3},       {"raw.cr2", true, 15},     {"phone.wbmp", true, 29},   {"sony.sr2", true, 26},
      {"archive.tar.gz", false, 0}, {"noextension", false, 0}, {"x.dir/README", false, 0}, {"dot.", false, 0},
  };
  for (const Case& c : cases) {
    // A value that is no expected result, so the check below proves that the id is written in both
    // cases: the type's number, or 0xFFFFFFFF when the extension is unknown.
    u32 id = 12345;
    EXPECT_EQ(LImageTypeFromExtension(&id, c.path), c.known) << c.path;
    EXPECT_EQ(id, c.known ? c.id : 0xFFFFFFFFu) << c.path;
  }
}

TEST(LImageFile, LoadFailuresSayWhy) {
  const std::string dir = KTest::MakeTempDir("load");
  ASSERT_TRUE(KTest::WriteFile(dir + "/notes.txt", "hello"));
  ASSERT_TRUE(KTest::WriteFile(dir + "/broken.bmp", "BMxx"));
  ASSERT_TRUE(KTest::WriteFile(dir + "/picture.jp2", std::string(64, 'j')));
  ASSERT_TRUE(KTest::WriteFile(dir + "/picture.heic", std::string(64, 'h')));
  ASSERT_TRUE(KTest::WriteFile(dir + "/picture.nef", std::string(64, 'n')));
  // The link's name exists but its target does not, which is reported as a file that could not be
  // opened, unlike missing.bmp, which could not be found.
  ASSERT_EQ(symlink((dir + "/gone.bmp").c_str(), (dir + "/dangling.bmp").c_str()), 0);
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"missing.bmp", "The file could not be found."},   {"notes.txt", "The file type is not recognized."},
      {"dangling.bmp", "The file could not be opened."}, {"broken.bmp", "The image could not be loaded."},
      {"picture.jp2", "The image could not be loaded."}, {"picture.heic", "The image could not be loaded."},
      {"picture.nef", "The image could not be loaded."},
  };
  for (const Case& c : cases) {
    RecordingJob job;
    LBitmap bitmap;
    EXPECT_EQ(LLoadImageFileWithProgress(&job, &bitmap, (dir + "/" + c.name).c_str(), 100), 0) << c.name;
    // Exactly one message for each failure; the assertion also guards the index on the next line.
    ASSERT_EQ(job.messages.size(), 1u) << c.name;
    EXPECT_EQ(job.messages[0], c.message) << c.name;
  }
}

TEST(LImageFile, LoadReportsNameProgressAndSourceBits) {
  const std::string dir = KTest::MakeTempDir("load");
  // One character more than the 40 that fit in the status text, so the name has to be shortened.
  const std::string name = std::string(37, 'n') + ".bmp";  // 41 characters
  LBitmap bitmap;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 0, 3, 2, KImagingTest::Pattern(3, 2)));
  ASSERT_TRUE(LSaveImageFile(&bitmap, (dir + "/" + name).c_str()));
  RecordingJob job;
  LBitmap loaded;
  EXPECT_EQ(LLoadImageFileWithProgress(&job, &loaded, (dir + "/" + name).c_str(), 3000), 32);
  // Room for 40 characters and the terminating zero.
  char shortened[41];
  LShortenMiddle(shortened, name.c_str(), sizeof shortened);
  // More statuses may follow, but the two read below must be there.
  ASSERT_GE(job.statuses.size(), 2u);
  EXPECT_EQ(job.statuses[0], std::string("Loading ") + shortened);
  EXPECT_EQ(std::string(shortened).size(), 40u);
  EXPECT_EQ(job.statuses[1], "Decoding BMP image");
  EXPECT_EQ(job.statusLines[1], 1);
  ASSERT_FALSE(job.progress.empty());
  EXPECT_DOUBLE_EQ(job.progress.front(), 0.1);
  EXPECT_GE(job.progress.back(), 0.99);
  EXPECT_EQ(KImagingTest::ReadPixels(loaded), KImagingTest::ReadPixels(bitmap));
  EXPECT_EQ(LLoadImageFile(&loaded, (dir + "/missing.png").c_str(), 0), 0);
}

TEST(LImageFile, SystemFormatsLoadTheirPictures) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    // The largest difference allowed in a channel. PNG, TIFF and a GIF of 45 pixels, which fits in
    // a palette, must be exact; JPEG loses some detail even at quality 95.
    int tolerance;
    u32 bits;
  } cases[] = {
      {"p.png", {}, 0, 32},
      {"p.gif", {}, 0, 32},
      {"p.tif", {}, 0, 32},
      {"p.jpg", {"-quality", "95"}, 24, 32},
  };
  for (const Case& c : cases) {
    const std::string path = KTest::MakeTempDir("sys") + "/" + c.name;
    const Picture picture = WriteWithImageMagick(path, 9, 5, c.extra);
    ASSERT_FALSE(picture.argb.empty()) << c.name;
    LBitmap bitmap;
    const int bits = LLoadImageFile(&bitmap, path.c_str(), 3000);
    EXPECT_GE(bits, 8) << c.name;
    ASSERT_TRUE(bitmap.IsValid()) << c.name;
    EXPECT_EQ(bitmap.format, 0) << c.name;
    EXPECT_LE(KExternalTools::MaxChannelDifference(KExternalTools::FromBitmap(bitmap), picture), c.tolerance) << c.name;
  }
}

TEST(LImageFile, PicturesBeyondTheSizeLimitsAreRefused) {
  struct Case {
    const char* name;
    i32 width, height;
    bool loads;
  } cases[] = {{"edge.png", 16384, 1, true},
               {"wide.png", 16385, 1, false},
               {"edge.bmp", 16384, 2, true},
               {"tall.bmp", 1, 16385, false},
               {"wide.gif", 20000, 1, false}};
  for (const Case& c : cases) {
    const std::string path = KTest::MakeTempDir("limit") + "/" + c.name;
    // Pillow, because ImageMagick's own policy stops below these sizes.
    const char* script =
        "import sys\n"
        "from PIL import Image\n"
        "Image.new('RGB', (int(sys.argv[2]), int(sys.argv[3])), 'red').save(sys.argv[1])\n";
    ASSERT_TRUE(KExternalTools::RunPillow(script, {path, std::to_string(c.width), std::to_string(c.height)})) << c.name;
    RecordingJob job;
    LBitmap bitmap;
    EXPECT_EQ(LLoadImageFileWithProgress(&job, &bitmap, path.c_str(), 0) != 0, c.loads) << c.name;
    EXPECT_EQ(bitmap.IsValid(), c.loads) << c.name;
    if (!c.loads) {
      // A refusal for size gives the same single message as a file that cannot be decoded.
      EXPECT_EQ(job.messages, std::vector<std::string>{"The image could not be loaded."}) << c.name;
    }
  }
}

TEST(LImageFile, ResolutionsTravelAsPixelsPerMetre) {
  const std::string dir = KTest::MakeTempDir("dpi");
  ASSERT_FALSE(
      WriteWithImageMagick(dir + "/300.jpg", 4, 4, {"-units", "PixelsPerInch", "-density", "300"}).argb.empty());
  LBitmap bitmap;
  ASSERT_NE(LLoadImageFile(&bitmap, (dir + "/300.jpg").c_str(), 0), 0);
  // 300 dots per inch are 300 / 0.0254 = 11811.02 pixels per metre, rounded to 11811.
  EXPECT_EQ(bitmap.xResolution, 11811);
  EXPECT_EQ(bitmap.yResolution, 11811);

  LBitmap plain;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&plain, 0, 2, 2, KImagingTest::Pattern(2, 2)));
  ASSERT_TRUE(LSaveImageFile(&plain, (dir + "/plain.png").c_str()));
  LBitmap back;
  ASSERT_NE(LLoadImageFile(&back, (dir + "/plain.png").c_str(), 0), 0);
  // A bitmap whose resolution was never set comes back from its PNG with 0, not with some default.
  EXPECT_EQ(back.xResolution, 0);

  // 72 dots per inch are 2834.6 pixels per metre, rounded to 2835. PNG stores whole pixels per
  // metre, so the number survives saving and loading unchanged.
  plain.SetXResolution(2835);
  plain.SetYResolution(2835);
  ASSERT_TRUE(LSaveImageFile(&plain, (dir + "/72.png").c_str()));
  ASSERT_NE(LLoadImageFile(&back, (dir + "/72.png").c_str(), 0), 0);
  EXPECT_EQ(back.xResolution, 2835);
  EXPECT_EQ(back.yResolution, 2835);
}

TEST(LImageFile, SavedSystemFormatsReadBackInImageMagick) {
  // Without alpha, because a JPEG cannot carry it and the same expected pixels serve all three
  // formats.
  const std::vector<u32> picture = KImagingTest::Pattern(6, 4, /*withAlpha=*/false);
  for (const char* name : {"s.png", "s.tif", "s.jpg"}) {
    LBitmap bitmap;
    // Made bottom-up, so a saver that ignored the row order would write the picture upside down
    // and fail the comparison.
    ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 0, 6, 4, picture, /*bottomUp=*/true));
    const std::string path = KTest::MakeTempDir("save") + "/" + name;
    ASSERT_TRUE(LSaveImageFile(&bitmap, path.c_str())) << name;
    const Picture read = KExternalTools::ReadWithImageMagick(path, 6, 4);
    const int tolerance = std::string(name) == "s.jpg" ? 40 : 0;
    EXPECT_LE(KExternalTools::MaxChannelDifference(read, {6, 4, picture}), tolerance) << name;
  }
}

TEST(LImageFile, FailedSavesLeaveTheTargetAndNoTemporaryFiles) {
  LBitmap bitmap;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 0, 2, 2, KImagingTest::Pattern(2, 2)));
  LBitmap empty;
  LBitmap tooWide;  // wider than a GIF screen can be
  // A GIF stores its screen width in 16 bits, at most 65535, so 70000 cannot be written.
  ASSERT_TRUE(tooWide.Create(70000, 1, 0));
  struct Case {
    const char* name;
    const LBitmap* bitmap;
    // Empty where the save is refused without a word: two types that load but are not written
    // here, and a bitmap with no pixels. The others report one message.
    std::vector<std::string> messages;
  } cases[] = {
      {"old.heic", &bitmap, {}},
      {"old.cr2", &bitmap, {}},
      {"old.bmp", &empty, {}},
      {"old.jp2", &bitmap, {"The image could not be saved"}},
      {"old.gif", &tooWide, {"The image could not be saved"}},
      {"old.doc", &bitmap, {"The file type is not recognized."}},
  };
  for (const Case& c : cases) {
    const std::string dir = KTest::MakeTempDir("fail");
    const std::string path = dir + "/" + c.name;
    ASSERT_TRUE(KTest::WriteFile(path, "previous"));
    RecordingJob job;
    const LImageSaveOptions options;
    EXPECT_FALSE(LSaveImageFileWithProgress(&job, c.bitmap, path.c_str(), &options, 100)) << c.name;
    EXPECT_EQ(job.messages, c.messages) << c.name;
    EXPECT_EQ(KTest::ReadFile(path), "previous") << c.name;
    // The target being the sole name left shows that no temporary file stays behind.
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{c.name}) << c.name;
  }
}

TEST(LImageFile, CancelledSaveAndLoadChangeNothing) {
  struct StopAfter : RecordingJob {
    explicit StopAfter(int n) : answers(n) {}
    // Counts down with each question: from 3 it answers no three times and yes from the fourth on,
    // and from 0 it says yes at once.
    bool IsStopRequested() override { return answers-- <= 0; }
    int answers;
  };
  const std::string dir = KTest::MakeTempDir("cancel");
  const std::string path = dir + "/item.bmp";
  ASSERT_TRUE(KTest::WriteFile(path, "previous"));
  LBitmap bitmap;
  // Eight rows, so that a stop after the third falls in the middle of the picture.
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 0, 3, 8, KImagingTest::Pattern(3, 8)));
  StopAfter saving(3);  // stops after the third row
  LImageSaveRequest request;
  request.bitmap = &bitmap;
  std::snprintf(request.path, sizeof request.path, "%s", path.c_str());
  const LImageSaveOptions options;
  request.options = &options;
  // 1 is the result for a stop, and the next line checks that a stop is not reported to the user
  // as an error.
  EXPECT_EQ(LSaveImage(&saving, &request), 1);
  EXPECT_TRUE(saving.messages.empty());
  EXPECT_EQ(KTest::ReadFile(path), "previous");
  EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"item.bmp"});

  // A good file is put in place first, so that the stop alone can be what keeps the load from
  // succeeding.
  ASSERT_TRUE(LSaveImageFile(&bitmap, path.c_str()));
  StopAfter loading(0);
  LImageLoadRequest load;
  std::snprintf(load.path, sizeof load.path, "%s", path.c_str());
  LBitmap loaded;
  load.bitmap = &loaded;
  EXPECT_EQ(LLoadImage(&loading, &load), 1);
  EXPECT_FALSE(loaded.IsValid());
}

TEST(LImageFile, SaveReplacesTheTargetWholeByRename) {
  const std::string dir = KTest::MakeTempDir("replace");
  const std::string path = dir + "/item.bmp";
  ASSERT_TRUE(KTest::WriteFile(path, "the previous picture"));
  // Held open across the save: a rename leaves this descriptor on the old file, while writing into
  // the file in place would change what it reads.
  const int oldFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(oldFd, 0);
  LBitmap bitmap;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 0, 4, 4, KImagingTest::Pattern(4, 4)));
  RecordingJob job;
  const LImageSaveOptions options;
  ASSERT_TRUE(LSaveImageFileWithProgress(&job, &bitmap, path.c_str(), &options, 3000));
  EXPECT_EQ(job.statuses.at(0), "Saving item.bmp");
  // A reader of the old file still sees all of it: the new file took its place.
  char old[64] = {};
  // 20 is the length of the previous text. The buffer starts zeroed and is longer, so the string
  // compared next is terminated.
  EXPECT_EQ(::pread(oldFd, old, sizeof old, 0), 20);
  EXPECT_STREQ(old, "the previous picture");
  ::close(oldFd);
  LBitmap back;
  EXPECT_EQ(LLoadImageFile(&back, path.c_str(), 0), 32);
  EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"item.bmp"});
}

TEST(LItemThumbnail, AnySupportedPictureBecomesA32BitBmpThatFits) {
  struct Case {
    const char* name;
    i32 width, height;
    // The picture is scaled by the smaller of 120 / width and 72 / height, enlarged if need be: 30
    // x 20 grows 3.6 times to 108 x 72. A side never falls below 1, so 1000 x 1 gives 120 x 1 and
    // not 120 x 0.
    i32 thumbW, thumbH;
  } cases[] = {{"wide.png", 600, 300, 120, 60},  {"tall.jpg", 100, 400, 18, 72}, {"small.gif", 30, 20, 108, 72},
               {"scan.tiff", 240, 144, 120, 72}, {"old.bmp", 50, 50, 72, 72},    {"line.png", 1000, 1, 120, 1}};
  for (const Case& c : cases) {
    const std::string dir = KTest::MakeTempDir("thumb");
    const std::string source = dir + "/" + c.name;
    ASSERT_FALSE(WriteWithImageMagick(source, c.width, c.height).argb.empty()) << c.name;
    const std::string target = dir + "/item_7.bmp";
    RecordingJob job;
    ASSERT_TRUE(LSaveItemThumbnail(&job, source.c_str(), target.c_str())) << c.name;
    const std::string bytes = KTest::ReadFile(target);
    ASSERT_GE(bytes.size(), 138u) << c.name;
    // The pixels start after the 14-byte file header and a 124-byte information header, 138 bytes
    // in all.
    EXPECT_EQ(KCodecTest::Le32(bytes, 10), 138u) << c.name;
    // The bit count is a 16-bit field; the mask drops the start of the compression field read
    // along with it.
    EXPECT_EQ(KCodecTest::Le32(bytes, 28) & 0xFFFF, 32u) << c.name;
    EXPECT_EQ(static_cast<i32>(KCodecTest::Le32(bytes, 18)), c.thumbW) << c.name;
    // Read as signed, since the sign of a BMP's height tells the row order; here it must be
    // positive.
    EXPECT_EQ(static_cast<i32>(KCodecTest::Le32(bytes, 22)), c.thumbH) << c.name;
    // ImageMagick reads the thumbnail too.
    EXPECT_EQ(KExternalTools::ReadWithImageMagick(target, c.thumbW, c.thumbH).argb.size(),
              static_cast<size_t>(c.thumbW * c.thumbH))
        << c.name;
  }
}

TEST(LItemThumbnail, PreviousThumbnailStaysWhenTheNewPictureFails) {
  const std::string dir = KTest::MakeTempDir("thumb");
  const std::string target = dir + "/item_9.bmp";
  ASSERT_FALSE(WriteWithImageMagick(dir + "/first.png", 40, 20).argb.empty());
  RecordingJob job;
  ASSERT_TRUE(LSaveItemThumbnail(&job, (dir + "/first.png").c_str(), target.c_str()));
  const std::string before = KTest::ReadFile(target);
  // The signature is a real PNG's, so the failure comes from what follows it.
  ASSERT_TRUE(KTest::WriteFile(dir + "/broken.png", "\x89PNG\r\n\x1a\n garbage"));
  EXPECT_FALSE(LSaveItemThumbnail(&job, (dir + "/broken.png").c_str(), target.c_str()));
  EXPECT_FALSE(LSaveItemThumbnail(&job, (dir + "/missing.jpg").c_str(), target.c_str()));
  // This source worked above, so the refusal comes from the target's name, which ends in .png
  // instead of .bmp.
  EXPECT_FALSE(LSaveItemThumbnail(&job, (dir + "/first.png").c_str(), (dir + "/item_9.png").c_str()));
  EXPECT_EQ(KTest::ReadFile(target), before);
  EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"broken.png", "first.png", "item_9.bmp"}));
}

TEST(LSystemImageCodecs, ReencodeLeavesReadableFilesAndRefusesGarbage) {
  const std::string dir = KTest::MakeTempDir("logo");
  ASSERT_FALSE(WriteWithImageMagick(dir + "/logo.jpg", 8, 8).argb.empty());
  const std::string before = KTest::ReadFile(dir + "/logo.jpg");
  // A readable JPEG gives true and keeps its bytes exactly, even with a quality above 100.
  EXPECT_TRUE(ReencodeJpegFile((dir + "/logo.jpg").c_str(), 101));
  EXPECT_EQ(KTest::ReadFile(dir + "/logo.jpg"), before);
  ASSERT_TRUE(KTest::WriteFile(dir + "/bad.jpg", "not a picture"));
  EXPECT_FALSE(ReencodeJpegFile((dir + "/bad.jpg").c_str(), 75));
  EXPECT_EQ(KTest::ReadFile(dir + "/bad.jpg"), "not a picture");
  LJpegSettings settings;
  // A quality above the range is held at 100 and not refused.
  settings.SetQuality(250);
  EXPECT_EQ(settings.quality, 100u);
}
