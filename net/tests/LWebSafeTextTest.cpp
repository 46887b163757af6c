// Redirect targets, form tokens, the session cookie and server addresses: the
// small guards that every page relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "net/LWebFormGuard.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebRequest.h"
#include "net/LWebServerAddress.h"
#include "net/LWebSessionCookie.h"
#include "net/LWebSessionFormToken.h"
#include "net/LWebSessionHooks.h"
#include "net/LWebSessionStore.h"

namespace {

// Stands in as the handler of the registered pages. The redirect check is given only the target
// text and an output buffer, so what the handler does has no bearing on the result.
void NoPage(LWebRequest*) {}

TEST(WebRedirectTargetTest, OnlyRegisteredPagesWithSafeQueriesPass) {
  // The page registry outlives a single test, so it is emptied before the names are registered and
  // again at the end. A page left over from another test could turn an expected "main" into a
  // pass.
  LWebClearPagesForTesting();
  LWebRegisterPage("main", &NoPage);
  LWebRegisterPage("itemprop", &NoPage);
  LWebRegisterPage("changepassword", &NoPage);
  struct Case {
    const char* szTarget;
    const char* szExpected;
  } const cases[] = {
      {"itemprop", "itemprop"},
      {"itemprop?id=12&tab=2", "itemprop?id=12&tab=2"},
      {"changepassword%3Fa%3D1", "main"},  // the name itself must be a page
      {"itemprop?a%3D1%26b%3Dx+y", "itemprop?a%3D1%26b%3Dx+y"},
      {"", "main"},
      {"unknownpage", "main"},
      {"http://evil.example/itemprop", "main"},
      {"//evil.example", "main"},
      {"\\\\evil.example", "main"},
      {"/itemprop", "main"},
      {"javascript:alert(1)", "main"},
      {"itemprop?x='+alert(1)+'", "main"},
      {"itemprop?x=<script>", "main"},
      {"itemprop?x=1\r\nSet-Cookie: a=b", "main"},
      {"itemprop?next=http://evil", "main"},
      {"itemprop#frag", "main"},
      {"?a=1", "main"},
  };
  for (const Case& c : cases) {
    char szOut[kLTextSize];
    LWebSafeRedirectTarget(c.szTarget, szOut);
    EXPECT_STREQ(szOut, c.szExpected) << c.szTarget;
  }
  LWebClearPagesForTesting();
}

TEST(WebFormTokenTest, TokenLivesInTheSessionAndMustMatch) {
  LWebInstallSessionStore();
  LWebRequest request;
  char szToken[kLWebFormTokenSize];
  EXPECT_FALSE(LWebGetFormToken(&request, szToken)) << "no session, no token";
  // The buffer was not initialised, so this holds only if the failing call itself writes an empty
  // string.
  EXPECT_STREQ(szToken, "");

  ASSERT_TRUE(request.session.Create(false));
  ASSERT_TRUE(LWebGetFormToken(&request, szToken));
  EXPECT_EQ(std::string(szToken).size(), 2 * kLWebFormTokenBytes);
  char szAgain[kLWebFormTokenSize];
  ASSERT_TRUE(LWebGetFormToken(&request, szAgain));
  EXPECT_STREQ(szAgain, szToken) << "one token per session";
  // Writes out the session before the later request loads it by id.
  request.session.Save();

  EXPECT_FALSE(LWebCheckFormToken(&request)) << "missing parameter";
  std::string wrong = szToken;
  // Changes one character and keeps the length. The choice between two letters guarantees a
  // difference: a token starting with 'a' gets 'b', one starting with '7' gets 'a'. Always writing
  // 'a' would now and then leave the right token in place.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  // Empty, one character wrong, one too many and one too few. A comparison that stopped at the end
  // of the stored token would let the third one through.
  const std::string refused[] = {"", wrong, std::string(szToken) + "0", std::string(szToken).substr(1)};
  for (const std::string& given : refused) {
    request.params.Set(kLWebFormTokenField, given.c_str());
    EXPECT_FALSE(LWebCheckFormToken(&request)) << given;
  }
  // The right token must still pass after the refusals, so a failed check neither replaces nor
  // uses up the session's token.
  request.params.Set(kLWebFormTokenField, szToken);
  EXPECT_TRUE(LWebCheckFormToken(&request));

  // The token is kept in the session file, so it outlives the process; another
  // session has its own.
  LWebRequest later;
  ASSERT_TRUE(later.session.Load(request.session.szId));
  later.params.Set(kLWebFormTokenField, szToken);
  EXPECT_TRUE(LWebCheckFormToken(&later));
  LWebRequest other;
  ASSERT_TRUE(other.session.Create(false));
  other.params.Set(kLWebFormTokenField, szToken);
  EXPECT_FALSE(LWebCheckFormToken(&other));
  // Two sessions were created, so two are ended; the later request only loaded the first one
  // again.
  request.session.End();
  other.session.End();
  LWebRemoveSessionStore();
}

// The store's tokens live in its sessions. Once it is removed, a session layer
// that keeps no values (as the demo pages' does) must get the built-in token,
// the same for every request of the session, and nothing stored in it.
TEST(WebFormTokenTest, RemovingTheStoreTakesItsTokensWithIt) {
  LWebInstallSessionStore();
  LWebRemoveSessionStore();
  // Read after the removal: null load and save hooks show that the store's functions are gone
  // before the built-in token is tried.
  const LWebSessionHooks hooks = LWebGetSessionHooks();
  EXPECT_EQ(hooks.pLoad, nullptr);
  EXPECT_EQ(hooks.pSave, nullptr);
  std::string tokens[2];
  // Each round builds a new request with the same id and path. Nothing is carried over in the
  // request object, so equal tokens must come from the session's identity or from state outside
  // the request.
  for (std::string& token : tokens) {
    LWebRequest request;
    // The id and path are filled in by hand, since no store is there to create a session.
    LStrCopyN(request.session.szId, "demo-session-0123456789abcdef", sizeof request.session.szId);
    LStrCopyN(request.session.szPath, "/nonexistent/demo-session", sizeof request.session.szPath);
    char szToken[kLWebFormTokenSize];
    ASSERT_TRUE(LWebGetFormToken(&request, szToken));
    EXPECT_STREQ(request.session.values.Get(kLWebFormTokenSessionValue, ""), "");
    request.params.Set(kLWebFormTokenField, szToken);
    EXPECT_TRUE(LWebCheckFormToken(&request));
    token = szToken;
  }
  EXPECT_EQ(tokens[0], tokens[1]);
  // Two empty strings would also be equal, so the comparison above needs this check beside it.
  EXPECT_FALSE(tokens[0].empty());
}

// The two valid ids start with different letters: the "s" one yields a cookie without Expires, the
// "l" one a cookie with it. Secure appears only where the caller passes true.
TEST(WebSessionCookieTest, AttributesFollowTheSessionKindAndTheConnection) {
  LWebSession session;
  LStringLong cookie;
  EXPECT_FALSE(LWebMakeSessionCookie(session, false, &cookie)) << "no id, no cookie";
  LFormatToBuffer(session.szId, sizeof session.szId, "%s", "sabcdefgh12");
  ASSERT_TRUE(LWebMakeSessionCookie(session, /*bSecure=*/true, &cookie));
  EXPECT_STREQ(cookie.c_str(), "kestrova_sess=sabcdefgh12; Path=/; HttpOnly; SameSite=Lax; Secure");
  LFormatToBuffer(session.szId, sizeof session.szId, "%s", "labcdefgh13");
  // A remembered one for thirty days (from 2026-12-15 20:00:00 UTC).
  ASSERT_TRUE(LWebMakeSessionCookieAt(session, /*bSecure=*/false, 1797364800, &cookie));
  // Thirty days are 30 * 86400 = 2592000 seconds, so the expiry is 1797364800 + 2592000 =
  // 1799956800, written as an HTTP date in GMT.
  EXPECT_STREQ(cookie.c_str(),
               "kestrova_sess=labcdefgh13; Path=/; Expires=Thu, 14 Jan 2027 20:00:00 GMT; HttpOnly; SameSite=Lax");
  // An id of another shape (which could carry a header break) is never sent.
  LFormatToBuffer(session.szId, sizeof session.szId, "%s", "sabc1\r\nX-Evil: 1");
  EXPECT_FALSE(LWebMakeSessionCookie(session, false, &cookie));
  // The string still held the previous cookie, so a refusal has to clear it; otherwise a caller
  // ignoring the result could send the old one.
  EXPECT_STREQ(cookie.c_str(), "");
}

TEST(WebServerAddressTest, PortsFollowTheSettings) {
  char szOut[kLTextSize];
  LWebFormatServerAddress(szOut, "203.0.113.5", 1097);
  EXPECT_STREQ(szOut, "203.0.113.5:1097");
  // Port 80 is the HTTP default and is left out of the address.
  LWebFormatServerAddress(szOut, "shop.example.org", 80);
  EXPECT_STREQ(szOut, "shop.example.org");

  // An empty or "0" Port means 1097, and an empty or "0" PublicPort follows Port. With 8080 and 80
  // the public address drops its port while the local one keeps ":8080".
  struct Case {
    const char* szPort;
    const char* szPublicPort;
    const char* szPublic;
    const char* szLocal;
  } const cases[] = {
      {"", "", "203.0.113.5:1097", "192.0.2.7:1097"},
      {"0", "0", "203.0.113.5:1097", "192.0.2.7:1097"},
      {"8080", "", "203.0.113.5:8080", "192.0.2.7:8080"},
      {"8080", "80", "203.0.113.5", "192.0.2.7:8080"},
      {"80", "", "203.0.113.5", "192.0.2.7"},
      {"80", "4443", "203.0.113.5:4443", "192.0.2.7"},
  };
  // The first function supplies the local host and the second the public one, so the results do
  // not depend on the machine's network.
  LWebSetServerHostFunctionsForTesting([](char out[kLTextSize]) { std::snprintf(out, kLTextSize, "192.0.2.7"); },
                                       [](char out[kLTextSize]) { std::snprintf(out, kLTextSize, "203.0.113.5"); });
  for (const Case& c : cases) {
    ASSERT_TRUE(LSetPreferenceString("WebServer", "Port", c.szPort));
    ASSERT_TRUE(LSetPreferenceString("WebServer", "PublicPort", c.szPublicPort));
    GetPublicServerAddress(szOut);
    EXPECT_STREQ(szOut, c.szPublic) << c.szPort << "/" << c.szPublicPort;
    GetLocalServerAddress(szOut);
    EXPECT_STREQ(szOut, c.szLocal) << c.szPort << "/" << c.szPublicPort;
  }
  LWebSetServerHostFunctionsForTesting(nullptr, nullptr);

  // Without the router set-up the public host is the one the settings name.
  ASSERT_TRUE(LSetPreferenceString("WebServer", "Port", ""));
  // The last case left 80 and 4443 in the settings. Both must be emptied for the port to be 1097
  // again below.
  ASSERT_TRUE(LSetPreferenceString("WebServer", "PublicPort", ""));
  ASSERT_TRUE(LSetPreferenceString("Routing", "PublicAddressMode", "2"));
  ASSERT_TRUE(LSetPreferenceString("Routing", "DomainName", "shop.example.org"));
  GetPublicServerAddress(szOut);
  EXPECT_STREQ(szOut, "shop.example.org:1097");
  // DomainName stays set, so the changed result shows that the mode picks the setting, not
  // whichever one is filled in.
  ASSERT_TRUE(LSetPreferenceString("Routing", "PublicAddressMode", "1"));
  ASSERT_TRUE(LSetPreferenceString("Routing", "StaticIPAddress", "198.51.100.9"));
  GetPublicServerAddress(szOut);
  EXPECT_STREQ(szOut, "198.51.100.9:1097");
}

}  // namespace
