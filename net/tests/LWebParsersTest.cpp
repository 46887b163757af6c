/*
 * Calls the small parsers and formatters of the web server directly, with no server running: byte
 * ranges, MIME types, validators, cookies, bot paths and header values. Many cases are table rows,
 * where SCOPED_TRACE names the failing one. The last two tests cover state instead of text: which
 * handler the page registry returns, and who owns a descriptor after Attach. The registry is
 * shared by the whole process, so its test clears it before and after.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "foundation/LStringMap.h"
#include "net/LWebCookies.h"
#include "net/LWebGreyList.h"
#include "net/LWebHeaderValue.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebServeFile.h"

namespace {

TEST(LWebServeFile, RangeTable) {
  struct Case {
    const char* range;
    long long size;
    bool ok;
    long long start;
    long long end;
  };
  // Both ends are inclusive, so size 50 ends at 49. A suffix counts back from the end: -10 gives
  // 50 - 10 = 40 to 49, and -100 is held at 0. An end past the file is cut to 49, but a start past
  // it is refused, also when the number overflows. Of several ranges only the first is used, and
  // the unit's name is not checked.
  const Case cases[] = {
      {"bytes=-100", 50, true, 0, 49},
      {"bytes=60-", 50, false, 0, 0},
      {"bytes=0-", 50, true, 0, 49},
      {"bytes=-10", 50, true, 40, 49},
      {"bytes=5-5", 50, true, 5, 5},
      {"bytes=5-4", 50, false, 0, 0},
      {"bytes=0-0,9-", 50, true, 0, 0},
      {"items=2-3", 50, true, 2, 3},
      {"bytes=0-", 0, false, 0, 0},
      {"bytes=-", 50, false, 0, 0},
      {"bytes=99999999999999999999-", 50, false, 0, 0},
      {"bytes=10-99999999999999999999", 50, true, 10, 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    // No row expects -7, so a parser that reports success without writing its results fails the
    // comparisons below.
    i64 start = -7;
    i64 end = -7;
    EXPECT_EQ(LWebParseRange(c.range, c.size, &start, &end), c.ok);
    // After a refusal the two outputs are not looked at, so callers must not rely on them.
    if (!c.ok) continue;
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

TEST(LWebServeFile, MimeTableByExtension) {
  struct Case {
    const char* path;
    const char* type;
    bool cacheable;
    bool inlined;
  };
  // Extensions match in any letter case, and a dot in a folder name, as in /w.d/, does not start
  // one. Types outside the table fall back to octet-stream, neither cached nor shown inline.
  const Case cases[] = {
      {"/w/a.html", "text/html", true, true},
      {"/w/A.CSS", "text/css", true, true},
      {"/w/i.png", "image/png", true, true},
      {"/w/i.jpg", "image/jpeg", true, true},
      {"/w/i.JPEG", "image/jpeg", true, true},
      {"/w/i.gif", "image/gif", true, true},
      {"/w/i.webp", "image/webp", true, true},
      {"/w/favicon.ico", "image/x-icon", true, true},
      {"/w/x.js", "text/javascript", true, true},
      {"/w/r.pdf", "application/pdf", false, false},
      {"/w/data.csv", "application/octet-stream", false, false},
      {"/w/noextension", "application/octet-stream", false, false},
      {"/w.d/noextension", "application/octet-stream", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const LWebMimeType type = LWebMimeTypeForPath(c.path);
    EXPECT_STREQ(type.szContentType, c.type);
    EXPECT_EQ(type.bCacheable, c.cacheable);
    EXPECT_EQ(type.bInline, c.inlined);
  }
}

TEST(LWebServeFile, ValidatorTexts) {
  char text[kLTextSize];
  // The tag is the time's remainder in hex followed directly by the size in hex: 0, then 1234 =
  // 0x4d2, gives 04d2.
  LWebMakeETag(text, 1700000000, 1234);  // 1700000000 mod 10000000 = 0
  EXPECT_STREQ(text, "04d2");
  LWebMakeETag(text, 1712345678, 255);
  EXPECT_STREQ(text, "23caceff");  // 2345678 = 0x23cace
}

TEST(LWebServeFile, LastModifiedIsGmt) {
  char text[kLTextSize];
  LWebMakeLastModified(text, 1700000000);  // 2023-11-14 22:13:20 UTC, a Tuesday
  EXPECT_STREQ(text, "Tue, 14 Nov 2023 22:13:20 GMT");
  LWebMakeLastModified(text, 0);
  EXPECT_STREQ(text, "Thu, 01 Jan 1970 00:00:00 GMT");
}

TEST(LWebCookies, HeaderPairs) {
  LStringMap cookies;
  // Each pair is split at its first equals sign, so last keeps x=y. A name without a value is
  // stored as empty text, and a value without a name is dropped, which leaves four entries.
  ParseCookieHeader(&cookies, "kestrova_sess=s1abc; theme=a%20b;flag; =nameless; last=x=y");
  EXPECT_STREQ(cookies.Get("kestrova_sess", "-"), "s1abc");
  EXPECT_STREQ(cookies.Get("theme", "-"), "a b");
  EXPECT_STREQ(cookies.Get("flag", "-"), "");
  EXPECT_STREQ(cookies.Get("last", "-"), "x=y");
  EXPECT_EQ(cookies.Count(), 4u);

  LStringMap longOne;
  ParseCookieHeader(&longOne, ("k=" + std::string(500, 'v')).c_str());
  // An overlong value is cut to 259 characters, not rejected.
  EXPECT_EQ(std::string(longOne.Get("k", "")).size(), 259u);
}

TEST(LWebGreyList, BotPaths) {
  EXPECT_EQ(kWebletURLPathGreyListCount, 20u);
  // Every entry must be matched by LWebIsBotPath when given as the path itself. The count is fixed
  // above, so adding an entry also means changing the 20.
  for (unsigned i = 0; i < kWebletURLPathGreyListCount; ++i) EXPECT_TRUE(LWebIsBotPath(gszaWebletURLPathGreyList[i]));
  EXPECT_TRUE(LWebIsBotPath("/x/y.PHP"));
  EXPECT_TRUE(LWebIsBotPath("/index.php"));
  EXPECT_FALSE(LWebIsBotPath("/WP-ADMIN"));  // the list is case-sensitive
  // A trailing slash is enough to miss the list, as entries are not treated as prefixes. The .php
  // check looks at the end of the path only and ignores case.
  EXPECT_FALSE(LWebIsBotPath("/wp-admin/"));
  EXPECT_FALSE(LWebIsBotPath("/php.html"));
  EXPECT_FALSE(LWebIsBotPath("/main"));
}

TEST(LWebHeaderValue, LineBreaksNeverReachAHeader) {
  char out[64];
  // Carriage return, line feed and tab are removed and double quotes become single ones, so the
  // injected text stays inside the one header.
  LWebCleanHeaderValue(out, "evil\r\nSet-Cookie: x=1\t\"q\"", sizeof out);
  EXPECT_STREQ(out, "evilSet-Cookie: x=1'q'");
  EXPECT_TRUE(LWebIsCleanHeaderValue("text/html; charset=utf-8"));
  EXPECT_FALSE(LWebIsCleanHeaderValue("a\rb"));
  // The size includes the terminator: 5 bytes hold four characters.
  LWebCleanHeaderValue(out, "0123456789", 5);
  EXPECT_STREQ(out, "0123");
}

}  // namespace

namespace {

// Neither handler is ever called; the test only compares their addresses.
void FirstHandler(LWebRequest*) {}
void SecondHandler(LWebRequest*) {}

TEST(LWebPageRegistry, LaterRegistrationWinsAndRawPostComesFirstForPost) {
  LWebClearPagesForTesting();
  LWebRegisterPage("page", &FirstHandler);
  LWebRegisterPage("page", &SecondHandler);
  LWebRegisterRawPostPage("upload", &FirstHandler);
  LWebRegisterPage("upload", &SecondHandler);
  // Starts as true so that the first lookup has to write false itself.
  bool bRaw = true;
  EXPECT_EQ(LWebFindPage("page", /*bPost=*/false, &bRaw), &SecondHandler);
  EXPECT_FALSE(bRaw);
  EXPECT_EQ(LWebFindPage("page", /*bPost=*/true, &bRaw), &SecondHandler);
  EXPECT_FALSE(bRaw);
  // For a POST the raw handler wins although the ordinary one was registered later; a GET of the
  // same name gets the ordinary one.
  EXPECT_EQ(LWebFindPage("upload", /*bPost=*/true, &bRaw), &FirstHandler);
  EXPECT_TRUE(bRaw);
  EXPECT_EQ(LWebFindPage("upload", /*bPost=*/false, &bRaw), &SecondHandler);
  EXPECT_FALSE(bRaw);
  EXPECT_EQ(LWebFindPage("Page", /*bPost=*/false, &bRaw), nullptr);  // names are exact
  EXPECT_EQ(LWebFindPage("", /*bPost=*/false, &bRaw), nullptr);
  LWebClearPagesForTesting();
}

TEST(LSSLSocket, AttachTakesTheDescriptorOver) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  LSSLSocket socket;
  // A leftover host name shows that Attach clears the previous connection's data.
  std::strcpy(socket.szHost, "old.example");
  i32 slot = fds[0];
  socket.Attach(&slot);
  // The caller's variable is set to -1, so only the socket still holds the descriptor and it
  // cannot be closed twice.
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(socket.fd.Get(), fds[0]);
  EXPECT_STREQ(socket.szHost, "");
  socket.Close();
  EXPECT_EQ(socket.fd.Get(), -1);
  EXPECT_EQ(fcntl(fds[0], F_GETFD), -1);  // closed
  // The write end was never handed over, so the test closes it itself.
  close(fds[1]);
}

}  // namespace
