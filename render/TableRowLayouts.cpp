#include "render/TableRowLayouts.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "render/CellTextCache.h"
#include "render/DocumentSurface.h"
#include "views/LGuiFont.h"

namespace {

// Rows per run: a few pages, so a worker's run is ready long before the
// drawing reaches it, and a stop waits for little.
constexpr size_t kRowsPerRun = 64;
// Runs laid out ahead of the drawing per worker.
constexpr size_t kRunsAheadPerWorker = 4;
// Tables shorter than this are laid out as they are drawn.
constexpr u64 kRowsWorthThreads = 1000;
constexpr int kMostThreads = 3;

// -1: no setting; else the number of workers for every table.
thread_local int tLayoutThreads = -1;

}  // namespace

int RowFontIndex(const ReportRow* row) {
  if (row->type == kRowLarge) return 2;
  if (row->type == kRowTotal) return 1;
  return 0;
}

struct TableRowLayouts::Run {
  std::vector<LLaidOutText> cells;  // kRowsPerRun rows of the columns' cells
  std::vector<RowLayout> rows;      // the run's rows that are not hidden
  bool bReady = false;
};

struct TableRowLayouts::Worker {
  LGuiFont fonts[kRowFontCount];  // the worker's own, equal to the drawing fonts
  std::jthread thread;
};

TableRowLayouts::TableRowLayouts(const DocumentSurface* pSurface, const ReportData* table, const CellColumns& columns,
                                 int threads)
    : table_(table), columns_(columns), bGlyphsOnly_(!pSurface->IsPrint()) {
  if (threads < 1 || columns.count < 1) return;
  for (int k = 0; k < kRowFontCount; ++k) {
    drawingFonts_[k] = LDrawingFont(pSurface->DocumentFont(kRowFonts[k].size, kRowFonts[k].weight));
  }
  u64 index = 0;
  for (const ReportRow* row = table->rows; row; row = row->next, ++index) {
    if (index % kRowsPerRun == 0) runStarts_.push_back(row);
  }
  if (runStarts_.empty()) return;
  const size_t slotCount = std::min(runStarts_.size(), kRunsAheadPerWorker * static_cast<size_t>(threads));
  for (size_t i = 0; i < slotCount; ++i) {
    auto run = std::make_unique<Run>();
    run->cells.resize(kRowsPerRun * static_cast<size_t>(columns.count));
    run->rows.reserve(kRowsPerRun);
    slots_.push_back(std::move(run));
  }
  for (int i = 0; i < threads; ++i) {
    auto worker = std::make_unique<Worker>();
    // Built here, used only by the worker: a font of its own.
    for (int k = 0; k < kRowFontCount; ++k) {
      pSurface->MakeDocumentFont(kRowFonts[k].size, kRowFonts[k].weight, &worker->fonts[k]);
    }
    Worker* pWorker = worker.get();
    // Started by the drawing thread for this table only, a worker runs at
    // the drawing thread's priority (a thread takes its creator's nice
    // value): a browser download's at its connection thread's.
    try {
      worker->thread = std::jthread([this, pWorker] { Work(pWorker); });
    } catch (const std::system_error&) {
      break;  // the ones started do the work
    }
    workers_.push_back(std::move(worker));
  }
}

TableRowLayouts::~TableRowLayouts() {
  {
    const std::lock_guard lock(mutex_);
    bStop_ = true;
  }
  room_.notify_all();
  workers_.clear();  // joins them
}

void TableRowLayouts::Work(Worker* pWorker) {
  // The worker's text engine and cell cache live and die on its thread.
  LTextLayouter layouter;
  CellTextCache cache(bGlyphsOnly_ ? CellTextCache::kMaxGlyphTexts : CellTextCache::kMaxTexts);
  std::string built;
  for (;;) {
    size_t index = 0;
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [&] { return bStop_ || claimed_ >= runStarts_.size() || claimed_ < consumed_ + slots_.size(); });
      if (bStop_ || claimed_ >= runStarts_.size()) return;
      index = claimed_++;
    }
    Run& run = *slots_[index % slots_.size()];
    const ReportRow* end = index + 1 < runStarts_.size() ? runStarts_[index + 1] : nullptr;
    run.rows.clear();
    for (const ReportRow* row = runStarts_[index]; row != end; row = row->next) {
      if (row->type == kRowHidden) continue;
      const int font = RowFontIndex(row);
      const int key = RowFontKey(kRowFonts[font]);
      RowLayout& layout = run.rows.emplace_back();
      LLaidOutText* cells = &run.cells[(run.rows.size() - 1) * static_cast<size_t>(columns_.count)];
      LayOutRowCells(row, columns_, cells, &layout, &built, [&](const std::string& text, int column) {
        return cache.LayOut(&layouter, pWorker->fonts[font], drawingFonts_[font], key, text, columns_.width[column],
                            columns_.align[column], bGlyphsOnly_);
      });
    }
    {
      const std::lock_guard lock(mutex_);
      run.bReady = true;
    }
    laidOut_.notify_all();
  }
}

const RowLayout* TableRowLayouts::Next() {
  for (;;) {
    if (consumed_ >= runStarts_.size() || workers_.empty()) return nullptr;
    Run& run = *slots_[consumed_ % slots_.size()];
    if (!bReading_) {
      std::unique_lock lock(mutex_);
      laidOut_.wait(lock, [&] { return run.bReady; });
      bReading_ = true;
      position_ = 0;
    }
    if (position_ < run.rows.size()) return &run.rows[position_++];
    // Done with the run: its slot takes a later one.
    {
      const std::lock_guard lock(mutex_);
      run.bReady = false;
      ++consumed_;
    }
    bReading_ = false;
    room_.notify_all();
  }
}

int TableLayoutThreads(const ReportData* table) {
  if (tLayoutThreads >= 0) return tLayoutThreads;
  u64 rows = 0;
  for (const ReportRow* row = table->rows; row && rows < kRowsWorthThreads; row = row->next) ++rows;
  if (rows < kRowsWorthThreads) return 0;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, kMostThreads);
}

ScopedTableLayoutThreads::ScopedTableLayoutThreads(int threads) : previous_(tLayoutThreads) {
  tLayoutThreads = threads;
}

ScopedTableLayoutThreads::~ScopedTableLayoutThreads() {
  tLayoutThreads = previous_;
}
