/*
 * Checks reading, appending to and rewriting CSV files, and loading text files in several
 * encodings, against real files in a temporary folder. A test writes exact bytes, runs a reader,
 * the rewriter or LAppendCsvLine on the path, then compares the lines or the bytes left on disk.
 * Readers and rewriter are driven alike: a successful Open already holds the first line, and
 * NextLine moves on until it returns false. They also compete for a lock on the file, so some
 * tests hold it while another party tries the same path.
 */
#include "foundation/LCsvFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/LCsvLine.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextFile.h"
#include "testsupport/TestEnvironment.h"

namespace {

constexpr u32 kWaitMs = 1000;

// UTF-16 little-endian bytes of an ASCII text, with the FF FE mark.
std::string Utf16Le(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char c : text) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

// Collects the lines a reader delivers. A file that is missing, locked or without any non-empty
// line gives an empty list, because Open fails for it; a test that must tell these cases apart has
// to call Open itself.
template <class Reader>
std::vector<std::string> ReadAll(const std::string& path) {
  std::vector<std::string> lines;
  Reader reader;
  if (!reader.Open(path.c_str(), kWaitMs)) return lines;
  // The body runs before NextLine because Open has already loaded the first line; a plain while
  // loop would lose it.
  do {
    lines.emplace_back(reader.line);
  } while (reader.NextLine());
  return lines;
}

using Lines = std::vector<std::string>;

// Entries of a folder other than "." and "..".
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened gives the same empty list as a folder without entries.
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

std::string CachesFolder() {
  char folder[kLTextSize];
  LGetCachesFolder(folder);
  return folder;
}

class CsvFiles : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = KTest::MakeTempDir("csv"); }
  std::string Write(const char* name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    EXPECT_TRUE(KTest::WriteFile(path, bytes));
    return path;
  }
  std::string folder_;
};

// CR, LF and their pairs in either order end a line, and empty lines are skipped: "a\r\n\r\nb\n"
// gives "a" and "b". A file with nothing but line ends therefore reads like an empty one.
TEST_F(CsvFiles, LineEndsAndEmptyLines) {
  const struct {
    const char* label;
    std::string bytes;
    Lines expected;
  } cases[] = {
      {"CR LF and empty lines", "a\r\n\r\nb\n", {"a", "b"}},
      {"LF CR pair", "a\n\rb", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"no final line end", "a\nlast", {"a", "last"}},
      {"empty file", "", {}},
      {"only line ends", "\r\n\n\r", {}},
      {"UTF-8 mark skipped", "\xEF\xBB\xBFx,y\r\n", {"x,y"}},
      {"UTF-16 big-endian is read as bytes", "\xFE\xFFq", {"\xFE\xFFq"}},
  };
  for (const auto& c : cases) {
    const std::string path = Write("lines.csv", c.bytes);
    EXPECT_EQ(ReadAll<LCsvFile>(path), c.expected) << c.label;
    EXPECT_EQ(ReadAll<LHistoryCsvFile>(path), c.expected) << c.label;
  }
}

TEST_F(CsvFiles, LongLinesAreCutAndTheRestDropped) {
  const std::string longLine(9000, 'x');
  const std::string path = Write("long.csv", longLine + "\r\nnext\r\n");
  // The limits are 8191 and 7999 bytes, one short of 8192 and 8000. Getting "next" as the second
  // line shows that the remaining 809 or 1001 bytes were dropped and not returned as a line of
  // their own.
  EXPECT_EQ(ReadAll<LCsvFile>(path), (Lines{longLine.substr(0, 8191), "next"}));
  EXPECT_EQ(ReadAll<LHistoryCsvFile>(path), (Lines{longLine.substr(0, 7999), "next"}));
}

