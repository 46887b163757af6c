/*
 * Drives the SMTP client against servers on the local machine and tests the address, MIME and MX
 * helpers directly. A sending test fills an LSmtpRequest, passes it with a RecordingJob to
 * LSmtpClient::Send, then checks the result code, the messages the job recorded and, where it
 * matters, what reached the server. MailTest::SmtpServer keeps received mail as files, while
 * RawServer runs RunScript, which plays a Script and stores the client's bytes in a Capture.
 * Result 0 means sent, 2 failed and 1 stopped through the job. The trust file and wait limit
 * outlive a single call, so the fixture resets both after a test.
 */
#include "net/LSmtpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "MailTestSupport.h"
#include "foundation/LPoll.h"
#include "net/LEmailAddress.h"
#include "net/LMailExchanger.h"
#include "net/LMailMime.h"
#include "net/LTlsClient.h"
#include "testsupport/TestEnvironment.h"

namespace {

using MailTest::RecordingJob;

// The fixed seed makes the same bytes on each run, so a failing comparison can be repeated.
// Masking with 0xFF keeps the low 8 bits of each generated number, which lets zeros, line breaks
// and bytes above 127 occur.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// Erases just the CR of each CRLF pair, so "a\r\nb" becomes "a\nb" while a lone CR stays and still
// shows up as a difference. The argument is taken by value because it is edited in place.
std::string Unix(std::string text) {
  for (size_t i; (i = text.find("\r\n")) != std::string::npos;) text.erase(i, 1);
  return text;
}

// Looks for the text inside each entry rather than comparing whole entries, so a status may carry
// more around the expected part.
bool Contains(const std::vector<std::string>& list, const std::string& text) {
  for (const std::string& s : list) {
    if (s.find(text) != std::string::npos) return true;
  }
  return false;
}

// Fixture for the tests that go through LSmtpClient. It makes the test CA trusted before the body
// runs; without that, the STARTTLS sessions with the test server would fail on its certificate.
class SmtpTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LTlsSetExtraTrustFile(MailTest::GetTestCa().caCert.c_str())); }
  void TearDown() override {
    (void)LTlsSetExtraTrustFile(nullptr);
    // A test that shortened the wait would otherwise pass its limit on to the next one. TearDown
    // also runs after a failed ASSERT, so resetting here is more dependable than at the end of a
    // test body.
    LSmtpClient::SetMaxWaitForTesting(0);
  }
};

