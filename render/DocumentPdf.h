#pragma once

#include "foundation/LTypes.h"

class DocumentSurface;

// A document renderer with its job, for the code that makes PDF files of any
// document (saving, the e-mail and fax attachments, downloads).
using DocumentRenderer = void (*)(DocumentSurface* pSurface, const void* job);

// Creates the PDF file at path with pages of the page format, renders the
// document into it and closes it. False when the file could not be created
// or written (the target is then left as it was). With page painters, the
// pages after the first are painted on that many threads (see
// LPDFPaintContext): for documents that draw only lines and texts there.
[[nodiscard]] bool WriteDocumentPdf(const char* path, u32 paperCode, DocumentRenderer render, const void* job,
                                    u32 pagePainters = 0);