TEST_F(CsvFiles, Utf16ImportFilesAreConvertedAndTheCopyDeleted) {
  // x TAB y; a later line with a tab that stays a tab when the first piece has none.
  const std::string tabbed = Write("tabbed.csv", Utf16Le("x\ty\r\nu\tv\r\n"));
  // A tab in the first piece marks the file as tab-separated for LCsvFile, which then turns tabs
  // into commas in later lines too. LHistoryCsvFile converts the encoding but leaves the tabs.
  EXPECT_EQ(ReadAll<LCsvFile>(tabbed), (Lines{"x,y", "u,v"}));
  EXPECT_EQ(ReadAll<LHistoryCsvFile>(tabbed), (Lines{"x\ty", "u\tv"}));

  const std::string padding(1100, 'p');  // more than the first 1024 units
  const std::string late = Write("late.csv", Utf16Le(padding + "\r\nu\tv\r\n"));
  // The first tab comes after 1100 units of padding, too late for the choice of separator, so it
  // stays a tab.
  EXPECT_EQ(ReadAll<LCsvFile>(late), (Lines{padding, "u\tv"}));

  // Non-ASCII units become UTF-8: "é" and "€".
  const std::string accents = Write("accents.csv", std::string("\xFF\xFE\xE9\x00,\x00\xAC\x20", 8));
  // The file is built with an explicit length of 8 because it contains zero bytes. The unit E9 00
  // is U+00E9 and becomes C3 A9; AC 20 is U+20AC and becomes E2 82 AC.
  EXPECT_EQ(ReadAll<LCsvFile>(accents), (Lines{"\xC3\xA9,\xE2\x82\xAC"}));

  {
    LCsvFile reader;
    ASSERT_TRUE(reader.Open(tabbed.c_str(), kWaitMs));
    // The path is copied out before Close, which empties szTempPath.
    const std::string copy = reader.szTempPath;
    EXPECT_FALSE(copy.empty());
    EXPECT_TRUE(KTest::FileExists(copy));
    reader.Close();
    EXPECT_FALSE(KTest::FileExists(copy));
    EXPECT_STREQ(reader.szTempPath, "");
  }
  // ReadAll does not call Close, so this also covers copies whose reader simply went out of scope.
  EXPECT_TRUE(FolderEntries(CachesFolder()).empty());
}

TEST_F(CsvFiles, MissingOrLockedFilesReadAsMissing) {
  LCsvFile reader;
  EXPECT_FALSE(reader.Open((folder_ + "/none.csv").c_str(), kWaitMs));
  EXPECT_FALSE(reader.NextLine());

  const std::string path = Write("locked.csv", "a\r\n");
  // flock belongs to the open file description, so this second open blocks the reader and the
  // rewriter even though they run in the same process.
  const int holder = open(path.c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  // A wait of 20 ms keeps the test short, since the lock is not released until the holder is
  // closed below.
  EXPECT_FALSE(reader.Open(path.c_str(), 20));
  LCsvRewriter rewriter;
  EXPECT_FALSE(rewriter.Open(path.c_str(), 20));
  // Closing the one descriptor that holds the lock releases it, and the same file becomes readable
  // again.
  close(holder);
  EXPECT_EQ(ReadAll<LCsvFile>(path), (Lines{"a"}));
}

TEST_F(CsvFiles, RewriterKeepsChosenLinesAndLeavesNoTemporaryFile) {
  const std::string path = Write("2024-03-05.csv", "\"a\",\"1\"\r\n\"b\",\"2\"\r\n\r\n\"c\",\"3\"\r\n");
  {
    // The inner block destroys the rewriter before the folder is listed, so a temporary file that
    // outlived it would show up.
    LCsvRewriter rewriter;
    ASSERT_TRUE(rewriter.Open(path.c_str(), kWaitMs));
    do {
      // Index 1 is the first character after the opening quote, so the line "b","2" is left out. A
      // line is dropped simply by not calling KeepLine before NextLine.
      if (rewriter.Line()[1] != 'b') rewriter.KeepLine();
    } while (rewriter.NextLine());
    // Others wait for the lock while the rewrite is under way.
    LHistoryCsvFile reader;
    EXPECT_FALSE(reader.Open(path.c_str(), 20));
    EXPECT_TRUE(rewriter.Commit());
  }
  // Kept lines are written with LF alone, although the source had CR LF, and the empty line is
  // gone.
  EXPECT_EQ(KTest::ReadFile(path), "\"a\",\"1\"\n\"c\",\"3\"\n");
  EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"2024-03-05.csv"}));
}

