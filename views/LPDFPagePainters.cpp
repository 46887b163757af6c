#include "views/LPDFPagePainters.h"

#include <system_error>

#include "views/LPDFPaintContext.h"
#include "views/LPaintRecording.h"

namespace {

// Pages waiting per painter: enough to keep it busy while the drawing thread
// makes the next, few enough that the recordings waiting stay small.
constexpr size_t kPagesWaiting = 3;

}  // namespace

LPDFPagePainters::LPDFPagePainters(const std::string& folder, u32 format, u32 threads) {
  for (u32 i = 0; i < threads; ++i) {
    auto painter = std::make_unique<Painter>();
    painter->path = folder + "/part" + std::to_string(i + 1) + ".pdf";
    Painter* pPainter = painter.get();
    try {
      painter->thread = std::jthread([pPainter, format] { PaintPart(pPainter, format); });
    } catch (const std::system_error&) {
      break;  // the ones started paint every page
    }
    painters_.push_back(std::move(painter));
  }
}

LPDFPagePainters::~LPDFPagePainters() {
  std::vector<std::string> parts;
  (void)Finish(&parts);
}

void LPDFPagePainters::PaintPart(Painter* pPainter, u32 format) {
  // The part's surface lives and dies on this thread, as a surface must.
  LPDFPaintContext pdf(pPainter->path.c_str(), format);
  for (;;) {
    std::unique_ptr<LPaintRecording> page;
    {
      std::unique_lock lock(pPainter->mutex);
      pPainter->changed.wait(lock, [&] { return pPainter->bEnd || !pPainter->pages.empty(); });
      if (pPainter->pages.empty()) break;
      page = std::move(pPainter->pages.front());
      pPainter->pages.pop_front();
    }
    pPainter->changed.notify_all();
    pdf.BeginPage();
    page->Replay(&pdf.paintContext);
    pdf.EndPage();
  }
  const bool bWritten = pdf.Close();
  const std::lock_guard lock(pPainter->mutex);
  pPainter->bWritten = bWritten;
}

LPDFJoinedPage LPDFPagePainters::Paint(std::unique_ptr<LPaintRecording> page) {
  Painter& painter = *painters_[next_];
  const u32 part = static_cast<u32>(next_ + 1);
  next_ = (next_ + 1) % painters_.size();
  u32 index = 0;
  {
    std::unique_lock lock(painter.mutex);
    painter.changed.wait(lock, [&] { return painter.pages.size() < kPagesWaiting; });
    painter.pages.push_back(std::move(page));
    index = painter.dealt++;
  }
  painter.changed.notify_all();
  return LPDFJoinedPage{part, index};
}

bool LPDFPagePainters::Finish(std::vector<std::string>* pParts) {
  if (!bFinished_) {
    for (auto& painter : painters_) {
      {
        const std::lock_guard lock(painter->mutex);
        painter->bEnd = true;
      }
      painter->changed.notify_all();
    }
    bWritten_ = true;
    for (auto& painter : painters_) {
      painter->thread.join();
      bWritten_ = bWritten_ && painter->bWritten;
    }
    bFinished_ = true;
  }
  // A painter no page was dealt to wrote an empty page only: its part is
  // not one of the document's (they are the last in turn).
  pParts->clear();
  for (const auto& painter : painters_) {
    if (painter->dealt > 0) pParts->push_back(painter->path);
  }
  return bWritten_;
}
