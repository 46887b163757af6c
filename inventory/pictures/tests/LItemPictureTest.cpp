#include "inventory/pictures/LItemPicture.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LUniqueFd.h"
#include "imaging/codecs/LImageHeaderSize.h"
#include "imaging/codecs/LImageRequests.h"
#include "imaging/codecs/LItemThumbnail.h"
#include "imaging/codecs/LReducedDecode.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "testsupport/Sanitizers.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

namespace {

// Writes a picture of that size with ImageMagick; the extension picks the
// format (a JPEG progressive when asked).
bool MakePicture(const std::string& path, int width, int height, bool bProgressive = false) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const char* szInterlace = bProgressive ? "JPEG" : "None";
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/usr/bin/convert", "convert", "-size", size.c_str(), "gradient:red-blue", "-interlace", szInterlace,
          path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

u32 Le32(const std::string& bytes, size_t at) {
  u32 value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// The picture files (not the records) in the folder, sorted.
std::vector<std::string> PictureFiles(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0) names.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ItemPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = KTest::MakeTempDir("business");
    profile_ = std::make_unique<LProfile>(folder_.c_str());
    pictures_ = KTest::MakeTempDir("pictures");
    item_.BindNew(profile_->pItems->Path());
    item_.SetString(kItemName, "PUMP-1");
    ASSERT_TRUE(item_.Save());
  }

  std::string ItemsFolder() const {
    std::string path = profile_->pItems->Path();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  }

  std::string StoredImageFile() const {
    LRecord stored;
    char path[kLTextSize] = {};
    if (LRecordTable::LoadRecord(profile_->pItems->Path(), item_.Key(), &stored)) {
      stored.GetString(kItemImageFile, "", path);
    }
    return path;
  }

  std::string ImageFile() const {
    char path[kLTextSize] = {};
    item_.GetString(kItemImageFile, "", path);
    return path;
  }

  std::string folder_;
  std::string pictures_;
  std::unique_ptr<LProfile> profile_;
  LRecord item_;
};

TEST_F(ItemPictureTest, EverySupportedFormatBecomesThe32BitThumbnailOfTheItem) {
  struct Case {
    const char* name;
    int width, height;
    u32 thumbWidth, thumbHeight;
  } cases[] = {{"wide.png", 600, 300, 120, 60},
               {"tall.jpg", 100, 400, 18, 72},
               {"small.gif", 30, 20, 108, 72},
               {"scan.tiff", 240, 144, 120, 72},
               {"old.bmp", 50, 50, 72, 72}};
  std::string previous;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = pictures_ + "/" + c.name;
    ASSERT_TRUE(MakePicture(source, c.width, c.height));
    ASSERT_TRUE(SaveItemThumbnail(profile_.get(), &item_, source.c_str()));
    const std::string path = ImageFile();
    EXPECT_TRUE(IsItemPicturePath(profile_.get(), path.c_str())) << path;
    EXPECT_NE(path, previous);
    // The previous picture is still there until the caller has saved the record.
    if (!previous.empty()) {
      EXPECT_TRUE(KTest::FileExists(previous));
    }
    ASSERT_TRUE(item_.Save());
    EXPECT_EQ(StoredImageFile(), path);
    if (!previous.empty()) {
      EXPECT_TRUE(DiscardItemPicture(profile_.get(), previous.c_str()));
      EXPECT_FALSE(KTest::FileExists(previous));
    }
    EXPECT_EQ(PictureFiles(ItemsFolder()), std::vector<std::string>{path});

    const std::string bytes = KTest::ReadFile(path);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bytes, 28) & 0xFFFF, 32u);
    EXPECT_EQ(Le32(bytes, 18), c.thumbWidth);
    EXPECT_EQ(Le32(bytes, 22), c.thumbHeight);
    previous = path;
  }
}

