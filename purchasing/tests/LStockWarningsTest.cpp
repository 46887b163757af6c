/*
 * Checks which mails a scan sends for items whose stock has reached a location's warning level.
 * The fixture installs a fake sender that writes each mail to globals, clears those globals before
 * each test and puts the previous sender back afterwards. A scan goes by an item's stock rows and
 * its two mail flags and returns the number of mails sent. The last test runs the scan from a
 * background thread.
 */
#include "purchasing/LStockWarnings.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "foundation/LEmailMessage.h"
#include "foundation/LPreferencesStore.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

struct SentMail {
  std::string to;
  std::string subject;
  std::string body;
  std::string replyTo;
  u32 flags;
};
std::vector<SentMail> gSent;
i32 gResult = 0;
// Atomic because the thread test polls it while the sender runs on the other thread.
std::atomic<int> gCalls{0};

// The sender is a plain function with no object of its own, so it reports through the globals. The
// mail is stored before the count goes up, so a count above 0 means gSent has its entry.
i32 FakeSender(LJobContext*, LEmailMessage* message) {
  gSent.push_back({message->strRecipients.c_str(), message->strSubject.c_str(), message->strBody.c_str(),
                   message->szReplyTo, message->iFlags});
  gCalls.fetch_add(1);
  return gResult;
}

class LStockWarningsTest : public KPurchasingTest::OrderFixture {
 protected:
  void SetUp() override {
    OrderFixture::SetUp();
    gSent.clear();
    gResult = 0;
    gCalls = 0;
    previous = LSetEmailSender(FakeSender);
    ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Email", "ReplyToEmail", "me@example.com"));
  }
  void TearDown() override {
    LSetEmailSender(previous);
    OrderFixture::TearDown();
  }
  i32 Scan() { return ScanStockWarnings(profile->pItems->Path(), profile->TablePath("Locations")); }
  LSendEmailFunction previous = nullptr;
};

TEST_F(LStockWarningsTest, OneMailPerLocationAtItsWarningLevel) {
  const std::string back = AddLocation("Back Room");
  // A row holds location, quantity, warning level and ideal level. The first has 3.00 against
  // 3.00, so an equal quantity already counts as reached; Back Room has 1.50 against 2.00.
  const std::string rows = "\"1/3.00/3.00/10.00\",\"" + back + "/1.50/2.00/4.00\",";
  const std::string key = AddItem(
      {{"Name", "W"}, {"CheckWaringEmail", "1"}, {"SendWaringEmail", "1"}, {"LocationsAndQuantities", rows.c_str()}});
  EXPECT_EQ(Scan(), 2);
  ASSERT_EQ(gSent.size(), 2u);
  EXPECT_EQ(gSent[0].to, "me@example.com");
  EXPECT_EQ(gSent[0].replyTo, "me@example.com");
  // Sent by the program itself: not a method that only opens the message.
  EXPECT_EQ(gSent[0].flags, kLEmailUnattended);
  EXPECT_EQ(gSent[0].subject, "Inventory warning: item W quantity goes down to warning.");
  EXPECT_EQ(gSent[0].body,
            "\r\nThe quantity of item W has reached the warning level.\r\n\r\nQuantity: 3.00\r\n\r\n"
            "Warning Quantity: 3.00\r\n\r\nLocation: Main Warehouse\r\n\r\n");
  EXPECT_NE(gSent[1].body.find("Quantity: 1.50\r\n\r\nWarning Quantity: 2.00\r\n\r\nLocation: Back Room"),
            std::string::npos);
  EXPECT_EQ(Field(key, "SendWaringEmail"), "0");
  // Nothing is due any more.
  EXPECT_EQ(Scan(), 0);
  EXPECT_EQ(gSent.size(), 2u);
}

TEST_F(LStockWarningsTest, FlagsAreClearedWhetherOrNotAMailWasDue) {
  struct Case {
    const char* label;
    const char* check;
    const char* rows;
    i32 result;
    i32 sent;
    const char* flagAfter;
  };
  // A failed send clears the flag too, so it is not repeated at the next scan. Only the item with
  // CheckWaringEmail 0 is passed over and keeps its flag at 1.
  const Case cases[] = {
      {"ideal level 0", "1", "\"1/3.00/3.00/0.00\",", 0, 0, "0"},
      {"above the warning level", "1", "\"1/5.00/3.00/10.00\",", 0, 0, "0"},
      {"sending failed", "1", "\"1/1.00/3.00/10.00\",", 2, 0, "0"},
      {"warnings not wanted", "0", "\"1/1.00/3.00/10.00\",", 0, 0, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    gSent.clear();
    gResult = c.result;
    const std::string key = AddItem({{"Name", c.label},
                                     {"CheckWaringEmail", c.check},
                                     {"SendWaringEmail", "1"},
                                     {"LocationsAndQuantities", c.rows}});
    EXPECT_EQ(Scan(), c.sent);
    EXPECT_EQ(Field(key, "SendWaringEmail"), c.flagAfter);
    if (c.result == 2) {
      EXPECT_EQ(gSent.size(), 1u);  // tried once, not again
    }
    // Removing the item lets each Scan result count for one case only.
    LRecordTable::Delete(profile->pItems->Path(), key.c_str());
  }
}

TEST_F(LStockWarningsTest, TheThreadScansAtOnceAndStops) {
  AddItem({{"Name", "T"},
           {"CheckWaringEmail", "1"},
           {"SendWaringEmail", "1"},
           {"LocationsAndQuantities", "\"1/0.00/1.00/5.00\","}});
  SendEmailThread thread(profile.get());
  ASSERT_TRUE(thread.Start(kLThreadPriorityBackground));
  // Waits at most 500 x 10 ms = 5 seconds and goes on once a mail is counted. gSent itself is read
  // only after Stop.
  for (int i = 0; i < 500 && gCalls.load() == 0; ++i) usleep(10000);
  thread.Stop();
  EXPECT_EQ(gSent.size(), 1u);
  EXPECT_FALSE(thread.IsRunning());
}

}  // namespace
