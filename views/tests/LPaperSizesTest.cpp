/*
 * Checks two lookups against tables of expected results: from a page format number to a paper
 * width and height, and from a paper name to a number. Rows for unknown input are there too, so
 * the answers on failure are pinned as firmly as the found ones.
 */
#include "views/LPaperSizes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The paper rows themselves are the library table, tested with it.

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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    // Starting at -1 shows that a failed lookup writes its outputs too: format 24 must return
    // false and still leave 0 by 0.
    double w = -1, h = -1;
    EXPECT_EQ(LPaperSizeById(c.format, &w, &h), c.ok);
    EXPECT_DOUBLE_EQ(w, c.w);
    EXPECT_DOUBLE_EQ(h, c.h);
  }
}

// 28 is the answer for no match, which a wrong case, an unknown name, an empty one and null share.
TEST(LPaperSizes, PaperNamesMapExactlyCaseIncluded) {
  const struct {
    const char* name;
    u32 id;
  } cases[] = {
      {"US Letter", 18}, {"Letter", 18}, {"Statement", 17}, {"US Tabloid", 21}, {"Ledger", 20},
      {"A0", 1},         {"A4", 5},      {"A7", 8},         {"B0", 9},          {"B7", 16},
      {"a4", 28},        {"A8", 28},     {"US letter", 28}, {"", 28},           {nullptr, 28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(LPaperIdFromName(c.name), c.id);
  }
}

}  // namespace
