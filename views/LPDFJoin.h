#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"

class QIODevice;

// One page of a joined document: the part file it is in and its index among
// that part's pages (0 = the part's first page).
struct LPDFJoinedPage {
  u32 part = 0;
  u32 page = 0;
};

// Writes to `out` one PDF holding the given pages of the part files, in the
// order given (every page of every part exactly once). The parts are PDF files
// as LPDFPaintContext writes them (Qt's PDF writer, checked as LPDFPartFile
// says); the joined file keeps the first part's header, document information
// and catalogue, and every part's objects (fonts and images stay per part).
// Part k's objects are renumbered after those of the parts before it; the
// places of its catalogue, information and page tree hold null objects, so the
// numbering stays dense. Every part is read and checked before the first byte
// is written. False when a part cannot be read or is not such a file, the pages
// are not each page exactly once, or writing fails; `out` then holds no usable
// file (write through a QSaveFile and commit only on true).
//
// The parts are mapped, not read into memory; the time is linear in their size.
[[nodiscard]] bool LJoinPDFFiles(const std::vector<std::string>& parts, const std::vector<LPDFJoinedPage>& pages,
                                 QIODevice* out);
