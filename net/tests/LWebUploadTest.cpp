/*
 * Drives the upload form through a real socket, from the request head to the finished page.
 * Helpers build multipart bodies and heads separately, so a test can declare one length and send
 * another, stop halfway, or send no body at all. The demo pages record each upload they handle,
 * and the tests compare those records, the reply text, the progress reported under the request's
 * uBrowserID, and the number of temporary files left behind. The last test calls the progress
 * counters directly, without a connection.
 */
#include "net/LWebUpload.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "WebPageTestSupport.h"
#include "foundation/LStandardFolders.h"
#include "testsupport/TestPatience.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

constexpr char kBoundary[] = "----KestrovaBoundary7MA4YWxk";

struct Part {
  std::string name;
  std::string fileName;  // empty: a text field
  std::string data;
};

// Each part is framed as CRLF, "--", boundary, and the end is marked by two more dashes after the
// last boundary. A part with an empty fileName gets no filename attribute at all, so an empty
// filename="" has to be inserted by the caller.
std::string MultipartBody(const std::vector<Part>& parts) {
  std::string body = "preamble to be skipped\r\n";
  for (const Part& part : parts) {
    body += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
    if (!part.fileName.empty()) body += "; filename=\"" + part.fileName + "\"\r\nContent-Type: image/jpeg";
    body += "\r\n\r\n" + part.data + "\r\n";
  }
  body += std::string("--") + kBoundary + "--\r\n";
  return body;
}

// The length is whatever the caller declares and is not measured from a body. That allows heads
// that promise too much, too little or nothing.
std::string UploadHead(const std::string& query, u64 length, bool bLoggedOn = true,
                       const std::string& type = std::string("multipart/form-data; boundary=") + kBoundary) {
  std::string head = "POST /pictureform?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type +
                     "\r\nContent-Length: " + std::to_string(length) + "\r\n";
  if (bLoggedOn) head += std::string("Cookie: kestrova_sess=") + DemoPages::kDemoSession + "\r\n";
  return head + "\r\n";
}

// Bytes that hold line breaks, boundary-like lines and every byte value.
std::string PictureBytes(size_t size) {
  std::string bytes;
  // At i = 0 all three insertions happen, so the data opens with near-boundaries straight away.
  // The boundary followed by "x" must not be taken for the end of the part. Because 131 is odd, i
  // * 131 passes through all 256 byte values in every 256 steps.
  for (size_t i = 0; bytes.size() < size; ++i) {
    if (i % 997 == 0) bytes += "\r\n--";
    if (i % 1499 == 0) bytes += std::string("\r\n--") + kBoundary + "x\r\n";
    if (i % 2011 == 0) bytes += "\r\n-";
    bytes.push_back(static_cast<char>((i * 131) & 0xff));
  }
  // The last step may add several bytes at once, so the result is cut back to the exact size.
  bytes.resize(size);
  return bytes;
}

// Counts names in the caches folder that start with "upl". Tests compare the count before and
// after, so files already there do not matter. A folder that cannot be opened counts as 0.
int CountTempUploads() {
  char szFolder[kLTextSize];
  LGetCachesFolder(szFolder);
  DIR* pDir = opendir(szFolder);
  if (pDir == nullptr) return 0;
  int count = 0;
  while (dirent* pEntry = readdir(pDir)) {
    if (std::string(pEntry->d_name).rfind("upl", 0) == 0) ++count;
  }
  closedir(pDir);
  return count;
}

class UploadTest : public WebPagesTest {
 protected:
  // Every call fetches a token for the form, so a query from here passes the token check; tests of
  // refused tokens write their query by hand.
  std::string Query(const std::string& id) { return "uBrowserID=" + id + "&csrftoken=" + FormToken("pictureform"); }
  std::string Progress(const std::string& id) { return Get("uploadProgress?uBrowserID=" + id).body; }
};

