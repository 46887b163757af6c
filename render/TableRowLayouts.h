#pragma once

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "documents/ReportData.h"
#include "foundation/LTypes.h"
#include "render/DocumentText.h"
#include "render/TableLayout.h"
#include "views/LLaidOutText.h"
#include "views/LTextLayouter.h"

class DocumentSurface;

// What drawing a table row needs of its cells: each laid out for its column.
struct RowLayout {
  const ReportRow* row = nullptr;
  const LLaidOutText* cells = nullptr;  // one per column
  int height = 0;                       // of the tallest cell, rounded up
  int tallest = 0;                      // its column
  const char* tallestText = "";         // its text without indents (the table's own)
};

// The columns cells are laid out for: text width and alignment (0 left,
// 1 centred, 2 right) of each.
struct CellColumns {
  int count = 0;
  int width[kMaxTableColumns] = {};
  int align[kMaxTableColumns] = {};
};

// The fonts of table rows: large rows in 10-point regular, totals in 9-point
// bold, all others in 9-point regular.
struct RowFont {
  int size = 9;
  int weight = kFontRegular;
};
inline constexpr int kRowFontCount = 3;
inline constexpr RowFont kRowFonts[kRowFontCount] = {{9, kFontRegular}, {9, kFontBold}, {10, kFontRegular}};
[[nodiscard]] int RowFontIndex(const ReportRow* row);
// Tells fonts apart in a cell cache.
[[nodiscard]] inline int RowFontKey(const RowFont& font) {
  return font.size * 1000 + font.weight;
}

// Lays the row's cells out, layOut(text, column) laying out one cell's text
// (the first cell after the row's leading indents, the last before its
// trailing ones), into cells (one per column), and describes them in *out.
template <class LayOutCell>
void LayOutRowCells(const ReportRow* row, const CellColumns& columns, LLaidOutText* cells, RowLayout* out,
                    std::string* built, LayOutCell&& layOut) {
  static constexpr char kIndentStep[] = "   ";
  *out = RowLayout{row, cells, 0, 0, ""};
  for (int i = 0; i < columns.count; ++i) {
    const ReportCell* cell = row->Cell(static_cast<u32>(i));
    const char* text = cell ? cell->text.c_str() : "";
    built->clear();
    if (i == 0) {
      for (int step = 0; step < row->indentBefore; ++step) *built += kIndentStep;
    }
    *built += text;
    if (i == columns.count - 1) {
      for (int step = 0; step < row->indentAfter; ++step) *built += kIndentStep;
    }
    cells[i] = layOut(*built, i);
    const int height = static_cast<int>(std::ceil(cells[i].Height()));
    if (height > out->height) {
      out->height = height;
      out->tallest = i;
      out->tallestText = text;
    }
  }
}

// The rows of a long table laid out on worker threads ahead of the drawing,
// so the drawing thread only draws: the rows go out in runs, each run laid
// out by one worker (with a cell cache of its own) while the pages of the
// runs before it are drawn, a bounded number of runs ahead. The layouts are
// those the drawing thread would make of the same cells (see
// LTextLayouter.h). Made, read and destroyed on the drawing thread.
class TableRowLayouts {
 public:
  // Starts up to `threads` workers over the table's rows, for cells of the
  // columns in the surface's fonts; none when threads < 1 or none could be
  // started (Started() then says false).
  TableRowLayouts(const DocumentSurface* pSurface, const ReportData* table, const CellColumns& columns, int threads);
  // Stops the workers (a run being laid out is finished) and waits for them.
  ~TableRowLayouts();
  TableRowLayouts(const TableRowLayouts&) = delete;
  TableRowLayouts& operator=(const TableRowLayouts&) = delete;

  [[nodiscard]] bool Started() const { return !workers_.empty(); }
  // The next row that is not hidden, in table order, its cells laid out;
  // null after the last. Valid until the next call.
  [[nodiscard]] const RowLayout* Next();

 private:
  struct Run;
  struct Worker;
  void Work(Worker* pWorker);

  const ReportData* table_;
  CellColumns columns_;
  // The table goes to PDF pages: the workers keep only the glyphs of what
  // they lay out.
  bool bGlyphsOnly_ = false;
  LDrawingFont drawingFonts_[kRowFontCount];
  std::vector<const ReportRow*> runStarts_;  // the first row (of any kind) of each run
  std::vector<std::unique_ptr<Run>> slots_;  // run i is laid out into slot i % slots
  std::mutex mutex_;
  std::condition_variable laidOut_;  // a run is ready
  std::condition_variable room_;     // a slot is free, or stop
  size_t claimed_ = 0;               // the next run a worker takes
  size_t consumed_ = 0;              // runs the drawing is done with
  bool bStop_ = false;
  size_t position_ = 0;                           // the next row in the run being read (run consumed_)
  bool bReading_ = false;                         // run consumed_ is ready and being read
  std::vector<std::unique_ptr<Worker>> workers_;  // last: stopped before the rest goes
};

// How many workers lay out a table of at least `rows` rows ahead of the
// drawing, and how many threads paint its PDF pages: none for a short one
// (starting them would cost more than they save), else a few, fewer on a
// small machine.
[[nodiscard]] int TableLayoutThreads(const ReportData* table);

// Sets the number of layout workers and page painters of tables drawn on
// this thread for the life of the object, whatever their length (0: all laid
// out as drawn, every page painted by the drawing thread).
class ScopedTableLayoutThreads {
 public:
  explicit ScopedTableLayoutThreads(int threads);
  ~ScopedTableLayoutThreads();
  ScopedTableLayoutThreads(const ScopedTableLayoutThreads&) = delete;
  ScopedTableLayoutThreads& operator=(const ScopedTableLayoutThreads&) = delete;

 private:
  int previous_;
};
