/*
 * Writes a small built-in archive into a new temporary folder for each test, extracts it and
 * compares the resulting files with their known contents. The cases vary what surrounds the
 * archive: the names of the archive and the target folder, files already in place, a relative name
 * that starts with a dash, and input that is no archive at all. Success and failure are told apart
 * by the result of ExtractTo.
 */
#include "foundation/LZipArchive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <string>

#include "testsupport/TestEnvironment.h"

namespace {

// A stored (uncompressed) archive holding hello.txt and sub/inner.txt.
const char kArchive[] =
    "\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\x01\x89\x8e\x5d\x48\xc9\x11\x48\x0a\x00\x00\x00\x0a\x00"
    "\x00\x00\x09\x00\x00\x00\x68\x65\x6c\x6c\x6f\x2e\x74\x78\x74\x68\x65\x6c\x6c\x6f\x20\x7a\x69\x70"
    "\x0a\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\x01\x89\x8e\x5d\x8c\x4d\x02\xd0\x06\x00\x00\x00\x06"
    "\x00\x00\x00\x0d\x00\x00\x00\x73\x75\x62\x2f\x69\x6e\x6e\x65\x72\x2e\x74\x78\x74\x69\x6e\x6e\x65"
    "\x72\x0a\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x00\x00\x01\x89\x8e\x5d\x48\xc9\x11\x48\x0a\x00"
    "\x00\x00\x0a\x00\x00\x00\x09\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x01\x00\x00\x00\x00"
    "\x68\x65\x6c\x6c\x6f\x2e\x74\x78\x74\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x00\x00\x01\x89\x8e"
    "\x5d\x8c\x4d\x02\xd0\x06\x00\x00\x00\x06\x00\x00\x00\x0d\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x80\x01\x31\x00\x00\x00\x73\x75\x62\x2f\x69\x6e\x6e\x65\x72\x2e\x74\x78\x74\x50\x4b\x05\x06"
    "\x00\x00\x00\x00\x02\x00\x02\x00\x72\x00\x00\x00\x62\x00\x00\x00\x00\x00";

std::string WriteArchive(const std::string& path) {
  // The length is given because the archive contains zero bytes, at which a plain C string would
  // end; the 1 taken off is the terminator of the literal. EXPECT is used since ASSERT cannot
  // return from a function with a result.
  EXPECT_TRUE(KTest::WriteFile(path, std::string(kArchive, sizeof kArchive - 1)));
  return path;
}

}  // namespace

TEST(LZipArchive, ExtractsIntoFoldersWithAwkwardNames) {
  const std::string root = KTest::MakeTempDir("zip");
  // These names hold quotes, substitutions and separators that a shell would act on; here they
  // must count as plain text in both paths.
  const char* names[] = {"plain", "with \"quote\"", "dollar $HOME and $(touch pwned)", "semi;colon & `tick`"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string dest = root + "/" + name;
    // Only the target folder is made here; its sub folder has to come from the extraction.
    ASSERT_EQ(0, mkdir(dest.c_str(), 0700));
    const std::string archive = WriteArchive(root + "/" + name + ".zip");
    LZipArchive zip(archive.c_str(), 0);
    ASSERT_TRUE(zip.ExtractTo(dest.c_str()));
    EXPECT_EQ("hello zip\n", KTest::ReadFile(dest + "/hello.txt"));
    EXPECT_EQ("inner\n", KTest::ReadFile(dest + "/sub/inner.txt"));
  }
  EXPECT_FALSE(KTest::FileExists(root + "/pwned"));
}

TEST(LZipArchive, OverwritesExistingFiles) {
  const std::string root = KTest::MakeTempDir("zip");
  // Had the extraction skipped existing files, "old" would still be read back below.
  ASSERT_TRUE(KTest::WriteFile(root + "/hello.txt", "old"));
  LZipArchive zip(WriteArchive(root + "/a.zip").c_str(), 0);
  ASSERT_TRUE(zip.ExtractTo(root.c_str()));
  EXPECT_EQ("hello zip\n", KTest::ReadFile(root + "/hello.txt"));
}

TEST(LZipArchive, ArchiveNamedLikeAnOptionIsStillAnArchive) {
  const std::string root = KTest::MakeTempDir("zip");
  // The archive has to be named relatively, since an absolute path would start with a slash and
  // not with the dash. The working folder changes for the whole process, so later tests start in
  // it too.
  ASSERT_EQ(0, chdir(root.c_str()));
  WriteArchive(root + "/-l.zip");
  ASSERT_EQ(0, mkdir((root + "/out").c_str(), 0700));
  LZipArchive zip("-l.zip", 0);
  ASSERT_TRUE(zip.ExtractTo("out"));
  EXPECT_EQ("hello zip\n", KTest::ReadFile(root + "/out/hello.txt"));
}

TEST(LZipArchive, BrokenOrMissingArchiveFails) {
  const std::string root = KTest::MakeTempDir("zip");
  ASSERT_TRUE(KTest::WriteFile(root + "/bad.zip", "this is not a zip archive"));
  LZipArchive bad((root + "/bad.zip").c_str(), 0);
  EXPECT_FALSE(bad.ExtractTo(root.c_str()));
  LZipArchive missing((root + "/none.zip").c_str(), 0);
  EXPECT_FALSE(missing.ExtractTo(root.c_str()));
  EXPECT_FALSE(LZipArchive("", 0).ExtractTo(root.c_str()));
  // The folder comes from the path of the archive and is available even though that file does not
  // exist.
  EXPECT_EQ(root, missing.Folder());
}
