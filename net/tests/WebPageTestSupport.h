#pragma once

#include <gtest/gtest.h>

#include <string>

#include "DemoPages.h"
#include "WebTestSupport.h"

// A web server on loopback serving the demo pages, and requests to it as a
// logged-on browser (the demo session cookie) or as a stranger.
class WebPagesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // GET of path (with query); the reply read until the server closes.
  WebTest::Reply Get(const std::string& path, bool bLoggedOn = true, const std::string& extraHeaders = "");
  // A URL-encoded form POST.
  WebTest::Reply Post(const std::string& path, const std::string& body, bool bLoggedOn = true,
                      const std::string& extraHeaders = "");
  // The form token that the page's form carries (from its hidden field).
  std::string FormToken(const std::string& page);

  WebTest::Server server;
  u16 port = 0;
};

// Sends the request and reads one reply until the server closes.
WebTest::Reply ExchangeUntilClose(u16 port, const std::string& request);
// The value of the first attribute name='...' or name=... after marker.
std::string AttributeAfter(const std::string& html, const std::string& marker, const std::string& name);
// Percent-encodes every byte but letters and digits.
std::string UrlEncode(const std::string& text);
