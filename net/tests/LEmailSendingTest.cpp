/*
 * Tests the sending of e-mail at two levels. The EmailSendingTest cases run the real senders
 * against fake tools found through PATH or a local SMTP server, and then compare the files these
 * wrote with what was asked for. The EmailQueueTest cases replace the sender with RecordingSender
 * and the clock with gNowMs, so hours of retries pass at once. Throughout, a send returns 0 for
 * success, 1 for a stop and 2 for a failure, which the queue retries. The queue works on its own
 * thread, so the tests wait for conditions with WaitUntil before they look at results.
 */
#include "net/LEmailSending.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MailTestSupport.h"
#include "WebTestSupport.h"
#include "foundation/LEmailMessage.h"
#include "foundation/LErrorMailer.h"
#include "foundation/LLog.h"
#include "foundation/LPoll.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"
#include "net/LEmailQueueThread.h"
#include "net/LMailApp.h"
#include "net/LSendmail.h"
#include "net/LTlsClient.h"
#include "testsupport/TestEnvironment.h"

namespace {

using MailTest::RecordingJob;

// Finds a helper script in the source tree; without the environment variable the path is relative
// to the working directory, which must then be the top of the tree.
std::string SourceFile(const char* name) {
  const char* szSource = getenv("KESTROVA_SOURCE_DIR");
  return std::string(szSource != nullptr ? szSource : ".") + "/net/tests/" + name;
}

// A folder holding one fake tool under its real name, first on PATH.
std::string ToolFolder(const char* source, const char* name) {
  const std::string dir = KTest::MakeTempDir("tools");
  // The link gives the script the name that the sender looks for. EXPECT is used because ASSERT
  // returns without a value and so cannot stand in a function that returns a string.
  EXPECT_EQ(symlink(SourceFile(source).c_str(), (dir + "/" + name).c_str()), 0);
  return dir;
}

// Polls every 5 ms and gives up with false after 10 seconds. The condition runs on the calling
// thread, possibly many times, so it must not change anything.
bool WaitUntil(const std::function<bool()>& condition) {
  const u64 iEnd = LMonotonicMs() + 10000;
  while (!condition()) {
    if (LMonotonicMs() >= iEnd) return false;
    LSleepMs(5);
  }
  return true;
}

// Splits at line feeds. A final line feed adds no empty line, but an empty line in between is
// kept: "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i <= text.size()) {
    const size_t j = text.find('\n', i);
    if (j == std::string::npos) {
      if (i < text.size()) lines.push_back(text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  return lines;
}

// ASSERT leaves only this helper: after a failed write the test is marked as failed but runs on.
void SetEmail(const char* name, const char* value) {
  ASSERT_TRUE(LSetPreferenceString("Email", name, value));
}

class EmailSendingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Email");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "EmailErrors");
    // Removes the installed sender and remembers it, so that TearDown can put it back for the
    // tests that follow.
    previousSender = LSetEmailSender(nullptr);
    outDir = KTest::MakeTempDir("out");
    setenv("FAKE_SENDMAIL_OUT", outDir.c_str(), 1);
    setenv("FAKE_XDG_EMAIL_OUT", (outDir + "/xdg-args").c_str(), 1);
    // The environment outlives a test, and the mail application test leaves its exit status set to
    // 3; without these two lines later tests would inherit the failure.
    unsetenv("FAKE_SENDMAIL_EXIT");
    unsetenv("FAKE_XDG_EMAIL_EXIT");
  }
  void TearDown() override {
    (void)LSetEmailSender(previousSender);
    (void)LSetEnsureEmailDefaults(nullptr);
  }
  LSendEmailFunction previousSender = nullptr;
  std::string outDir;
};

