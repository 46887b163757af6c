// One request, one answer: a request hidden in the body of another is never
// answered by the real service, whichever road answers the outer one. A form
// body costs a fraction of a second of processor time to read, before anyone
// has logged on, whatever it holds: a million parameters of one letter among
// them.

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LFormat.h"
#include "testsupport/TestPatience.h"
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

std::string Repeated(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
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

  // The form body posted to the page with no session: what came back.
  std::string Post(const std::string& page, const std::string& body) {
    bool bClosed = false;
    return Exchange("POST /" + page +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
                    &bClosed);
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

// Each body is just under the 3,000,000 bytes a form body may have. The one
// of "a&" 1,490,000 times cost 0.9 to 1.4 s of processor time on the logon
// page (3 to 4.6 s elsewhere), where one long value costs under 0.1 s.
TEST_F(ServiceRequestFramingTest, ABodyOfJunkParametersOnTheLogonPageCostsUnderASecond) {
  const std::string junk = Repeated("a&", 1490000);
  const struct {
    const char* label;
    std::string body;
  } cases[] = {
      {"a& 1,490,000 times", junk},
      {"a=& 990,000 times", Repeated("a=&", 990000)},
      {"one long value", "101=" + std::string(2979990, 'x')},
  };
  ASSERT_TRUE(service.Start(port));
  // Processor time does not grow with the machine's load; a sanitized build spends more of it.
  const double factor = KTest::TimeFactor();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_LE(c.body.size(), 3000000u);
    const double before = ProcessorSeconds(service.pid);
    const std::string reply = Post("logon", c.body);
    const double spent = ProcessorSeconds(service.pid) - before;
    std::printf("%s (%zu bytes) on the logon page: %.2f s of the service's processor time\n", c.label, c.body.size(),
                spent);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply.substr(0, 200);
    EXPECT_LT(spent, 1.0 * factor);
  }

  // Four clients sending it at once cost what four long values cost, a few
  // tenths of a second (they cost four to five seconds).
  const double before = ProcessorSeconds(service.pid);
  std::vector<std::thread> clients;
  std::vector<std::string> replies(4);
  for (size_t i = 0; i < replies.size(); ++i) clients.emplace_back([&, i] { replies[i] = Post("logon", junk); });
  for (std::thread& client : clients) client.join();
  const double spent = ProcessorSeconds(service.pid) - before;
  std::printf("four at once: %.2f s of the service's processor time\n", spent);
  for (const std::string& reply : replies) EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply.substr(0, 200);
  EXPECT_LT(spent, 2.0 * factor);
}

}  // namespace