TEST_F(UploadTest, FileAndTextFieldsArriveExactly) {
  const std::string picture = PictureBytes(20000);
  const std::string body = MultipartBody(
      {{"202", "", "Front view"}, {"201", "C:\\Users\\ann\\photo.final.jpg", picture}, {"submit", "", "  OK  "}});
  const WebTest::Reply reply = ExchangeUntilClose(port, UploadHead(Query("41"), body.size()) + body);
  EXPECT_EQ(reply.iStatus, 200);
  const std::vector<DemoPages::Upload> uploads = DemoPages::Uploads();
  ASSERT_EQ(uploads.size(), 1u) << reply.body;
  // The client's folders are cut off at the backslashes, and only the last dot starts the
  // extension: "photo.final.jpg" gives a temporary file ending in ".jpg".
  EXPECT_EQ(uploads[0].fileName, "photo.final.jpg");
  EXPECT_EQ(uploads[0].caption, "Front view");
  EXPECT_EQ(uploads[0].bytes.size(), picture.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing 20000 binary bytes.
  EXPECT_TRUE(uploads[0].bytes == picture);
  EXPECT_NE(uploads[0].tempPath.find("/upl"), std::string::npos);
  EXPECT_EQ(uploads[0].tempPath.substr(uploads[0].tempPath.size() - 4), ".jpg");
  // The progress reached the total.
  const std::string total = std::to_string(body.size());
  // The total is the declared Content-Length, so it covers the preamble, boundaries and text
  // fields as well as the picture.
  EXPECT_TRUE(Contains(Progress("41"), "<totalBytes>" + total + "</totalBytes>"));
}

TEST_F(UploadTest, EmptyFileAndEmptyFieldsAreKept) {
  const std::string body = MultipartBody({{"201", "empty.png", ""}, {"202", "", ""}, {"submit", "", "  OK  "}});
  (void)ExchangeUntilClose(port, UploadHead(Query("42"), body.size()) + body);
  const std::vector<DemoPages::Upload> uploads = DemoPages::Uploads();
  // The file name alone makes this an upload; its content may be zero bytes long.
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].bytes, "");
  EXPECT_EQ(uploads[0].fileName, "empty.png");
}

TEST_F(UploadTest, FileControlLeftEmptyIsNoFile) {
  const std::string body = MultipartBody({{"201", "", ""}, {"202", "", "x"}, {"submit", "", "  OK  "}});
  std::string withEmptyName = body;
  const std::string disposition = "name=\"201\"";
  // This is what a browser sends when no file was chosen: the attribute is present but empty. The
  // length in the head is taken after the insertion, so the body stays complete.
  withEmptyName.insert(withEmptyName.find(disposition) + disposition.size(), "; filename=\"\"");
  const int before = CountTempUploads();
  const WebTest::Reply reply = ExchangeUntilClose(port, UploadHead(Query("48"), withEmptyName.size()) + withEmptyName);
  EXPECT_TRUE(Contains(reply.body, "Please choose a picture.")) << reply.body;
  EXPECT_TRUE(DemoPages::Uploads().empty());
  EXPECT_EQ(CountTempUploads(), before);
}

TEST_F(UploadTest, ProgressGrowsWhileTheBodyArrives) {
  const std::string picture = PictureBytes(200000);
  const std::string body = MultipartBody({{"201", "big.jpg", picture}, {"submit", "", "  OK  "}});
  const std::string query = Query("43");
  const int fd = WebTest::Connect(port);
  ASSERT_GE(fd, 0);
  // Only the first 100000 bytes of the body go out, which keeps the request open while a second
  // connection asks for its progress.
  ASSERT_TRUE(WebTest::SendAll(fd, UploadHead(query, body.size()) + body.substr(0, 100000)));
  std::string seen;
  EXPECT_TRUE(KTest::WaitUntil([&] {
    seen = Progress("43");
    return !Contains(seen, "<bytesRead>0</bytesRead>");
  }));
  // 11 is the length of "<bytesRead>", so the number starts right behind the tag.
  const size_t start = seen.find("<bytesRead>") + 11;
  const long long read = std::atoll(seen.c_str() + start);
  EXPECT_GT(read, 0) << seen;
  // No more can have been read than was sent, so a larger figure would mean the progress is
  // invented or counted twice.
  EXPECT_LE(read, 100000) << seen;
  EXPECT_TRUE(Contains(seen, "<totalBytes>" + std::to_string(body.size()) + "</totalBytes>"));
  ASSERT_TRUE(WebTest::SendAll(fd, body.substr(100000)));
  const WebTest::Reply reply = WebTest::ReadReply(fd, /*bUntilClose=*/true);
  close(fd);
  // The page reports the 200000 bytes of the picture, not the longer body around it.
  EXPECT_EQ(reply.body, "window.location = 'uploaded?bytes=200000';\n");
  const std::string done = Progress("43");
  EXPECT_GE(std::atoll(done.c_str() + done.find("<bytesRead>") + 11), static_cast<long long>(body.size()));
}

