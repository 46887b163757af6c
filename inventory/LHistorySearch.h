#pragma once

#include <memory>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LVector.h"
#include "inventory/LTextArena.h"

class LJobContext;
class LProfile;

// The search of the sales or receive history over a range of days that fills
// the history windows, the history pages and reports.
//
// The days from the start date to the end date that have a day file are
// visited in order (HistoryDaysBetween: a range over thousands of years costs
// what the history holds, and no day is skipped or repeated around a
// daylight-saving change); each day's file is read line by line and every
// line that passes the filters becomes one row.
// A filter of "All" passes everything; the sales item filter also knows "All
// but damaged/lost" and "Damaged/lost item"; every other comparison is exact.

inline constexpr char kHistoryFilterAll[] = "All";
inline constexpr char kHistoryFilterAllButDamaged[] = "All but damaged/lost";
inline constexpr char kHistoryFilterDamagedOnly[] = "Damaged/lost item";
inline constexpr char kHistoryEndBeforeStart[] = "End date must follow start date.";

struct LHistorySearchQuery {
  bool bReceive = false;              // the receive history, else the sales history
  char szStartDate[kLTextSize] = {};  // "%.4d-%.2d-%.2d"
  char szEndDate[kLTextSize] = {};
  char szItem[kLTextSize] = "All";      // item code filter
  char szLocation[kLTextSize] = "All";  // location name filter
  char szParty[kLTextSize] = "All";     // customer (sales) or supplier (receipts) filter
};

// Where the rows go. Sales rows have 10 columns: "", quantity, item code,
// description, unit price, date, location, customer, total, note. Receive rows
// have 11: the same with cost for price, supplier for customer and the order
// number before the total. Quantities are in the business's quantity format,
// amounts in its money format.
class LHistoryRowSink {
 public:
  LHistoryRowSink() = default;
  LHistoryRowSink(const LHistoryRowSink&) = delete;
  LHistoryRowSink& operator=(const LHistoryRowSink&) = delete;
  virtual ~LHistoryRowSink() = default;

  virtual void AddRow(const char* const* columns, int count) = 0;
  // After each day (a list view sorts by date here).
  virtual void DayDone() {}
};

// Keeps the rows in memory, in the order found.
class LHistoryRowList : public LHistoryRowSink {
 public:
  struct Row {
    struct Cell {
      const char* text = "";
      const char* c_str() const { return text; }
    };
    Cell columns[11];
    int count = 0;
  };
  LVector<Row*> rows;

  LHistoryRowList() = default;
  ~LHistoryRowList() override = default;
  void AddRow(const char* const* columns, int count) override;

 private:
  // A year holds tens of thousands of rows: rows and their texts are carved
  // from large blocks, not allocated (and freed) one by one.
  static constexpr u64 kRowsPerBlock = 4096;
  std::vector<std::unique_ptr<Row[]>> rowBlocks_;
  u64 freeRows_ = 0;
  LTextArena texts_;
};

inline constexpr int kSalesRowColumns = 10;
inline constexpr int kReceiveRowColumns = 11;

// 0 done, 1 stopped by the job (the rows found so far stay), 2 refused: an end
// before the start or an unreadable date; message (may be null) then holds the
// reason ("End date must follow start date.").
[[nodiscard]] int SearchHistory(LJobContext* job, const LProfile* pProfile, const LHistorySearchQuery& query,
                                LHistoryRowSink* sink, char* message);
