/*
 * Checks which addresses may name an account, how passwords are hashed and verified, and how
 * failed logons lock an account. Hashing is tested on bare strings. The lock-out rules are tested
 * with CheckPasswordAt, which takes the time as an argument, so twenty minutes pass without
 * waiting. The remaining tests go through LWebAccountCheckPassword and read the stored record back
 * to see what a check wrote. The fixture empties the accounts folder and lowers the hash
 * iterations to 1000, a number some expected strings contain.
 */
#include "net/LWebAccount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LFileSystem.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "net/LWebPassword.h"
#include "net/tests/AccountTestSupport.h"

namespace {

using KAccountTest::AccountsFolder;

// Writes an account record with the stored password as given.
void MakeAccount(const char* szKey, const char* szStoredPassword) {
  // The password goes in exactly as given, without hashing, which is how a test gets an account
  // whose password is still stored as typed. The key should be in lower case already, because
  // look-ups lower-case what they are given.
  LRecord account;
  account.BindKey(AccountsFolder().c_str(), szKey);
  account.SetString("DisplayName", "Ann");
  account.SetString("Enabled", "1");
  account.SetString(kLWebAccountPassword, szStoredPassword);
  // A fatal assertion in a helper ends only the helper; the calling test is marked as failed but
  // runs on.
  ASSERT_TRUE(account.Save());
}

std::string Field(const char* szKey, const char* szField) {
  return KAccountTest::AccountField(szKey, szField, "<missing>");
}

class WebAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LWebSetPasswordIterationsForTesting(1000);
    (void)LDeleteFolder(AccountsFolder().c_str());
  }
  void TearDown() override { LWebSetPasswordIterationsForTesting(0); }
};

