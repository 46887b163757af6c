// The account pages over real HTTP on loopback: logon and its cookie, forged
// session ids, form tokens, lock-out and rate limits, lost password links,
// log-off and escaping.
#include "net/LWebAccountPages.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "WebTestSupport.h"
#include "foundation/LDirectoryIterator.h"
#include "foundation/LEmailMessage.h"
#include "foundation/LFileSystem.h"
#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LWebAccountRecord.h"
#include "net/LEmailQueueThread.h"
#include "net/LGuessPacer.h"
#include "net/LIPRateLimiter.h"
#include "net/LWebAccount.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebPassword.h"
#include "net/LWebPasswordLink.h"
#include "net/LWebPasswordResetQueue.h"
#include "net/LWebRequest.h"
#include "net/LWebServerAddress.h"
#include "net/LWebSessionCookie.h"
#include "net/LWebSessionStore.h"
#include "net/tests/AccountTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

namespace {

using KAccountTest::AccountsFolder;

using WebTest::Reply;

struct SentMail {
  std::string to;
  std::string replyTo;
  std::string subject;
  std::string body;
};
std::mutex gMailLock;
std::vector<SentMail> gMails;

i32 CaptureMail(LJobContext*, LEmailMessage* pMessage) {
  std::lock_guard hold(gMailLock);
  gMails.push_back(SentMail{pMessage->strRecipients.c_str(), pMessage->szReplyTo, pMessage->strSubject.c_str(),
                            pMessage->strBody.c_str()});
  return 0;
}

// The mails sent so far, once the background reset requests are done and
// the mail queue has tried each of their mails.
std::vector<SentMail> Mails() {
  EXPECT_TRUE(LWebWaitPasswordResetsForTesting(10000));
  EXPECT_TRUE(LGetEmailQueue().WaitIdleForTesting(10000));
  std::lock_guard hold(gMailLock);
  return gMails;
}

// A page of the application: tells who is logged on.
void MainPage(LWebRequest* pRequest) {
  (void)pRequest->PrintfHtml("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/html\r\n\r\nuser=%H",
                             pRequest->session.values.Get("user", "(none)"));
}

std::string SessionFolder() {
  char szFolder[kLTextSize];
  LWebGetSessionFolder(szFolder);
  return szFolder;
}

std::string Field(const char* szKey, const char* szField) {
  return KAccountTest::AccountField(szKey, szField, "");
}

void SetField(const char* szKey, const char* szField, const std::string& value) {
  LRecord account;
  ASSERT_TRUE(account.Open(AccountsFolder().c_str(), szKey));
  account.SetString(szField, value.c_str());
  ASSERT_TRUE(account.Save());
}

// Percent-encodes a form value.
std::string Enc(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char szHex[4];
      std::snprintf(szHex, sizeof szHex, "%%%02X", c);
      out += szHex;
    }
  }
  return out;
}

// The session id a Set-Cookie header hands over ("" when none).
std::string CookieId(const Reply& reply) {
  std::smatch match;
  const std::string header = reply.Header("Set-Cookie");
  return std::regex_search(header, match, std::regex("^kestrova_sess=([a-z0-9]*);")) ? match[1].str() : "";
}

class WebAccountPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WebTest::ClearRateTables();
    LWebClearPagesForTesting();
    LWebSetPasswordIterationsForTesting(1000);
    LWebClearPasswordResetCountsForTesting();
    (void)LDeleteFolder(AccountsFolder().c_str());
    (void)LDeleteFolder(SessionFolder().c_str());
    LWebRegisterBuiltInPages();
    LWebRegisterPage("main", &MainPage);
    LWebRegisterPage("itemprop", &MainPage);
    {
      std::lock_guard hold(gMailLock);
      gMails.clear();
    }
    (void)LSetEmailSender(&CaptureMail);
    LWebSetServerHostFunctionsForTesting(
        [](char out[kLTextSize]) { std::snprintf(out, kLTextSize, "192.0.2.7"); },
        [](char out[kLTextSize]) { std::snprintf(out, kLTextSize, "shop.example.org"); });
    MakeAccount("ann@example.org", "first-pass");
    ASSERT_TRUE(server.Start());
    port = server.Port();
  }

  void TearDown() override {
    EXPECT_TRUE(LWebWaitPasswordResetsForTesting(10000));
    server.listener.StopAll();
    LWebRemoveSessionStore();
    LWebClearPagesForTesting();
    (void)LSetEmailSender(nullptr);
    LWebSetServerHostFunctionsForTesting(nullptr, nullptr);
    LWebSetPasswordIterationsForTesting(0);
  }

  static void MakeAccount(const char* szKey, const char* szPassword) {
    LRecord account;
    account.BindKey(AccountsFolder().c_str(), szKey);
    account.SetString("Enabled", "1");
    ASSERT_TRUE(LWebAccount::SetPassword(&account, szPassword));
    ASSERT_TRUE(account.Save());
  }

  // An account locked out just now by more wrong passwords than allowed.
  static void MakeLockedAccount(const char* szKey) {
    MakeAccount(szKey, "locked-pass");
    SetField(szKey, kLWebAccountFailures, "9");
    SetField(szKey, kLWebAccountFailTime, std::to_string(std::time(nullptr)));
  }

  // Sent from the loopback address 127.0.0.<iFromHost>.
  Reply Post(const std::string& page, const std::string& body, const std::string& id = "",
             const std::string& extraHeaders = "", int iFromHost = 1) {
    std::string request =
        "POST /" + page + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
        extraHeaders;
    if (!id.empty()) request += "Cookie: kestrova_sess=" + id + "\r\n";
    request += "\r\n" + body;
    const int fd = WebTest::ConnectFrom(iFromHost, port);
    const timeval wait{iReplySeconds, 0};
    (void)setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    WebTest::SendAll(fd, request);
    Reply reply = WebTest::ReadReply(fd, /*bUntilClose=*/true);
    close(fd);
    return reply;
  }

  Reply Get(const std::string& target, const std::string& id = "") {
    std::string request = "GET /" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!id.empty()) request += "Cookie: kestrova_sess=" + id + "\r\n";
    request += "\r\n";
    const int fd = WebTest::Connect(port);
    WebTest::SendAll(fd, request);
    Reply reply = WebTest::ReadReply(fd, /*bUntilClose=*/true);
    close(fd);
    return reply;
  }

  Reply LogOn(const std::string& email, const std::string& password, bool bRemember = false,
              const std::string& extra = "", int iFromHost = 1) {
    return Post("logon",
                "101=" + Enc(email) + "&102=" + Enc(password) + (bRemember ? "&103=1" : "") +
                    "&submit=" + Enc("  Login  ") + extra,
                "", "", iFromHost);
  }

  // The form token a logged-on page hands out.
  std::string FormToken(const std::string& page, const std::string& id) {
    const Reply reply = Get(page, id);
    std::smatch match;
    return std::regex_search(reply.body, match, std::regex("name=csrftoken[^>]*value='([0-9a-f]+)'")) ? match[1].str()
                                                                                                      : "";
  }

  WebTest::Server server;
  u16 port = 0;
  // How long Post waits for a reply: the suite's one deadline, since a
  // password check of real strength in a sanitized build on a busy machine
  // takes seconds.
  int iReplySeconds = KTest::PatienceMs() / 1000;
};

