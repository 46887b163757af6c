/*
 * Checks the MD5 digest, given as 32 lowercase hex digits, against published values, and checks
 * that it does not depend on how the input is divided. Input goes through a context in one or more
 * updates and a final call writes the text. The file tests then compare LMd5File with the same
 * digests, and cover unreadable paths and a file that another process has locked.
 */
#include "foundation/LMd5.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "testsupport/TestEnvironment.h"

namespace {

std::string DigestOf(const std::string& text) {
  LMd5Context ctx;
  LMd5Update(&ctx, reinterpret_cast<const u8*>(text.data()), static_cast<u32>(text.size()));
  // 32 hex digits and the terminator.
  char out[33];
  LMd5Final(&ctx, out);
  return out;
}

TEST(LMd5, Rfc1321Suite) {
  const struct {
    const char* text;
    const char* digest;
  } kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.digest, DigestOf(c.text));
  }
}

TEST(LMd5, AnySplitOfTheInputGivesTheSameDigest) {
  // Lengths around the 56- and 64-byte padding boundaries, fed whole and in
  // uneven pieces that straddle block edges.
  for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i * 13 % 26));
    const std::string whole = DigestOf(text);
    // Uneven sizes leave a partly filled block between calls. With pieces of 63, the second call
    // completes the first 64-byte block with one byte and carries 62 over.
    for (size_t piece : {1u, 3u, 7u, 63u, 65u}) {
      SCOPED_TRACE(std::to_string(length) + " in pieces of " + std::to_string(piece));
      LMd5Context ctx;
      for (size_t at = 0; at < length; at += piece) {
        // The last piece is shorter when the length is no multiple: 55 bytes in sevens end with a
        // piece of 6.
        const size_t n = std::min(piece, length - at);
        LMd5Update(&ctx, reinterpret_cast<const u8*>(text.data() + at), static_cast<u32>(n));
      }
      char out[33];
      LMd5Final(&ctx, out);
      EXPECT_EQ(whole, out);
    }
  }
  LMd5Context ctx;
  for (char c : std::string("abc")) LMd5Update(&ctx, reinterpret_cast<const u8*>(&c), 1);
  char out[33];
  LMd5Final(&ctx, out);
  EXPECT_STREQ("900150983cd24fb0d6963f7d28e17f72", out);
}

TEST(LMd5, MillionAs) {
  const std::string chunk(1000, 'a');
  LMd5Context ctx;
  // 1000 is 15 blocks of 64 and 40 bytes more, so the block edge falls at a shifting place in each
  // chunk.
  for (int i = 0; i < 1000; ++i) LMd5Update(&ctx, reinterpret_cast<const u8*>(chunk.data()), 1000);
  char out[33];
  LMd5Final(&ctx, out);
  EXPECT_STREQ("7707d6ae4e027c70eea2a935c2296f21", out);
}

}  // namespace

namespace {

TEST(LMd5File, DigestsFilesAndLeavesEmptyOnFailure) {
  const std::string dir = KTest::MakeTempDir("md5");
  // The old content shows that the buffer is overwritten in each case, with a digest on success
  // and with an empty string on failure.
  char out[33] = "stale";
  ASSERT_TRUE(KTest::WriteFile(dir + "/empty", ""));
  LMd5File((dir + "/empty").c_str(), out);
  EXPECT_STREQ("d41d8cd98f00b204e9800998ecf8427e", out);

  // More than one 1024-byte read, not a multiple of it.
  std::string big;
  // 3000 bytes are two full reads and one of 952. Multiplying by 31 passes through every byte
  // value, zero included, so the data cannot be handled as a terminated string.
  for (int i = 0; i < 3000; ++i) big.push_back(static_cast<char>(i * 31));
  ASSERT_TRUE(KTest::WriteFile(dir + "/big", big));
  LMd5File((dir + "/big").c_str(), out);
  EXPECT_EQ(DigestOf(big), out);

  LMd5File((dir + "/missing").c_str(), out);
  EXPECT_STREQ("", out);
  LMd5File(dir.c_str(), out);  // a folder opens but cannot be read
  EXPECT_STREQ("", out);
}

TEST(LMd5File, WaitsForAnExclusiveHolder) {
  const std::string path = KTest::MakeTempDir("md5") + "/locked";
  ASSERT_TRUE(KTest::WriteFile(path, "abc"));
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = open(path.c_str(), O_RDONLY);
    flock(fd, LOCK_EX);
    (void)!write(ready[1], "x", 1);
    usleep(300 * 1000);
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    _exit(0);  // the lock goes with the process
  }
  char byte;
  // Blocks until the child reports that it has the lock.
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  char out[33] = "stale";
  LMd5File(path.c_str(), out);  // waits until the holder has gone
  EXPECT_STREQ("900150983cd24fb0d6963f7d28e17f72", out);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
