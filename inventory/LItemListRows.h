#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LCatalogueItem.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemListTexts.h"
#include "inventory/LMiscRecords.h"

class LProfile;
class LRecord;

// The rows of an item list: one row per item and stock location, under a set
// of filters, with the texts a list shows and whether the row is drawn in red.
//
// A row set is built from the records as they are on disk when it is asked
// for, read through the business's item catalogue (LItemCatalogue), which
// reads only the item files changed since it last read them; the context
// below reads the business's locations, categories and tax settings once. A context is as current as its last Reload: a
// caller that learns that locations, categories or settings changed reloads it.

// The levels an item list filters by (any other text lists every row).
inline constexpr char kItemLevelAll[] = "All";
inline constexpr char kItemLevelBelowWarning[] = "Below warning level";
inline constexpr char kItemLevelAboveWarning[] = "Above warning level";
inline constexpr char kItemLevelAboveZero[] = "Quantity greater than zero";

// The columns of a row, in the order the lists show them.
enum LItemListColumn : int {
  kItemColumnCode,
  kItemColumnDescription,
  kItemColumnCategory,
  kItemColumnTax,
  kItemColumnCost,
  kItemColumnPrice,
  kItemColumnLocation,
  kItemColumnQuantity,
  kItemColumnMeasure,
  kItemColumnCount
};

// A text filter is active when it is neither empty nor "All"; category,
// sub-category and location compare exactly; the search text is found,
// ignoring case, in the code or the description.
struct LItemListFilter {
  std::string category;
  std::string subcategory;
  std::string location;
  std::string level;
  std::string search;
};

struct LItemListRow {
  std::string itemKey;  // the key of the item's record
  std::string texts[kItemColumnCount];
  bool bWarning = false;  // at or below its warning level: drawn in red
};

// Cell numbers that stand for the item's own code and description.
inline constexpr u32 kItemCellCode = 0xFFFFFFFEu;
inline constexpr u32 kItemCellDescription = 0xFFFFFFFDu;

// A row in the form a long list keeps it: its item, shared with the item
// catalogue, whose code and description the row shows in place, and for each
// other cell the number of its text in the list's LItemListTexts. A row costs
// a few dozen bytes and no allocation, whatever its texts.
struct LItemListCells {
  LCatalogueItemRef item;
  u32 cells[kItemColumnCount] = {};
  bool bWarning = false;  // at or below its warning level: drawn in red

  // The text of a cell (never null).
  [[nodiscard]] const char* Text(const LItemListTexts& texts, int column) const {
    const u32 n = cells[column];
    if (n == kItemCellCode) return item->Text(LCatalogueItem::kCode);
    if (n == kItemCellDescription) return item->Text(LCatalogueItem::kDescription);
    return texts.Text(n);
  }
  // The row with its texts written out.
  [[nodiscard]] LItemListRow Row(const LItemListTexts& texts) const;
};

class LItemListContext {
 public:
  explicit LItemListContext(const LProfile* pProfile);
  LItemListContext(const LItemListContext&) = delete;
  LItemListContext& operator=(const LItemListContext&) = delete;

  // Reads the locations, the categories and the tax settings again.
  void Reload();

  // Appends the rows of one item record under the filter. An item without a
  // stock row (and a built item that can be built nowhere) gives one red row
  // with no location and quantity "0", except under "Above warning level" and
  // "Quantity greater than zero". A built item gives one row per location
  // where at least one unit can be built.
  // The cells' texts go to texts.
  void AppendRows(const LItemListFilter& filter, const LCatalogueItemRef& item, LItemListTexts* texts,
                  std::vector<LItemListCells>* out) const;
  // The same rows with their texts written out.
  void AppendRows(const LItemListFilter& filter, const LCatalogueItem& item, std::vector<LItemListRow>* out) const;
  // The same for a loaded record.
  void AppendRows(const LItemListFilter& filter, const LRecord& item, std::vector<LItemListRow>* out) const;

  const LProfile* Profile() const { return pProfile_; }

 private:
  struct Location {
    std::string key;
    std::string name;
  };
  const std::string& LocationName(const char* key) const;
  const std::string& CategoryName(const char* key) const;
  void AppendBuiltItemRows(const LItemListFilter& filter, const LCatalogueItem& item, LItemListTexts* texts,
                           LItemListCells* pTemplate, std::vector<LItemListCells>* out) const;
  u32 QuantityText(double quantity, LItemListTexts* texts) const;

  const LProfile* pProfile_;
  std::vector<Location> locations_;  // in table order
  std::unordered_map<std::string, std::string> locationNames_;
  std::unordered_map<std::string, std::string> categoryNames_;
  LTaxSettings tax_;
};

// Reads the items of a business in table order, a few at a time, and turns
// them into rows; a list that shows its first rows before the last record is
// read uses the batches.
class LItemRowReader {
 public:
  LItemRowReader(const LItemListContext* pContext, const LItemListFilter& filter);
  ~LItemRowReader();
  LItemRowReader(const LItemRowReader&) = delete;
  LItemRowReader& operator=(const LItemRowReader&) = delete;

  // Appends the rows of up to maxItems further records; false once every
  // record has been read (nothing appended then).
  bool ReadBatch(u64 maxItems, std::vector<LItemListRow>* out);
  // The same rows as cells, their texts in texts.
  bool ReadBatch(u64 maxItems, LItemListTexts* texts, std::vector<LItemListCells>* out);
  // Once every record was read: the catalogue's mark (LItemCatalogue::
  // ChangesSince) under which the items changed since they were read are told.
  [[nodiscard]] u64 ChangeMark() const { return pWalk_ ? pWalk_->Mark() : 0; }
  // The items of the last batch read, whether the filter listed them or not.
  [[nodiscard]] const std::vector<LCatalogueItemRef>& LastBatch() const { return items_; }

 private:
  const LItemListContext* pContext_;
  LItemListFilter filter_;
  std::unique_ptr<LItemCatalogue::Walk> pWalk_;
  std::vector<LCatalogueItemRef> items_;
  LItemListTexts texts_;  // of the rows written out
  std::vector<LItemListCells> cells_;
};

// Every row of the business under the filter, in table order (out is emptied first).
void ListItemRows(const LProfile* pProfile, const LItemListFilter& filter, std::vector<LItemListRow>* out);

// The rows of the item of that key under the filter (none when the record is
// gone or cannot be read); true when the record was read.
bool ListRowsOfItem(const LItemListContext& context, const LItemListFilter& filter, const char* itemKey,
                    std::vector<LItemListRow>* out);
bool ListRowsOfItem(const LItemListContext& context, const LItemListFilter& filter, const char* itemKey,
                    LItemListTexts* texts, std::vector<LItemListCells>* out);

// The names of a table's records (categories, locations) in the order a
// pull-down offers them: ignoring case, names that compare equal in the order
// the table lists them.
void ListSortedRecordNames(const LProfile* pProfile, const char* tableName, std::vector<std::string>* out);
// The sub-categories of the category named exactly categoryName, sorted the
// same way, an empty one included; none when there is no such category.
void ListSortedSubcategories(const LProfile* pProfile, const char* categoryName, std::vector<std::string>* out);
// Inserts name after every entry that is not greater ignoring case (compared
// over at most 259 characters).
void InsertNameSorted(std::vector<std::string>* names, const char* name);
