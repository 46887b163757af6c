// The interned texts and the text arena that the history search keeps its
// item names, rewritten amounts and rows in.

#include "inventory/LInternedTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "inventory/LTextArena.h"

namespace {

using namespace std::string_view_literals;

// The steps share one table and run in order: a new text takes the next number from 0, and a
// repeat gives back its earlier one, so moving or adding a step shifts the numbers after it.
TEST(LInternedTextsTest, EachDistinctTextKeepsTheNumberItFirstGot) {
  struct Step {
    std::string_view text;
    u32 number;
    bool bNew;
  };
  const Step steps[] = {
      {"4711"sv, 0, true},  {"4712"sv, 1, true}, {"4711"sv, 0, false},
      {""sv, 2, true},                         // the empty text is a text like any other
      {"a\0b"sv, 3, true},  {"a"sv, 4, true},  // bytes after a NUL count
      {"a\0b"sv, 3, false}, {"A"sv, 5, true},  // letter case counts
      {"4711 "sv, 6, true}, {""sv, 2, false},    {"4712"sv, 1, false},
  };
  LInternedTexts texts;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.text));
    // Starts as the opposite of the expected answer, so an Intern that leaves the flag unwritten
    // fails.
    bool bNew = !step.bNew;
    EXPECT_EQ(texts.Intern(step.text, &bNew), step.number);
    EXPECT_EQ(bNew, step.bNew);
    EXPECT_EQ(texts.Find(step.text), step.number);
    EXPECT_EQ(texts.Text(step.number), step.text);
    EXPECT_EQ(texts.Text(step.number).data()[step.text.size()], 0);  // usable as a C string
  }
  EXPECT_EQ(texts.Count(), 7u);
  EXPECT_EQ(texts.Find("4713"), LInternedTexts::kNone);
  // Differs from a held text only after the NUL; a comparison that stopped there would find a
  // match.
  EXPECT_EQ(texts.Find("a\0c"sv), LInternedTexts::kNone);
  EXPECT_EQ(LInternedTexts().Find(""), LInternedTexts::kNone);
}

TEST(LInternedTextsTest, ATableThatGrowsKeepsEveryTextWhereItWas) {
  LInternedTexts texts;
  std::vector<const char*> copies;
  // The largest product, 100000 * 7919 = 791900000, still fits in 32 bits, so no two texts
  // coincide by wrapping.
  constexpr u32 kTexts = 100000;
  for (u32 i = 0; i < kTexts; ++i) {
    bool bNew = false;
    ASSERT_EQ(texts.Intern(std::to_string(i * 7919), &bNew), i);
    ASSERT_TRUE(bNew);
    // The address is kept, not the text, so the second pass can tell whether growth moved it.
    copies.push_back(texts.Text(i).data());
  }
  for (u32 i = 0; i < kTexts; ++i) {
    bool bNew = true;
    ASSERT_EQ(texts.Intern(std::to_string(i * 7919), &bNew), i);
    ASSERT_FALSE(bNew);
    ASSERT_EQ(texts.Text(i).data(), copies[i]);
    ASSERT_EQ(std::string(copies[i]), std::to_string(i * 7919));
  }
  EXPECT_EQ(texts.Find(std::to_string(kTexts * 7919)), LInternedTexts::kNone);
}

TEST(LTextArenaTest, CopiesStayWholeAndInPlace) {
  LTextArena arena;
  const std::string huge(600 * 1024, 'h');  // longer than a block
  std::vector<std::pair<const char*, std::string>> kept;
  for (int i = 0; i < 20000; ++i) {
    // Four texts are huge (i = 7, 5007, 10007, 15007); the rest have 0 to 299 letters, so i = 301
    // gives "p".
    std::string text = i % 5000 == 7 ? huge : std::string(static_cast<u64>(i % 300), static_cast<char>('a' + i % 26));
    kept.emplace_back(arena.Copy(text), text);
  }
  // A default view has a null data pointer, yet its copy must be a readable, terminated empty
  // text.
  kept.emplace_back(arena.Copy(std::string_view()), "");
  // Checked only after the last copy, so one that overwrote an earlier text shows up.
  for (const auto& [copy, text] : kept) {
    ASSERT_EQ(std::string_view(copy, text.size()), text);
    ASSERT_EQ(copy[text.size()], 0);
  }
}

}  // namespace
