#pragma once

#include "foundation/LTypes.h"
#include "gui/print/LPrintSource.h"
#include "render/DocumentPdf.h"
#include "render/DocumentSurface.h"

class LPrintCanvas;

// The forms every document takes around its one renderer: drawn on a PDF
// surface or a print canvas, written to a PDF file (also as the writer the
// e-mail and fax deliveries take), and printed as a print source.
template <class Job, void (*Render)(DocumentSurface*, const Job*)>
struct DocumentKind {
  // On an LPDFPaintContext or an LPrintCanvas.
  template <class Surface>
  static void RenderOn(Surface* pSurface, const Job* job) {
    DocumentSurface surface(pSurface);
    Render(&surface, job);
  }
  static void RenderAny(DocumentSurface* pSurface, const void* job) { Render(pSurface, static_cast<const Job*>(job)); }
  // The document of the job (a Job) as a PDF file of the page format.
  [[nodiscard]] static bool WritePdf(const void* job, const char* path, u32 paperCode) {
    return WriteDocumentPdf(path, paperCode, RenderAny, job);
  }
};

template <class Job, void (*Render)(DocumentSurface*, const Job*)>
class DocumentPrintSource : public LPrintSource {
 public:
  explicit DocumentPrintSource(const Job* job) : job_(job) {}
  void Print(LPrintCanvas* pCanvas) override { DocumentKind<Job, Render>::RenderOn(pCanvas, job_); }
  bool Prepare() override { return true; }

 private:
  const Job* job_;
};
