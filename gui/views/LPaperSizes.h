#pragma once

#include "foundation/LTypes.h"

// A named paper size; row n of the table holds id n.
struct LPaperSize {
  u32 id;
  double widthMm;
  double heightMm;
  u32 group;  // 0 none, 1 ISO A, 2 ISO B, 3 North American, 4 manual, 5 thermal roll
  const char* key;
  const char* name;
};

inline constexpr u32 kLPaperSizeCount = 27;
inline constexpr u32 kLPageFormatCount = 30;
// The id LPaperIdFromName gives for names it does not know (no row has it).
inline constexpr u32 kLPaperIdUnknown = 28;

// The 27 paper sizes, read-only, filled before any code runs.
extern const LPaperSize gPaperSizes[kLPaperSizeCount];

// Resolution of each page format in units per inch.
extern const u32 LPdfResolutionByFormat[kLPageFormatCount];

// The paper of a page format with its orientation applied. Formats above 29
// and the two unused formats 24 and 25 give false with 0 x 0.
bool LPaperSizeById(u32 format, double* widthMm, double* heightMm);

// The table id of a paper name as print dialogs report it ("A4", "US Letter"
// ...); compared exactly, case included; unknown names give 28.
u32 LPaperIdFromName(const char* name);

// True for the page formats a PDF surface accepts (0 to 29 but 24 and 25).
bool LIsPdfPageFormat(u32 format);