// The control and the message of the error a submit answer shows, as
// "id:message"; "" when the answer shows none or does not enable the form
// again.
std::string ErrorShown(const Reply& reply) {
  std::smatch match;
  if (!std::regex_search(reply.body, match,
                         std::regex("getElementById\\('([0-9]+)'\\);.*var t = \"([^\"]*)\"\\.split")) ||
      reply.body.find("DisableSubmits(false);") == std::string::npos) {
    return "";
  }
  return match[1].str() + ":" + match[2].str();
}

constexpr char kLoginFailed[] = "101:Login failed. Please check you have the right password.";
constexpr char kExpired[] = "This page has expired. Please reload it and try again.";

TEST_F(WebAccountPagesTest, LogonHandsOverAnHttpOnlyLaxCookieAndMovesOn) {
  // curl as an independent client; the address in capitals finds the account.
  int iExit = -1;
  const std::string out =
      WebTest::RunCurl({"-i", "--data", "101=Ann%40Example.ORG&102=first-pass&submit=++Login++&onok=itemprop%3Fid%3D4",
                        "http://127.0.0.1:" + std::to_string(port) + "/logon"},
                       &iExit);
  EXPECT_EQ(iExit, 0);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(out, match,
                                std::regex("\r\nSet-Cookie: kestrova_sess=(s[a-z]{28}[0-9]+); Path=/; HttpOnly; "
                                           "SameSite=Lax\r\n")))
      << out;
  const std::string id = match[1].str();
  EXPECT_EQ(out.find("Expires"), std::string::npos) << "a session that is not remembered ends with the browser";
  EXPECT_EQ(out.find("Secure"), std::string::npos) << "plain HTTP";
  EXPECT_NE(out.find("\r\n\r\nwindow.location = 'itemprop?id=4';\n"), std::string::npos) << out;
  EXPECT_EQ(out.find(id, out.find("\r\n\r\n")), std::string::npos) << "no script ever sees the id";
  const std::string stored = KTest::ReadFile(SessionFolder() + "/" + id + ".sess");
  EXPECT_TRUE(std::regex_match(stored, std::regex("csrf=[0-9a-f]{32}&user=ann%40example\\.org"))) << stored;

  EXPECT_EQ(Get("main", id).body, "user=ann@example.org");
  const Reply again = Get("logon?onok=itemprop", id);
  EXPECT_EQ(again.iStatus, 302);
  EXPECT_EQ(again.Header("Location"), "itemprop");
  EXPECT_EQ(Get("logon?onok=http%3A%2F%2Fevil.example%2F", id).Header("Location"), "main");
}

TEST_F(WebAccountPagesTest, RememberedLogonKeepsItsCookieForThirtyDays) {
  const std::time_t before = std::time(nullptr);
  const Reply reply = LogOn("ann@example.org", "first-pass", /*bRemember=*/true);
  const std::time_t after = std::time(nullptr);
  const std::string id = CookieId(reply);
  ASSERT_EQ(id.substr(0, 1), "l") << reply.Header("Set-Cookie");
  std::smatch match;
  const std::string header = reply.Header("Set-Cookie");
  ASSERT_TRUE(std::regex_match(header, match,
                               std::regex("kestrova_sess=" + id +
                                          "; Path=/; Expires=(..., [0-9]{2} ... [0-9]{4} [0-9:]{8} GMT); HttpOnly; "
                                          "SameSite=Lax")))
      << header;
  // The expiry, read back by strptime: thirty days after the logon.
  std::tm parts{};
  ASSERT_NE(strptime(match[1].str().c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts), nullptr);
  const std::time_t expires = timegm(&parts);
  EXPECT_GE(expires, before + 30 * 86400);
  EXPECT_LE(expires, after + 30 * 86400);
  EXPECT_EQ(reply.body, "window.location = 'main';\n") << "onok defaults to main";
}

