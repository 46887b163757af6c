#pragma once

#include "foundation/LPaperSizes.h"
#include "foundation/LTypes.h"

// The paper sizes themselves are the library-wide table (gPaperSizes).
inline constexpr u32 kLPaperSizeCount = kLPaperSizeMax;
inline constexpr u32 kLPageFormatCount = 30;
// The id LPaperIdFromName gives for names it does not know (no row has it).
inline constexpr u32 kLPaperIdUnknown = 28;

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
