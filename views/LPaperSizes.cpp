/*
 * Translates page format numbers into paper sizes in millimetres and paper names into paper ids. A
 * format number is the position in two parallel tables, one for paper and orientation and one for
 * resolution, so their order must be kept and a new format needs an entry in both.
 */
#include "views/LPaperSizes.h"

#include <cstring>

namespace {

struct PageFormat {
  u32 paperId;  // 0: the format is not used
  bool landscape;
};

// Format 4, for example, is {18, true}: paper 18, the id of Letter in the name table below, in
// landscape.
const PageFormat kPageFormats[kLPageFormatCount] = {
    {5, false},  {18, false}, {19, false}, {18, false}, {18, true},  {18, false}, {18, true}, {15, false},
    {22, false}, {5, false},  {18, false}, {19, false}, {5, true},   {18, true},  {19, true}, {8, false},
    {1, false},  {1, true},   {2, false},  {2, true},   {3, false},  {3, true},   {4, false}, {4, true},
    {0, false},  {0, false},  {23, false}, {24, false}, {25, false}, {26, false},
};

}  // namespace

const u32 LPdfResolutionByFormat[kLPageFormatCount] = {
    72, 72, 72, 150, 150, 600, 600, 72, 72, 96, 96, 96, 72, 72, 72,
    72, 72, 72, 72,  72,  72,  72,  72, 72, 72, 72, 96, 96, 96, 96,
};

bool LIsPdfPageFormat(u32 format) {
  // 24 and 25 are the two rows with paper id 0 and must stay in step with them.
  return format < kLPageFormatCount && format != 24 && format != 25;
}

bool LPaperSizeById(u32 format, double* widthMm, double* heightMm) {
  *widthMm = 0;
  *heightMm = 0;
  if (!LIsPdfPageFormat(format)) return false;
  const PageFormat& page = kPageFormats[format];
  // True here comes with both sizes still 0.
  if (page.paperId >= kLPaperSizeCount) return true;
  const LPaperSize& paper = gPaperSizes[page.paperId];
  *widthMm = page.landscape ? paper.heightMm : paper.widthMm;
  *heightMm = page.landscape ? paper.widthMm : paper.heightMm;
  return true;
}

u32 LPaperIdFromName(const char* name) {
  if (!name) return kLPaperIdUnknown;
  static const struct {
    const char* name;
    u32 id;
  } kNames[] = {
      {"Statement", 17}, {"US Statement", 17},
      {"Letter", 18},    {"US Letter", 18},
      {"Legal", 19},     {"US Legal", 19},
      {"Ledger", 20},    {"US Ledger", 20},
      {"Tabloid", 21},   {"US Tabloid", 21},
      {"A0", 1},         {"A1", 2},
      {"A2", 3},         {"A3", 4},
      {"A4", 5},         {"A5", 6},
      {"A6", 7},         {"A7", 8},
      {"B0", 9},         {"B1", 10},
      {"B2", 11},        {"B3", 12},
      {"B4", 13},        {"B5", 14},
      {"B6", 15},        {"B7", 16},
  };
  for (const auto& entry : kNames) {
    // The match is exact, case included: "A4" gives 5, "a4" the unknown id.
    if (strcmp(entry.name, name) == 0) return entry.id;
  }
  return kLPaperIdUnknown;
}