TEST(WebSessionCookie, RememberedExpiryIsAnHttpDateThirtyDaysOn) {
  LWebSession session;
  LStrCopyN(session.szId, "labcdefghijklmnopqrstuvwxyzab12", sizeof session.szId);
  LStringLong cookie;
  // 2026-12-15 20:00:00 UTC, and the last day of a leap February.
  ASSERT_TRUE(LWebMakeSessionCookieAt(session, /*bSecure=*/false, 1797364800, &cookie));
  EXPECT_STREQ(cookie.c_str(),
               "kestrova_sess=labcdefghijklmnopqrstuvwxyzab12; Path=/; Expires=Thu, 14 Jan 2027 20:00:00 GMT; "
               "HttpOnly; SameSite=Lax");
  ASSERT_TRUE(LWebMakeSessionCookieAt(session, /*bSecure=*/true, 1832846400, &cookie));
  EXPECT_STREQ(cookie.c_str(),
               "kestrova_sess=labcdefghijklmnopqrstuvwxyzab12; Path=/; Expires=Tue, 29 Feb 2028 12:00:00 GMT; "
               "HttpOnly; SameSite=Lax; Secure");
  LStrCopyN(session.szId, "sabcdefghijklmnopqrstuvwxyzab12", sizeof session.szId);
  ASSERT_TRUE(LWebMakeSessionCookieAt(session, /*bSecure=*/false, 1832846400, &cookie));
  EXPECT_STREQ(cookie.c_str(), "kestrova_sess=sabcdefghijklmnopqrstuvwxyzab12; Path=/; HttpOnly; SameSite=Lax");
}

TEST_F(WebAccountPagesTest, ALogonPostedFromAnotherSiteIsRefused) {
  const std::string body = "101=ann%40example.org&102=first-pass&submit=" + Enc("  Login  ");
  struct Case {
    const char* szHeaders;
    bool bLogsOn;
  } const cases[] = {
      {"Origin: http://evil.example\r\n", false},
      {"Origin: null\r\n", false},
      {"Origin: https://127.0.0.1\r\n", false},  // another scheme
      {"Referer: http://evil.example/127.0.0.1/logon\r\n", false},
      {"Referer: http://127.0.0.1.evil.example/logon\r\n", false},
      {"Origin: http://127.0.0.1\r\n", true},
      {"Referer: http://127.0.0.1/logon?onok=main\r\n", true},
      {"", true},  // not a browser: nothing to abuse
  };
  for (const Case& c : cases) {
    const Reply reply = Post("logon", body, "", c.szHeaders);
    EXPECT_EQ(reply.HasHeader("Set-Cookie"), c.bLogsOn) << c.szHeaders;
    if (!c.bLogsOn) {
      EXPECT_NE(reply.body.find(kExpired), std::string::npos) << c.szHeaders << reply.body;
    }
  }
}

TEST_F(WebAccountPagesTest, FailedLogonsGetTheirMessagesAndNoSession) {
  struct Case {
    const char* szEmail;
    const char* szPassword;
    const char* szExpected;
  } const cases[] = {
      {"", "x", "101:Please enter your email address."},
      {"   ", "x", "101:Please enter your email address."},
      {"not-an-address", "x", "101:Please enter a valid email address."},
      {"ann@example.org", "First-pass", kLoginFailed},
      {"nobody@example.org", "first-pass", kLoginFailed},
  };
  for (const Case& c : cases) {
    WebTest::ClearRateTables();
    const Reply reply = LogOn(c.szEmail, c.szPassword);
    EXPECT_EQ(reply.iStatus, 200) << c.szEmail;
    EXPECT_EQ(ErrorShown(reply), c.szExpected) << c.szEmail;
    EXPECT_FALSE(reply.HasHeader("Set-Cookie")) << c.szEmail;
  }
  LDirectoryIterator files;
  EXPECT_FALSE(files.Open(SessionFolder().c_str(), "*.sess")) << "no session was made";
}

TEST_F(WebAccountPagesTest, ForgedOrGuessedSessionIdsAreRefused) {
  const std::string id = CookieId(LogOn("ann@example.org", "first-pass"));
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(KTest::WriteFile(SessionFolder() + "/../planted.sess", "user=ann%40example.org"));
  std::string guessed = id;
  guessed[10] = guessed[10] == 'z' ? 'y' : 'z';
  const std::string forged[] = {guessed,        id.substr(0, id.size() - 1),      "../planted",
                                "..%2Fplanted", "s" + std::string(28, 'a') + "1", "l" + id.substr(1)};
  for (const std::string& cookie : forged) {
    const Reply reply = Get("changepassword", cookie);
    EXPECT_EQ(reply.iStatus, 302) << cookie << "\n" << reply.body;
    EXPECT_EQ(reply.Header("Location").rfind("logon?onok=changepassword", 0), 0u) << cookie;
    EXPECT_EQ(Get("main", cookie).body, "user=(none)") << cookie;
  }
  EXPECT_EQ(Get("changepassword", id).iStatus, 200) << "the real id still works";
}

TEST_F(WebAccountPagesTest, ChangeWithoutTheFormTokenIsRefusedAndChangesNothing) {
  const std::string id = CookieId(LogOn("ann@example.org", "first-pass"));
  const std::string token = FormToken("changepassword", id);
  ASSERT_EQ(token.size(), 32u);
  const std::string change = "101=first-pass&102=second-pass&103=second-pass&submit=++OK++";
  // What a page of another site can make the browser send: no token, or a
  // made-up one.
  const std::string forgedBodies[] = {change, change + "&csrftoken=", change + "&csrftoken=" + std::string(32, '0'),
                                      change + "&csrftoken=" + token + "0"};
  for (const std::string& body : forgedBodies) {
    const Reply reply = Post("changepassword", body, id, "Origin: http://evil.example\r\n");
    EXPECT_NE(reply.body.find(kExpired), std::string::npos) << body;
    EXPECT_EQ(reply.body.find("window.location"), std::string::npos) << body;
  }
  EXPECT_EQ(LWebAccountCheckPassword("ann@example.org", "first-pass"), kLWebPasswordCorrect) << "unchanged";
  // The same request as a GET changes nothing either.
  EXPECT_NE(Get("changepassword?" + change, id).body.find(kExpired), std::string::npos);
  EXPECT_EQ(LWebAccountCheckPassword("ann@example.org", "first-pass"), kLWebPasswordCorrect);

  const Reply done = Post("changepassword", change + "&csrftoken=" + token, id);
  EXPECT_EQ(done.iStatus, 200);
  EXPECT_EQ(done.body, "window.location = 'changepasswordchanged';\n");
  EXPECT_EQ(LWebAccountCheckPassword("ann@example.org", "second-pass"), kLWebPasswordCorrect);
  EXPECT_NE(Get("changepasswordchanged", id).body.find("Your password has been changed."), std::string::npos);
}

