// One request, one answer: a request hidden in the body of another is never
// answered by the real service, whichever road answers the outer one.

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "foundation/LFormat.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

// Everything the service sends until it closes the connection; bClosed false
// when it kept the connection open past the socket's receive time-out.
std::string ReadToClose(int fd, bool* pClosed) {
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      data.append(buffer, static_cast<size_t>(n));
      continue;
    }
    *pClosed = n == 0 || errno == ECONNRESET;
    return data;
  }
}

int CountAnswers(const std::string& data) {
  int count = 0;
  for (size_t at = data.find("HTTP/1."); at != std::string::npos; at = data.find("HTTP/1.", at + 1)) ++count;
  return count;
}

class ServiceRequestFramingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    (void)ServiceData::NameMainBusiness("Main Co");
  }

  // Sends the bytes on a fresh connection; what came back until the close.
  std::string Exchange(const std::string& bytes, bool* pClosed) {
    const int fd = ConnectTcp(port);
    if (fd < 0) return "(no connection)";
    (void)SendAll(fd, bytes);
    std::string reply = ReadToClose(fd, pClosed);
    close(fd);
    return reply;
  }

  u16 port = 0;
  ServiceProcess service;
};

TEST_F(ServiceRequestFramingTest, ARequestHiddenInABodyIsNotAnswered) {
  ASSERT_TRUE(service.Start(port));
  const std::string hidden = "GET /ajax.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const std::string length = "Content-Length: " + std::to_string(hidden.size()) + "\r\n";
  // The same request as one chunk of a chunked body.
  const std::string chunked = LFormatString("%zx\r\n", hidden.size()).c_str() + hidden + "\r\n0\r\n\r\n";
  struct Case {
    const char* label;
    std::string request;
    const char* firstStatus;
  };
  const Case cases[] = {
      // The upload form reads its body itself, only once the access check
      // passed: without a session it answers with the way to the logon.
      {"upload form, not logged on", "POST /itemprop HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length + "\r\n" + hidden,
       "HTTP/1.1 302"},
      {"upload form, chunked body",
       "POST /itemprop HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked, "HTTP/1.1 302"},
      {"static file with a body", "GET /ajax.js HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length + "\r\n" + hidden,
       "HTTP/1.1 200"},
      {"static file posted", "POST /ajax.js HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length + "\r\n" + hidden,
       "HTTP/1.1 200"},
      // A form page reads its body whole: the hidden request is form data.
      {"form page", "POST /logon HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length + "\r\n" + hidden, "HTTP/1.1 200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bool bClosed = false;
    const std::string reply = Exchange(c.request, &bClosed);
    EXPECT_EQ(reply.rfind(c.firstStatus, 0), 0u) << reply.substr(0, 200);
    EXPECT_EQ(CountAnswers(reply), 1) << reply.substr(0, 400);
    EXPECT_TRUE(bClosed) << "the connection stayed open";
  }
  // A body read whole (here none) keeps the connection for the next request.
  bool bClosed = false;
  const std::string reply = Exchange(
      "POST /itemprop HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n"
      "GET /ajax.js HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
      &bClosed);
  EXPECT_EQ(reply.rfind("HTTP/1.1 302", 0), 0u) << reply.substr(0, 200);
  EXPECT_EQ(CountAnswers(reply), 2) << reply.substr(0, 400);
  EXPECT_TRUE(bClosed);
}

}  // namespace
