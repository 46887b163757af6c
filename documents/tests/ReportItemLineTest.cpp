#include "documents/ReportItemLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Added {
  const char* code;
  double quantity;  // tells lines of equal codes apart
};

// The codes and quantities of the sorted lines, in order.
std::vector<std::string> Walk(const ReportItemLine* line) {
  std::vector<std::string> out;
  for (; line; line = line->next)
    out.push_back(line->itemCode + "/" + std::to_string(static_cast<int>(line->quantity)));
  return out;
}

void AddAll(ReportItemLineList* list, const std::vector<Added>& lines) {
  for (const Added& added : lines) {
    ReportItemLine* line = list->Add();
    line->itemCode = added.code;
    line->quantity = added.quantity;
  }
}

// Codes sort ignoring the case of ASCII letters; equal codes (in any case)
// keep the order they were added in; a prefix comes first.
TEST(ReportItemLineTest, LinesComeOutInCodeOrderEqualCodesAsAdded) {
  struct Case {
    const char* label;
    std::vector<Added> added;
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"one", {{"A1", 1}}, {"A1/1"}},
      {"case ignored", {{"b", 1}, {"A", 2}, {"a2", 3}}, {"A/2", "a2/3", "b/1"}},
      {"equal codes as added", {{"X", 1}, {"x", 2}, {"W", 3}, {"X", 4}}, {"W/3", "X/1", "x/2", "X/4"}},
      {"prefix first", {{"AB", 1}, {"A", 2}, {"", 3}}, {"/3", "A/2", "AB/1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ReportItemLineList list;
    AddAll(&list, c.added);
    EXPECT_EQ(Walk(list.Sort()), c.sorted);
  }
}

// Many more lines than one block holds: every line is kept, sorted and
// linked once; a cleared list starts empty and takes new lines.
TEST(ReportItemLineTest, ManyLinesAcrossBlocksAndAClearedList) {
  ReportItemLineList list;
  std::vector<Added> added;
  std::vector<std::string> codes;
  constexpr int kLines = 1000;
  for (int i = 0; i < kLines; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "C%04d", (i * 7919) % kLines);  // a permutation of 0..999
    codes.push_back(code);
  }
  for (int i = 0; i < kLines; ++i) added.push_back({codes[static_cast<size_t>(i)].c_str(), static_cast<double>(i)});
  AddAll(&list, added);
  const std::vector<std::string> sorted = Walk(list.Sort());
  ASSERT_EQ(sorted.size(), static_cast<size_t>(kLines));
  for (int i = 0; i < kLines; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "C%04d", i);
    EXPECT_EQ(sorted[static_cast<size_t>(i)].substr(0, 5), code);
  }
  // Sorting again links the same lines again.
  EXPECT_EQ(Walk(list.Sort()), sorted);

  list.Clear();
  EXPECT_EQ(list.Sort(), nullptr);
  AddAll(&list, {{"Z", 1}, {"Y", 2}});
  EXPECT_EQ(Walk(list.Sort()), (std::vector<std::string>{"Y/2", "Z/1"}));
}

}  // namespace

// Lists taken over come after the list's own lines, each in the order its
// lines were added, whether or not their last block was full; a line added
// afterwards comes last; the list taken over is left empty.
TEST(ReportItemLineTest, ListsTakenOverFollowInTheOrderAdded) {
  ReportItemLineList list;
  ReportItemLineList second;
  ReportItemLineList empty;
  ReportItemLineList third;
  std::vector<Added> own, secondLines, thirdLines;
  for (int i = 0; i < 300; ++i) own.push_back({"X", static_cast<double>(i)});
  for (int i = 300; i < 303; ++i) secondLines.push_back({"x", static_cast<double>(i)});
  for (int i = 303; i < 563; ++i) thirdLines.push_back({"X", static_cast<double>(i)});
  AddAll(&list, own);
  AddAll(&second, secondLines);
  AddAll(&third, thirdLines);
  list.Append(&second);
  list.Append(&empty);
  list.Append(&third);
  AddAll(&list, {{"X", 563}, {"A", 564}});
  const std::vector<std::string> sorted = Walk(list.Sort());
  ASSERT_EQ(sorted.size(), 565u);
  EXPECT_EQ(sorted[0], "A/564");
  for (int i = 0; i < 300; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i + 1)], "X/" + std::to_string(i));
  EXPECT_EQ(sorted[301], "x/300");
  EXPECT_EQ(sorted[303], "x/302");
  EXPECT_EQ(sorted[304], "X/303");
  EXPECT_EQ(sorted[563], "X/562");
  EXPECT_EQ(sorted[564], "X/563");
  EXPECT_EQ(second.Sort(), nullptr);
  EXPECT_EQ(third.Sort(), nullptr);
}
