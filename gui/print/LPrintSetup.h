#pragma once

#include "foundation/LTypes.h"

// What a print run starts from and what the print dialog's choices come
// back as. Sizes are millimetres; the validity flags say that the sizes
// above them come from a finished dialog, so a record reused for a second
// run offers the paper chosen last time.
struct LPrintSetup {
  float fImageableWidthMm = 1.0f;
  float fImageableHeightMm = 1.0f;
  bool bImageableValid = false;
  float fPaperWidthMm = 1.0f;
  float fPaperHeightMm = 1.0f;
  bool bPaperValid = false;
  float fCanvasWidthMm = 0;
  float fCanvasHeightMm = 0;
  u32 iOrientation = 0;  // 0 portrait, 1 landscape
  u32 iPaperId = 5;      // row of the paper table; 5 is A4
  u32 iCopies = 1;
  u32 iFirstPage = 1;
  u32 iLastPage = 65535;
  u32 iReserved = 0;
};