TEST_F(UploadTest, RefusalsComeBeforeTheBodyIsRead) {
  struct Case {
    const char* label;
    std::string head;
    const char* expected;
  };
  const Case cases[] = {
      {"too big", UploadHead(Query("44"), 20ull * 1024 * 1024 + 1), "The file is too large to upload."},
      {"no token", UploadHead("uBrowserID=44", 1000), "This page has expired."},
      {"wrong token", UploadHead("uBrowserID=44&csrftoken=00", 1000), "This page has expired."},
      {"no boundary", UploadHead(Query("44"), 1000, true, "multipart/form-data"), "The upload did not complete."},
      {"no length", UploadHead(Query("44"), 0), "The upload did not complete."},
  };
  for (const Case& c : cases) {
    // Only the head is sent: an answer proves the body was not waited for.
    const WebTest::Reply reply = ExchangeUntilClose(port, c.head);
    EXPECT_EQ(reply.iStatus, 200) << c.label;
    EXPECT_TRUE(Contains(reply.body, c.expected)) << c.label << ": " << reply.body;
  }
  // This request also lacks a token, yet it is redirected instead of being told that the page has
  // expired: the logon check comes first.
  const WebTest::Reply stranger = ExchangeUntilClose(port, UploadHead("uBrowserID=44", 1000, /*bLoggedOn=*/false));
  EXPECT_EQ(stranger.iStatus, 302);
  EXPECT_TRUE(DemoPages::Uploads().empty());
}

// An upload form also takes a plain URL-encoded body: a button that only
// opens the form posts one without a token, and a form sent without files
// carries its fields and token in it.
TEST_F(UploadTest, APlainFormBodyIsReadAsTheFormsFields) {
  const std::string plain = "application/x-www-form-urlencoded";
  // A length of 0 is accepted here, while the multipart request with length 0 is refused above.
  // The difference is the content type.
  const WebTest::Reply opened = ExchangeUntilClose(port, UploadHead("onok=main", 0, true, plain));
  EXPECT_EQ(opened.iStatus, 200);
  EXPECT_TRUE(Contains(opened.body, "id=dialogform")) << opened.body.substr(0, 300);
  EXPECT_FALSE(Contains(opened.body, "expired")) << opened.body.substr(0, 300);

  struct Case {
    const char* label;
    std::string body;
    const char* expected;
  };
  const Case cases[] = {
      {"submit with its token", "202=Caption&submit=++OK++&csrftoken=" + FormToken("pictureform"),
       "Please choose a picture."},
      {"submit without a token", "202=Caption&submit=++OK++", "This page has expired."},
  };
  for (const Case& c : cases) {
    const WebTest::Reply reply =
        ExchangeUntilClose(port, UploadHead("uBrowserID=49", c.body.size(), true, plain) + c.body);
    EXPECT_EQ(reply.iStatus, 200) << c.label;
    EXPECT_TRUE(Contains(reply.body, c.expected)) << c.label << ": " << reply.body;
  }
  // Only the head is sent, so the 500 follows from the declared length.
  const WebTest::Reply tooLong = ExchangeUntilClose(port, UploadHead("uBrowserID=50", 3000001, true, plain));
  EXPECT_EQ(tooLong.iStatus, 500);
  EXPECT_TRUE(DemoPages::Uploads().empty());
}

