/*
 * Drives LErrorMailer from a queued error to the mail it produces, with the mail sender, the
 * set-up of the email defaults and the log clock replaced by the functions below. The fixture
 * writes preferences to a folder of their own and installs these hooks before a test, then takes
 * them out again. Mails are recorded while the mailer's thread runs, so a test waits for the mail
 * count first, then for the thread to end, and reads gMails directly after that.
 */
#include "foundation/LErrorMailer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LEmailMessage.h"
#include "foundation/LLog.h"
#include "foundation/LPreferencesStore.h"
#include "testsupport/TestEnvironment.h"

namespace {

// Holds copies of the texts, so a record stays readable after the LEmailMessage it was taken from
// is gone.
struct SentMail {
  std::string recipients;
  std::string subject;
  std::string body;
  std::string replyTo;
  u64 attachments;
  bool bHadJob;
};
// Guards gMails and gDefaultsSetUps while a mailer may be running. The tests read both without it
// once WaitUntilIdle has succeeded.
std::mutex gMailMutex;
std::condition_variable gMailArrived;
std::vector<SentMail> gMails;
int gDefaultsSetUps = 0;

i32 RecordMail(LJobContext* pJob, LEmailMessage* pMessage) {
  std::lock_guard<std::mutex> guard(gMailMutex);
  gMails.push_back({pMessage->strRecipients.c_str(), pMessage->strSubject.c_str(), pMessage->strBody.c_str(),
                    pMessage->szReplyTo, pMessage->iAttachmentCount, pJob != nullptr});
  gMailArrived.notify_all();
  return 2;  // a failed send changes nothing for the mailer
}

void CountDefaultsSetUp() {
  std::lock_guard<std::mutex> guard(gMailMutex);
  ++gDefaultsSetUps;
}

// Waits (generously) for the given number of mails; false when they never came.
bool WaitForMails(size_t count) {
  std::unique_lock<std::mutex> guard(gMailMutex);
  // The condition is tested before the first wait, so a mail that came earlier is not missed. It
  // accepts more mails than asked for; a test that needs the exact number checks MailCount itself.
  return gMailArrived.wait_for(guard, std::chrono::seconds(30), [count] { return gMails.size() >= count; });
}

size_t MailCount() {
  std::lock_guard<std::mutex> guard(gMailMutex);
  return gMails.size();
}

// Waits (generously) until the mailer's batch thread has ended by itself.
bool WaitUntilIdle(LErrorMailer* mailer) {
  // Up to 30000 naps of a millisecond, so a mailer that hangs fails the test after half a minute
  // or a little more.
  for (int i = 0; i < 30000 && mailer->IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return !mailer->IsRunning();
}

// Atomic because a test moves the time forward while another thread may be reading it.
std::atomic<i64> gNowMs{0};
i64 TestClock() {
  return gNowMs.load();
}

class ErrorMail : public ::testing::Test {
 protected:
  // Each test has its own settings file; the mailer reads the user's settings.
  void SetUp() override {
    const char* previous = getenv("XDG_CONFIG_HOME");
    // Copied at once, since the pointer from getenv may not survive the setenv below. An unset
    // variable is remembered as empty, and TearDown then sets it to empty, which the XDG rules
    // treat like unset.
    previousConfig_ = previous ? previous : "";
    setenv("XDG_CONFIG_HOME", KTest::MakeTempDir("mailconfig").c_str(), 1);
    Set("EmailErrors", "On", "1");
    Set("EmailErrors", "Email", "admin@example.com");
    // This one setting governs both the countdown before a mail and the quiet time after it. The
    // countdown it gives has to end within the 30 seconds that WaitForMails allows.
    Set("EmailErrors", "DelayAfterError", "1");
    Set("Email", "ReplyToEmail", "shop@example.com");
    // The globals outlive a test, so what the previous one recorded is dropped before the sender
    // is installed.
    gMails.clear();
    gDefaultsSetUps = 0;
    gNowMs = 1709622429000;  // a fixed wall clock; the countdown itself is real time
    LLogSetClockForTesting(TestClock);
    LSetEmailSender(RecordMail);
    LSetEnsureEmailDefaults(CountDefaultsSetUp);
  }
  void TearDown() override {
    setenv("XDG_CONFIG_HOME", previousConfig_.c_str(), 1);
    // The hooks belong to the whole process. Without this reset the EmailSender test at the end
    // would reach RecordMail instead of finding no sender.
    LSetEmailSender(nullptr);
    LSetEnsureEmailDefaults(nullptr);
    LLogSetClockForTesting(nullptr);
  }
  static void Set(const char* path, const char* name, const char* value) {
    // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
    // runs on.
    ASSERT_TRUE(LSetPreferenceString(path, name, value));
  }
  std::string previousConfig_;
};

constexpr const char* kBodyStart = "Kestrova Stock Manager logged the following error message:\r\n\r\n";
// Starts with a line break of its own. As each error text ends with one too, a blank line
// separates the last error from this closing text.
constexpr const char* kBodyEnd =
    "\r\nTo adjust when and to whom these messages are sent, open Service Settings from the Options dialog of "
    "Kestrova Stock Manager.";

TEST_F(ErrorMail, ErrorsDuringTheCountdownGoOutAsOneMessage) {
  LErrorMailer mailer;
  mailer.QueueError("first");
  mailer.QueueError("second");
  mailer.QueueError("third");
  ASSERT_TRUE(WaitForMails(1));
  // Once the thread has ended the count is final, so a second mail from the same batch would show
  // up in the next check.
  ASSERT_TRUE(WaitUntilIdle(&mailer));
  ASSERT_EQ(MailCount(), 1u);
  const SentMail& mail = gMails[0];
  EXPECT_EQ(mail.recipients, "admin@example.com");
  EXPECT_EQ(mail.subject, "Kestrova Stock Manager Error");
  EXPECT_EQ(mail.body, std::string(kBodyStart) + "first\r\nsecond\r\nthird\r\n" + kBodyEnd);
  EXPECT_EQ(mail.replyTo, "shop@example.com");
  EXPECT_EQ(mail.attachments, 0u);
  EXPECT_TRUE(mail.bHadJob);
  EXPECT_EQ(gDefaultsSetUps, 1);
  EXPECT_TRUE(mailer.strPending.IsEmpty());
}

TEST_F(ErrorMail, QuietTimeAfterAMessageIgnoresErrors) {
  LErrorMailer mailer;
  mailer.QueueError("one");
  ASSERT_TRUE(WaitForMails(1));
  ASSERT_TRUE(WaitUntilIdle(&mailer));
  // DelayAfterError 1: one minute of quiet from the send.
  gNowMs += 59 * 1000;
  // At 59 of the 60 quiet seconds the error is dropped, not kept for later: nothing is pending, no
  // thread starts, and the second mail below holds just the later text.
  mailer.QueueError("ignored");
  EXPECT_TRUE(mailer.strPending.IsEmpty());
  EXPECT_FALSE(mailer.IsRunning());
  // Now 59 + 2 = 61 seconds after the send, one past the quiet minute.
  gNowMs += 2 * 1000;
  mailer.QueueError("after the quiet time");
  ASSERT_TRUE(WaitForMails(2));
  ASSERT_TRUE(WaitUntilIdle(&mailer));
  EXPECT_EQ(gMails[1].body, std::string(kBodyStart) + "after the quiet time\r\n" + kBodyEnd);
}

TEST_F(ErrorMail, NothingIsSentWhileMailsAreOff) {
  // The value 0yes counts as off in spite of the letters after the digit.
  const char* const offValues[] = {"0", "", "0yes"};
  for (const char* value : offValues) {
    Set("EmailErrors", "On", value);
    // A new mailer for each value, so nothing from the previous round can influence the result.
    LErrorMailer mailer;
    mailer.QueueError("not mailed");
    EXPECT_TRUE(mailer.strPending.IsEmpty()) << value;
    EXPECT_FALSE(mailer.IsRunning()) << value;
  }
  ASSERT_TRUE(LDeleteSetting("EmailErrors", "On"));  // not set at all
  LErrorMailer mailer;
  mailer.QueueError("not mailed");
  EXPECT_FALSE(mailer.IsRunning());
}

TEST_F(ErrorMail, ShutDownDuringTheCountdownSendsNothing) {
  // Long enough that the countdown cannot run out during the test; a mail could then come only
  // from the shut-down itself.
  Set("EmailErrors", "DelayAfterError", "3600");
  {
    LErrorMailer mailer;
    mailer.QueueError("pending at exit");
    EXPECT_TRUE(mailer.IsRunning());
  }  // the destructor stops the countdown
  EXPECT_EQ(MailCount(), 0u);

  // Stopped before its first error, this mailer must refuse to queue anything.
  LErrorMailer stopping;
  stopping.SignalStop();
  stopping.QueueError("during shut-down");
  EXPECT_TRUE(stopping.strPending.IsEmpty());
}

TEST_F(ErrorMail, AFloodOfErrorsDuringTheCountdownIsBounded) {
  Set("EmailErrors", "DelayAfterError", "3600");
  LErrorMailer mailer;
  // With its line break an error takes 202 bytes, so 3000 of them would need 606,000. The limits
  // below demand that queueing stops somewhere between 200,000 and 307,200 bytes.
  const std::string text(200, 'e');
  for (int i = 0; i < 3000; ++i) mailer.QueueError(text.c_str());
  EXPECT_GT(mailer.strPending.length, 200u * 1000);
  EXPECT_LT(mailer.strPending.length, 300u * 1024);
}

TEST_F(ErrorMail, LoggedErrorsReachTheMailerAndOtherLevelsDoNot) {
  Set("EmailErrors", "DelayAfterError", "0");  // no countdown, no quiet time
  const std::string folder = KTest::MakeTempDir("maillog");
  LGetLog().Start(folder.c_str());
  LogWarning("just a warning");
  LogInfo("just information");
  LogError("stock file %s unreadable", "Items/7.dat");
  ASSERT_TRUE(WaitForMails(1));
  // LogError feeds the shared mailer of the process, not one made by the test, so that is the one
  // to wait for.
  ASSERT_TRUE(WaitUntilIdle(&LGetErrorMailer()));
  LGetLog().End();
  // Comparing the whole body also proves that the warning and the information were left out.
  EXPECT_EQ(gMails[0].body, std::string(kBodyStart) + "stock file Items/7.dat unreadable\r\n" + kBodyEnd);
}

// A plain TEST, because the ErrorMail fixture would install a sender.
TEST(EmailSender, FailsWithoutAnInstalledSender) {
  LEmailMessage message;
  message.strRecipients.Assign("a@example.com");
  EXPECT_EQ(SendEmailBySettings(nullptr, &message), 2);
}

}  // namespace
