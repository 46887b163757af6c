#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LStockJournal.h"

class LProfile;

// The sales and receive history: one CSV file per calendar day,
// "<yyyy>-<mm>-<dd>.csv" in the folders `Sellhistory` and `ReceiveHistory` of
// the business's data folder, one line per movement:
//
//   sales:    quantity, item key, unit price, location name, customer (or
//             "Damaged/lost"), total, note
//   receipts: quantity (negative for a return), item key, unit cost, location
//             name, supplier, order number, total, note
//
// Quantities are written in the business's quantity format with fixed
// decimals, amounts in its money format with the currency symbol; the total is
// floor(unit amount * quantity + 0.5) in the amount's own digits. Fields are
// quoted (control bytes written as blanks) and lines end in CR LF.
//
// Appends take the day file's exclusive lock (waiting up to 10 s) on the file
// that the path names at that moment, so they are never lost to a rewrite that
// replaces the file; a line is written with one write call and always whole.
// Rewrites replace the whole file atomically under the same lock.

// The customer of stock written off.
inline constexpr char kDamagedLost[] = "Damaged/lost";

inline constexpr int kSalesFieldCount = 7;
inline constexpr int kReceiveFieldCount = 8;

// The day file of date ("%.4d-%.2d-%.2d") in the folder, creating the folder;
// false for an empty date.
[[nodiscard]] bool SellHistoryPath(const LProfile* pProfile, char out[kLTextSize], const char* date);
[[nodiscard]] bool ReceiveHistoryPath(const LProfile* pProfile, char out[kLTextSize], const char* date);

// Appends one line to the day file of date; false when nothing was written
// (empty date, file or lock not had, write failed).
[[nodiscard]] bool AppendSalesHistoryLine(const LProfile* pProfile, const char* itemKey, const char* location,
                                          const char* customer, const char* date, const char* note, i64 unitPrice,
                                          int priceDigits, double quantity);
[[nodiscard]] bool AppendReceiveHistoryLine(const LProfile* pProfile, const char* itemKey, const char* location,
                                            const char* supplier, const char* date, const char* note, i64 unitCost,
                                            const char* orderNumber, int costDigits, double quantity);

// The same lines, built but not yet written (for ChangeItemStockWithLine);
// false for an empty date.
[[nodiscard]] bool PrepareSalesHistoryLine(const LProfile* pProfile, LPreparedHistoryLine* pLine, const char* itemKey,
                                           const char* location, const char* customer, const char* date,
                                           const char* note, i64 unitPrice, int priceDigits, double quantity);
[[nodiscard]] bool PrepareReceiveHistoryLine(const LProfile* pProfile, LPreparedHistoryLine* pLine, const char* itemKey,
                                             const char* location, const char* supplier, const char* date,
                                             const char* note, i64 unitCost, const char* orderNumber, int costDigits,
                                             double quantity);
// Appends a prepared line under the day file's lock; beforeWrite (when given)
// is told the offset the line goes to and may refuse the write.
[[nodiscard]] bool AppendHistoryLine(const LPreparedHistoryLine& line, const std::function<bool(u64)>& beforeWrite);

// The days from first to last (ISO dates "YYYY-MM-DD", both included) whose
// day file the history folder (folderName of the data folder) holds, oldest
// first: the days a search of that range reads. It costs what the folder
// holds, however wide the range (the years 0001 to 9999 included), instead
// of a visit of every calendar day in it.
[[nodiscard]] std::vector<std::string> HistoryDaysBetween(const LProfile* pProfile, const char* folderName,
                                                          const char* first, const char* last);

// True when some line of some ".csv" file of the history folder (folderName of
// the data folder) holds value exactly in the 1-based column (below 1 counts as 1).
[[nodiscard]] bool ListHistoryFiles(const LProfile* pProfile, const char* folderName, int column, const char* value);

// Removes the first line of the day's sales file whose quantity equals
// quantityText as a number and whose note, item key, location and customer
// equal the arguments ignoring case. True when a line was removed; a missing
// file or no match changes nothing.
[[nodiscard]] bool RemoveSalesHistoryLine(const LProfile* pProfile, const char* itemKey, const char* location,
                                          const char* customer, const char* date, const char* quantityText,
                                          const char* note);
// The same for a receive line, matching also the supplier, the cost (the
// stored cost in the business's money format) and the order number.
[[nodiscard]] bool RemoveReceiveHistoryLine(const LProfile* pProfile, const char* itemKey, const char* location,
                                            const char* supplier, const char* date, const char* quantityText,
                                            const char* note, const char* costText, const char* orderNumber);
