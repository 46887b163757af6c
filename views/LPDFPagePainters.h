#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LTypes.h"
#include "views/LPDFJoin.h"

class LPaintRecording;

// Threads that paint the recorded pages of a long PDF document, each into a
// part file of its own (an LPDFPaintContext of the document's page format),
// so that the document's pages are written on several processors while its
// drawing thread only decides what goes where. Pages are dealt to the
// threads in turn; LJoinPDFFiles makes one document of the parts. Made, fed
// and finished on the drawing thread.
class LPDFPagePainters {
 public:
  // Starts up to `threads` painters writing "part1.pdf", "part2.pdf"... in
  // the folder; Started() says whether any could be started.
  LPDFPagePainters(const std::string& folder, u32 format, u32 threads);
  // Finishes what was handed over.
  ~LPDFPagePainters();
  LPDFPagePainters(const LPDFPagePainters&) = delete;
  LPDFPagePainters& operator=(const LPDFPagePainters&) = delete;

  [[nodiscard]] bool Started() const { return !painters_.empty(); }
  // Hands the page over to the next painter in turn, waiting while that one
  // has a few pages still to paint; the page's place among the parts (part 1
  // is the first painter's).
  LPDFJoinedPage Paint(std::unique_ptr<LPaintRecording> page);
  // Waits until every page handed over is painted and every part file
  // closed; true when all were written whole. The paths of the part files
  // that hold pages, in part order from part 1, are then in *pParts.
  [[nodiscard]] bool Finish(std::vector<std::string>* pParts);

 private:
  struct Painter {
    std::string path;
    std::mutex mutex;
    std::condition_variable changed;  // a page came or went, or the end
    std::deque<std::unique_ptr<LPaintRecording>> pages;
    bool bEnd = false;
    bool bWritten = false;
    u32 dealt = 0;  // pages handed to this painter
    std::jthread thread;
  };
  // A painter thread: its pages, as they come, into its part file.
  static void PaintPart(Painter* pPainter, u32 format);

  std::vector<std::unique_ptr<Painter>> painters_;
  size_t next_ = 0;  // the painter the next page goes to
  bool bFinished_ = false;
  bool bWritten_ = false;
};