TEST_F(WebAccountPagesTest, ChangePasswordChecksItsRulesAndCountsWrongOldPasswords) {
  const std::string id = CookieId(LogOn("ann@example.org", "first-pass"));
  const std::string token = FormToken("changepassword", id);
  struct Case {
    const char* szBody;
    const char* szExpected;
  } const cases[] = {
      {"101=first-pass&102=&103=", "102:A blank password is not allowed. Please enter a password"},
      {"101=first-pass&102=abc12&103=abc12", "102:The account password must have a minimum of 6 characters."},
      {"101=first-pass&102=abcdef&103=abcdeg",
       "103:The reentered new password does not match the first entry of the new password."},
      {"101=wrong-pass&102=abcdef&103=abcdef", "101:Invalid password. Please try again."},
  };
  for (const Case& c : cases) {
    const Reply reply = Post("changepassword", std::string(c.szBody) + "&submit=++OK++&csrftoken=" + token, id);
    EXPECT_EQ(ErrorShown(reply), c.szExpected) << reply.body;
  }
  EXPECT_EQ(Field("ann@example.org", kLWebAccountFailures), "1") << "a wrong old password counts like a logon";
  EXPECT_EQ(LWebAccountCheckPassword("ann@example.org", "first-pass"), kLWebPasswordCorrect);
}

TEST_F(WebAccountPagesTest, SixWrongPasswordsLockTheAccountForTwentyMinutes) {
  for (int i = 0; i < 6; ++i) {
    WebTest::ClearRateTables();  // the address limit is tested on its own
    EXPECT_EQ(ErrorShown(LogOn("ann@example.org", "guess")), kLoginFailed) << i;
  }
  WebTest::ClearRateTables();
  Reply reply = LogOn("ann@example.org", "first-pass");
  EXPECT_EQ(ErrorShown(reply), kLoginFailed) << "locked even with the right password";
  EXPECT_FALSE(reply.HasHeader("Set-Cookie"));
  // Twenty minutes after the sixth failure the right password works again.
  SetField("ann@example.org", kLWebAccountFailTime, std::to_string(std::time(nullptr) - 1200));
  reply = LogOn("ann@example.org", "first-pass");
  EXPECT_FALSE(CookieId(reply).empty()) << reply.body;
  EXPECT_EQ(Field("ann@example.org", kLWebAccountFailures), "0");
}

TEST_F(WebAccountPagesTest, AnAddressWithTooManyAttemptsIsRefusedWithoutTouchingAccounts) {
  WebTest::LogCapture log;
  MakeAccount("bob@example.org", "bob-pass-1");
  // The limit is passed once more attempts than it allows have failed.
  for (u32 i = 0; i <= kLLoginShortLimit; ++i) {
    EXPECT_EQ(ErrorShown(LogOn("nobody" + std::to_string(i) + "@example.org", "x")), kLoginFailed);
  }
  const Reply reply = LogOn("bob@example.org", "bob-pass-1");
  EXPECT_EQ(ErrorShown(reply), kLoginFailed);
  EXPECT_FALSE(reply.HasHeader("Set-Cookie"));
  EXPECT_EQ(ErrorShown(LogOn("bob@example.org", "wrong")), kLoginFailed);
  EXPECT_EQ(Field("bob@example.org", kLWebAccountFailures), "") << "no check ran, so no failure was counted";
  EXPECT_TRUE(log.ContainsText("IPRateLimit: Login attempts exceeded the limit. Block IP  127.0.0.1"));
}

TEST_F(WebAccountPagesTest, LostPasswordSendsASingleUseLinkAndAnswersAlikeForEveryAddress) {
  const std::string ask = "&submit=++OK++";
  const Reply known = Post("lostpassword", "101=ANN%40example.org" + ask);
  const Reply unknown = Post("lostpassword", "101=nobody%40example.org" + ask);
  EXPECT_EQ(known.iStatus, unknown.iStatus);
  EXPECT_EQ(known.body, unknown.body);
  EXPECT_EQ(known.body, "window.location = 'lostpasswordsent';\n");
  EXPECT_EQ(ErrorShown(Post("lostpassword", "101=bad+address" + ask)),
            "101:This email address is invalid. Please try again.");

  const std::vector<SentMail> mails = Mails();
  ASSERT_EQ(mails.size(), 1u) << "only the account's owner gets a mail";
  EXPECT_EQ(mails[0].to, "ann@example.org");
  EXPECT_EQ(mails[0].replyTo, "ann@example.org");
  EXPECT_EQ(mails[0].subject, "Kestrova Stock Manager: Logon Details");
  EXPECT_NE(mails[0].body.find("    Kestrova Server: shop.example.org:1097 (over the Internet)\n"
                               "    Kestrova Server: 192.0.2.7:1097 (on the local network)\n"
                               "    Email: ann@example.org\n"),
            std::string::npos)
      << mails[0].body;
  EXPECT_EQ(mails[0].body.find("first-pass"), std::string::npos) << "no password in mail";
  std::smatch match;
  ASSERT_TRUE(std::regex_search(mails[0].body, match,
                                std::regex("http://192\\.0\\.2\\.7:1097/(setpassword\\?account=ann%40example\\.org&"
                                           "token=[0-9a-f]{32})")))
      << mails[0].body;
  const std::string link = match[1].str();
  EXPECT_NE(mails[0].body.find("https://shop.example.org:1097/" + link), std::string::npos);
  EXPECT_NE(Get("lostpasswordsent").body.find("a link to set a new password has been sent"), std::string::npos);

  // Asking for a link locks nobody out.
  EXPECT_EQ(LWebAccountCheckPassword("ann@example.org", "first-pass"), kLWebPasswordCorrect);

  const Reply form = Get(link);
  EXPECT_NE(form.body.find("New Password"), std::string::npos) << form.body;
  const std::string query = link.substr(link.find('?') + 1);
  const Reply set = Post("setpassword", query + "&101=brand-new-1&102=brand-new-1&submit=++OK++&onok=http%3A%2F%2Fx");
  EXPECT_EQ(set.body, "window.location = 'logon';\n");
  EXPECT_EQ(LWebAccountCheckPassword("ann@example.org", "brand-new-1"), kLWebPasswordCorrect);
  EXPECT_EQ(LWebAccountCheckPassword("ann@example.org", "first-pass"), kLWebPasswordWrong);

  // Used once, the link is dead.
  const Reply reuse = Post("setpassword", query + "&101=evil-pass-1&102=evil-pass-1&submit=++OK++");
  EXPECT_EQ(ErrorShown(reuse), "101:This link has expired or was already used. Please ask for a new one.");
  EXPECT_NE(Get(link).body.find("This link has expired or was already used."), std::string::npos);
  EXPECT_EQ(LWebAccountCheckPassword("ann@example.org", "evil-pass-1"), kLWebPasswordWrong);
}

