/*
 * Checks a table, shared by the whole process, that finds a short and a long name by thread id. A
 * thread registers itself, may then change its names, and unregisters to give its entry back.
 * Registrations are made on threads started for the purpose, and counts are compared with one
 * taken beforehand, so entries held by other threads do not disturb the result.
 */
#include "foundation/LThreadNames.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LSignalObject.h"

namespace {

u32 Tid() {
  // The kernel's thread id, the same number by which the table is searched.
  return static_cast<u32>(gettid());
}

// Runs the body on a fresh thread that unregisters itself at its end.
template <class F>
void OnFreshThread(F body) {
  std::thread worker([&] {
    body();
    LUnregisterThreadName();
  });
  // Once this returns, the thread has given its entry back, and body is no longer in use.
  worker.join();
}

TEST(LThreadNames, ShortAndLongNamesOfTheCallingThread) {
  OnFreshThread([] {
    const u32 iTid = Tid();
    // Room for four characters and the terminator, which is why BGEmail reads back as BGEm.
    char szShort[5];
    char szLong[32];
    EXPECT_FALSE(LFindThreadName(iTid, szShort, szLong));
    LSetThreadName("IGNORED");  // unregistered threads are ignored
    EXPECT_FALSE(LFindThreadName(iTid, szShort, szLong));

    const u64 iBefore = LCountThreadNames();
    LRegisterThreadName("MAIN");
    LRegisterThreadName("BGEmail");
    EXPECT_EQ(LCountThreadNames(), iBefore + 1) << "registering again keeps one entry";
    ASSERT_TRUE(LFindThreadName(iTid, szShort, szLong));
    EXPECT_STREQ(szShort, "BGEm");
    EXPECT_STREQ(szLong, "");

    LSetThreadName("WEB-itemprop");
    LSetThreadLongName("Conn");
    ASSERT_TRUE(LFindThreadName(iTid, szShort, szLong));
    EXPECT_STREQ(szShort, "WEB-");
    char szExpected[32];
    // For thread id 1234 this gives Conn432.
    std::snprintf(szExpected, sizeof szExpected, "Conn%u%u%u", iTid % 10, iTid / 10 % 10, iTid / 100 % 10);
    EXPECT_STREQ(szLong, szExpected) << "digits in the order units, tens, hundreds";
  });
}

TEST(LThreadNames, WithoutANameTheShortNameIsTheThreadId) {
  OnFreshThread([] {
    LRegisterThreadName(nullptr);
    char szShort[5];
    char szLong[32];
    ASSERT_TRUE(LFindThreadName(Tid(), szShort, szLong));
    char szExpected[8];
    // Padded with zeros to four digits: id 42 gives 0042, and id 12345 gives 2345.
    std::snprintf(szExpected, sizeof szExpected, "%.4u", Tid() % 10000);
    EXPECT_STREQ(szShort, szExpected);
  });
}

TEST(LThreadNames, AFullTableIgnoresFurtherRegistrations) {
  // Entries already in use are counted first, so only the remaining places are filled with parked
  // threads.
  const u64 iInUse = LCountThreadNames();
  ASSERT_LE(iInUse, kLThreadNameTableSize);
  // Fill the table with parked threads, then try one more.
  LSignalObject release;
  ASSERT_TRUE(release.Create());
  std::vector<std::thread> arrParked;
  for (u64 i = iInUse; i < kLThreadNameTableSize; ++i) {
    arrParked.emplace_back([&] {
      LRegisterThreadName("PARK");
      (void)release.Wait(kLWaitForever);
      LUnregisterThreadName();
    });
  }
  while (LCountThreadNames() < kLThreadNameTableSize) std::this_thread::yield();
  // Starts only after the count has reached the table size, since a thread that was started has
  // not necessarily registered yet.
  OnFreshThread([] {
    LRegisterThreadName("LAST");
    char szShort[5];
    char szLong[32];
    EXPECT_FALSE(LFindThreadName(Tid(), szShort, szLong)) << "the 65th thread is not entered";
  });
  // The signal stays set, so one call frees all the parked threads. They are joined before the
  // count because they unregister only after waking.
  release.Set();
  for (std::thread& parked : arrParked) parked.join();
  EXPECT_EQ(LCountThreadNames(), iInUse) << "freed entries are counted out again";
  OnFreshThread([] {
    LRegisterThreadName("NEXT");
    char szShort[5];
    char szLong[32];
    EXPECT_TRUE(LFindThreadName(Tid(), szShort, szLong)) << "a freed entry is reused";
  });
}

}  // namespace
