#pragma once

// A generated business for the benches: a fresh folder under /tmp (or
// TMPDIR) set up as a business, filled by writing the record files' format
// straight to disk (far quicker than saving records one by one), and removed
// again at the end.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "foundation/LTypes.h"

using BenchClock = std::chrono::steady_clock;

double BenchMsSince(BenchClock::time_point start);

// The record store's text encoding of one field value.
std::string BenchEncode(const std::string& text);

void BenchWriteWhole(const std::string& path, const std::string& text);

// Runs measure in a child process forked for it (a process that starts
// afresh, with nothing of this one's caches in memory beyond what fork
// copies) and returns what it returned; -1 when the child failed. Call it
// before any thread starts (the GUI application included).
double BenchInFreshProcess(const std::function<double()>& measure);

// Starts the GUI application on the offscreen platform (fonts, pictures and
// PDF files need one); false when it cannot run.
bool BenchStartOffscreenGui();

// The load of the machine (one, five and fifteen minutes), as /proc/loadavg says.
std::string BenchLoadAverage();

// The middle value (the upper of the two middle ones); 0 for none.
double BenchMedian(std::vector<double> values);

// Reads every file of a folder with open, read and close (the least a reader
// of every record can cost, the peer of the service benches); the byte count.
u64 BenchReadFolderPlain(const std::string& folder);

// The session cookie that a logon left in curl's cookie jar at jarPath.
std::string BenchSessionCookie(const std::string& jarPath);

// The page count pdfinfo reads from a PDF file; -1 when it cannot.
int BenchPdfPageCount(const std::string& path);

// Writes the business of the report benches into folder: iItems items, one
// stock row each over 5 locations, in 10 categories.
void BenchWriteReportBusiness(const std::string& folder, int iItems);

struct BenchBusiness {
  std::string folder;
  // The item catalogue's file of the business, which goes with it (its path
  // is taken at the start, while the bench's caches folder is set).
  std::string catalogueFile;
  bool bKept = false;

  // szTag names the folder: /tmp/kestrova-<szTag>-bench-XXXXXX.
  explicit BenchBusiness(const char* szTag);
  // A business kept in keptFolder between runs (made when missing, never
  // removed): generating a million record files takes longer than the bench.
  // Filled() tells whether an earlier run already wrote that many items.
  BenchBusiness(const char* szTag, const std::string& keptFolder);
  [[nodiscard]] bool Filled(int items) const;
  // Notes that the folder now holds that many items (for Filled next time).
  void MarkFilled(int items) const;
  ~BenchBusiness();
  BenchBusiness(const BenchBusiness&) = delete;
  BenchBusiness& operator=(const BenchBusiness&) = delete;

  // Record <iKey> of a table that holds only a name, such as a location.
  void WriteNamed(const char* szTable, int iKey, const std::string& name) const;

  // Item <iKey>, coded ITEM<iKey as six digits>: its name and description,
  // then fields (each "&Field=value", already encoded) and its stock rows.
  void WriteItem(int iKey, const std::string& fields, const std::string& rows) const;
};
