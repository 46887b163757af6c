/*
 * Tests web pages through a real server and hand-written HTTP/1.1 requests. SetUp clears state
 * left in the process, registers the demo pages and starts the server; TearDown stops it before it
 * removes the pages. Get and Post build the request text, and ExchangeUntilClose sends it on a new
 * connection of its own. FormToken takes the token out of a fetched page with AttributeAfter,
 * ready to be sent back in a Post.
 */
#include "WebPageTestSupport.h"

#include <unistd.h>

#include <cctype>

#include "net/LWebPageRegistry.h"

// Registers the pages before the server starts, so the first request already finds them.
void WebPagesTest::SetUp() {
  WebTest::ClearRateTables();
  LWebClearPagesForTesting();
  DemoPages::Register();
  DemoPages::ClearSavedNames();
  DemoPages::ClearUploads();
  ASSERT_TRUE(server.Start());
  port = server.Port();
}

void WebPagesTest::TearDown() {
  server.listener.StopAll();
  DemoPages::Unregister();
  LWebClearPagesForTesting();
}

namespace {

std::string CookieHeader(bool bLoggedOn) {
  return bLoggedOn ? std::string("Cookie: kestrova_sess=") + DemoPages::kDemoSession + "\r\n" : std::string();
}

}  // namespace

WebTest::Reply ExchangeUntilClose(u16 port, const std::string& request) {
  const int fd = WebTest::Connect(port);
  if (fd < 0) return WebTest::Reply{};
  WebTest::SendAll(fd, request);
  WebTest::Reply reply = WebTest::ReadReply(fd, /*bUntilClose=*/true);
  close(fd);
  return reply;
}

// The blank line that ends the head follows extraHeaders directly, so each extra header must bring
// its own "\r\n".
WebTest::Reply WebPagesTest::Get(const std::string& path, bool bLoggedOn, const std::string& extraHeaders) {
  return ExchangeUntilClose(port, "GET /" + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
                                      CookieHeader(bLoggedOn) + extraHeaders + "\r\n");
}

// Sends body as it stands and announces its size in bytes; names and values must already have been
// through UrlEncode.
WebTest::Reply WebPagesTest::Post(const std::string& path, const std::string& body, bool bLoggedOn,
                                  const std::string& extraHeaders) {
  return ExchangeUntilClose(port, "POST /" + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                      "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                      std::to_string(body.size()) + "\r\n" + CookieHeader(bLoggedOn) + extraHeaders +
                                      "\r\n" + body);
}

std::string WebPagesTest::FormToken(const std::string& page) {
  return AttributeAfter(Get(page).body, "name=csrftoken", "value");
}

// For "<input name=csrftoken value='ab12'>" with marker "name=csrftoken" and name "value" the
// result is "ab12". The search starts at the marker and does not stop at the tag's end, so an
// attribute placed before the marker is missed. Empty when either is absent.
std::string AttributeAfter(const std::string& html, const std::string& marker, const std::string& name) {
  const size_t at = html.find(marker);
  if (at == std::string::npos) return "";
  const size_t attribute = html.find(name + "=", at);
  if (attribute == std::string::npos) return "";
  size_t start = attribute + name.size() + 1;
  if (html[start] == '\'' || html[start] == '"') {
    const char quote = html[start++];
    return html.substr(start, html.find(quote, start) - start);
  }
  const size_t end = html.find_first_of(" >", start);
  return html.substr(start, end - start);
}

// "a b" becomes "a%20b". "=" and "&" are encoded too, so apply it to single names and values, not
// to a whole form body.
std::string UrlEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127.
  for (const unsigned char c : text) {
    if (std::isalnum(c) != 0) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}
