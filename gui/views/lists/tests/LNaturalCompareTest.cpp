/*
 * Pins down the order LNaturalCompare gives, first pair by pair with exact results, then by
 * sorting a mixed list with it.
 */
#include "gui/views/lists/LNaturalCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* a;
  const char* b;
  int expected;
};

TEST(LNaturalCompareTest, OrdersDigitRunsByValueAndLettersWithoutCase) {
  const std::string nines20(20, '9');
  const std::string nines19eight = std::string(19, '9') + "8";
  // 4294967297 is 2^32 + 1 and would be 1 if cut to 32 bits, below the 2 it must exceed. The two
  // runs of 20 digits are beyond 64 bits and count as equal although their last digits differ.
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
    // Swapping the arguments must flip the sign, and equal pairs must stay 0.
    EXPECT_EQ(LNaturalCompare(c.b, c.a), -c.expected) << '"' << c.b << "\" vs \"" << c.a << '"';
  }
}

TEST(LNaturalCompareTest, SortsAMixedListAsAStrictWeakOrder) {
  std::vector<std::string> texts = {"Item 100", "item 9", "Item 10", "a10", "a2", "A1", "", "Zeta", "007", "7", "x"};
  std::sort(texts.begin(), texts.end(),
            [](const std::string& a, const std::string& b) { return LNaturalCompare(a.c_str(), b.c_str()) < 0; });
  // No two texts here compare equal, so the result is unique even though std::sort is not stable.
  const std::vector<std::string> expected = {"",       "7",       "007",      "A1", "a2",  "a10",
                                             "item 9", "Item 10", "Item 100", "x",  "Zeta"};
  EXPECT_EQ(texts, expected);
}

}  // namespace
