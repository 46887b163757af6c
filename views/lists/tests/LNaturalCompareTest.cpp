/*
 * Checks natural text ordering in two forms that have to agree: a direct comparison of two C
 * strings, and a byte key whose plain string order gives the same result. A table fixes single
 * results in both directions, and a sort shows that the comparison serves std::sort. The last test
 * sets keys against the comparison over a large pool, which proves agreement only; the table says
 * which order is right.
 */
#include "views/lists/LNaturalCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Case {
  // Borrowed pointers: a std::string whose c_str() goes in here has to outlive the table.
  const char* a;
  const char* b;
  int expected;
};

TEST(LNaturalCompareTest, OrdersDigitRunsByValueAndLettersWithoutCase) {
  // Both values are above 18446744073709551615, the largest in 64 bits, and the table expects them
  // to compare equal although their last digits differ.
  const std::string nines20(20, '9');
  const std::string nines19eight = std::string(19, '9') + "8";
  // 4294967297 is 2^32 + 1: cut to 32 bits it would read as 1 and sort before 2. The \x80 literal
  // is split because the escape would otherwise take in a, b and c as hex digits. Leading zeros
  // count in 007 against 7 but not in x07y against x7y.
  const Case cases[] = {
      {"", "", 0},
      {"", "a", -1},
      {"a", "", 1},
      {"a2", "a10", -1},
      {"Item 9", "item 10", -1},
      {"007", "7", 1},
      {"7", "007", -1},
      {"x07y", "x7y", 0},
      {"4294967297", "2", 1},
      {nines20.c_str(), nines19eight.c_str(), 0},
      {"9", "a", -1},
      {"a1", "ab", -1},
      {"\x80"
       "abc",
       "A", -1},
      {"abc", "ABC", 0},
      {"Box 2 of 10", "box 2 of 9", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LNaturalCompare(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
    EXPECT_EQ(LNaturalCompare(c.b, c.a), -c.expected) << '"' << c.b << "\" vs \"" << c.a << '"';
  }
}

TEST(LNaturalCompareTest, SortsAMixedListAsAStrictWeakOrder) {
  std::vector<std::string> texts = {"Item 100", "item 9", "Item 10", "a10", "a2", "A1", "", "Zeta", "007", "7", "x"};
  std::sort(texts.begin(), texts.end(),
            [](const std::string& a, const std::string& b) { return LNaturalCompare(a.c_str(), b.c_str()) < 0; });
  // No two of these texts compare equal, so std::sort, which is not stable, has just one right
  // result.
  const std::vector<std::string> expected = {"",       "7",       "007",      "A1", "a2",  "a10",
                                             "item 9", "Item 10", "Item 100", "x",  "Zeta"};
  EXPECT_EQ(texts, expected);
}

// The keys order every pair of texts as the comparison does: the tricky
// texts above and many made at random from the bytes that matter (digits,
// leading zeros, runs past 64 bits, letters in both cases, the bytes next
// to the digits, bytes from 0x80).
TEST(LNaturalCompareTest, SortKeysOrderEveryPairAsTheComparison) {
  std::vector<std::string> texts = {"",
                                    "0",
                                    "00",
                                    "007",
                                    "7",
                                    "x07y",
                                    "x7y",
                                    "x07",
                                    "x7",
                                    "a1",
                                    "ab",
                                    "9",
                                    "a",
                                    std::string(20, '9'),
                                    std::string(19, '9') + "8",
                                    "1" + std::string(25, '0'),
                                    "\x80"
                                    "abc",
                                    "\xff",
                                    "A",
                                    "Box 2 of 10",
                                    "box 2 of 9"};
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const std::string bytes = "00123789aAzZ /:@`\x7f\x80\xc3\xa9\xff";
  for (int i = 0; i < 600; i++) {
    std::string text;
    for (unsigned n = random() % 9; n > 0; n--) text += bytes[random() % bytes.size()];
    texts.push_back(text);
  }
  const auto keyOf = [](const std::string& text) {
    std::string key;
    LAppendNaturalSortKey(text.c_str(), &key);
    return key;
  };
  std::vector<std::string> keys;
  for (const std::string& text : texts) keys.push_back(keyOf(text));
  // The 21 fixed and 600 random texts make 385641 ordered pairs; five mismatches end the search to
  // keep the output readable.
  int wrong = 0;
  for (size_t a = 0; a < texts.size() && wrong < 5; a++) {
    for (size_t b = 0; b < texts.size() && wrong < 5; b++) {
      // Orders by unsigned bytes and may return any magnitude, so only the sign is kept.
      const int r = keys[a].compare(keys[b]);
      const int byKey = r < 0 ? -1 : (r > 0 ? 1 : 0);
      const int expected = LNaturalCompare(texts[a].c_str(), texts[b].c_str());
      if (byKey == expected) continue;
      ++wrong;
      ADD_FAILURE() << '"' << texts[a] << "\" vs \"" << texts[b] << "\": keys " << byKey << ", compared " << expected;
    }
  }
}

}  // namespace
