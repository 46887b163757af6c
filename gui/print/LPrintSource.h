#pragma once

#include "foundation/LTypes.h"

class LPrintCanvas;
class QPrinter;

// A printable document: the print run asks it to get ready, then to draw all
// its pages on the run's canvas (beginning and ending each page itself).
class LPrintSource {
 public:
  LPrintSource() = default;
  LPrintSource(const LPrintSource&) = delete;
  LPrintSource& operator=(const LPrintSource&) = delete;
  virtual ~LPrintSource() = default;

  virtual void Print(LPrintCanvas* pCanvas) = 0;
  // False stops the run before anything is printed.
  virtual bool Prepare() = 0;
};

// Sets the printer's paper and orientation from a page format (12 added for
// landscape; format 3 is Letter); false, printer unchanged, for a format
// without paper.
bool LSetPrinterPageFormat(QPrinter* printer, u32 format);

// The print run itself, after whatever panel set the printer up: Prepare,
// then the document's pages on a canvas over the printer, then the job's
// end. True when the document was prepared and the printer took the job;
// a document that drew no page counts as not printed.
[[nodiscard]] bool LPrintToPrinter(QPrinter* printer, LPrintSource* source);