TEST_F(ItemPictureTest, AFailedPictureLeavesTheOldThumbnailAndTheRecord) {
  ASSERT_TRUE(MakePicture(pictures_ + "/first.png", 40, 20));
  ASSERT_TRUE(SaveItemThumbnail(profile_.get(), &item_, (pictures_ + "/first.png").c_str()));
  ASSERT_TRUE(item_.Save());
  const std::string old = ImageFile();
  const std::string oldBytes = KTest::ReadFile(old);
  ASSERT_FALSE(oldBytes.empty());

  // A picture cut off half-way, one that only looks like a PNG, text under a
  // picture's name, a missing file and a folder.
  const std::string whole = KTest::ReadFile(pictures_ + "/first.png");
  ASSERT_TRUE(KTest::WriteFile(pictures_ + "/cut.png", whole.substr(0, whole.size() / 2)));
  ASSERT_TRUE(KTest::WriteFile(pictures_ + "/fake.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage"));
  ASSERT_TRUE(KTest::WriteFile(pictures_ + "/notes.jpg", "not a picture at all"));
  ASSERT_TRUE(KTest::WriteFile(pictures_ + "/empty.gif", ""));
  for (const char* name : {"cut.png", "fake.png", "notes.jpg", "empty.gif", "missing.tiff", ""}) {
    SCOPED_TRACE(name);
    const std::string source = name[0] ? pictures_ + "/" + name : pictures_;
    EXPECT_FALSE(SaveItemThumbnail(profile_.get(), &item_, source.c_str()));
    EXPECT_EQ(ImageFile(), old);
    EXPECT_FALSE(item_.IsDirty());
    EXPECT_EQ(StoredImageFile(), old);
    EXPECT_EQ(KTest::ReadFile(old), oldBytes);
    // No half-made picture is left behind.
    EXPECT_EQ(PictureFiles(ItemsFolder()), std::vector<std::string>{old});
  }
}

// A picture that is refused says why: one that cannot be read as a picture
// of ours, or one whose size alone costs more than one picture may (its
// person chose the right kind of file and needs a smaller picture).
TEST_F(ItemPictureTest, ARefusedPictureSaysWhetherItIsUnreadableOrTooLarge) {
  ASSERT_TRUE(MakePicture(pictures_ + "/small.png", 40, 20));
  const std::string pngHead = std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16);
  const std::string pngTail = std::string("\x08\x06\x00\x00\x00CRC!\x00\x00\x00\x00IENDCRC!", 21);
  ASSERT_TRUE(KTest::WriteFile(pictures_ + "/notes.jpg", "not a picture at all"));
  // 20000 x 1: wider than any picture may be.
  ASSERT_TRUE(KTest::WriteFile(pictures_ + "/wide.jpg",
                               pngHead + std::string("\x00\x00\x4e\x20\x00\x00\x00\x01", 8) + pngTail));
  // 11000 x 5000 of screen around one pixel.
  ASSERT_TRUE(KTest::WriteFile(pictures_ + "/screen.gif",
                               std::string("GIF89a\xf8\x2a\x88\x13\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                                           "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                                           35)));
  const struct {
    const char* name;
    bool bMade;
    LItemPictureRefusal why;
  } cases[] = {
      {"small.png", true, LItemPictureRefusal::kNone},          {"notes.jpg", false, LItemPictureRefusal::kUnreadable},
      {"missing.jpg", false, LItemPictureRefusal::kUnreadable}, {"wide.jpg", false, LItemPictureRefusal::kTooLarge},
      {"screen.gif", false, LItemPictureRefusal::kTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char path[kLTextSize] = {};
    LItemPictureRefusal why = LItemPictureRefusal::kTooLarge;
    EXPECT_EQ(MakeItemThumbnail(profile_.get(), (pictures_ + "/" + c.name).c_str(), path, "", &why), c.bMade);
    EXPECT_EQ(static_cast<int>(why), static_cast<int>(c.why));
    EXPECT_EQ(KTest::FileExists(path), c.bMade);
  }
}