// Leaving the scope without Commit discards the rewrite: the file keeps its bytes, CR LF included,
// and no second file remains.
TEST_F(CsvFiles, RewriterWithoutCommitChangesNothing) {
  const std::string original = "x\r\ny\r\n";
  const std::string path = Write("keep.csv", original);
  {
    LCsvRewriter rewriter;
    ASSERT_TRUE(rewriter.Open(path.c_str(), kWaitMs));
    EXPECT_STREQ(rewriter.Line(), "x");
  }
  EXPECT_EQ(KTest::ReadFile(path), original);
  EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"keep.csv"}));

  LCsvRewriter closed;
  EXPECT_FALSE(closed.Commit());

  // A missing file is created and can be committed empty.
  const std::string fresh = folder_ + "/fresh.csv";
  LCsvRewriter creating;
  // Unlike the readers, the rewriter opens a missing file successfully, with an empty current
  // line. Code that loops over Line must expect that.
  ASSERT_TRUE(creating.Open(fresh.c_str(), kWaitMs));
  EXPECT_STREQ(creating.Line(), "");
  EXPECT_TRUE(creating.Commit());
  EXPECT_TRUE(KTest::FileExists(fresh));
  EXPECT_EQ(KTest::ReadFile(fresh), "");
}

TEST_F(CsvFiles, AppendedLinesReadBackAsTheirFields) {
  const std::string path = folder_ + "/history.csv";
  ASSERT_TRUE(LAppendCsvLine(path.c_str(), "ITEM-1", "say \"hi\"", "3,5"));
  // The null ends the argument list, so "ignored" is not written, while the empty string before it
  // still becomes a quoted empty field.
  ASSERT_TRUE(LAppendCsvLine(path.c_str(), "ITEM-2", "", nullptr, "ignored"));
  EXPECT_EQ(KTest::ReadFile(path), "\"ITEM-1\",\"say \"\"hi\"\"\",\"3,5\"\r\n\"ITEM-2\",\"\"\r\n");

  LHistoryCsvFile reader;
  ASSERT_TRUE(reader.Open(path.c_str(), kWaitMs));
  LCsvLine cursor;
  cursor.Begin(reader.line);
  char code[kLTextSize];
  char note[kLTextSize];
  char quantity[kLTextSize];
  cursor.GetFields(code, note, quantity, nullptr);
  EXPECT_STREQ(code, "ITEM-1");
  EXPECT_STREQ(note, "say \"hi\"");
  EXPECT_STREQ(quantity, "3,5");
}

// The rewriter holds the lock before the thread starts, so the append has to wait for Commit. If
// it then wrote to the content the rewrite had replaced, "new" would be lost.
TEST_F(CsvFiles, AppendDuringRewriteLandsInTheNewFile) {
  const std::string path = Write("busy.csv", "old\r\ndrop\r\n");
  LCsvRewriter rewriter;
  ASSERT_TRUE(rewriter.Open(path.c_str(), kWaitMs));
  bool bAppended = false;
  std::thread appender([&] { bAppended = LAppendCsvLine(path.c_str(), "new"); });
  do {
    if (std::string(rewriter.Line()) != "drop") rewriter.KeepLine();
  } while (rewriter.NextLine());
  usleep(50 * 1000);  // let the appender reach its lock wait (the outcome does not depend on it)
  EXPECT_TRUE(rewriter.Commit());
  // The join must come before bAppended is read: it is a plain bool written by the other thread,
  // and the join orders that write before the read.
  appender.join();
  EXPECT_TRUE(bAppended);
  // The mixed line ends show who wrote what: LF from the rewriter, CR LF from the append.
  EXPECT_EQ(KTest::ReadFile(path), "old\n\"new\"\r\n");
}

