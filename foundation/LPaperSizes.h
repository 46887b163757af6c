#pragma once

#include "foundation/LTypes.h"

// The named paper sizes that printing and the PDF documents choose from.
// Row n holds id n, so a row is found by its id directly; the last row
// ("max") marks the end of the table. Read-only for the life of the process.
struct LPaperSize {
  u32 id;
  double widthMm;
  double heightMm;
  // 1 ISO A, 2 ISO B, 3 North American, 4 the maker's manual size, 5 thermal
  // rolls, 0 the two marker rows.
  u32 group;
  const char* key;
  const char* name;
};

inline constexpr u32 kLPaperSizeInvalid = 0;
inline constexpr u32 kLPaperSizeA4 = 5;
inline constexpr u32 kLPaperSizeMax = 27;
inline constexpr u32 kLPaperSizeRows = kLPaperSizeMax + 1;

extern const LPaperSize gPaperSizes[kLPaperSizeRows];

// The row with the id, or null for an id past the end marker.
const LPaperSize* LFindPaperSize(u32 id);