TEST_F(ItemPictureTest, ADroppedChangeRemovesTheNewPictureAndKeepsTheOld) {
  ASSERT_TRUE(MakePicture(pictures_ + "/a.png", 20, 20));
  ASSERT_TRUE(MakePicture(pictures_ + "/b.jpg", 30, 20));
  ASSERT_TRUE(SaveItemThumbnail(profile_.get(), &item_, (pictures_ + "/a.png").c_str()));
  ASSERT_TRUE(item_.Save());
  const std::string old = ImageFile();

  // The item sheet chose another picture and was then cancelled.
  LRecord edited;
  ASSERT_TRUE(LRecordTable::LoadRecord(profile_->pItems->Path(), item_.Key(), &edited));
  ASSERT_TRUE(SaveItemThumbnail(profile_.get(), &edited, (pictures_ + "/b.jpg").c_str()));
  char fresh[kLTextSize] = {};
  edited.GetString(kItemImageFile, "", fresh);
  EXPECT_TRUE(DiscardItemPicture(profile_.get(), fresh));
  EXPECT_EQ(StoredImageFile(), old);
  EXPECT_EQ(PictureFiles(ItemsFolder()), std::vector<std::string>{old});
}

TEST_F(ItemPictureTest, OnlyTheBusinessesOwnThumbnailsAreEverRemoved) {
  ASSERT_TRUE(MakePicture(pictures_ + "/0abcdef.bmp", 10, 10));
  ASSERT_TRUE(KTest::WriteFile(ItemsFolder() + "/photo.bmp", "mine"));
  const std::string record = ItemsFolder() + "/" + item_.Key() + ".dat";
  ASSERT_TRUE(KTest::FileExists(record));
  for (const std::string& path : {pictures_ + "/0abcdef.bmp", ItemsFolder() + "/photo.bmp", record,
                                  ItemsFolder() + "/../Items/0abcdef.bmp", std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(IsItemPicturePath(profile_.get(), path.c_str()));
    EXPECT_FALSE(DiscardItemPicture(profile_.get(), path.c_str()));
  }
  EXPECT_TRUE(KTest::FileExists(pictures_ + "/0abcdef.bmp"));
  EXPECT_TRUE(KTest::FileExists(ItemsFolder() + "/photo.bmp"));
  EXPECT_TRUE(KTest::FileExists(record));
  EXPECT_TRUE(IsItemPicturePath(profile_.get(), (ItemsFolder() + "/0Ab3xYz.bmp").c_str()));
}

// Kilobytes of a line of /proc/self/status ("VmHWM:", "VmRSS:").
long StatusKb(const char* name) {
  FILE* file = std::fopen("/proc/self/status", "r");
  if (file == nullptr) return -1;
  char line[256];
  long value = -1;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, name, std::strlen(name)) == 0) value = std::atol(line + std::strlen(name));
  }
  std::fclose(file);
  return value;
}

// In a fresh process: thumbnails of the picture made by that many threads at
// once; what the peak memory rose by (kB), or -1 when none was made (also
// when pMade is given: it then receives how many were made, and the rise is
// returned either way).
long PeakGrowthKb(const std::string& folder, const std::string& picture, int threads, int* pMade = nullptr) {
  LUniqueFd channelRead, channelWrite;
  if (!LMakePipe(&channelRead, &channelWrite, O_CLOEXEC)) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    channelRead.Reset();
    // Large buffers go back to the system when freed, so the peak shows
    // what was in use at once, not what arenas kept.
    (void)mallopt(M_MMAP_THRESHOLD, 4 << 20);
    LProfile profile(folder.c_str());
    // The peak starts again from here, not from what the parent reached.
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", refs);
      std::fclose(refs);
    }
    const long before = StatusKb("VmRSS:");
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
      workers.emplace_back([&] {
        LRecord item;
        item.BindNew(profile.pItems->Path());
        if (!SaveItemThumbnail(&profile, &item, picture.c_str())) ++failures;
      });
    }
    for (std::thread& worker : workers) worker.join();
    const long result[2] = {StatusKb("VmHWM:") - before, threads - failures};
    (void)!write(channelWrite.Get(), result, sizeof result);
    _exit(0);
  }
  channelWrite.Reset();
  long result[2] = {-1, 0};
  if (read(channelRead.Get(), result, sizeof result) != sizeof result) result[0] = -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (pMade != nullptr) {
    *pMade = static_cast<int>(result[1]);
    return result[0];
  }
  return result[1] > 0 ? result[0] : -1;
}

