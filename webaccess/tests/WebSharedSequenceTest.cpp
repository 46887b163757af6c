// The chunked sequence the item list keeps its items and orders in: each
// change gives the contents written out below, read by place and in turn,
// and every copy taken before a change still reads what it held.

#include "webaccess/WebSharedSequence.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Chunks of two (cut in two at four): every change crosses chunk bounds.
using Small = WebSharedSequence<int, 2>;

std::vector<int> ByPlace(const Small& sequence) {
  std::vector<int> out;
  for (u64 i = 0; i < sequence.size(); ++i) out.push_back(sequence[i]);
  return out;
}

std::vector<int> InTurn(const Small& sequence) {
  return std::vector<int>(sequence.begin(), sequence.end());
}

TEST(WebSharedSequenceTest, ChangesGiveTheContentsAndLeaveEarlierCopiesAlone) {
  struct Step {
    const char* what;
    std::function<void(Small*)> change;
    std::vector<int> expected;
  };
  const std::vector<Step> steps = {
      {"made whole", [](Small*) {}, {1, 2, 3, 4, 5}},
      {"set the third", [](Small* s) { s->Set(2, 30); }, {1, 2, 30, 4, 5}},
      {"set the last", [](Small* s) { s->Set(4, 50); }, {1, 2, 30, 4, 50}},
      {"insert in front", [](Small* s) { s->Insert(0, 0); }, {0, 1, 2, 30, 4, 50}},
      {"insert at the end", [](Small* s) { s->Insert(6, 60); }, {0, 1, 2, 30, 4, 50, 60}},
      {"insert twice into one chunk",
       [](Small* s) {
         s->Insert(2, 11);
         s->Insert(2, 10);
       },
       {0, 1, 10, 11, 2, 30, 4, 50, 60}},
      {"set after inserts", [](Small* s) { s->Set(5, 3); }, {0, 1, 10, 11, 2, 3, 4, 50, 60}},
      {"erase in the middle", [](Small* s) { s->Erase(4); }, {0, 1, 10, 11, 3, 4, 50, 60}},
      {"erase a chunk empty",
       [](Small* s) {
         s->Erase(0);
         s->Erase(0);
       },
       {10, 11, 3, 4, 50, 60}},
      {"erase the last", [](Small* s) { s->Erase(5); }, {10, 11, 3, 4, 50}},
      {"erase all but one",
       [](Small* s) {
         for (int i = 0; i < 3; ++i) s->Erase(0);
         s->Erase(1);
       },
       {4}},
      {"erase the one", [](Small* s) { s->Erase(0); }, {}},
      {"insert into none", [](Small* s) { s->Insert(0, 7); }, {7}},
  };
  Small sequence = Small::FromVector({1, 2, 3, 4, 5});
  std::vector<Small> copies;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(&sequence);
    EXPECT_EQ(sequence.size(), step.expected.size());
    EXPECT_EQ(ByPlace(sequence), step.expected);
    EXPECT_EQ(InTurn(sequence), step.expected);
    copies.push_back(sequence);
  }
  for (u64 i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(std::string("copy after ") + steps[i].what);
    EXPECT_EQ(ByPlace(copies[i]), steps[i].expected);
    EXPECT_EQ(InTurn(copies[i]), steps[i].expected);
  }
}

// A change makes a new chunk of the one it touches only: the others stay
// shared with the copy (what makes a change cost the same at any size).
TEST(WebSharedSequenceTest, AChangeSharesTheChunksItDoesNotTouch) {
  const Small before = Small::FromVector({1, 2, 3, 4, 5, 6});
  Small after = before;
  after.Set(3, 40);
  ASSERT_EQ(after.ChunkCount(), 3u);
  EXPECT_EQ(after.ChunkAt(0), before.ChunkAt(0));
  EXPECT_NE(after.ChunkAt(1), before.ChunkAt(1));
  EXPECT_EQ(after.ChunkAt(2), before.ChunkAt(2));
  after.Insert(0, 0);
  EXPECT_NE(after.ChunkAt(0), before.ChunkAt(0));
  EXPECT_EQ(after.ChunkAt(2), before.ChunkAt(2));
}

}  // namespace