// The sender address holds a quote, a semicolon, $( ) and backquotes. It must arrive as one
// unchanged argument after -f, which it would not if a shell read the command.
TEST_F(EmailSendingTest, SendmailGetsAnArgumentVectorAndAByteCorrectMessage) {
  MailTest::PathPrepend path(ToolFolder("fake_sendmail.py", "sendmail"));
  const std::string dir = KTest::MakeTempDir("att");
  std::string binary;
  // 7919 is odd, so the low byte runs through all 256 values in every 256 steps (0, 239, 222 and
  // so on). The attachment thus contains zero bytes and line breaks, which must come back exactly.
  for (int i = 0; i < 1000; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
  KTest::WriteFile(dir + "/stock.csv", binary);
  // The attachments array points into this string, so it has to live until the send has returned.
  const std::string a1 = dir + "/stock.csv";
  const char* attachments[] = {a1.c_str()};
  LSendmailRequest request;
  request.to = "buyer@example.com";
  request.from = "o'hara; $(touch x) `id`@example.com";
  request.subject = "Stock list";
  // The second line contains the text of a boundary ending in c0. The sender must choose another
  // one, and the check on raw.eml below expects the ending c1.
  request.body = "See the list.\ngc0p4Jq0M2Yt08jU534c0 inside";
  request.attachments = attachments;
  request.attachmentCount = 1;
  RecordingJob job;
  ASSERT_EQ(SendMailBySendmail(&job, &request), 0) << (job.Messages().empty() ? "" : job.Messages()[0]);
  EXPECT_EQ(Lines(KTest::ReadFile(outDir + "/args")),
            (std::vector<std::string>{"-f", "o'hara; $(touch x) `id`@example.com", "-oi", "-t"}));
  const std::string m = outDir + "/msg";
  EXPECT_EQ(KTest::ReadFile(m + "/to"), "buyer@example.com");
  EXPECT_EQ(KTest::ReadFile(m + "/subject"), "Stock list");
  EXPECT_EQ(KTest::ReadFile(m + "/body"), "See the list.\ngc0p4Jq0M2Yt08jU534c0 inside");
  EXPECT_EQ(KTest::ReadFile(m + "/att-0.name"), "stock.csv");
  EXPECT_EQ(KTest::ReadFile(m + "/att-0"), binary);
  EXPECT_NE(KTest::ReadFile(m + "/raw.eml").find("boundary=gc0p4Jq0M2Yt08jU534c1\n"), std::string::npos);
}

TEST_F(EmailSendingTest, SendmailFailuresAndStops) {
  MailTest::PathPrepend path(ToolFolder("fake_sendmail.py", "sendmail"));
  LSendmailRequest request;
  request.to = "buyer@example.com";
  request.from = "shop@example.com";
  request.subject = "s";
  request.body = "b";
  {
    // The fake tool ends with this status. The send must return 2 and name the number 75 in its
    // message.
    setenv("FAKE_SENDMAIL_EXIT", "75", 1);
    RecordingJob job;
    EXPECT_EQ(SendMailBySendmail(&job, &request), 2);
    EXPECT_EQ(job.Messages(),
              std::vector<std::string>{"The \"sendmail\" tool could not send the email (exit status 75)."});
    unsetenv("FAKE_SENDMAIL_EXIT");
  }
  {
    // A fresh folder for each case, so that files of an earlier send cannot satisfy the checks.
    outDir = KTest::MakeTempDir("out");
    setenv("FAKE_SENDMAIL_OUT", outDir.c_str(), 1);
    LSendmailRequest noSender = request;
    // With an empty sender both -f and its value must disappear; an empty argument after -f would
    // be wrong.
    noSender.from = "";
    RecordingJob job;
    EXPECT_EQ(SendMailBySendmail(&job, &noSender), 0);
    EXPECT_EQ(Lines(KTest::ReadFile(outDir + "/args")), (std::vector<std::string>{"-oi", "-t"}));
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with these two lines.
    EXPECT_EQ(KTest::ReadFile(outDir + "/msg/raw.eml").rfind("Mime-Version: 1.0\nTo: buyer@example.com\n", 0), 0u);
  }
  {
    LSendmailRequest injected = request;
    // Written out as it stands, the line break would start a second header and add a hidden
    // recipient. The send must refuse it with 2.
    injected.subject = "Hi\nBcc: everyone@example.com";
    RecordingJob job;
    EXPECT_EQ(SendMailBySendmail(&job, &injected), 2);
    ASSERT_EQ(job.Messages().size(), 1u);
    EXPECT_NE(job.Messages()[0].find("line break"), std::string::npos);
  }
  {
    // A stop while the attachment streams: the tool is ended before its input ends.
    outDir = KTest::MakeTempDir("out");
    setenv("FAKE_SENDMAIL_OUT", outDir.c_str(), 1);
    const std::string dir = KTest::MakeTempDir("big");
    // 4 << 20 is 4194304 bytes, enough that much of the file is still to be sent when the first
    // progress is reported.
    KTest::WriteFile(dir + "/big.bin", std::string(4 << 20, 'q'));
    const std::string a1 = dir + "/big.bin";
    const char* attachments[] = {a1.c_str()};
    LSendmailRequest big = request;
    big.attachments = attachments;
    big.attachmentCount = 1;
    RecordingJob job;
    // Waits for the first progress before it asks for the stop, so that the stop falls into the
    // transfer and not before it.
    std::thread stopper([&] {
      EXPECT_TRUE(WaitUntil([&] { return !job.Progress().empty(); }));
      job.bStop = true;
    });
    // A stop returns 1, distinct from the 2 of a failure; the queue relies on this difference to
    // decide about a retry.
    EXPECT_EQ(SendMailBySendmail(&job, &big), 1);
    // The thread uses job by reference, so it must end before the block does.
    stopper.join();
    EXPECT_FALSE(KTest::FileExists(outDir + "/msg"));
  }
  {
    MailTest::PathPrepend empty(KTest::MakeTempDir("empty"));
    setenv("PATH", KTest::MakeTempDir("nothing").c_str(), 1);
    RecordingJob job;
    // Where a real sendmail is installed in one of these folders the case is skipped, so the test
    // neither depends on that tool nor sends through it.
    if (access("/usr/sbin/sendmail", X_OK) != 0 && access("/usr/lib/sendmail", X_OK) != 0) {
      EXPECT_EQ(SendMailBySendmail(&job, &request), 2);
      ASSERT_EQ(job.Messages().size(), 1u);
      EXPECT_NE(job.Messages()[0].find("Unable to run the unix \"sendmail\" tool"), std::string::npos);
    }
  }
}

TEST_F(EmailSendingTest, MailApplicationThroughXdgEmail) {
  MailTest::PathPrepend path(ToolFolder("fake_xdg_email.sh", "xdg-email"));
  const std::string dir = KTest::MakeTempDir("att");
  KTest::WriteFile(dir + "/a.pdf", "pdf");
  const std::string a1 = dir + "/a.pdf", missing = dir + "/missing.pdf";
  const char* present[] = {a1.c_str()};
  const char* absent[] = {missing.c_str()};
  RecordingJob job;
  // The two recipients in one string must become two arguments, and the empty body must be passed
  // as a single blank.
  ASSERT_EQ(SendMailThroughMailApp(&job, "a@example.com, b@example.com", "Order 12", "", present, 1, true), 0);
  EXPECT_EQ(Lines(KTest::ReadFile(outDir + "/xdg-args")),
            (std::vector<std::string>{"--utf8", "--subject", "Order 12", "--body", " ", "--attach", a1, "a@example.com",
                                      "b@example.com"}));
  // The table below keeps a pointer into this string, so it must outlive the loop over the cases.
  const std::string missingMessage = "The attachment \"" + missing + "\" does not exist";
  // Each row is one call with its result and its only message; a null message leaves the messages
  // unchecked. The two rows that lack a recipient when sending differ in the attachment, which
  // decides the wording. The last row begins with two dashes, so the tool would take it for an
  // option; it must be refused as an address.
  struct Case {
    const char* label;
    const char* to;
    const char* subject;
    const char* const* attachments;
    u64 count;
    bool bSend;
    int iResult;
    const char* message;
  } cases[] = {
      {"empty subject", "a@example.com", "", nullptr, 0, true, 2, "Subject must not be empty"},
      {"missing attachment", "a@example.com", "s", absent, 1, true, 2, missingMessage.c_str()},
      {"attachments need a recipient", "", "s", present, 1, true, 2, "Email address must not be empty"},
      {"sending needs a recipient", "", "s", nullptr, 0, true, 2,
       "Email address must not be empty when we are using the send action"},
      {"a draft may have none", "", "s", nullptr, 0, false, 0, nullptr},
      {"option-like recipient", "--attach=/etc/passwd", "s", nullptr, 0, true, 2,
       "Invalid email address to send to: --attach=/etc/passwd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new job for each row, since the comparison expects exactly one message.
    RecordingJob caseJob;
    EXPECT_EQ(SendMailThroughMailApp(&caseJob, c.to, c.subject, "b", c.attachments, c.count, c.bSend), c.iResult);
    if (c.message != nullptr) {
      EXPECT_EQ(caseJob.Messages(), std::vector<std::string>{c.message});
    }
  }
  setenv("FAKE_XDG_EMAIL_EXIT", "3", 1);
  RecordingJob failing;
  EXPECT_EQ(SendMailThroughMailApp(&failing, "a@example.com", "s", "b", nullptr, 0, true), 2);
  EXPECT_EQ(failing.Messages(), std::vector<std::string>{"There was a problem running the script"});

  // PATH now names a single empty folder, so the tool cannot be found. This must read differently
  // from a tool that ran and failed.
  setenv("PATH", KTest::MakeTempDir("nothing").c_str(), 1);
  RecordingJob unavailable;
  EXPECT_EQ(SendMailThroughMailApp(&unavailable, "a@example.com", "s", "b", nullptr, 0, true), 2);
  ASSERT_EQ(unavailable.Messages().size(), 1u);
  EXPECT_NE(unavailable.Messages()[0].find("unavailable"), std::string::npos);
}

TEST_F(EmailSendingTest, FirstSendWithoutSettingsSetsDefaultsAndUsesTheMailApplication) {
  MailTest::PathPrepend path(ToolFolder("fake_xdg_email.sh", "xdg-email"));
  LInstallEmailSending();
  // SetUp deleted the Email settings, so this call starts from nothing and has to write the
  // defaults checked below.
  LEnsureEmailDefaults();
  char value[kLTextSize];
  LPreferencesStore::ReadUserString("Email", "DefaultsSet", "", value);
  EXPECT_STREQ(value, "1");
  LPreferencesStore::ReadUserString("Email", "UseSMTPHost", "", value);
  EXPECT_STREQ(value, "0");
  EXPECT_TRUE(LPreferencesStore::Exists("Email", "MailSMTPHost"));
  EXPECT_TRUE(LPreferencesStore::Exists("Email", "ReplyToEmail"));

  LEmailMessage message;
  message.strRecipients.Assign("a@example.com");
  message.strSubject.Assign("Hello");
  message.strBody.Assign("Body");
  RecordingJob job;
  EXPECT_EQ(SendEmailBySettings(&job, &message), 0);
  const std::vector<std::string> statuses = job.Statuses();
  // Must hold before the next statement, which forms begin() + 2. Only the first two statuses are
  // compared; later ones are left open.
  ASSERT_GE(statuses.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(statuses.begin(), statuses.begin() + 2),
            (std::vector<std::string>{"0:To: a@example.com", "1:Preparing message"}));
  EXPECT_EQ(Lines(KTest::ReadFile(outDir + "/xdg-args")),
            (std::vector<std::string>{"--utf8", "--subject", "Hello", "--body", "Body", "a@example.com"}));
}

// Without e-mail settings the mail application is the method, and it only
// opens a message for a person to send: a mail the program sends by itself is
// not handed to it, does not count as sent, and the log says why.
TEST_F(EmailSendingTest, QueuedMailIsNotCountedAsSentThroughTheMailApplication) {
  // Starts before the queue exists, so that it catches what the queue's thread logs from its first
  // message on.
  WebTest::LogCapture log;
  MailTest::PathPrepend path(ToolFolder("fake_xdg_email.sh", "xdg-email"));
  LInstallEmailSending();
  // Declared after log and path, so it is destroyed before them and its thread never outlasts what
  // it uses.
  LEmailQueueThread queue;
  queue.QueueMessage("a@example.com", "Inventory warning", "", "Body", nullptr, 0, false);
  // It fails, so it waits for a retry; the mail application never ran.
  ASSERT_TRUE(WaitUntil([&] { return queue.RetryCountForTesting() == 1; }));
  // The fake tool writes this file whenever it runs, so its absence shows that the tool was not
  // started.
  EXPECT_FALSE(KTest::FileExists(outDir + "/xdg-args"));
  EXPECT_TRUE(log.Contains(
      "Sending Email: The email was not sent: the Email Settings choose the mail application, which only opens a "
      "message for a person to send. Choose sendmail or SMTP in Email Settings so that the program can send email by "
      "itself.",
      kLLogError));
}

// Sends the same message twice and changes only the settings and the subject in between, then lets
// the error mailer use the SMTP settings that are left.
TEST_F(EmailSendingTest, SettingsChooseSendmailOrSmtpAndTheErrorMailerUsesThem) {
  // The local server's certificate comes from the test authority, which the client does not know
  // by itself. The last line of the test takes this trust away again.
  ASSERT_TRUE(LTlsSetExtraTrustFile(MailTest::GetTestCa().caCert.c_str()));
  MailTest::PathPrepend path(ToolFolder("fake_sendmail.py", "sendmail"));
  LInstallEmailSending();
  SetEmail("DefaultsSet", "1");
  SetEmail("UseAppleMail", "0");
  SetEmail("UseSendMail", "1");
  LEmailMessage message;
  message.strRecipients.Assign("a@example.com");
  message.strSubject.Assign("By sendmail");
  message.strBody.Assign("Body");
  // The reply address also serves as the envelope sender; the mailfrom check of the SMTP part
  // expects it there.
  LStrCopyN(message.szReplyTo, "shop@example.com", sizeof message.szReplyTo);
  RecordingJob job;
  ASSERT_EQ(SendEmailBySettings(&job, &message), 0);
  EXPECT_EQ(KTest::ReadFile(outDir + "/msg/subject"), "By sendmail");
  ASSERT_GE(job.Statuses().size(), 2u);
  EXPECT_EQ(job.Statuses()[1], "1:Preparing message");

  MailTest::SmtpServer server;
  ASSERT_TRUE(server.Start(/*bTls=*/true, "clerk", "pa55"));
  SetEmail("UseSendMail", "0");
  SetEmail("MailSMTPHost", server.HostText().c_str());
  SetEmail("SMTPUserName", "clerk");
  ASSERT_TRUE(LPreferencesStore::WriteEncryptedString("Email", "SMTPPassword", "pa55"));
  SetEmail("UseSSL", "1");
  SetEmail("SendDirect", "0");
  message.strSubject.Assign("By SMTP");
  RecordingJob smtpJob;
  ASSERT_EQ(SendEmailBySettings(&smtpJob, &message), 0) << (smtpJob.Messages().empty() ? "" : smtpJob.Messages()[0]);
  std::vector<std::string> messages = server.WaitForMessages(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/subject"), "By SMTP");
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/authuser"), "clerk");
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/mailfrom"), "shop@example.com");

  // The error mailer of the runtime library now reaches the same server.
  SetEmail("ReplyToEmail", "errors-from@example.com");
  ASSERT_TRUE(LSetPreferenceString("EmailErrors", "On", "1"));
  ASSERT_TRUE(LSetPreferenceString("EmailErrors", "Email", "admin@example.com"));
  ASSERT_TRUE(LSetPreferenceString("EmailErrors", "DelayAfterError", "0"));
  LGetErrorMailer().QueueError("Disk full while saving item 17");
  // The count includes the message sent above, so the error mail is the second one, messages[1].
  messages = server.WaitForMessages(2);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(KTest::ReadFile(messages[1] + "/subject"), "Kestrova Stock Manager Error");
  EXPECT_EQ(KTest::ReadFile(messages[1] + "/rcpts"), "admin@example.com");
  EXPECT_NE(KTest::ReadFile(messages[1] + "/body").find("Disk full while saving item 17"), std::string::npos);
  // Ends the mailer while the server and the extra trust file it sends with are still in place.
  LGetErrorMailer().Stop();
  (void)LTlsSetExtraTrustFile(nullptr);
}

// The queue's clock and a sender that records and answers as told.
std::atomic<u32> gNowMs{0};
// Stands in for the queue's millisecond clock. The queue's thread reads it while the test moves
// it, hence the atomic.
u32 TestClock() {
  return gNowMs.load();
}
// Guards gSends and gLastReplyTo, which the queue's thread writes; gNowMs and gSendResult are
// atomic and need no lock.
std::mutex gSendMutex;
std::vector<std::pair<u32, std::string>> gSends;  // clock at the send, subject
std::atomic<i32> gSendResult{2};
std::string gLastReplyTo;

// Reports a message and a status first and records the send last, so once SendCount has gone up
// both reports have already been made. The lock is taken only for the recording, not during the
// calls to the job.
i32 RecordingSender(LJobContext* pJob, LEmailMessage* pMessage) {
  pJob->ShowMessage(("could not send " + std::string(pMessage->strSubject.c_str())).c_str());
  pJob->SetStatusText("Connecting to server", 1);
  std::lock_guard<std::mutex> hold(gSendMutex);
  gSends.emplace_back(gNowMs.load(), pMessage->strSubject.c_str());
  gLastReplyTo = pMessage->szReplyTo;
  return gSendResult.load();
}

size_t SendCount() {
  std::lock_guard<std::mutex> hold(gSendMutex);
  return gSends.size();
}

class EmailQueueTest : public EmailSendingTest {
 protected:
  // The base SetUp clears the installed sender, so it must run before RecordingSender is set; the
  // base TearDown restores the original. gSendResult is not reset here, so each test sets its own.
  void SetUp() override {
    EmailSendingTest::SetUp();
    (void)LSetEmailSender(&RecordingSender);
    std::lock_guard<std::mutex> hold(gSendMutex);
    gSends.clear();
    gNowMs = 1000;
  }
};

// The arguments are the failures so far, the time of the last try and the present time. The wait
// must be exceeded, not just reached: after one failure 600000 ms is too early and 600001 is due.
TEST(EmailQueueRule, RetryIsDueAfterTenMinutesPerFailure) {
  EXPECT_FALSE(LEmailQueueThread::IsRetryDue(1, 1000, 1000 + 600000));
  EXPECT_TRUE(LEmailQueueThread::IsRetryDue(1, 1000, 1000 + 600001));
  // Fifteen failures mean 15 x 600000 = 9000000 ms, the longest wait the queue test below goes
  // through.
  EXPECT_FALSE(LEmailQueueThread::IsRetryDue(15, 0, 9000000));
  EXPECT_TRUE(LEmailQueueThread::IsRetryDue(15, 0, 9000001));
  // The 32-bit clock wraps about every 49 days; the difference still counts.
  EXPECT_TRUE(LEmailQueueThread::IsRetryDue(2, 0xFFFFFF00u, 1200000));
  // From 0xFFFFFF00 the clock needs 256 ms to wrap. 1199000 is therefore 1199256 ms later, short
  // of the 1200000 for two failures, while 1200000 in the line above is 1200256 ms later and due.
  EXPECT_FALSE(LEmailQueueThread::IsRetryDue(2, 0xFFFFFF00u, 1199000));
}

// Moves the clock to the first due moment after each failure and checks the time of every send:
// one first try and fifteen retries, after which the message is dropped and its attachment
// deleted.
TEST_F(EmailQueueTest, TemporaryFailuresAreRetriedOnScheduleSixteenTimesThenGivenUp) {
  const std::string dir = KTest::MakeTempDir("att");
  KTest::WriteFile(dir + "/report.pdf", "pdf");
  const std::string a1 = dir + "/report.pdf";
  const char* attachments[] = {a1.c_str()};
  gSendResult = 2;
  LEmailQueueThread queue;
  queue.SetTimingForTesting(&TestClock, 0);
  queue.QueueMessage("a@example.com", "Report", " \"shop@example.com\", other@example.com", "Body", attachments, 1,
                     /*bDeleteAttachments=*/true);
  u32 iLast = 1000;
  for (u32 iFailures = 1; iFailures <= 15; ++iFailures) {
    // Both conditions are needed: the sender records the send before the queue has put the message
    // back on its retry list, and the clock must not move in between.
    ASSERT_TRUE(WaitUntil([&] { return SendCount() == iFailures && queue.RetryCountForTesting() == 1; }))
        << "send " << iFailures;
    // Due only once more than failures x 10 minutes have passed.
    gNowMs = iLast + iFailures * 600000 + 1;
    iLast = gNowMs;
    // Storing a new time wakes nobody, so the queue has to be told to look at its list again.
    queue.WakeForTesting();
  }
  ASSERT_TRUE(WaitUntil([&] { return SendCount() == 16 && queue.RetryCountForTesting() == 0; }));
  // The file is deleted on the queue's thread, possibly a little after the retry list is empty, so
  // this is waited for too.
  ASSERT_TRUE(WaitUntil([&] { return !KTest::FileExists(a1); }));
  std::lock_guard<std::mutex> hold(gSendMutex);
  // Repeats the schedule independently of the loop above: 1000, then 601001, then 1801002, each
  // wait 600000 ms longer than the one before.
  u32 iExpected = 1000;
  for (u32 i = 0; i < 16; ++i) {
    EXPECT_EQ(gSends[i].first, iExpected) << "send " << i + 1;
    EXPECT_EQ(gSends[i].second, "Report");
    iExpected += (i + 1) * 600000 + 1;
  }
  // The queue was given a list with a leading blank and quotes; only its first address, without
  // them, may reach the sender.
  EXPECT_EQ(gLastReplyTo, "shop@example.com");
}

TEST_F(EmailQueueTest, ANewMessageEndsThePauseBeforeARetryAndTheQueueLogs) {
  WebTest::LogCapture log;
  gSendResult = 2;
  LEmailQueueThread queue;
  queue.SetTimingForTesting(&TestClock, 3600000);  // a pause no test waits out
  queue.QueueMessage("a@example.com", "First", "", "b", nullptr, 0, false);
  ASSERT_TRUE(WaitUntil([&] { return SendCount() == 1 && queue.RetryCountForTesting() == 1; }));
  gNowMs = 1000 + 600001;
  queue.WakeForTesting();
  // The retry is taken out of its list and waits in its pause.
  ASSERT_TRUE(WaitUntil([&] { return queue.RetryCountForTesting() == 0; }));
  // The retry has left the list but was not sent: it is held in the long pause, which only the
  // next message ends.
  EXPECT_EQ(SendCount(), 1u);
  // Set before the second message is queued, so that both the waiting retry and the new message
  // succeed.
  gSendResult = 0;
  queue.QueueMessage("a@example.com", "Second", "", "b", nullptr, 0, false);
  // Three sends in all: the failed first try, its retry and the new message. The order checked
  // next shows that the retry goes ahead of the newcomer.
  ASSERT_TRUE(WaitUntil([&] { return SendCount() == 3; }));
  {
    std::lock_guard<std::mutex> hold(gSendMutex);
    EXPECT_EQ(gSends[1].second, "First");
    EXPECT_EQ(gSends[2].second, "Second");
  }
  // What the sender shows as a message is logged as an error, its status text as information.
  EXPECT_TRUE(log.Contains("Sending Email: could not send First", kLLogError));
  EXPECT_TRUE(log.Contains("Sending Email: Connecting to server", kLLogInfo));
}

TEST_F(EmailQueueTest, StoppedOrSentMessagesAreFreedAtOnce) {
  const std::string dir = KTest::MakeTempDir("att");
  KTest::WriteFile(dir + "/a.pdf", "a");
  KTest::WriteFile(dir + "/b.pdf", "b");
  KTest::WriteFile(dir + "/keep.pdf", "k");
  const std::string a = dir + "/a.pdf", b = dir + "/b.pdf", keep = dir + "/keep.pdf";
  LEmailQueueThread queue;
  queue.SetTimingForTesting(&TestClock, 0);
  // A stopped send is final: no retry is kept, and the attachment is deleted although nothing was
  // sent.
  gSendResult = 1;
  const char* first[] = {a.c_str()};
  queue.QueueMessage("a@example.com", "Stopped", "", "b", first, 1, true);
  // The deletion follows the send, so the count alone would let the test look too early.
  ASSERT_TRUE(WaitUntil([&] { return SendCount() == 1 && !KTest::FileExists(a); }));
  EXPECT_EQ(queue.RetryCountForTesting(), 0u);
  gSendResult = 0;
  const char* second[] = {b.c_str()};
  const char* third[] = {keep.c_str()};
  queue.QueueMessage("a@example.com", "Sent", "", "b", second, 1, true);
  queue.QueueMessage("a@example.com", "Kept", "", "b", third, 1, false);
  ASSERT_TRUE(WaitUntil([&] { return SendCount() == 3 && !KTest::FileExists(b); }));
  // Queued with the delete flag false, so the file must remain although its message was sent.
  EXPECT_TRUE(KTest::FileExists(keep));
  EXPECT_EQ(queue.RetryCountForTesting(), 0u);
  std::lock_guard<std::mutex> hold(gSendMutex);
  EXPECT_EQ(gSends[1].second, "Sent");
  EXPECT_EQ(gSends[2].second, "Kept");
}

}  // namespace
