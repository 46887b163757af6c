/*
 * Checks the paper size table through LFindPaperSize: the ids run from 0 without gaps, and a few
 * chosen rows have exactly the expected fields.
 */
#include "foundation/LPaperSizes.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(LPaperSizes, RowsAreFoundByTheirId) {
  for (u32 id = 0; id < kLPaperSizeRows; ++id) {
    SCOPED_TRACE(id);
    ASSERT_NE(nullptr, LFindPaperSize(id));
    EXPECT_EQ(id, LFindPaperSize(id)->id);
  }
  // The row count is the first id past the end and gives null.
  EXPECT_EQ(nullptr, LFindPaperSize(kLPaperSizeRows));
}

TEST(LPaperSizes, KnownRows) {
  struct Case {
    u32 id;
    const char* key;
    const char* name;
    double w, h;
    u32 group;
  } cases[] = {
      {0, "invalid", "Invalid", 0, 0, 0},
      {5, "a4", "A4", 210, 297, 1},
      {9, "b0", "B0", 1000, 1414, 2},
      {18, "usletter", "Letter", 216, 279, 3},
      {22, "orrindalemanual", "Manual", 127.54, 178.54, 4},
      {26, "thermal80", "Thermal paper - 80mm", 80, 5000, 5},
      {27, "max", "Max", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Used without a null check, so an id added to the cases must stay below kLPaperSizeRows.
    const LPaperSize* row = LFindPaperSize(c.id);
    EXPECT_STREQ(c.key, row->key);
    EXPECT_STREQ(c.name, row->name);
    EXPECT_DOUBLE_EQ(c.w, row->widthMm);
    EXPECT_DOUBLE_EQ(c.h, row->heightMm);
    EXPECT_EQ(c.group, row->group);
  }
}