// Pictures whose headers promise little and whose structure asks for much: a
// valid 35-byte GIF drawing one pixel on an 11000 x 5000 screen, and a PNG of
// one pixel whose last chunk claims 1 GiB. Each is refused (or decoded)
// within 64 MB of peak memory, measured in a fresh process, and one that is
// refused leaves no picture behind.
TEST_F(ItemPictureTest, CraftedPicturesAreRefusedWithinLittleMemory) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"screen.gif", std::string("GIF89a\xf8\x2a\x88\x13\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                                 "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                                 35)},
      {"chunk.png",
       std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00"
                   "\x1f\x15\xc4\x89\x00\x00\x00\x0dIDAT\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff"
                   "\x89\x99\x3d\x1d\x40\x00\x00\x00zTXtkey\x00\x00x",
                   72)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string picture = pictures_ + "/" + c.name;
    ASSERT_TRUE(KTest::WriteFile(picture, c.bytes));
    int made = -1;
    const long growth = PeakGrowthKb(folder_, picture, 1, &made);
    std::printf("%s: peak growth %ld kB, %d made\n", c.name, growth, made);
    ASSERT_GE(growth, 0);
    EXPECT_LT(growth, 64 * 1024);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(PictureFiles(ItemsFolder()), std::vector<std::string>{});
  }
}