TEST_F(WebAccountPagesTest, PasswordLinksExpire) {
  char szToken[kLTextSize];
  ASSERT_TRUE(LWebIssuePasswordToken("ann@example.org", kLWebResetLinkSeconds, szToken));
  const std::string query = std::string("account=ann%40example.org&token=") + szToken;
  EXPECT_EQ(Get("setpassword?" + query).body.find("expired"), std::string::npos);
  SetField("ann@example.org", kLWebAccountResetExpires, std::to_string(std::time(nullptr) - 1));
  EXPECT_NE(Get("setpassword?" + query).body.find("This link has expired or was already used."), std::string::npos);
  const Reply late = Post("setpassword", query + "&101=late-pass-1&102=late-pass-1&submit=++OK++");
  EXPECT_NE(late.body.find("This link has expired"), std::string::npos);
  EXPECT_EQ(LWebAccountCheckPassword("ann@example.org", "first-pass"), kLWebPasswordCorrect);

  // A newer link replaces an older one; a token of another account fails.
  char szFirst[kLTextSize];
  char szSecond[kLTextSize];
  ASSERT_TRUE(LWebIssuePasswordToken("ann@example.org", 60, szFirst));
  ASSERT_TRUE(LWebIssuePasswordToken("ann@example.org", 60, szSecond));
  EXPECT_FALSE(LWebIsPasswordTokenValid("ann@example.org", szFirst));
  EXPECT_TRUE(LWebIsPasswordTokenValid("ANN@example.org", szSecond));
  MakeAccount("bob@example.org", "bob-pass-1");
  EXPECT_FALSE(LWebSetPasswordWithToken("bob@example.org", szSecond, "taken-over"));
  EXPECT_FALSE(LWebIsPasswordTokenValid("ann@example.org", ""));
  EXPECT_FALSE(LWebIssuePasswordToken("nobody@example.org", 60, szFirst));
}

TEST_F(WebAccountPagesTest, LogonDetailsOfANewAccountCarryAWeekLongLinkAndNoPassword) {
  MakeAccount("new.user@example.org", "");
  EXPECT_EQ(SendLogonDetailsEmail("New.User@Example.org"), 0);
  ASSERT_EQ(Mails().size(), 1u);
  const SentMail mail = Mails()[0];
  EXPECT_EQ(mail.to, "new.user@example.org");
  EXPECT_EQ(mail.body.find("You have been issued logon details for Kestrova Stock Manager:\n\n"), 0u);
  EXPECT_NE(mail.body.find("expires after 168 hours"), std::string::npos) << mail.body;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(mail.body, match, std::regex("token=([0-9a-f]{32})")));
  EXPECT_TRUE(LWebIsPasswordTokenValid("new.user@example.org", match[1].str().c_str()));
  EXPECT_EQ(SendLogonDetailsEmail("nobody@example.org"), 2);
  EXPECT_EQ(Mails().size(), 1u);
}

// Account mails go through the process's mail queue: one whose send fails
// waits there for another try instead of being lost.
TEST_F(WebAccountPagesTest, LogonDetailsThatCannotBeSentWaitForARetryInTheMailQueue) {
  MakeAccount("later@example.org", "");
  (void)LSetEmailSender([](LJobContext*, LEmailMessage*) { return i32{2}; });
  const u64 iWaiting = LGetEmailQueue().RetryCountForTesting();
  EXPECT_EQ(SendLogonDetailsEmail("later@example.org"), 0);
  EXPECT_TRUE(LGetEmailQueue().WaitIdleForTesting(10000));
  EXPECT_EQ(LGetEmailQueue().RetryCountForTesting(), iWaiting + 1);
}

TEST_F(WebAccountPagesTest, LostPasswordRequestsAreRateLimitedPerAddress) {
  for (int i = 0; i < 8; ++i) MakeAccount(("user" + std::to_string(i) + "@example.org").c_str(), "some-pass");
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Post("lostpassword", "101=user" + std::to_string(i) + "%40example.org&submit=++OK++").body,
              "window.location = 'lostpasswordsent';\n");
  }
  EXPECT_EQ(Mails().size(), kLLoginShortLimit) << "the same answer, but no more mail";
}

