// Numbered keys from a Misc counter: skipping taken numbers, the counter left
// on disk, and two processes claiming at once.

#include "inventory/LRecordNumbering.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "testsupport/ChildProcesses.h"
#include "testsupport/TestEnvironment.h"

namespace {

using KInventoryTest::MakeLocale;
using KInventoryTest::ScopedLocale;

// The context is opened in SetUp, after the locale member has been pinned, so each test starts
// from a business already set up with US formats.
class LRecordNumberingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = KTest::MakeTempDir("business");
    profile = std::make_unique<LProfile>(folder.c_str());
  }
  // Built anew on each call, so the path is the one the context has at that moment.
  LRecordNumbering Transfers() const {
    return {kMiscTransfer, "TransferNumber", kDefaultTransferNumber, profile->pTransfers->Path(), ""};
  }

  // Members are destroyed in reverse order, so declaring the locale first keeps it pinned until
  // the context is gone.
  ScopedLocale locale{MakeLocale("US")};
  std::string folder;
  std::unique_ptr<LProfile> profile;
};

TEST_F(LRecordNumberingTest, FirstKeyOfANewBusinessAndTheCounterLeftBehind) {
  char key[kLTextSize];
  i32 number = 0;
  // A claim does two things: it creates the record's file, which reserves the number, and it
  // stores the following number in the counter. Claiming 10000 leaves 10001.
  ASSERT_TRUE(ClaimNextRecordKey(profile.get(), Transfers(), key, &number));
  EXPECT_STREQ(key, "10000");
  EXPECT_EQ(number, 10000);
  EXPECT_TRUE(KTest::FileExists(folder + "/Transfers/10000.dat"));
  EXPECT_EQ(KTest::ReadFile(folder + "/Misc/Transfer.dat"), "TransferNumber=10001");
}

TEST_F(LRecordNumberingTest, TakenNumbersAreSkippedAndConsumed) {
  ASSERT_TRUE(KTest::WriteFile(folder + "/Misc/Transfer.dat", "TransferNumber=10001"));
  ASSERT_TRUE(KTest::WriteFile(folder + "/Transfers/10001.dat", "Status=1"));
  ASSERT_TRUE(KTest::WriteFile(folder + "/Transfers/10002.dat", "Status=1"));
  char key[kLTextSize];
  // The counter says 10001, but 10001 and 10002 exist, so 10003 is claimed and 10004 stored. The
  // caller may pass null when it doesn't need the number itself.
  ASSERT_TRUE(ClaimNextRecordKey(profile.get(), Transfers(), key, nullptr));
  EXPECT_STREQ(key, "10003");
  EXPECT_EQ(KTest::ReadFile(folder + "/Misc/Transfer.dat"), "TransferNumber=10004");
  EXPECT_EQ(KTest::ReadFile(folder + "/Transfers/10001.dat"), "Status=1");
}

TEST_F(LRecordNumberingTest, PrefixedKeysFromTheirOwnCounter) {
  // Drafts count in the Order record, which also holds the footer text. The prefix goes into the
  // key only; the counter stays a plain number, 3 after DFT1 and DFT2.
  const LRecordNumbering drafts = {kMiscOrder, "DraftNumber", kDefaultDraftNumber, profile->pDraftOrders->Path(),
                                   "DFT"};
  char key[kLTextSize];
  ASSERT_TRUE(ClaimNextRecordKey(profile.get(), drafts, key, nullptr));
  EXPECT_STREQ(key, "DFT1");
  ASSERT_TRUE(ClaimNextRecordKey(profile.get(), drafts, key, nullptr));
  EXPECT_STREQ(key, "DFT2");
  // The other fields of the counter record stay.
  EXPECT_EQ(KTest::ReadFile(folder + "/Misc/Order.dat"),
            "FooterText=Thank%20you%20for%20your%20business.&DraftNumber=3");
}

TEST_F(LRecordNumberingTest, UnwritableTableClaimsNothing) {
  const LRecordNumbering broken = {kMiscTransfer, "TransferNumber", kDefaultTransferNumber,
                                   "/nonexistent/folder/Transfers", ""};
  char key[kLTextSize];
  EXPECT_FALSE(ClaimNextRecordKey(profile.get(), broken, key, nullptr));
  // The buffer was never initialised, so the failing call itself must have ended the text in it.
  EXPECT_STREQ(key, "");
  // The counter did not move.
  EXPECT_EQ(KTest::ReadFile(folder + "/Misc/Transfer.dat"), "");
}

TEST_F(LRecordNumberingTest, TwoProcessesNeverShareANumber) {
  constexpr int kEach = 100;
  int failed = 0;
  const auto keys = KTest::RunChildrenCollectingLines(
      2,
      [&](const KTest::LineEmitter& emit) {
        // Each child opens its own context on the folder that SetUp prepared, so the two share
        // nothing but the files on disk.
        LProfile own(folder.c_str());
        const LRecordNumbering numbering = {kMiscTransfer, "TransferNumber", kDefaultTransferNumber,
                                            own.pTransfers->Path(), ""};
        for (int i = 0; i < kEach; ++i) {
          char key[kLTextSize];
          // A failed claim or a failed emit ends the child early with false, which the parent
          // expects to see counted in failed.
          if (!ClaimNextRecordKey(&own, numbering, key, nullptr) || !emit(key)) return false;
        }
        return true;
      },
      &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(keys.size(), 2u * kEach);
  // A set drops duplicates, so it keeps all 200 entries only if no number was given out twice.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 2u * kEach);
  EXPECT_EQ(*keys.begin(), "10000");
  // 200 claims starting at 10000 end at 10199. Together with the count of distinct keys, this
  // shows that no number was skipped either.
  EXPECT_EQ(*keys.rbegin(), "10199");
  EXPECT_EQ(KTest::ReadFile(folder + "/Misc/Transfer.dat"), "TransferNumber=10200");
}

}  // namespace
