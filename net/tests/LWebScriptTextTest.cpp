/*
 * Checks how text is escaped for script strings and text areas, which redirect targets are
 * accepted, and when a form token is demanded. The functions are called directly, with no server
 * running. Requests get their session id and path by hand, which is enough to make them count as
 * logged on. Pages and form guard hooks are shared by the whole process, so the tests that change
 * them put them back at the end.
 */
#include "net/LWebScriptText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/LWebFormGuard.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebRequest.h"

namespace {

TEST(WebScriptText, EscapesEverythingThatCouldLeaveAStringOrTheScript) {
  // "<" is escaped only before "/" or "!" here: "</script><script>" keeps its second "<", and "a <
  // b" stays as it is. When adding a case, remember that a C++ hex escape swallows every hex digit
  // after it; "\xa8par" works because "p" is not one.
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"plain text 123", "plain text 123"},
      {"it's \"quoted\"", "it\\'s \\\"quoted\\\""},
      {"back\\slash", "back\\\\slash"},
      {"line\nbreak\r\ttab", "line\\nbreak\\r\\ttab"},
      {"</script><script>", "\\x3C/script><script>"},
      {"<!-- x", "\\x3C!-- x"},
      {"a < b", "a < b"},
      {"\x01\x1f\x7f", "\\x01\\x1F\\x7F"},
      {"sep\xe2\x80\xa8par\xe2\x80\xa9", "sep\\u2028par\\u2029"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const Case& c : cases) {
    // The function appends, so each case needs a fresh string.
    LStringLong out;
    LWebAppendScriptString(&out, c.in);
    EXPECT_STREQ(out.c_str(), c.out) << c.in;
  }
}

// Tags inside a text area show as plain text, so a line break has to stay a raw newline.
TEST(WebScriptText, TextAreaKeepsLineBreaksAndApostrophes) {
  LStringLong out;
  LWebAppendTextAreaEscaped(&out, "a & b\n<it's \"x\">");
  EXPECT_STREQ(out.c_str(), "a &amp; b\n&lt;it's &quot;x&quot;&gt;");
}

void NoPage(LWebRequest* /*pRequest*/) {}

TEST(WebFormGuard, RedirectTargetsAreRegisteredPagesWithSafeQueries) {
  // "main" is not registered in this test, yet it is still the fallback.
  LWebClearPagesForTesting();
  LWebRegisterPage("itemlist", &NoPage);
  LWebRegisterRawPostPage("itemprop", &NoPage);
  // "%20" passes, but "%zz" is refused because it is no valid percent escape. Without a "?" the
  // whole text counts as the page name, so "../itemlist" matches no page.
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"itemlist", "itemlist"},
      {"itemlist?cat=3&sort=1", "itemlist?cat=3&sort=1"},
      {"itemlist?q=a%20b+c", "itemlist?q=a%20b+c"},
      {"itemprop", "itemprop"},
      {"", "main"},
      {"nosuchpage", "main"},
      {"http://evil.example/itemlist", "main"},
      {"//evil.example", "main"},
      {"/itemlist", "main"},
      {"javascript:alert(1)", "main"},
      {"itemlist?x='", "main"},
      {"itemlist?x=%zz", "main"},
      {"itemlist?x=<b>", "main"},
      {"itemlist\r\nSet-Cookie: a=b", "main"},
      {"../itemlist", "main"},
      {"?cat=3", "main"},
  };
  for (const Case& c : cases) {
    char out[kLTextSize];
    LWebSafeRedirectTarget(c.in, out);
    EXPECT_STREQ(out, c.out) << c.in;
  }
  LWebClearPagesForTesting();
}

TEST(WebFormGuard, TokenBelongsToTheSessionAndIsCheckedExactly) {
  LWebRequest request;
  char token[kLWebFormTokenSize];
  EXPECT_FALSE(LWebGetFormToken(&request, token));  // not logged on: no token, nothing to check
  EXPECT_TRUE(LWebCheckFormToken(&request));

  std::strcpy(request.session.szId, "s0123456789abcdefghijklmnopqrstuv1");
  std::strcpy(request.session.szPath, "/sessions/s1");
  ASSERT_TRUE(LWebGetFormToken(&request, token));
  EXPECT_EQ(std::strlen(token), 64u);
  char again[kLWebFormTokenSize];
  ASSERT_TRUE(LWebGetFormToken(&request, again));
  EXPECT_STREQ(token, again);
  EXPECT_FALSE(LWebCheckFormToken(&request));
  request.params.Set(kLWebFormTokenField, token);
  EXPECT_TRUE(LWebCheckFormToken(&request));
  request.params.Set(kLWebFormTokenField, (std::string(token) + "0").c_str());
  EXPECT_FALSE(LWebCheckFormToken(&request));

  // Another session has another token.
  LWebRequest other;
  // Differs from the first id only in its last character, so a token tied to a shortened id would
  // wrongly match.
  std::strcpy(other.session.szId, "s0123456789abcdefghijklmnopqrstuv2");
  std::strcpy(other.session.szPath, "/sessions/s2");
  other.params.Set(kLWebFormTokenField, token);
  EXPECT_FALSE(LWebCheckFormToken(&other));
}

bool NoToken(LWebRequest* /*pRequest*/, char out[kLWebFormTokenSize]) {
  out[0] = 0;
  return false;
}

// The failing hook leaves an empty token and the request sends an empty one. Comparing the two
// alone would accept it, so the hook's false result has to decide.
TEST(WebFormGuard, LoggedOnRequestWithoutAnObtainableTokenIsRefused) {
  LWebFormGuardHooks hooks;
  hooks.pGetToken = &NoToken;
  LWebSetFormGuardHooks(hooks);
  LWebRequest request;
  std::strcpy(request.session.szId, "s1");
  std::strcpy(request.session.szPath, "/sessions/s1");
  request.params.Set(kLWebFormTokenField, "");
  EXPECT_FALSE(LWebCheckFormToken(&request));
  // Has no session id, so it passes even though the hook still fails.
  LWebRequest stranger;
  EXPECT_TRUE(LWebCheckFormToken(&stranger));
  // Puts default hooks back, or later tests in this process would get no tokens. The checks above
  // are EXPECTs, which do not leave the test on failure, so this line is still reached.
  LWebSetFormGuardHooks(LWebFormGuardHooks{});
}

}  // namespace