TEST_F(UploadTest, BrokenBodiesLeaveNoTemporaryFiles) {
  const int before = CountTempUploads();
  const std::string body = MultipartBody({{"201", "cut.jpg", PictureBytes(50000)}, {"submit", "", "  OK  "}});
  // The connection ends in the middle of the file.
  int fd = WebTest::Connect(port);
  ASSERT_TRUE(WebTest::SendAll(fd, UploadHead(Query("45"), body.size()) + body.substr(0, 30000)));
  // Closing just the sending side tells the server that no more will come, while its answer can
  // still be read.
  shutdown(fd, SHUT_WR);
  (void)WebTest::ReadAll(fd);
  close(fd);
  // A Content-Length shorter than the body: the reader stops at it.
  const WebTest::Reply shortLength = ExchangeUntilClose(port, UploadHead(Query("46"), body.size() - 100) + body);
  // The closing boundary line is 34 bytes long, so a length that is 100 too small hides it from
  // the reader.
  EXPECT_TRUE(Contains(shortLength.body, "The upload did not complete.")) << shortLength.body;
  // A body without its closing boundary.
  const std::string open = body.substr(0, body.rfind("--"));
  // The last "--" in the body is the pair behind the final boundary. Cutting there leaves a
  // boundary that announces another part which never arrives, and the declared length matches what
  // is sent.
  const WebTest::Reply noEnd = ExchangeUntilClose(port, UploadHead(Query("47"), open.size()) + open);
  EXPECT_TRUE(Contains(noEnd.body, "The upload did not complete."));
  // The server may remove a file shortly after the connection ends, so the count gets up to 2
  // seconds (200 times 10 ms) to settle before it is judged.
  for (int i = 0; i < 200 && CountTempUploads() != before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(CountTempUploads(), before);
  EXPECT_TRUE(DemoPages::Uploads().empty());
}

TEST_F(UploadTest, AnUploadThatTricklesIsAnsweredAndClosed) {
  const std::string body = MultipartBody({{"201", "slow.jpg", PictureBytes(50000)}, {"submit", "", "  OK  "}});
  const int fd = WebTest::Connect(port);
  ASSERT_TRUE(WebTest::SendAll(fd, UploadHead(Query("48"), body.size()) + body.substr(0, 400)));
  // One byte every two seconds is far below the minimum pace of a body: the
  // reader gives up and the page answers, where it used to wait for ever.
  const auto start = std::chrono::steady_clock::now();
  bool bAnswered = false;
  // Thirty rounds of at most 2 seconds bound the wait at about 60 seconds. poll returns as soon as
  // there is an answer, so the measured time is close to the moment the server gave up.
  for (size_t i = 400; i < 430 && !bAnswered; ++i) {
    (void)send(fd, &body[i], 1, MSG_NOSIGNAL);
    pollfd entry{fd, POLLIN, 0};
    bAnswered = poll(&entry, 1, 2000) > 0;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The answer is read after the clock has stopped, so reading it does not add to the measured
  // time.
  const std::string reply = WebTest::ReadAll(fd);
  close(fd);
  std::printf("an upload sending one byte every 2 s was answered after %.1f s\n", seconds);
  EXPECT_TRUE(bAnswered) << "still waiting after 60 s";
  EXPECT_LT(seconds, 20.0);
  EXPECT_TRUE(Contains(reply, "The upload did not complete.")) << reply;
}

TEST_F(UploadTest, TextFieldsTogetherAreCappedLikeAPlainForm) {
  // Two text fields that each fit, together beyond a plain form body's cap:
  // refused before the rest arrives, and nothing handled.
  const std::string half(kLWebFormTextCap / 2 + 10, 'a');
  const std::string body =
      MultipartBody({{"202", "", half}, {"203", "", half}, {"201", "p.jpg", "x"}, {"submit", "", "  OK  "}});
  // Each half is 10 over half the cap, so either passes alone but the two exceed it together by
  // about 20 bytes.
  const WebTest::Reply refused = ExchangeUntilClose(port, UploadHead(Query("48"), body.size()) + body);
  EXPECT_TRUE(Contains(refused.body, "The upload did not complete.")) << refused.body.substr(0, 300);
  EXPECT_TRUE(DemoPages::Uploads().empty());
  // Just under the cap is taken.
  const std::string fits = MultipartBody(
      {{"202", "", std::string(kLWebFormTextCap - 100, 'b')}, {"201", "p.jpg", "x"}, {"submit", "", "  OK  "}});
  // The 100 bytes left free make room for the other text, such as the submit value, which counts
  // towards the same sum.
  const WebTest::Reply taken = ExchangeUntilClose(port, UploadHead(Query("49"), fits.size()) + fits);
  ASSERT_EQ(DemoPages::Uploads().size(), 1u) << taken.body.substr(0, 300);
  EXPECT_EQ(DemoPages::Uploads()[0].caption.size(), kLWebFormTextCap - 100);
}

TEST_F(UploadTest, UploadsAtTheSameTimeKeepTheirOwnFilesAndProgress) {
  constexpr int kUploads = 4;
  std::vector<std::string> pictures;
  std::vector<std::string> requests;
  const std::string token = FormToken("pictureform");
  for (int i = 0; i < kUploads; ++i) {
    // The sizes differ (30000, 37919, 45838 and 53757 bytes), so mixed-up files would show by
    // length as well as by content.
    pictures.push_back(PictureBytes(30000 + 7919 * static_cast<size_t>(i)));
    const std::string body = MultipartBody({{"201", "p" + std::to_string(i) + ".jpg", pictures.back()},
                                            {"202", "", std::to_string(i)},
                                            {"submit", "", "  OK  "}});
    requests.push_back(UploadHead("uBrowserID=" + std::to_string(600 + i) + "&csrftoken=" + token, body.size()) + body);
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < kUploads; ++i) {
    // The request strings are complete before the first thread starts, and the threads only read
    // them, so no lock is needed.
    threads.emplace_back([this, &requests, i] { (void)ExchangeUntilClose(port, requests[static_cast<size_t>(i)]); });
  }
  for (std::thread& thread : threads) thread.join();
  const std::vector<DemoPages::Upload> uploads = DemoPages::Uploads();
  ASSERT_EQ(uploads.size(), static_cast<size_t>(kUploads));
  for (const DemoPages::Upload& upload : uploads) {
    // The uploads may finish in any order. The caption carries the index, which leads back to the
    // right picture and to the progress id 600 + i.
    const int i = std::atoi(upload.caption.c_str());
    EXPECT_EQ(upload.fileName, "p" + std::to_string(i) + ".jpg");
    EXPECT_TRUE(upload.bytes == pictures[static_cast<size_t>(i)]) << upload.fileName;
    const std::string progress = Progress(std::to_string(600 + i));
    const size_t at = progress.find("<totalBytes>") + 12;
    // Behind each tag comes the number, 11 characters after the start of "<bytesRead>" and 12
    // after "<totalBytes>"; a finished upload has read at least its total.
    EXPECT_GE(std::atoll(progress.c_str() + progress.find("<bytesRead>") + 11), std::atoll(progress.c_str() + at));
  }
}

TEST_F(UploadTest, ProgressOfAnUnknownUploadIsZeroAndNeedsASession) {
  const WebTest::Reply reply = Get("uploadProgress?uBrowserID=987654");
  EXPECT_EQ(reply.Header("Content-Type"), "text/xml; charset=utf-8");
  // An unknown id gets a well-formed answer with zeros instead of an error, so a page may ask
  // before its upload has begun.
  EXPECT_EQ(reply.body, "<Upload><bytesRead>0</bytesRead><totalBytes>0</totalBytes></Upload>");
  EXPECT_EQ(Get("uploadProgress?uBrowserID=1", /*bLoggedOn=*/false).iStatus, 302);
}

TEST(UploadProgress, AddsUpUnderItsIdAndKeepsTheTotal) {
  // The arguments are bytes to add, total and id. A total of 0 leaves the stored one alone, so the
  // two later calls add 300 + 200 = 500 and 1000 remains.
  LWebSetUploadProgress(0, 1000, 555001);
  LWebSetUploadProgress(300, 0, 555001);
  LWebSetUploadProgress(200, 0, 555001);
  i64 bytes = 0;
  i64 total = 0;
  LWebGetUploadProgress(555001, &bytes, &total);
  EXPECT_EQ(bytes, 500);
  EXPECT_EQ(total, 1000);
  // The variables still hold 500 and 1000 here, so the zeros prove that an unknown id overwrites
  // them.
  LWebGetUploadProgress(555002, &bytes, &total);
  EXPECT_EQ(bytes, 0);
  EXPECT_EQ(total, 0);
}

}  // namespace
