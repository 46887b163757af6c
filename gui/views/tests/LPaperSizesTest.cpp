/*
 * Checks the paper table and its two lookups against literal expected values: by row index, by
 * page format number and by name. Page format numbers and paper ids are separate numberings, so a
 * format must not be used as a row index: format 9 gives A4, whose row is 5.
 */
#include "gui/views/LPaperSizes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(LPaperSizes, RowsAreFoundByIdAndHoldTheirPaper) {
  // Code indexes the table directly by id, so a row inserted or moved without renumbering fails
  // here.
  for (u32 i = 0; i < kLPaperSizeCount; ++i) EXPECT_EQ(gPaperSizes[i].id, i);
  const struct {
    u32 id;
    const char* key;
    const char* name;
    double w, h;
    u32 group;
  } cases[] = {
      {0, "invalid", "Invalid", 0, 0, 0},
      {5, "a4", "A4", 210, 297, 1},
      {16, "b7", "B7", 88, 125, 2},
      {18, "usletter", "Letter", 216, 279, 3},
      {21, "ustabloid", "Tabloid", 279, 432, 3},
      {22, "orrindalemanual", "Manual", 127.54, 178.54, 4},
      {26, "thermal80", "Thermal paper - 80mm", 80, 5000, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const LPaperSize& row = gPaperSizes[c.id];
    EXPECT_STREQ(row.key, c.key);
    EXPECT_STREQ(row.name, c.name);
    EXPECT_DOUBLE_EQ(row.widthMm, c.w);
    EXPECT_DOUBLE_EQ(row.heightMm, c.h);
    EXPECT_EQ(row.group, c.group);
  }
}

TEST(LPaperSizes, PageFormatsGiveTheirPaperWithOrientation) {
  const struct {
    u32 format;
    bool ok;
    double w, h;
  } cases[] = {
      {0, true, 210, 297},   {4, true, 279, 216},  {7, true, 125, 176},  {8, true, 127.54, 178.54},
      {9, true, 210, 297},   {12, true, 297, 210}, {14, true, 356, 216}, {15, true, 75, 105},
      {17, true, 1189, 841}, {23, true, 420, 297}, {24, false, 0, 0},    {25, false, 0, 0},
      {26, true, 56, 5000},  {29, true, 80, 5000}, {30, false, 0, 0},    {0xFFFFFFFF, false, 0, 0},
  };
  // Formats that differ in orientation swap the sides: 9 gives 210 x 297 and 12 gives 297 x 210.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    // Starting at -1 shows that a refused format also writes its outputs, as 0 x 0.
    double w = -1, h = -1;
    EXPECT_EQ(LPaperSizeById(c.format, &w, &h), c.ok);
    EXPECT_DOUBLE_EQ(w, c.w);
    EXPECT_DOUBLE_EQ(h, c.h);
  }
}

TEST(LPaperSizes, PaperNamesMapExactlyCaseIncluded) {
  const struct {
    const char* name;
    u32 id;
  } cases[] = {
      {"US Letter", 18}, {"Letter", 18}, {"Statement", 17}, {"US Tabloid", 21}, {"Ledger", 20},
      {"A0", 1},         {"A4", 5},      {"A7", 8},         {"B0", 9},          {"B7", 16},
      {"a4", 28},        {"A8", 28},     {"US letter", 28}, {"", 28},           {nullptr, 28},
  };
  // 28 is the answer for a name without a match, null and the empty string included; "A4" gives 5
  // but "a4" gives 28.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(LPaperIdFromName(c.name), c.id);
  }
}

}  // namespace