TEST_F(WebAccountPagesTest, LostPasswordMailsToOneAccountAreLimitedWhateverTheAddresses) {
  // Thirty addresses asking for the same account in a second.
  for (int i = 0; i < 30; ++i) {
    const int fd = WebTest::ConnectFrom(10 + i, port);
    ASSERT_GE(fd, 0);
    const std::string body = "101=ann%40example.org&submit=++OK++";
    WebTest::SendAll(fd,
                     "POST /lostpassword HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(WebTest::ReadReply(fd, /*bUntilClose=*/true).body, "window.location = 'lostpasswordsent';\n") << i;
    close(fd);
  }
  EXPECT_EQ(Mails().size(), kLWebResetMailsPerAccount);
}

TEST_F(WebAccountPagesTest, LogonDetailsAreTakenFromAPostOnly) {
  // A password in the URL: the page shows the empty form and logs nobody on.
  int iExit = -1;
  const std::string out = WebTest::RunCurl({"-i", "http://127.0.0.1:" + std::to_string(port) +
                                                      "/logon?101=ann%40example.org&102=first-pass&submit=++Login++"},
                                           &iExit);
  EXPECT_EQ(iExit, 0);
  EXPECT_EQ(out.find("Set-Cookie"), std::string::npos) << out;
  EXPECT_EQ(out.find("first-pass"), std::string::npos) << "the password is never written back";
  EXPECT_NE(out.find("name=102"), std::string::npos) << "the logon form";
  LDirectoryIterator files;
  EXPECT_FALSE(files.Open(SessionFolder().c_str(), "*.sess")) << "no session was made";
  EXPECT_EQ(Field("ann@example.org", kLWebAccountFailures), "") << "nothing was checked";
  // The same form posted logs on.
  EXPECT_FALSE(CookieId(LogOn("ann@example.org", "first-pass")).empty());
}

TEST_F(WebAccountPagesTest, TheSixthAttemptOfAnAddressIsRefusedEvenWithTheRightPassword) {
  for (u32 i = 0; i < kLLoginShortLimit; ++i) EXPECT_EQ(ErrorShown(LogOn("ann@example.org", "guess")), kLoginFailed);
  EXPECT_EQ(Field("ann@example.org", kLWebAccountFailures), std::to_string(kLLoginShortLimit));
  const Reply sixth = LogOn("ann@example.org", "first-pass");
  EXPECT_EQ(ErrorShown(sixth), kLoginFailed);
  EXPECT_FALSE(sixth.HasHeader("Set-Cookie"));
  EXPECT_EQ(Field("ann@example.org", kLWebAccountFailures), std::to_string(kLLoginShortLimit)) << "not checked";
}

TEST_F(WebAccountPagesTest, AThousandWrongGuessesFromFiftyAddressesLeaveTheRightPasswordWorking) {
  WebTest::LogCapture log;
  MakeAccount("bob@example.org", "bob-pass-1");
  // The crowd comes after guessing that has spent what all addresses may try
  // (as deep in debt as the budget goes). Whether the crowd's own guesses
  // outrun the pace depends on how fast this machine checks them (a loaded
  // one checks fewer than the pace allows): so it meets the pace for sure.
  for (u32 i = 0; i < 2 * kLLoginPaceBurst; ++i) LGetLoginGuessPacer().CountFailure();
  // Guesses wait for their turn, up to one interval per address ahead, and
  // a turn comes only while fewer than two checks run: on a loaded machine,
  // where each check takes long, the last guess waits for some 250 checks
  // of the crowd (a run beside eight busy loops took 72 s in all). Its reply
  // may take as long as the crowd's checks.
  iReplySeconds = 4 * KTest::PatienceMs() / 1000;
  // Fifty addresses at once, each sending five guesses at a time, four times.
  std::atomic<int> iRefused{0};
  // What the other answers were, for the failure's message.
  std::mutex otherLock;
  std::map<std::string, int> others;
  const auto attackStart = std::chrono::steady_clock::now();
  std::vector<std::thread> clients;
  for (int iHost = 10; iHost < 60; ++iHost) {
    clients.emplace_back([&, iHost] {
      for (int iRound = 0; iRound < 4; ++iRound) {
        std::vector<std::thread> together;
        for (int i = 0; i < 5; ++i) {
          together.emplace_back([&, iHost, iRound, i] {
            const std::string guess = "guess" + std::to_string(iRound * 5 + i);
            const Reply reply = LogOn("nobody@example.org", guess, false, "", iHost);
            const std::string shown = ErrorShown(reply);
            // A guess the service did not check (a later one of its address
            // took its place) is told so, never that it was wrong.
            if (shown == kLoginFailed || shown == std::string("101:") + kLWebLoginBusy) {
              ++iRefused;
              return;
            }
            const std::lock_guard hold(otherLock);
            ++others["127.0.0." + std::to_string(iHost) + ": " +
                     (reply.statusLine.empty() ? std::string("no answer") : reply.statusLine) + " / \"" + shown + "\""];
          });
        }
        for (std::thread& one : together) one.join();
      }
    });
  }
  for (std::thread& client : clients) client.join();
  std::printf("1,000 wrong guesses from 50 addresses took %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - attackStart).count());
  std::string otherAnswers;
  for (const auto& [answer, count] : others) otherAnswers += "\n" + std::to_string(count) + " x " + answer;
  EXPECT_EQ(iRefused.load(), 1000) << otherAnswers;
  EXPECT_TRUE(log.ContainsText("IPRateLimit: Login attempts of all addresses exceeded the limit"));

  // The right password from a fresh address is checked and logs on.
  const auto start = std::chrono::steady_clock::now();
  const Reply reply = LogOn("bob@example.org", "bob-pass-1", false, "", 200);
  const auto waited = std::chrono::steady_clock::now() - start;
  std::printf("the right password after them was answered in %.0f ms\n",
              std::chrono::duration<double, std::milli>(waited).count());
  EXPECT_EQ(ErrorShown(reply), "");
  EXPECT_FALSE(CookieId(reply).empty()) << reply.body;
  EXPECT_EQ(Field("bob@example.org", kLWebAccountFailures), "0") << "checked";
  EXPECT_LT(waited, std::chrono::seconds(5));
  // An address that keeps guessing is refused unchecked. Its count from the
  // crowd is not relied on: the fifty addresses share one bucket of sixteen
  // entries, and which of them were pushed out before reaching the limit
  // depends on the order their guesses came in. A few more wrong guesses,
  // with no crowd to push it out, reach the limit for sure.
  for (u32 i = 0; i < kLLoginShortLimit; ++i) {
    EXPECT_EQ(ErrorShown(LogOn("nobody@example.org", "again" + std::to_string(i), false, "", 10)), kLoginFailed);
  }
  EXPECT_EQ(ErrorShown(LogOn("bob@example.org", "bob-pass-1", false, "", 10)), kLoginFailed);
  EXPECT_EQ(Field("bob@example.org", kLWebAccountFailures), "0") << "not checked";
}

// One way of asking: what is made ready before it (not timed), and the
// request itself.
struct Road {
  const char* szName;
  std::function<void()> prepare;
  std::function<void()> request;
};

struct RoadTimes {
  double processorMs;  // the least processor time of the whole process
  double clockMs;      // the median time on the clock, shown only
};

double ProcessorNowMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs the roads in turn, nine rounds, each round starting with another
// road, so that a spell of load falls on all of them alike. The server runs
// in this process, so its processor time is the work a request made it do:
// load on the machine stretches the clock, not that. What load does to it
// (a busy twin of the core, a lower clock rate: up to 1.6 times here) only
// adds, so the least of a road's runs is its work.
std::vector<RoadTimes> TimeRoads(const std::vector<Road>& roads) {
  std::vector<std::vector<double>> processor(roads.size());
  std::vector<std::vector<double>> clock(roads.size());
  for (u64 iRound = 0; iRound < 9; ++iRound) {
    for (u64 i = 0; i < roads.size(); ++i) {
      const u64 iRoad = (iRound + i) % roads.size();
      WebTest::ClearRateTables();
      roads[iRoad].prepare();
      const double startProcessor = ProcessorNowMs();
      const auto start = std::chrono::steady_clock::now();
      roads[iRoad].request();
      clock[iRoad].push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      processor[iRoad].push_back(ProcessorNowMs() - startProcessor);
    }
  }
  std::vector<RoadTimes> times;
  for (u64 i = 0; i < roads.size(); ++i) {
    times.push_back(RoadTimes{*std::min_element(processor[i].begin(), processor[i].end()), Median(clock[i])});
    std::printf("%s: processor %.1f ms, clock %.1f ms\n", roads[i].szName, times.back().processorMs,
                times.back().clockMs);
  }
  return times;
}

TEST_F(WebAccountPagesTest, AnswersTakeTheSameTimeWhetherTheAccountExistsOrNot) {
  // A password check of real strength, so its cost dominates.
  LWebSetPasswordIterationsForTesting(kLWebPasswordIterations);
  MakeAccount("bob@example.org", "bob-pass-1");
  MakeLockedAccount("cy@example.org");
  const auto refused = [&](const char* szEmail) {
    EXPECT_EQ(ErrorShown(LogOn(szEmail, "wrong")), kLoginFailed) << szEmail;
  };
  const auto nothing = [] {};
  const std::vector<RoadTimes> logon = TimeRoads({
      {"logon, account", [&] { SetField("bob@example.org", kLWebAccountFailures, "0"); },
       [&] { refused("bob@example.org"); }},
      {"logon, no account", nothing, [&] { refused("nobody@example.org"); }},
      {"logon, locked account", nothing, [&] { refused("cy@example.org"); }},
  });
  // A road that skips the hashing costs a hundredth of one that does it.
  for (const RoadTimes& road : logon) {
    EXPECT_NEAR(road.processorMs, logon[0].processorMs, 2 + 0.5 * std::max(road.processorMs, logon[0].processorMs));
  }
  EXPECT_EQ(Field("cy@example.org", kLWebAccountFailures), "9") << "a locked account is not written";

  // The link is issued in the background; the answer does the same for both.
  const auto resetsDone = [] { EXPECT_TRUE(LWebWaitPasswordResetsForTesting(10000)); };
  const std::vector<RoadTimes> lost = TimeRoads({
      {"lost password, account", resetsDone,
       [&] { (void)Post("lostpassword", "101=ann%40example.org&submit=++OK++"); }},
      {"lost password, no account", resetsDone,
       [&] { (void)Post("lostpassword", "101=nobody%40example.org&submit=++OK++"); }},
  });
  EXPECT_NEAR(lost[0].processorMs, lost[1].processorMs, 2 + 0.5 * std::max(lost[0].processorMs, lost[1].processorMs));
}

// The files of the accounts folder (hidden ones too) by name, with the
// identity of the file each name stands for.
std::map<std::string, ino_t> AccountFiles() {
  std::map<std::string, ino_t> files;
  DIR* pDir = opendir(AccountsFolder().c_str());
  if (pDir == nullptr) return files;
  while (const dirent* pEntry = readdir(pDir)) {
    struct stat info {};
    if (fstatat(dirfd(pDir), pEntry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
      files[pEntry->d_name] = info.st_ino;
    }
  }
  closedir(pDir);
  return files;
}

TEST_F(WebAccountPagesTest, EveryFailedLogonSavesAFileOfTheAccountsFolder) {
  // A counted failure rewrites its account (a new file flushed and renamed
  // over it); every other failed check saves a stand-in the same way, so the
  // saves' time does not tell whether the account exists.
  MakeAccount("bob@example.org", "bob-pass-1");
  MakeLockedAccount("cy@example.org");
  const std::string lockedText = KTest::ReadFile(AccountsFolder() + "/cy%40example.org.dat");
  struct Case {
    const char* szEmail;
    const char* szSaved;
  };
  const Case cases[] = {
      {"bob@example.org", "bob%40example.org.dat"},
      {"nobody@example.org", ".logon-stand-in"},
      {"cy@example.org", ".logon-stand-in"},
      {"nobody@example.org", ".logon-stand-in"},
  };
  for (const Case& one : cases) {
    WebTest::ClearRateTables();
    const std::map<std::string, ino_t> before = AccountFiles();
    EXPECT_EQ(ErrorShown(LogOn(one.szEmail, "wrong")), kLoginFailed) << one.szEmail;
    std::vector<std::string> saved;
    for (const auto& [name, inode] : AccountFiles()) {
      const auto old = before.find(name);
      if (old == before.end() || old->second != inode) saved.push_back(name);
    }
    EXPECT_EQ(saved, std::vector<std::string>{one.szSaved}) << one.szEmail;
  }
  EXPECT_EQ(Field("bob@example.org", kLWebAccountFailures), "1");
  EXPECT_EQ(KTest::ReadFile(AccountsFolder() + "/cy%40example.org.dat"), lockedText) << "a locked account stays";
  EXPECT_FALSE(KTest::FileExists(AccountsFolder() + "/nobody%40example.org.dat"));
  // The stand-in is never taken for an account.
  EXPECT_EQ(ErrorShown(LogOn(".logon-stand-in", "")), "101:Please enter a valid email address.");
}

TEST_F(WebAccountPagesTest, LogoffEndsTheSessionAndForgetsTheCookie) {
  const std::string id = CookieId(LogOn("ann@example.org", "first-pass"));
  ASSERT_TRUE(KTest::FileExists(SessionFolder() + "/" + id + ".sess"));
  const std::string token = FormToken("changepassword", id);
  ASSERT_FALSE(token.empty());
  const Reply reply = Post("logoff", "csrftoken=" + token, id);
  EXPECT_NE(reply.body.find("You have successfully logged out. Thank you for using Kestrova Stock Manager."),
            std::string::npos);
  EXPECT_FALSE(KTest::FileExists(SessionFolder() + "/" + id + ".sess"));
  EXPECT_EQ(Get("changepassword", id).iStatus, 302);
  EXPECT_EQ(Get("main", id).body, "user=(none)");
}

TEST_F(WebAccountPagesTest, LoggingOffNeedsAPostWithTheFormToken) {
  const std::string id = CookieId(LogOn("ann@example.org", "first-pass"));
  const std::string token = FormToken("changepassword", id);
  ASSERT_FALSE(token.empty());
  // A link or an image of another site: the question page, nothing ended.
  const Reply get = Get("logoff", id);
  EXPECT_EQ(get.iStatus, 200);
  EXPECT_NE(get.body.find("<form method=post action=logoff><input type=hidden name=csrftoken id=csrftoken value='" +
                          token + "'><input type=submit value='Log Off'></form>"),
            std::string::npos)
      << get.body;
  EXPECT_EQ(get.body.find("You have successfully logged out"), std::string::npos);
  // A form of another site, without the token or with a wrong one.
  for (const std::string& body : {std::string(), std::string("csrftoken=0123"), "csrftoken=" + std::string(32, 'a')}) {
    const Reply post = Post("logoff", body, id);
    EXPECT_EQ(post.body.find("You have successfully logged out"), std::string::npos) << body;
  }
  EXPECT_EQ(Get("main", id).body, "user=ann@example.org") << "still logged on";
  // The pages' Log Off link posts the token itself.
  const Reply page = Get("changepassword", id);
  EXPECT_NE(page.body.find("<a href='logoff' class=toptext onclick=\"var f=document.createElement('form');"
                           "f.method='post';f.action='logoff';var t=document.createElement('input');"
                           "t.type='hidden';t.name='csrftoken';t.value='" +
                           token + "';"),
            std::string::npos)
      << page.body;
  EXPECT_NE(Post("logoff", "csrftoken=" + token, id).body.find("You have successfully logged out"), std::string::npos);
  EXPECT_EQ(Get("main", id).body, "user=(none)");
}

TEST_F(WebAccountPagesTest, TextFromTheRequestIsEscapedInPagesAndScripts) {
  const Reply page = Get("logon?101=%3Cscript%3Ealert(1)%3C%2Fscript%3E'%22&onok=%27%3E%3Cscript%3Ex()%3C%2Fscript%3E");
  EXPECT_EQ(page.iStatus, 200);
  EXPECT_EQ(page.body.find("<script>alert"), std::string::npos) << page.body;
  EXPECT_EQ(page.body.find("<script>x()"), std::string::npos) << page.body;
  EXPECT_NE(page.body.find("value='&lt;script&gt;alert(1)&lt;/script&gt;&#39;&quot;'"), std::string::npos);
  EXPECT_NE(page.body.find("<input type=hidden name=onok value='main'>"), std::string::npos);
  EXPECT_EQ(page.body.find("first-pass"), std::string::npos);

  // A password typed into the logon form is never written back into a page.
  const std::string passwordPages[] = {"logon?102=first-pass",
                                       "changepassword?101=first-pass&102=first-pass&103=first-pass"};
  const std::string id = CookieId(LogOn("ann@example.org", "first-pass"));
  for (const std::string& target : passwordPages) {
    const Reply again = Get(target, target[0] == 'c' ? id : "");
    EXPECT_EQ(again.iStatus, 200) << target;
    EXPECT_EQ(again.body.find("first-pass"), std::string::npos) << target;
  }

  // Hidden values of the set-password form are escaped as well.
  char szToken[kLTextSize];
  ASSERT_TRUE(LWebIssuePasswordToken("ann@example.org", 60, szToken));
  const Reply set = Get(std::string("setpassword?account=ann%40example.org&token=") + szToken + "&onok=%3Cb%3E");
  EXPECT_NE(set.body.find("name='account' id='account' type=hidden value='ann@example.org'>"), std::string::npos)
      << set.body;
  EXPECT_EQ(set.body.find("<b>"), std::string::npos);
}

}  // namespace