// An accepted address has one "@" with text before it, and a domain with a dot inside, not at
// either end. Blanks, commas, angle brackets and quotation marks are refused, and so are line
// breaks, which would start a new header line in a mail.
TEST(WebAccountAddressTest, OnlyPlainAddressesNameAccounts) {
  struct Case {
    const char* szEmail;
    bool bAccepted;
  } const cases[] = {
      {"ann@example.org", true},
      {"o'brien@example.ie", true},
      {"a.b-c+d@mail.example.co.uk", true},
      {"", false},
      {"ann", false},
      {"@example.org", false},
      {"ann@", false},
      {"ann@example", false},
      {"ann@example.", false},
      {"ann@.org", false},
      {"ann@@example.org", false},
      {"a@b@example.org", false},
      {"ann smith@example.org", false},
      {"ann@example.org\r\nBcc: x@y.z", false},
      {"<ann@example.org>", false},
      {"ann@example.org,bob@example.org", false},
      {"\"ann\"@example.org", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LWebIsPlausibleEmail(c.szEmail), c.bAccepted) << c.szEmail;
}

TEST_F(WebAccountTest, HashedFormNamesItsSchemeAndVerifies) {
  LStringLong first;
  LStringLong second;
  ASSERT_TRUE(LWebHashPassword("s3cret pass", &first));
  ASSERT_TRUE(LWebHashPassword("s3cret pass", &second));
  EXPECT_EQ(std::string(first.c_str()).rfind("pbkdf2-sha256$1000$", 0), 0u) << first.c_str();
  // sizeof counts the terminating zero, hence the - 1. That leaves 19 characters of prefix, 32 of
  // salt, one separator and 64 of key, 116 in all.
  EXPECT_EQ(first.length, sizeof "pbkdf2-sha256$1000$" - 1 + 32 + 1 + 64);
  EXPECT_STRNE(first.c_str(), second.c_str()) << "each hash has its own salt";
  EXPECT_TRUE(LWebIsHashedPassword(first.c_str()));
  EXPECT_TRUE(LWebVerifyPassword(first.c_str(), "s3cret pass"));
  EXPECT_FALSE(LWebVerifyPassword(first.c_str(), "s3cret Pass"));
  EXPECT_FALSE(LWebVerifyPassword(first.c_str(), ""));
  EXPECT_FALSE(LWebVerifyPassword(first.c_str(), first.c_str())) << "the stored text is not a password";

  // The default count is the one new hashes carry.
  LWebSetPasswordIterationsForTesting(0);
  LStringLong strong;
  // A password of one character is hashed like any other: the minimum length is not a matter for
  // the hash function.
  ASSERT_TRUE(LWebHashPassword("x", &strong));
  EXPECT_EQ(std::string(strong.c_str()).rfind("pbkdf2-sha256$210000$", 0), 0u);
  EXPECT_TRUE(LWebVerifyPassword(strong.c_str(), "x"));
}

TEST_F(WebAccountTest, DamagedOrForeignStoredFormsAreTreatedAsTyped) {
  LStringLong good;
  ASSERT_TRUE(LWebHashPassword("pw", &good));
  std::string text = good.c_str();
  // The offsets fit the fixture's count of 1000: substr(19) drops "pbkdf2-sha256$1000$" and keeps
  // salt and key, while substr(13) drops only the scheme name and keeps "$1000$" and the rest.
  const std::string cases[] = {
      text.substr(0, text.size() - 1),              // key cut short
      text + "0",                                   // key too long
      "pbkdf2-sha256$0$" + text.substr(19),         // no iterations
      "pbkdf2-sha256$99999999$" + text.substr(19),  // absurd work factor
      "PBKDF2-SHA256" + text.substr(13),            // scheme spelled otherwise
      "pbkdf2-sha1" + text.substr(13),              // unknown scheme
  };
  for (const std::string& stored : cases) {
    EXPECT_FALSE(LWebIsHashedPassword(stored.c_str())) << stored;
    EXPECT_FALSE(LWebVerifyPassword(stored.c_str(), "pw")) << stored;
    // A text that is not a well-formed hash counts as a password stored as typed, so only the very
    // same text matches it.
    EXPECT_TRUE(LWebVerifyPassword(stored.c_str(), stored.c_str())) << "compared as typed: " << stored;
  }
}

TEST_F(WebAccountTest, KeysAreLowerCasedOnWriteAndLookUp) {
  char szKey[kLTextSize];
  LWebAccount::MakeKey("  Ann.Smith@Example.ORG \t", szKey);
  EXPECT_STREQ(szKey, "ann.smith@example.org");
  MakeAccount("ann.smith@example.org", "typed-pw");
  LRecord account;
  ASSERT_TRUE(LWebAccount::Open("ANN.SMITH@EXAMPLE.ORG", &account, AccountsFolder().c_str()));
  char szEmail[kLTextSize];
  LWebAccount::GetEmail(&account, szEmail);
  EXPECT_STREQ(szEmail, "ann.smith@example.org");
  // Lets go of the record before the checks below work on the same account.
  account.Release();
  EXPECT_EQ(LWebAccountCheckPassword("Ann.Smith@Example.org", "typed-pw"), kLWebPasswordCorrect);
  EXPECT_EQ(LWebAccountCheckPassword("nobody@example.org", "typed-pw"), kLWebNoSuchAccount);
  EXPECT_EQ(LWebAccountCheckPassword("", "typed-pw"), kLWebNoSuchAccount);

  LWebAccount::Delete("ANN.smith@example.org");
  EXPECT_FALSE(LRecordTable::Exists(AccountsFolder().c_str(), "ann.smith@example.org"));
  LWebAccount::Delete("");  // nothing to do, nothing breaks
}

TEST_F(WebAccountTest, TypedPasswordLogsOnOnceAndIsThenStoredHashed) {
  MakeAccount("old@example.org", "Plain123");
  EXPECT_EQ(LWebAccountCheckPassword("old@example.org", "plain123"), kLWebPasswordWrong) << "case matters";
  EXPECT_EQ(Field("old@example.org", kLWebAccountPassword), "Plain123") << "a failure does not rehash";
  EXPECT_EQ(LWebAccountCheckPassword("old@example.org", "Plain123"), kLWebPasswordCorrect);
  const std::string stored = Field("old@example.org", kLWebAccountPassword);
  EXPECT_TRUE(LWebIsHashedPassword(stored.c_str())) << stored;
  EXPECT_EQ(LWebAccountCheckPassword("old@example.org", "Plain123"), kLWebPasswordCorrect);
  // The wrong try at the start had counted one failure; a correct password sets count and time
  // back to "0" and leaves both fields in the record.
  EXPECT_EQ(Field("old@example.org", kLWebAccountFailures), "0");
  EXPECT_EQ(Field("old@example.org", kLWebAccountFailTime), "0");
  EXPECT_EQ(Field("old@example.org", "DisplayName"), "Ann") << "other fields survive";
}

TEST_F(WebAccountTest, AccountWithoutPasswordNeverLogsOn) {
  MakeAccount("empty@example.org", "");
  // Stored and given password are both empty and thus equal, yet the answer must be wrong; a plain
  // comparison would let anyone log on.
  EXPECT_EQ(LWebAccountCheckPassword("empty@example.org", ""), kLWebPasswordWrong);
}

TEST_F(WebAccountTest, SixFailuresWithinTwentyMinutesLockTheAccount) {
  LRecord account;
  account.BindKey(AccountsFolder().c_str(), "lock@example.org");
  ASSERT_TRUE(LWebAccount::SetPassword(&account, "right-pw"));
  // Only the distance between times matters below, so the start value is arbitrary.
  const i64 t0 = 1700000000;
  // Six wrong passwords, each within 20 minutes of the previous one.
  for (int i = 0; i < 6; ++i) {
    // The sixth failure itself is still answered as wrong; the lock shows from the next check on.
    EXPECT_EQ(LWebAccount::CheckPasswordAt(&account, "wrong", t0 + i * 1000), kLWebPasswordWrong) << i;
  }
  EXPECT_EQ(account.GetInt(kLWebAccountFailures, 0), 6);
  const i64 tLast = t0 + 5 * 1000;
  // The last failure was at t0 + 5000. Up to 1199 seconds after it even the right password is
  // refused; at 1200 the account opens again.
  struct Case {
    i64 iAt;
    const char* szPassword;
    int iExpected;
  } const cases[] = {
      {tLast + 1, "right-pw", kLWebLockedOut},
      {tLast + 1199, "right-pw", kLWebLockedOut},
      {tLast + 600, "wrong", kLWebLockedOut},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LWebAccount::CheckPasswordAt(&account, c.szPassword, c.iAt), c.iExpected) << c.iAt - tLast;
  }
  // If a refused check moved the time forward, repeated tries could keep the owner locked out
  // without end.
  EXPECT_EQ(account.GetInt64(kLWebAccountFailTime, 0), tLast) << "a refused check writes nothing";
  EXPECT_EQ(LWebAccount::CheckPasswordAt(&account, "right-pw", tLast + 1200), kLWebPasswordCorrect);
  // The fallback of -1 tells a stored 0 from a missing field.
  EXPECT_EQ(account.GetInt(kLWebAccountFailures, -1), 0);
  EXPECT_EQ(account.GetInt64(kLWebAccountFailTime, -1), 0);
}

