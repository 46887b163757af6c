/*
 * Maps page formats and paper names to paper sizes in millimetres. A page format and a paper id
 * are different numbers: format 5 is Letter at 600 units per inch, paper id 5 is A4. A format
 * picks a row of kPageFormats, whose paperId picks a row of gPaperSizes, while
 * LPdfResolutionByFormat is indexed by the format itself. Names lead straight to a paper id.
 */
#include "gui/views/LPaperSizes.h"

#include <cstring>

// Rows are found by index, not by searching for the id, so a new size can't be inserted in the
// middle without shifting the ids used by kPageFormats and kNames. Sizes are upright, width before
// height.
const LPaperSize gPaperSizes[kLPaperSizeCount] = {
    {0, 0, 0, 0, "invalid", "Invalid"},
    {1, 841, 1189, 1, "a0", "A0"},
    {2, 594, 841, 1, "a1", "A1"},
    {3, 420, 594, 1, "a2", "A2"},
    {4, 297, 420, 1, "a3", "A3"},
    {5, 210, 297, 1, "a4", "A4"},
    {6, 148, 210, 1, "a5", "A5"},
    {7, 105, 148, 1, "a6", "A6"},
    {8, 75, 105, 1, "a7", "A7"},
    {9, 1000, 1414, 2, "b0", "B0"},
    {10, 707, 1000, 2, "b1", "B1"},
    {11, 500, 707, 2, "b2", "B2"},
    {12, 353, 500, 2, "b3", "B3"},
    {13, 250, 353, 2, "b4", "B4"},
    {14, 176, 250, 2, "b5", "B5"},
    {15, 125, 176, 2, "b6", "B6"},
    {16, 88, 125, 2, "b7", "B7"},
    {17, 140, 216, 3, "usstatement", "Statement"},
    {18, 216, 279, 3, "usletter", "Letter"},
    {19, 216, 356, 3, "uslegal", "Legal"},
    {20, 279, 432, 3, "usledger", "Ledger"},
    {21, 279, 432, 3, "ustabloid", "Tabloid"},
    {22, 127.54, 178.54, 4, "orrindalemanual", "Manual"},
    {23, 56, 5000, 5, "thermal56", "Thermal paper - 56mm"},
    {24, 57, 5000, 5, "thermal57", "Thermal paper - 57mm"},
    {25, 58, 5000, 5, "thermal58", "Thermal paper - 58mm"},
    {26, 80, 5000, 5, "thermal80", "Thermal paper - 80mm"},
};

namespace {

// One page format: which paper it uses and whether that paper is turned.
struct PageFormat {
  u32 paperId;  // 0: the format is not used
  bool landscape;
};

// Indexed by page format. Several formats share a paper and differ only in resolution: 1, 3, 5 and
// 10 are all upright Letter, at 72, 150, 600 and 96 units per inch.
const PageFormat kPageFormats[kLPageFormatCount] = {
    {5, false},  {18, false}, {19, false}, {18, false}, {18, true},  {18, false}, {18, true},  {15, false},
    {22, false}, {5, false},  {18, false}, {19, false}, {5, true},   {18, true},  {19, true},  {8, false},
    {1, false},  {1, true},   {2, false},  {2, true},   {3, false},  {3, true},   {4, false},  {4, true},
    {0, false},  {0, false},  {23, false}, {24, false}, {25, false}, {26, false},
};

}  // namespace

// Runs parallel to kPageFormats, so an entry changed in one has to be matched in the other.
const u32 LPdfResolutionByFormat[kLPageFormatCount] = {
    72, 72, 72, 150, 150, 600, 600, 72, 72, 96, 96, 96, 72, 72, 72,
    72, 72, 72, 72,  72,  72,  72,  72, 72, 72, 72, 96, 96, 96, 96,
};

bool LIsPdfPageFormat(u32 format) { return format < kLPageFormatCount && format != 24 && format != 25; }

bool LPaperSizeById(u32 format, double* widthMm, double* heightMm) {
  *widthMm = 0;
  *heightMm = 0;
  // This test also keeps the index below inside kPageFormats. Both results are already zero here,
  // and both pointers must be valid even for a refused format.
  if (!LIsPdfPageFormat(format)) return false;
  const PageFormat& page = kPageFormats[format];
  if (page.paperId >= kLPaperSizeCount) return true;
  // Landscape swaps the two sides: format 12 is A4 turned, so 297 x 210.
  const LPaperSize& paper = gPaperSizes[page.paperId];
  *widthMm = page.landscape ? paper.heightMm : paper.widthMm;
  *heightMm = page.landscape ? paper.widthMm : paper.heightMm;
  return true;
}

u32 LPaperIdFromName(const char* name) {
  if (!name) return kLPaperIdUnknown;
  // Most papers have one spelling, the North American ones a second with "US " in front. The
  // manual and thermal sizes are not listed, so their names give the unknown id.
  static const struct {
    const char* name;
    u32 id;
  } kNames[] = {
      {"Statement", 17}, {"US Statement", 17}, {"Letter", 18}, {"US Letter", 18}, {"Legal", 19},
      {"US Legal", 19},  {"Ledger", 20},       {"US Ledger", 20}, {"Tabloid", 21}, {"US Tabloid", 21},
      {"A0", 1},         {"A1", 2},           {"A2", 3},       {"A3", 4},         {"A4", 5},
      {"A5", 6},         {"A6", 7},           {"A7", 8},       {"B0", 9},         {"B1", 10},
      {"B2", 11},        {"B3", 12},          {"B4", 13},      {"B5", 14},        {"B6", 15},
      {"B7", 16},
  };
  for (const auto& entry : kNames) {
    if (strcmp(entry.name, name) == 0) return entry.id;
  }
  // This id lies past the last row, so a caller has to test for it before indexing gPaperSizes.
  return kLPaperIdUnknown;
}