// Full path through STARTTLS, login, two recipients and three attachments. The body and file sizes
// are picked to hit the edges of dot stuffing, line cutting and base64 line filling, and the
// stored result is compared piece by piece.
TEST_F(SmtpTest, MessageWithAttachmentsArrivesByteCorrectOverStartTlsWithAuth) {
  MailTest::SmtpServer server;
  ASSERT_TRUE(server.Start(/*bTls=*/true, "clerk", "s3cret pass"));
  const std::string dir = KTest::MakeTempDir("att");
  // 57 bytes make one 76-character base64 line. 4000 is 70 * 57 + 10, so the encoder must finish
  // with a short, padded line.
  const std::string binary = RandomBytes(4000, 7);   // not a multiple of 57
  // 171 bytes fill three lines exactly, which would expose a lost last line or a stray extra one.
  const std::string sound = RandomBytes(57 * 3, 8);  // exactly whole lines
  const std::string empty;
  KTest::WriteFile(dir + "/Bericht Müller.pdf", binary);
  KTest::WriteFile(dir + "/Tone.WAV", sound);
  KTest::WriteFile(dir + "/empty.txt", empty);
  const std::string a1 = dir + "/Bericht Müller.pdf", a2 = dir + "/Tone.WAV", a3 = dir + "/empty.txt";
  // The array holds borrowed pointers into a1, a2 and a3, so those strings must stay alive and
  // unchanged until Send returns.
  const char* attachments[] = {a1.c_str(), a2.c_str(), a3.c_str()};
  // 650 + 1 + 349 gives 1000 characters, above the 998 that SMTP allows in a line before its CRLF.
  // The only blank is at index 650, which fixes where the cut is expected.
  const std::string longLine = std::string(650, 'x') + " " + std::string(349, 'y');
  // A line holding only a dot ends the DATA phase in SMTP. Unless the client doubles leading dots,
  // the server would take the third line as the end of the mail and lose the rest.
  const std::string body = "Hello Jürgen,\r\n.hidden dot line\r\n.\r\n" + longLine + "\r\nLast line";

  LSmtpRequest request;
  request.to = "buyer@example.com, boss@example.com";
  request.from = "shop@example.com";
  request.subject = "Müller Report ? 50% = ok";
  request.body = body.c_str();
  request.attachments = attachments;
  request.attachmentCount = 3;
  const std::string host = server.HostText();
  request.host = host.c_str();
  request.user = "clerk";
  request.password = "s3cret pass";
  request.useTls = 1;
  RecordingJob job;
  // On failure the first recorded message is printed; the empty() test keeps the index valid when
  // there is none.
  ASSERT_EQ(LSmtpClient::Send(&job, &request), 0) << (job.Messages().empty() ? "" : job.Messages()[0]);
  EXPECT_TRUE(job.Messages().empty());
  EXPECT_TRUE(Contains(job.Statuses(), "1:Email sent"));

  const std::vector<std::string> messages = server.WaitForMessages(1);
  ASSERT_EQ(messages.size(), 1u);
  // Each entry is the path of a directory in which the server has stored one mail, split into
  // small files such as rcpts, body and att-0.
  const std::string& m = messages[0];
  EXPECT_EQ(KTest::ReadFile(m + "/tls"), "1");
  EXPECT_EQ(KTest::ReadFile(m + "/authuser"), "clerk");
  EXPECT_EQ(KTest::ReadFile(m + "/mailfrom"), "shop@example.com");
  EXPECT_EQ(KTest::ReadFile(m + "/rcpts"), "buyer@example.com\nboss@example.com");
  EXPECT_EQ(KTest::ReadFile(m + "/subject"), "Müller Report ? 50% = ok");
  // The expected text is the body up to the long line, then that line split after its blank: 651
  // characters including the blank, a break, then the 349 y. The dots must be back to single ones.
  // Both sides go through Unix so that the kind of line ending doesn't decide the result.
  EXPECT_EQ(Unix(KTest::ReadFile(m + "/body")), Unix(body.substr(0, body.find(longLine)) + std::string(650, 'x') +
                                                     " \r\n" + std::string(349, 'y') + "\r\nLast line"));
  EXPECT_EQ(KTest::ReadFile(m + "/att-0.name"), "Bericht Müller.pdf");
  EXPECT_EQ(KTest::ReadFile(m + "/att-0.type"), "application/octet-stream");
  EXPECT_EQ(KTest::ReadFile(m + "/att-0"), binary);
  EXPECT_EQ(KTest::ReadFile(m + "/att-1.name"), "Tone.WAV");
  EXPECT_EQ(KTest::ReadFile(m + "/att-1.type"), "audio/wav");
  EXPECT_EQ(KTest::ReadFile(m + "/att-1"), sound);
  EXPECT_EQ(KTest::ReadFile(m + "/att-2.name"), "empty.txt");
  EXPECT_EQ(KTest::ReadFile(m + "/att-2"), "");
  // The parsed subject above would look the same under other encodings, so the raw mail is read as
  // well to pin the exact header form.
  const std::string raw = KTest::ReadFile(m + "/raw.eml");
  // In the encoded form ü becomes its two UTF-8 bytes =C3=BC, a blank =20, the question mark =3F
  // and the equals sign =3D, while % stays as it is. The closing CRLF in the search text proves
  // that the whole subject sits on one line.
  EXPECT_NE(raw.find("Subject: =?utf-8?q?M=C3=BCller=20Report=20=3F=2050%=20=3D=20ok?=\r\n"), std::string::npos);
  EXPECT_NE(raw.find("X-Mailer: Kestrova "), std::string::npos);
}