TEST_F(WebAccountTest, FailuresFarApartStartCountingAgain) {
  LRecord account;
  account.BindKey(AccountsFolder().c_str(), "slow@example.org");
  ASSERT_TRUE(LWebAccount::SetPassword(&account, "right-pw"));
  i64 t = 1700000000;
  // A gap of exactly 1200 seconds already starts a new count, so ten failures in a row leave it at
  // 1 and never reach the lock.
  for (int i = 0; i < 10; ++i, t += 1200) {
    EXPECT_EQ(LWebAccount::CheckPasswordAt(&account, "wrong", t), kLWebPasswordWrong) << i;
    EXPECT_EQ(account.GetInt(kLWebAccountFailures, 0), 1) << i;
  }
  EXPECT_EQ(LWebAccount::CheckPasswordAt(&account, "right-pw", t), kLWebPasswordCorrect);
}

TEST_F(WebAccountTest, StoredChecksCountEveryGuessInTheRecord) {
  MakeAccount("count@example.org", "typed-pw");
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(LWebAccountCheckPassword("count@example.org", "guess"), kLWebPasswordWrong);
    EXPECT_EQ(Field("count@example.org", kLWebAccountFailures), std::to_string(i));
  }
  EXPECT_EQ(LWebAccountCheckPassword("count@example.org", "typed-pw"), kLWebLockedOut);
  // A refused check does not hash the typed password either, although the right one was given.
  EXPECT_EQ(Field("count@example.org", kLWebAccountPassword), "typed-pw");
}

TEST_F(WebAccountTest, ParallelGuessesAllCountAndStopAtTheLockOut) {
  MakeAccount("busy@example.org", "typed-pw");
  // Shorter back-off steps keep the test quick; the checks are short.
  const u32 iWaitMs = LRecordTable::LockWaitMs();
  LRecordTable::SetLockWaitMsForTesting(3000);
  // Atomic because all twelve threads add to these counters; each check adds to one of the two, so
  // together they make 12.
  std::atomic<int> iWrong{0};
  std::atomic<int> iLocked{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 12; ++i) {
    threads.emplace_back([&] {
      const int iResult = LWebAccountCheckPassword("busy@example.org", "guess");
      (iResult == kLWebPasswordWrong ? iWrong : iLocked).fetch_add(1);
    });
  }
  // All threads must have ended before the wait time is put back and the totals are read, as they
  // use both.
  for (std::thread& thread : threads) thread.join();
  LRecordTable::SetLockWaitMsForTesting(iWaitMs);
  // Each check reads, counts and writes under the record's lock: no guess is
  // lost, and none gets through once six have failed.
  EXPECT_EQ(iWrong.load(), kLWebLockOutFailures + 1);
  // Six guesses are answered as wrong, which leaves six of the twelve to be refused.
  EXPECT_EQ(iLocked.load(), 12 - kLWebLockOutFailures - 1);
  EXPECT_EQ(Field("busy@example.org", kLWebAccountFailures), std::to_string(kLWebLockOutFailures + 1));
}

}  // namespace
