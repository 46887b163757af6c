#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "views/LPaintContext.h"
#include "views/LPaintSurface.h"

class QPainter;
class QPdfWriter;
class QSaveFile;
class QTemporaryDir;
class LPDFPagePainters;
class LPaintRecording;
struct LPDFJoinedPage;

// A paint surface that writes a PDF file of one page format (0 to 29).
//
// Page units are 1/dpi inch of the format, so a 150-dpi Letter page is
// 1276 x 1648 units wide and high; the file's pages have the paper's physical
// size in points and the drawing is scaled by 72/dpi onto them. The file
// carries the title "Orrindale PDF File" and the creator "Orrindale Software".
//
// The renderer brackets each page with BeginPage and EndPage (y grows
// downwards from the top of the page, shifted by half a unit so that one-unit
// lines fall on unit centres); the file is complete after Close, which the
// destructor also does. The document is written to a temporary file in the
// same folder that replaces the target at Close, so an existing file stays
// whole until then. A rejected format (24, 25, above 29) gives a page box
// of 0 x 0 and dpi 0, and like a path the writer cannot create, no drawing
// target: drawing does nothing and no file is written.
//
// With page painters (a long document of lines and texts), the first page is
// drawn here and every later one is recorded (LPaintRecording) and painted
// by one of that many threads into a part file of its own, in a folder made
// beside the target; Close joins the parts into the target. While a later
// page is recorded the context has no drawing target: only its lines and
// texts are kept, so a document drawn so draws nothing else after its first
// page.
//
// One thread uses a surface from construction to destruction (the main thread
// or a worker rendering a download); a GUI application must exist.
class LPDFPaintContext : public LPaintSurface {
 public:
  LPaintContext paintContext;
  float fPageWidth = 0;
  float fPageHeight = 0;
  float fDpi = 72;
  double dScale = 1.0;
  u32 iOpenPages = 0;
  u32 uReserved = 100;
  u64 uReserved1 = 0;
  u64 uReserved2 = 0;

  LPDFPaintContext(const char* path, u32 format, u32 pagePainters = 0);
  ~LPDFPaintContext() override;
  LPDFPaintContext(const LPDFPaintContext&) = delete;
  LPDFPaintContext& operator=(const LPDFPaintContext&) = delete;

  // Starts a page (a new one after the first) with the page transform set up.
  void BeginPage();
  // Ends the page begun last.
  void EndPage();
  // Finishes the file; true when it was written whole. Drawing afterwards does
  // nothing.
  [[nodiscard]] bool Close();

 private:
  // Ends the painters' work and writes the target from the parts.
  [[nodiscard]] bool JoinParts(bool bFirstWritten);

  // Declared in the order they are made: the painter ends before the writer
  // goes, the writer before the file it writes to, and the painters (the
  // part files) before their folder.
  std::string target_;    // with page painters: the joined file
  u32 iPagePainters = 0;  // asked for
  u32 uFormat = 0;
  std::unique_ptr<QTemporaryDir> parts_;  // with page painters: the part files' folder
  std::unique_ptr<QSaveFile> file_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;  // paintContext.pCGContext while drawing
  std::unique_ptr<LPDFPagePainters> painters_;
  std::unique_ptr<LPaintRecording> recording_;  // of the page begun, while painters paint it
  std::vector<LPDFJoinedPage> pages_;           // with page painters: where each page is
  u32 iPagesBegun = 0;
  u32 iPagesHere = 0;  // drawn on this thread's own writer
};