// Each case must end with result 2 and exactly one message, and neither server may have received a
// mail by the end. The cases share the two servers, so a mail slipping through in any of them
// fails the final checks.
TEST_F(SmtpTest, SecurityRefusals) {
  MailTest::SmtpServer tlsServer, plainServer;
  ASSERT_TRUE(tlsServer.Start(/*bTls=*/true, "clerk", "right"));
  ASSERT_TRUE(plainServer.Start(/*bTls=*/false));
  const std::string tlsHost = tlsServer.HostText(), plainHost = plainServer.HostText();
  struct Case {
    const char* label;
    // Points at tlsHost or plainHost, which are declared before the table and outlive it.
    const std::string* host;
    const char* user;
    const char* password;
    u8 useTls;
    bool bTrustCa;
    const char* expected;
  } cases[] = {
      {"wrong password", &tlsHost, "clerk", "wrong", 1, true,
       "Email authentication username or password not accepted (535): a@example.com"},
      {"TLS asked, none offered", &plainHost, "", "", 1, true, "does not offer a secure connection"},
      {"credentials never in the clear", &plainHost, "clerk", "right", 0, true, "does not offer a secure connection"},
      {"untrusted certificate", &tlsHost, "clerk", "right", 1, false, "Could not create secure connection to server."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Set anew in each pass because the untrusted case clears the trust file. Relying on SetUp
    // alone would make the outcome depend on the order of the table.
    ASSERT_TRUE(LTlsSetExtraTrustFile(c.bTrustCa ? MailTest::GetTestCa().caCert.c_str() : nullptr));
    LSmtpRequest request;
    request.to = "a@example.com";
    request.from = "shop@example.com";
    request.subject = "s";
    request.body = "b";
    request.host = c.host->c_str();
    request.user = c.user;
    request.password = c.password;
    request.useTls = c.useTls;
    RecordingJob job;
    EXPECT_EQ(LSmtpClient::Send(&job, &request), 2);
    ASSERT_EQ(job.Messages().size(), 1u);
    EXPECT_NE(job.Messages()[0].find(c.expected), std::string::npos) << job.Messages()[0];
  }
  EXPECT_TRUE(tlsServer.WaitForMessages(0).empty());
  EXPECT_TRUE(plainServer.WaitForMessages(0).empty());
}

// One refused recipient must not hold up the others. The send counts as a success as soon as
// somebody was accepted, and the refused address is reported through the job instead.
TEST_F(SmtpTest, RefusedRecipientIsNamedWhileTheOthersReceiveTheMail) {
  MailTest::SmtpServer server;
  ASSERT_TRUE(server.Start(/*bTls=*/false));
  const std::string host = server.HostText();
  LSmtpRequest request;
  request.to = "first@example.com, refuse.me@example.com, second@example.com";
  request.subject = "Three recipients";
  request.body = "b";
  request.host = host.c_str();
  RecordingJob job;
  // Result 0 alone doesn't mean that everyone was reached: the same send also records a message,
  // checked below, naming the refused address and its reply code.
  EXPECT_EQ(LSmtpClient::Send(&job, &request), 0);
  const std::vector<std::string> messages = server.WaitForMessages(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/rcpts"), "first@example.com\nsecond@example.com");
  ASSERT_EQ(job.Messages().size(), 1u);
  EXPECT_EQ(job.Messages()[0],
            "The email was sent, but the mail server refused these recipients: refuse.me@example.com (550)");

  // Nobody accepted: nothing is sent and the send fails.
  request.to = "refuse.me@example.com";
  // A fresh job is needed because the first one still holds its message, which would upset the
  // count of one.
  RecordingJob job2;
  EXPECT_EQ(LSmtpClient::Send(&job2, &request), 2);
  ASSERT_EQ(job2.Messages().size(), 1u);
  EXPECT_NE(job2.Messages()[0].find("(550): refuse.me@example.com"), std::string::npos) << job2.Messages()[0];
  // The count is still the one mail from the first send, so the refused second send added nothing.
  EXPECT_EQ(server.WaitForMessages(0).size(), 1u);
}

// A scripted server: replies by command, and the DATA bytes as they came.
struct Script {
  // Replies are sent exactly as written, so each needs its own CRLF. Anything not starting with
  // 220 makes RunScript hang up after the greeting.
  std::string greeting = "220 test ESMTP\r\n";
  std::map<std::string, std::string> replies;  // by command word
  // Sent after the terminating dot line, which makes it the server's verdict on the mail itself
  // and not on the DATA command.
  std::string endOfData = "250 ok\r\n";
  bool bStall = false;
};

// Filled by the server's handler while the test sits in Send, hence the mutex around each access
// to the recorded data. data holds the latest mail; datas and commands grow over all connections
// that share the Capture, and commands keep their trailing CRLF.
struct Capture {
  std::mutex mutex;
  std::string data;
  std::vector<std::string> datas;
  std::vector<std::string> commands;
};

// Serves one connection from greeting to QUIT. A scripted reply for a command wins; otherwise the
// built-in answers let a plain session succeed, so a Script needs to state only where it differs.
void RunScript(int fd, const Script& script, Capture* pCapture) {
  if (script.bStall) {
    MailTest::ReadLine(fd);  // nothing comes; waits for the client to give up
    return;
  }
  MailTest::SendText(fd, script.greeting);
  if (script.greeting.rfind("220", 0) != 0) return;
  for (;;) {
    const std::string line = MailTest::ReadLine(fd);
    // An empty string means nothing more came from the client. A blank line sent by it would still
    // contain its line ending, so the two can't be confused.
    if (line.empty()) return;
    std::string word = line.substr(0, line.find_first_of(" :\r"));
    {
      std::lock_guard<std::mutex> hold(pCapture->mutex);
      pCapture->commands.push_back(line);
    }
    // Checked before DATA and QUIT on purpose of order: with a scripted reply for DATA, such as
    // 503, the loop goes on reading commands and never waits for mail bytes.
    if (script.replies.count(word) != 0) {
      MailTest::SendText(fd, script.replies.at(word));
      continue;
    }
    if (word == "DATA") {
      MailTest::SendText(fd, "354 go\r\n");
      std::string data;
      // Reads until the last five bytes are CRLF, dot, CRLF. Taking one byte at a time leaves
      // whatever follows, such as QUIT, unread for the next ReadLine. A stuffed line "\r\n..\r\n"
      // doesn't match, so it can't end the mail early.
      while (data.size() < 5 || data.compare(data.size() - 5, 5, "\r\n.\r\n") != 0) {
        char c;
        if (recv(fd, &c, 1, 0) != 1) return;
        data.push_back(c);
      }
      {
        // The mail is stored before the final reply goes out. Once Send has seen that reply and
        // returned, the test can count on finding the bytes here.
        std::lock_guard<std::mutex> hold(pCapture->mutex);
        pCapture->data = data;
        pCapture->datas.push_back(data);
      }
      MailTest::SendText(fd, script.endOfData);
      continue;
    }
    if (word == "QUIT") {
      MailTest::SendText(fd, "221 bye\r\n");
      return;
    }
    // The hyphen in "250-test" announces a further line and the blank in "250 SIZE" marks the
    // last. Neither STARTTLS nor AUTH is offered, so a script that needs them must supply its own
    // EHLO reply.
    MailTest::SendText(fd, word == "EHLO" ? "250-test\r\n250 SIZE 1000\r\n" : "250 ok\r\n");
  }
}

// Plays one unusual reply per case and checks which text the user gets for it. The same code can
// lead to different texts depending on the step at which it arrives, so the table covers the
// greeting, HELO, MAIL, RCPT, DATA and the end of data.
TEST_F(SmtpTest, ServerRepliesBecomeTheirMessages) {
  struct Case {
    const char* label;
    Script script;
    int iResult;
    const char* expected;
  };
  Script greeting554;
  greeting554.greeting = "554 go away\r\n";
  Script helo504;
  helo504.replies["HELO"] = "504 no\r\n";
  Script mail451;
  // The message quotes only what follows the colon in the reply, with its leading blank. That is
  // why the table expects two blanks in "(451 -  try later)".
  mail451.replies["MAIL"] = "451 Local error: try later\r\n";
  Script rcpt451;
  rcpt451.replies["RCPT"] = "451 later\r\n";
  Script data554, data552, data550, data421;
  data554.endOfData = "554 no\r\n";
  data552.endOfData = "552 too big\r\n";
  // Here too just the part after the colon is expected, so "Policy" doesn't appear and "error:" is
  // followed by two blanks.
  data550.endOfData = "550 Policy: relaying denied\r\n";
  data421.endOfData = "421 closing\r\n";
  Script dataRefused;
  dataRefused.replies["DATA"] = "503 bad sequence\r\n";
  Script multiLine;
  // A client that took "250-first" as the whole reply would read the other two lines as answers to
  // RCPT and DATA, and would then see 250 where it needs 354.
  multiLine.replies["MAIL"] = "250-first\r\n250-second\r\n250 ok\r\n";
  Case cases[] = {
      {"greeting 554", greeting554, 2, "Mail server not responding: r@example.com (554)"},
      {"HELO 504", helo504, 2, "HELO not accepted, error code 504) for destination email r@example.com"},
      {"MAIL 451", mail451, 2,
       "MAIL FROM not accepted). Please check your Email Settings. s@example.com - (451 -  try later)"},
      {"RCPT 451", rcpt451, 2, "Please check address again and see Email Settings. (451): r@example.com"},
      {"end of data 554", data554, 2, "rejected this email because of an unspecified reason"},
      {"end of data 552", data552, 2, "The email exceeds the size limits set for this account."},
      {"end of data 550", data550, 2, "error:  relaying denied"},
      {"end of data 421", data421, 2, "(data terminator not accepted) emailto: r@example.com mailhost: 127.0.0.1"},
      {"DATA refused", dataRefused, 2, "Mail host server error (DATA not accepted)"},
      {"multi-line reply", multiLine, 0, ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    Capture capture;
    MailTest::RawServer server;
    // The handler refers to c and capture instead of copying them. capture is declared before
    // server, so it is destroyed after it and still exists while the server shuts down.
    ASSERT_TRUE(server.Start([&](int fd) { RunScript(fd, c.script, &capture); }));
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    LSmtpRequest request;
    request.to = "r@example.com";
    request.from = "s@example.com";
    request.subject = "s";
    request.body = "b";
    request.host = host.c_str();
    RecordingJob job;
    EXPECT_EQ(LSmtpClient::Send(&job, &request), c.iResult);
    // A successful case must record no message at all, so there is no text to search and the
    // checks below are skipped.
    if (c.iResult == 0) {
      EXPECT_TRUE(job.Messages().empty());
      continue;
    }
    ASSERT_EQ(job.Messages().size(), 1u);
    EXPECT_NE(job.Messages()[0].find(c.expected), std::string::npos) << job.Messages()[0];
  }
}

// With no host in the request, the client goes to the server named by each recipient's domain.
// Giving both addresses the local address and port as their domain leads both deliveries to the
// same scripted server, where they can be counted.
TEST_F(SmtpTest, DirectDeliveryGivesOneSessionPerAddress) {
  Capture capture;
  Script script;
  MailTest::RawServer server;
  ASSERT_TRUE(server.Start([&](int fd) { RunScript(fd, script, &capture); }));
  const std::string domain = "127.0.0.1:" + std::to_string(server.Port());
  const std::string a = "ann@" + domain, b = "bob@" + domain;
  // The blanks on both sides of the comma must be trimmed, or they would turn up in the To and
  // RCPT lines checked below.
  const std::string to = a + " , " + b;
  LSmtpRequest request;
  request.to = to.c_str();
  request.subject = "Plain subject";
  request.body = "Hi";
  RecordingJob job;
  ASSERT_EQ(LSmtpClient::Send(&job, &request), 0) << (job.Messages().empty() ? "" : job.Messages()[0]);
  EXPECT_EQ(server.Connections(), 2);
  std::lock_guard<std::mutex> hold(capture.mutex);
  ASSERT_EQ(capture.datas.size(), 2u);
  // Each copy names only its own recipient in the To line. The search text includes the line
  // breaks on both sides, so a line listing both addresses would not match.
  EXPECT_NE(capture.datas[0].find("\r\nTo: " + a + "\r\n"), std::string::npos);
  EXPECT_NE(capture.datas[1].find("\r\nTo: " + b + "\r\n"), std::string::npos);
  // No sender was set, so the client makes one up from the recipient's domain with the port
  // removed. The RCPT line checked next keeps the port, since the address is passed on as given.
  EXPECT_NE(std::find(capture.commands.begin(), capture.commands.end(), "MAIL FROM:<Kestrova@127.0.0.1>\r\n"),
            capture.commands.end());
  EXPECT_NE(std::find(capture.commands.begin(), capture.commands.end(), "RCPT TO:<" + b + ">\r\n"),
            capture.commands.end());
}

// The server advertises STARTTLS but answers the command with 454. The client must give up there
// rather than carry on without encryption, even though AUTH LOGIN is on offer too. The request
// sets a user name but not useTls, so the credentials alone are enough to demand TLS.
TEST_F(SmtpTest, StartTlsRefusedFailsWhenTlsIsAskedFor) {
  Capture capture;
  Script script;
  script.replies["EHLO"] = "250-test\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n";
  script.replies["STARTTLS"] = "454 TLS not available due to temporary reason\r\n";
  MailTest::RawServer server;
  ASSERT_TRUE(server.Start([&](int fd) { RunScript(fd, script, &capture); }));
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  LSmtpRequest request;
  request.to = "r@example.com";
  request.subject = "s";
  request.body = "b";
  request.host = host.c_str();
  request.user = "clerk";
  request.password = "secret";
  RecordingJob job;
  EXPECT_EQ(LSmtpClient::Send(&job, &request), 2);
  ASSERT_EQ(job.Messages().size(), 1u);
  EXPECT_NE(job.Messages()[0].find("does not offer a secure connection"), std::string::npos);
  std::lock_guard<std::mutex> hold(capture.mutex);
  // Checks every recorded command, because a failed send alone would not show whether the login
  // had already been tried over the open connection.
  for (const std::string& command : capture.commands) EXPECT_EQ(command.find("AUTH"), std::string::npos) << command;
}

// Walks one request through its connection failures, changing a field at a time, and ends with a
// fallback that works. The message texts are compared in full because they tell the user which
// server could not be reached.
TEST_F(SmtpTest, UnreachableServersAndDirectFallback) {
  LSmtpClient::SetMaxWaitForTesting(100);
  MailTest::RawServer probe;
  ASSERT_TRUE(probe.Start([](int) {}));
  // The port must be read while the probe still runs. Stopping it afterwards leaves a port that
  // was free a moment ago and now has no listener, so connecting to it fails.
  const u16 iClosed = probe.Port();
  probe.Stop();
  const std::string closedHost = "127.0.0.1:" + std::to_string(iClosed);
  const std::string closedRecipient = "r@" + closedHost;

  LSmtpRequest request;
  request.to = closedRecipient.c_str();
  request.subject = "s";
  request.body = "b";
  request.host = closedHost.c_str();
  RecordingJob noFallback;
  EXPECT_EQ(LSmtpClient::Send(&noFallback, &request), 2);
  EXPECT_EQ(noFallback.Messages(),
            std::vector<std::string>{"Unable to connect to mail server \"" + closedHost +
                                     "\" when sending an email to \"" + closedRecipient + "\"."});
  request.fallbackToDirect = 1;
  RecordingJob bothFail;
  EXPECT_EQ(LSmtpClient::Send(&bothFail, &request), 2);
  // The same address appears twice since the recipient's domain is also closedHost: first as the
  // configured server, then as the recipient's own.
  EXPECT_EQ(bothFail.Messages(), std::vector<std::string>{"Unable to connect to either mail server \"" + closedHost +
                                                          "\" or the mail server at \"" + closedHost + "\"."});
  request.host = "";
  RecordingJob direct;
  EXPECT_EQ(LSmtpClient::Send(&direct, &request), 2);
  EXPECT_EQ(direct.Messages(), std::vector<std::string>{"Unable to connect to mail server \"" + closedHost + "\"."});

  // The configured server is down, the recipient's own server takes the message.
  Capture capture;
  Script script;
  MailTest::RawServer recipientServer;
  ASSERT_TRUE(recipientServer.Start([&](int fd) { RunScript(fd, script, &capture); }));
  const std::string liveRecipient = "r@127.0.0.1:" + std::to_string(recipientServer.Port());
  request.to = liveRecipient.c_str();
  request.host = closedHost.c_str();
  RecordingJob fallback;
  // Result 0 although the configured server is still down, so the mail can only have gone through
  // the recipient's server, whose commands are checked next.
  EXPECT_EQ(LSmtpClient::Send(&fallback, &request), 0);
  std::lock_guard<std::mutex> hold(capture.mutex);
  EXPECT_NE(std::find(capture.commands.begin(), capture.commands.end(), "MAIL FROM:<Kestrova@127.0.0.1>\r\n"),
            capture.commands.end());
}

// Compares the exact bytes on the wire, before any server has undone the dot stuffing, so doubled
// dots and added line breaks are visible.
TEST_F(SmtpTest, DataIsDotStuffedAndLongLinesAreCut) {
  Capture capture;
  Script script;
  MailTest::RawServer server;
  ASSERT_TRUE(server.Start([&](int fd) { RunScript(fd, script, &capture); }));
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  // Without a blank to cut at, the line is split at a fixed 700 characters: 1500 becomes 700 + 700
  // + 100.
  const std::string noBlank(1500, 'z');
  const std::string body = ".x\r\n.\r\n" + std::string(650, 'a') + " " + std::string(349, 'b') + "\r\n" + noBlank;
  LSmtpRequest request;
  request.to = "r@example.com";
  request.from = "s@example.com";
  request.subject = "s";
  request.body = body.c_str();
  request.host = host.c_str();
  RecordingJob job;
  ASSERT_EQ(LSmtpClient::Send(&job, &request), 0);
  std::lock_guard<std::mutex> hold(capture.mutex);
  // ".x" turns into "..x" and "." into "..". The 1000-character line is cut after its blank, which
  // stays at the end of the first piece, and the closing CRLF, dot, CRLF is the terminator that
  // the client adds.
  const std::string expectedBody = "..x\r\n..\r\n" + std::string(650, 'a') + " \r\n" + std::string(349, 'b') + "\r\n" +
                                   std::string(700, 'z') + "\r\n" + std::string(700, 'z') + "\r\n" +
                                   std::string(100, 'z') + "\r\n.\r\n";
  // The first empty line separates the headers from the body, so the body starts four bytes
  // further on.
  const size_t iStart = capture.data.find("\r\n\r\n");
  ASSERT_NE(iStart, std::string::npos);
  EXPECT_EQ(capture.data.substr(iStart + 4), expectedBody);
  // rfind with position 0 can match only at the very start, so this tests a prefix. The text stops
  // after "Date: " because the time changes from run to run.
  EXPECT_EQ(
      capture.data.rfind("MIME-Version: 1.0\r\nFrom: s@example.com\r\nTo: r@example.com\r\nSubject: s\r\nDate: ", 0),
      0u);
  // No user name and no TLS: the short greeting.
  EXPECT_EQ(capture.commands.front().rfind("HELO ", 0), 0u);
}

// Covers the two ways out of a wait for a silent server: the time limit gives result 2 with a
// message, a stop requested through the job gives result 1 without one.
TEST_F(SmtpTest, StallingServerTimesOutAndAStopEndsTheWait) {
  LSmtpClient::SetMaxWaitForTesting(300);
  Capture capture;
  Script script;
  script.bStall = true;
  MailTest::RawServer server;
  ASSERT_TRUE(server.Start([&](int fd) { RunScript(fd, script, &capture); }));
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  LSmtpRequest request;
  request.to = "r@example.com";
  request.subject = "s";
  request.body = "b";
  request.host = host.c_str();
  RecordingJob job;
  EXPECT_EQ(LSmtpClient::Send(&job, &request), 2);
  ASSERT_EQ(job.Messages().size(), 1u);
  EXPECT_NE(job.Messages()[0].find("Mail server not responding"), std::string::npos);

  // Drops the short limit set above. Left in place, it would run out at about the same time as the
  // stop and either result could come first.
  LSmtpClient::SetMaxWaitForTesting(0);
  RecordingJob stopped;
  // Send blocks this thread, so the stop has to come from another. The thread refers to stopped,
  // so it must be joined before that job goes out of scope.
  std::thread stopper([&] {
    LSleepMs(300);
    stopped.bStop = true;
  });
  EXPECT_EQ(LSmtpClient::Send(&stopped, &request), 1);
  stopper.join();
  EXPECT_TRUE(stopped.Messages().empty());
}

// A CRLF inside a recipient or subject would begin a new header line, here a Bcc. The recorded
// message speaks of the line break and not of a failed connection, which shows that the check
// comes first.
TEST_F(SmtpTest, LineBreaksInHeadersAreRefusedBeforeConnecting) {
  const char* tos[] = {"a@example.com\r\nBcc: x@example.com", "a@example.com"};
  const char* subjects[] = {"s", "Hi\r\nBcc: evil@example.com"};
  // The first pass has the break in the recipient and the second in the subject, with the other
  // field harmless, so each check is proved separately.
  for (int i = 0; i < 2; ++i) {
    LSmtpRequest request;
    request.to = tos[i];
    request.subject = subjects[i];
    request.host = "127.0.0.1:1";
    RecordingJob job;
    EXPECT_EQ(LSmtpClient::Send(&job, &request), 2);
    ASSERT_EQ(job.Messages().size(), 1u);
    EXPECT_NE(job.Messages()[0].find("line break"), std::string::npos);
  }
  // A request with nothing filled in must be refused for its lack of recipients.
  LSmtpRequest request;
  RecordingJob job;
  EXPECT_EQ(LSmtpClient::Send(&job, &request), 2);
  EXPECT_EQ(job.Messages(), std::vector<std::string>{"No recipients listed to receive email."});
}

// TestSettings tries connection and login without a mail to send. One settings object is reused,
// so each step keeps what the previous one changed.
TEST_F(SmtpTest, SettingsTestAgainstRealServer) {
  MailTest::SmtpServer server;
  ASSERT_TRUE(server.Start(/*bTls=*/true, "clerk", "pw"));
  const std::string host = server.HostText();
  LSmtpTestSettings settings;
  settings.host = host.c_str();
  settings.user = "clerk";
  settings.password = "pw";
  settings.from = "shop@example.com";
  settings.useTls = 1;
  RecordingJob job;
  EXPECT_EQ(LSmtpClient::TestSettings(&job, &settings), 0) << (job.Messages().empty() ? "" : job.Messages()[0]);
  settings.password = "nope";
  RecordingJob job2;
  EXPECT_EQ(LSmtpClient::TestSettings(&job2, &settings), 2);
  // Unlike the message from Send for the same failure, this one carries neither the reply code nor
  // a recipient.
  EXPECT_EQ(job2.Messages(), std::vector<std::string>{"Email authentication username or password not accepted"});
  settings.host = "127.0.0.1:1";
  RecordingJob job3;
  EXPECT_EQ(LSmtpClient::TestSettings(&job3, &settings), 2);
  // The password is still the wrong one, but connecting comes before logging in, so the connection
  // failure is what gets reported.
  EXPECT_EQ(job3.Messages(), std::vector<std::string>{"Unable to connect to mail server \"127.0.0.1:1\"."});
}

TEST(EmailAddress, Rules) {
  struct Case {
    const char* address;
    bool bValid;
  } cases[] = {
      {"o'brien+stock@shop.ie", true},
      {"a@b.co", true},
      {"first..last@example.com", false},
      {".lead@example.com", false},
      {"trail.@example.com", false},
      {"user@localhost", false},
      {"user@-example.com", false},
      {"user@exa..mple.com", false},
      {"a@b@example.com", false},
      {"@example.com", false},
      {"user@", false},
      {"us er@example.com", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LValidateEmailAddress(c.address), c.bValid) << c.address;
  // 64 + 1 + 251 + 4 makes 320 characters, the longest address accepted, with the part before the
  // @ at its own limit of 64.
  const std::string longAddress = std::string(64, 'a') + "@" + std::string(251, 'b') + ".com";  // 320
  EXPECT_TRUE(LValidateEmailAddress(longAddress.c_str()));
  EXPECT_FALSE(LValidateEmailAddress((longAddress + "m").c_str()));
  // Only 77 characters in total, so it is the 65 before the @ that make it fail.
  EXPECT_FALSE(LValidateEmailAddress((std::string(65, 'a') + "@example.com").c_str()));

  EXPECT_TRUE(LValidateEmailList("a@example.com"));
  EXPECT_TRUE(LValidateEmailList("a@example.com , b@example.com,c@example.com"));
  // Only a comma separates addresses. Blanks may stand around it, but a trailing blank or comma
  // makes the whole list invalid.
  EXPECT_FALSE(LValidateEmailList("a@example.com b@example.com"));
  EXPECT_FALSE(LValidateEmailList("a@example.com,"));
  EXPECT_FALSE(LValidateEmailList("a@example.com "));
  EXPECT_FALSE(LValidateEmailList(""));

  EXPECT_EQ(LSmtpCountRecipients("a@x.com, b@x.com ,c@x.com"), 3u);
  // Counting goes by commas and doesn't validate: this text counts as one recipient although
  // LValidateEmailList refuses the same form.
  EXPECT_EQ(LSmtpCountRecipients("a@x.com b@x.com"), 1u);
  EXPECT_EQ(LSmtpCountRecipients(""), 0u);
}

// Checks the header encoding, the choice of boundary, the content types, the file names and the
// date text without any connection.
TEST(MailMime, HeaderWordsBoundaryAndTypes) {
  char out[256];
  // Pure ASCII passes through unchanged, even with characters that have a meaning inside an
  // encoded word.
  LEncodeHeaderWord(out, "Plain ASCII ?_=", sizeof out);
  EXPECT_STREQ(out, "Plain ASCII ?_=");
  LEncodeHeaderWord(out, "M\xC3\xBCller", sizeof out);
  EXPECT_STREQ(out, "=?utf-8?q?M=C3=BCller?=");
  // Once a word is encoded, a real underscore must become =5F, because a bare one stands for a
  // blank in this encoding.
  LEncodeHeaderWord(out, "a b_\xC3\xBC", sizeof out);
  EXPECT_STREQ(out, "=?utf-8?q?a=20b=5F=C3=BC?=");
  // The size counts the terminating null: 11 characters plus the null fill the 12 bytes, and the
  // output is cut there even in the middle of an escape.
  LEncodeHeaderWord(out, "\xC3\xBC\xC3\xBC\xC3\xBC", 12);
  EXPECT_STREQ(out, "=?utf-8?q?=");

  char boundary[64];
  LMimeChooseBoundary(boundary, "no boundary here");
  EXPECT_STREQ(boundary, "gc0p4Jq0M2Yt08jU534c0");
  // The boundary may not occur in the text, or a reader would split the mail there. As the first
  // candidate is already present, its last character moves on from 0 to 1.
  LMimeChooseBoundary(boundary, "text gc0p4Jq0M2Yt08jU534c0 text");
  EXPECT_STREQ(boundary, "gc0p4Jq0M2Yt08jU534c1");

  EXPECT_STREQ(LMimeContentType("a.WAV"), "audio/wav");
  EXPECT_STREQ(LMimeContentType("b.Mp3"), "audio/mpeg");
  // The last extension decides, so a .wav earlier in the name has no effect. Upper and lower case
  // count as the same.
  EXPECT_STREQ(LMimeContentType("c.wav.pdf"), "application/octet-stream");
  char name[kLTextSize];
  // Both kinds of slash separate folders, even mixed in one path, and only the part after the last
  // of them is kept.
  LMimeFileName(name, "C:\\docs\\sub/report.pdf", 258);
  EXPECT_STREQ(name, "report.pdf");

  char date[64];
  LMimeDateText(date, 1781445789);  // 2026-06-14 14:03:09 UTC, summer time in Berlin
  // 14:03:09 UTC plus the two hours of the offset gives 16:03:09.
  EXPECT_STREQ(date, "Sun, 14 Jun 2026 16:03:09 +0200");
}

}  // namespace

namespace {

// The answer is built by hand so that no DNS server is needed. The bytes 0xC0, 12 point back to
// offset 12, just after the 12-byte header, where the question's name begins. The record's length
// of 9 covers two bytes of preference, five for "mail" with its length byte, and two for the
// pointer.
TEST(MailExchanger, FirstMxRecordAndExplicitHost) {
  // Header, the question example.com MX IN, one answer whose exchange is
  // "mail" followed by a pointer to example.com.
  const unsigned char answer[] = {0x12, 0x34, 0x81, 0x80, 0,   1,   0,   1, 0,  0,  0,   0,   7,    'e', 'x',  'a', 'm',
                                  'p',  'l',  'e',  3,    'c', 'o', 'm', 0, 0,  15, 0,   1,   0xC0, 12,  0,    15,  0,
                                  1,    0,    0,    1,    44,  0,   9,   0, 10, 4,  'm', 'a', 'i',  'l', 0xC0, 12};
  char name[kLTextSize];
  ASSERT_TRUE(LParseMxAnswer(answer, sizeof answer, name, sizeof name));
  EXPECT_STREQ(name, "mail.example.com");
  // Losing three bytes removes the "l" and the pointer, so the name runs past the end of the data
  // and must be refused. The next call passes just the header, with no records behind it.
  EXPECT_FALSE(LParseMxAnswer(answer, sizeof answer - 3, name, sizeof name));
  EXPECT_FALSE(LParseMxAnswer(answer, 12, name, sizeof name));

  sockaddr_in address{};
  char exchanger[kLTextSize];
  // A numeric address with a port is taken as it stands. The port goes into the socket address in
  // network byte order, hence ntohs below, and is left out of the exchanger name.
  EXPECT_TRUE(LResolveMx(&address, "127.0.0.1:2525", exchanger));
  EXPECT_EQ(ntohs(address.sin_port), 2525);
  EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  EXPECT_STREQ(exchanger, "127.0.0.1");
}

}  // namespace