TEST(LBufferedFile, ReadsAcrossRefillsAndTellsItsOffset) {
  const std::string folder = KTest::MakeTempDir("buffered");
  // A CR as the last byte of the first buffer and its LF as the first of the next.
  std::string bytes(LBufferedFile::kBufferSize - 1, 'x');
  bytes += "\r\nsecond\n";
  const std::string path = folder + "/f.txt";
  ASSERT_TRUE(KTest::WriteFile(path, bytes));

  LBufferedFile file;
  file.Attach(open(path.c_str(), O_RDONLY));
  // Ten bytes beyond the buffer size leave room for the long line and its terminating zero, so the
  // line is not cut.
  std::vector<char> line(LBufferedFile::kBufferSize + 10);
  ASSERT_TRUE(file.ReadLine(line.data(), line.size()));
  EXPECT_EQ(std::string(line.data()).size(), LBufferedFile::kBufferSize - 1);
  // Both bytes of the split CR LF count as read: kBufferSize - 1 text bytes plus 2. Were the LF
  // left over, the offset would be one lower.
  EXPECT_EQ(file.Tell(), static_cast<i64>(LBufferedFile::kBufferSize + 1));
  ASSERT_TRUE(file.ReadLine(line.data(), line.size()));
  EXPECT_STREQ(line.data(), "second");
  EXPECT_FALSE(file.ReadLine(line.data(), line.size()));
  // At the end of the file ReadLine also empties the caller's buffer, so no old line stays behind.
  EXPECT_STREQ(line.data(), "");

  file.Seek(2);
  char small[4];
  EXPECT_EQ(file.Read(small, 3), 3u);
  EXPECT_EQ(std::string(small, 3), "xxx");
  EXPECT_EQ(file.Tell(), 5);
  std::vector<char> big(20000);
  // The file has kBufferSize + 8 bytes and 5 are consumed, so kBufferSize + 3 remain. A request
  // for more returns the short count, and the next read returns 0.
  EXPECT_EQ(file.Read(big.data(), big.size()), bytes.size() - 5);
  EXPECT_EQ(file.Read(big.data(), 1), 0u);

  file.Close();
  // After Close the calls fail softly: no line, zero bytes, and -1 as the offset.
  EXPECT_FALSE(file.ReadLine(small, sizeof small));
  EXPECT_EQ(file.Read(small, 1), 0u);
  EXPECT_EQ(file.Tell(), -1);
}

TEST_F(CsvFiles, TextFilesInEveryEncoding) {
  const struct {
    const char* label;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"plain", "<a/>\n", "<a/>\n"},
      {"UTF-8 mark", "\xEF\xBB\xBF<a>\xC3\xA9</a>", "<a>\xC3\xA9</a>"},
      {"UTF-16 big-endian", std::string("\xFE\xFF\x00<\x00\xE9\x20\xAC\x00>", 10), "<\xC3\xA9\xE2\x82\xAC>"},
      {"UTF-16 little-endian", std::string("\xFF\xFEh\x00i\x00", 6), "hi"},
      {"UTF-16 odd byte dropped", std::string("\xFF\xFEh\x00i", 5), "h"},
      {"mark only", "\xFF\xFE", ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    const std::string path = Write("doc.xml", c.bytes);
    LStringLong text;
    ASSERT_TRUE(LReadTextFile(path.c_str(), &text)) << c.label;
    // The text is compared by length because the raw bytes checked below can contain zeros, where
    // a C string would end. LReadTextFile drops the mark and converts to UTF-8; LReadFileToString
    // returns the bytes as they are.
    EXPECT_EQ(std::string(text.c_str(), text.length), c.expected) << c.label;
    ASSERT_TRUE(LReadFileToString(path.c_str(), &text)) << c.label;
    EXPECT_EQ(std::string(text.c_str(), text.length), c.bytes) << c.label;
  }
  // The old content makes it visible that a failed read empties the text.
  LStringLong text("stale");
  EXPECT_FALSE(LReadTextFile((folder_ + "/none.xml").c_str(), &text));
  EXPECT_STREQ(text.c_str(), "");

  // A file beyond the size limit is refused, not loaded (a sparse file costs no disk).
  const std::string huge = folder_ + "/huge.xml";
  const int fd = open(huge.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // One byte over the limit is the smallest size that must be refused.
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kLMaxTextFileSize + 1)), 0);
  close(fd);
  EXPECT_FALSE(LReadFileToString(huge.c_str(), &text));
}

}  // namespace