// The sizes the files' own structure gives, not what their first header
// says: a GIF frame reaching past its screen grows the canvas, and files
// whose blocks or chunks claim more than there is are refused.
TEST(ImageBytesCheck, SizesComeFromEveryFrameAndChunk) {
  const std::string gifHead = std::string("GIF89a\x0a\x00\x0a\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
  // A frame at (x, y) of w x h with one pixel's data.
  const auto frame = [](int x, int y, int w, int h) {
    std::string f = "\x2c";
    for (int v : {x, y, w, h}) f += std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    return f + std::string("\x00\x02\x02\x44\x01\x00", 6);
  };
  const struct {
    const char* label;
    std::string bytes;
    bool bAccepted;
    i64 width;
    i64 height;
  } cases[] = {
      {"gif frame inside its screen", gifHead + frame(0, 0, 10, 10) + ";", true, 10, 10},
      {"gif frame beyond its screen", gifHead + frame(5, 0, 3000, 20) + ";", true, 3005, 20},
      {"gif second frame taller", gifHead + frame(0, 0, 10, 10) + frame(0, 0, 10, 4000) + ";", true, 10, 4000},
      {"gif frame beyond the side limit", gifHead + frame(0, 0, 16385, 1) + ";", false, 0, 0},
      {"gif without a frame", gifHead + ";", false, 0, 0},
      {"gif block cut short", gifHead + frame(0, 0, 10, 10).substr(0, 13), false, 0, 0},
      {"gif extension running past the end",
       gifHead + "\x21\xf9\x40"
                 "abc",
       false, 0, 0},
      {"png chunk claiming more than the file",
       std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x01\x00\x00\x00\x00\x80\x08\x06\x00\x00\x00"
                   "abcd\x00\x00\x10\x00IDATxyz",
                   44),
       false, 0, 0},
      {"png whose first chunk is not IHDR", std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x00IEND\xae\x42\x60\x82", 20),
       false, 0, 0},
      {"jpeg frame header",
       std::string("\xff\xd8\xff\xe0\x00\x04"
                   "ab\xff\xc0\x00\x0b\x08\x01\x40\x02\x80\x01\x01\x11\x00",
                   21),
       true, 640, 320},
      {"jpeg segment running past the end",
       std::string("\xff\xd8\xff\xe0\x40\x00"
                   "ab",
                   8),
       false, 0, 0},
      {"jpeg scan before any frame header", std::string("\xff\xd8\xff\xda\x00\x02", 6), false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LImageBytesSize size;
    EXPECT_EQ(LCheckImageBytes(reinterpret_cast<const u8*>(c.bytes.data()), c.bytes.size(), &size), c.bAccepted);
    if (!c.bAccepted) continue;
    EXPECT_TRUE(size.bKnown);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
  // Other formats are left to their own readers.
  LImageBytesSize size;
  EXPECT_TRUE(LCheckImageBytes(reinterpret_cast<const u8*>("BM\x00\x00"), 4, &size));
  EXPECT_FALSE(size.bKnown);
}

// Every scan of a JPEG costs its decoder a walk over the picture's blocks:
// files with more scans than any encoder writes are refused, wherever their
// scans hide.
TEST(ImageBytesCheck, JpegScansAreCountedToTheirLimit) {
  // A progressive frame of 16 x 16 pixels with one component.
  const std::string head = std::string("\xff\xd8\xff\xc2\x00\x0b\x08\x00\x10\x00\x10\x01\x01\x11\x00", 15);
  // A scan of that component, its coded data holding a stuffed 0xFF and a
  // restart marker.
  const std::string scan = std::string("\xff\xda\x00\x08\x01\x01\x00\x01\x3f\x00\x12\xff\x00\x34\xff\xd3\x56", 17);
  const std::string end = "\xff\xd9";
  const auto scans = [&scan](int n, const std::string& between) {
    std::string all;
    for (int i = 0; i < n; ++i) all += scan + between;
    return all;
  };
  const struct {
    const char* label;
    std::string bytes;
    bool bAccepted;
  } cases[] = {
      {"one scan", head + scans(1, "") + end, true},
      {"100 scans", head + scans(100, "") + end, true},
      {"101 scans", head + scans(101, "") + end, false},
      {"101 scans with stray bytes between them", head + scans(101, "junk") + end, false},
      {"101 scans with tables between them", head + scans(101, std::string("\xff\xc4\x00\x05\x10\x00\x00", 7)) + end,
       false},
      {"101 scans after the end of the picture", head + scans(1, "") + end + scans(100, ""), true},
      {"100 scans without an end", head + scans(100, ""), true},
      {"a file cut short in a segment after its frame", head + scans(2, "") + "\xff\xe1\x40\x00ab", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LImageBytesSize size;
    EXPECT_EQ(LCheckImageBytes(reinterpret_cast<const u8*>(c.bytes.data()), c.bytes.size(), &size), c.bAccepted);
    if (!c.bAccepted) continue;
    EXPECT_TRUE(size.bKnown);
    EXPECT_EQ(size.width, 16);
    EXPECT_EQ(size.height, 16);
    EXPECT_EQ(size.components, 1);
    EXPECT_TRUE(size.bProgressive);
  }
}

TEST_F(ItemPictureTest, ParallelPicturesShareOneBudgetOfDecodedPixels) {
  if (KTest::kSanitized) {
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in its quarantine and mallopt does not reach its allocator: "
                    "the peak resident size does not show the pixels decoded at once";
  }
  // 2048 x 2048: 16 MiB of 32-bit pixels each (more while a reader works).
  // With room for two at a time, sixteen uploads at once need about what two
  // need, not sixteen times one.
  const std::string picture = pictures_ + "/big.png";
  ASSERT_TRUE(MakePicture(picture, 2048, 2048));
  SetPictureDecodeBudgetForTesting(2 * LItemThumbnailDecodeBytes(picture.c_str()));
  const long one = PeakGrowthKb(folder_, picture, 1);
  const long sixteen = PeakGrowthKb(folder_, picture, 16);
  SetPictureDecodeBudgetForTesting(0);
  std::printf("peak growth: one picture %ld MB, sixteen at once %ld MB\n", one / 1024, sixteen / 1024);
  ASSERT_GT(one, 0);
  ASSERT_GT(sixteen, 0);
  EXPECT_LT(sixteen, 3 * one);
}

TEST_F(ItemPictureTest, EachPictureHoldsWhatItsSizeNeeds) {
  struct Case {
    const char* label;
    int width;
    int height;
    u64 bytes;
  };
  const Case cases[] = {
      {"small", 64, 48, 64ull * 48 * 4 * kLItemThumbnailWorkingCopies},
      {"wide", 4000, 10, 4000ull * 10 * 4 * kLItemThumbnailWorkingCopies},
      {"large: all it needs, beyond what one picture's pixels may take", 4096, 4096,
       4096ull * 4096 * 4 * kLItemThumbnailWorkingCopies},
  };
  for (const Case& c : cases) {
    const std::string picture = pictures_ + "/sized.png";
    ASSERT_TRUE(MakePicture(picture, c.width, c.height)) << c.label;
    EXPECT_EQ(LItemThumbnailDecodeBytes(picture.c_str()), c.bytes) << c.label;
  }
  // A JPEG is decoded reduced, at the smallest of 1/2, 1/4 and 1/8 of its
  // size still covering the thumbnail (2048 x 2048 at an eighth, 1000 x 30
  // fitted to 120 x 4 at a quarter). A progressive JPEG's decoder keeps two
  // bytes for each sample of its three components, whole 32 x 32 squares of
  // them, until its last scan, whatever the scale.
  const Case jpegs[] = {
      {"baseline", 2048, 2048, 256ull * 256 * 4 * kLItemThumbnailWorkingCopies},
      {"progressive", 2048, 2048, 256ull * 256 * 4 * kLItemThumbnailWorkingCopies + 2048ull * 2048 * 3 * 2},
      {"progressive, squares cut by the edge", 1000, 30,
       250ull * 8 * 4 * kLItemThumbnailWorkingCopies + 1024ull * 32 * 3 * 2},
  };
  for (const Case& c : jpegs) {
    const std::string picture = pictures_ + "/sized.jpg";
    const bool bProgressive = std::strncmp(c.label, "progressive", 11) == 0;
    ASSERT_TRUE(MakePicture(picture, c.width, c.height, bProgressive)) << c.label;
    EXPECT_EQ(LItemThumbnailDecodeBytes(picture.c_str()), c.bytes) << c.label;
  }
  const std::string text = pictures_ + "/not-a-picture.png";
  ASSERT_TRUE(KTest::WriteFile(text, "plain text"));
  EXPECT_EQ(LItemThumbnailDecodeBytes(text.c_str()), kLImageMaxPixelBytes);
  EXPECT_EQ(LItemThumbnailDecodeBytes((pictures_ + "/missing.png").c_str()), kLImageMaxPixelBytes);

  // With room for one largest picture, small ones do not wait for each other.
  SetPictureDecodeBudgetForTesting(kLImageMaxPixelBytes);
  {
    const u64 small = 64ull * 48 * 4 * kLItemThumbnailWorkingCopies;
    std::vector<std::unique_ptr<LPictureDecodeSlot>> slots;
    for (int i = 0; i < 16; ++i) {
      slots.push_back(std::make_unique<LPictureDecodeSlot>(0, small));
      EXPECT_TRUE(slots.back()->IsHeld()) << i;
    }
    const LPictureDecodeSlot largest(0, kLImageMaxPixelBytes);
    EXPECT_FALSE(largest.IsHeld()) << "the small ones hold part of the budget";
  }
  SetPictureDecodeBudgetForTesting(0);
}

TEST(PictureDecodeSlot, AFullBudgetMakesTheNextWaitAndThenRefuses) {
  SetPictureDecodeBudgetForTesting(2 * kLImageMaxPixelBytes);
  {
    const LPictureDecodeSlot first(0);
    const LPictureDecodeSlot second(0);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_TRUE(second.IsHeld());
    const auto start = std::chrono::steady_clock::now();
    const LPictureDecodeSlot third(200);
    EXPECT_FALSE(third.IsHeld());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
  }
  const LPictureDecodeSlot again(0);
  EXPECT_TRUE(again.IsHeld()) << "room comes back when a picture is done";
  SetPictureDecodeBudgetForTesting(0);
}

// An account's pictures together hold at most the work one picture may cost,
// so its next one waits while another account's goes; and when the budget
// of memory is full, the account served longest ago is next.
TEST(PictureDecodeSlot, OneAccountsPicturesNeverHoldUpAnothers) {
  SetPictureDecodeBudgetForTesting(2 * kLImageMaxPixelBytes);
  {
    const LPictureDecodeSlot ann(0, 1024, kLMaxDecodeWork, "ann");
    EXPECT_TRUE(ann.IsHeld());
    const LPictureDecodeSlot annAgain(0, 1024, 1, "ann");
    EXPECT_FALSE(annAgain.IsHeld()) << "the account's share is full";
    const LPictureDecodeSlot bob(0, 1024, kLMaxDecodeWork, "bob");
    EXPECT_TRUE(bob.IsHeld()) << "another account's picture goes";
    const LPictureDecodeSlot carol(0, 1024, kLMaxDecodeWork / 2, "carol");
    const LPictureDecodeSlot carolAgain(0, 1024, kLMaxDecodeWork / 2, "carol");
    EXPECT_TRUE(carol.IsHeld());
    EXPECT_TRUE(carolAgain.IsHeld()) << "smaller pictures of one account share its share";
    const LPictureDecodeSlot carolThird(0, 1024, 1, "carol");
    EXPECT_FALSE(carolThird.IsHeld());
  }
  {
    auto first = std::make_unique<LPictureDecodeSlot>(0, kLImageMaxPixelBytes, 1, "ann");
    const LPictureDecodeSlot second(0, kLImageMaxPixelBytes, 1, "ann");
    ASSERT_TRUE(first->IsHeld());
    ASSERT_TRUE(second.IsHeld());
    std::atomic<bool> bAnnHeld{false};
    std::atomic<bool> bBobHeld{false};
    std::unique_ptr<LPictureDecodeSlot> annThird;
    std::unique_ptr<LPictureDecodeSlot> bobFirst;
    std::thread annWaits([&] {
      annThird = std::make_unique<LPictureDecodeSlot>(KTest::PatienceMs(), kLImageMaxPixelBytes, 1, "ann");
      bAnnHeld = annThird->IsHeld();
    });
    ASSERT_TRUE(KTest::WaitUntil([] { return PictureDecodeWaitersForTesting() == 1; }));
    std::thread bobWaits([&] {
      bobFirst = std::make_unique<LPictureDecodeSlot>(KTest::PatienceMs(), kLImageMaxPixelBytes, 1, "bob");
      bBobHeld = bobFirst->IsHeld();
    });
    ASSERT_TRUE(KTest::WaitUntil([] { return PictureDecodeWaitersForTesting() == 2; }));
    // Room for one: bob's, which came later, goes before ann's third.
    first.reset();
    bobWaits.join();
    EXPECT_TRUE(bBobHeld);
    EXPECT_FALSE(bAnnHeld);
    EXPECT_EQ(PictureDecodeWaitersForTesting(), 1u);
    bobFirst.reset();
    annWaits.join();
    EXPECT_TRUE(bAnnHeld);
  }
  SetPictureDecodeBudgetForTesting(0);
}

}  // namespace
