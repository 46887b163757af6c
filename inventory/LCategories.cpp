/*
 * Edits a category and its sub-category rows in memory, then writes them to the record and to the
 * items that refer to them. LCategoryEdit::Open loads the rows; the add, edit and delete functions
 * change them and keep a log of renames. SaveCategory checks the names, writes the category record
 * and then replays that log over the items, which store the sub-category by name. Because items
 * lag behind until then, deletions are checked against both the log and the stored items. Deleting
 * a whole category first scans the items for its key.
 */
#include "inventory/LCategories.h"

#include <atomic>
#include <cstring>

#include "foundation/LCsvLine.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordRange.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"

namespace {

// Compared with case, so "all" is an ordinary name.
constexpr char kReservedName[] = "All";

// Renames are applied in the order they were made, across every edit of the process.
std::atomic<i64> gRenameSequence{0};

void SetText(char out[kLTextSize], const char* text) {
  LStrCopyN(out, text, kLTextSize);
}

void Refuse(char heading[kLTextSize], const char* headingText, char message[kLTextSize], const char* text) {
  SetText(heading, headingText);
  SetText(message, text);
}

// The trimmed text, cut to 259 bytes.
void Trimmed(const char* text, char out[kLTextSize]) {
  // The cut comes before the trim, so leading blanks use up part of the 259 bytes. Null reads as
  // empty text.
  LStrCopyN(out, text ? text : "", kLTextSize);
  LTrimSpaces(out);
}

bool HasBadCharacter(const char* text) {
  // SaveCategory joins rows with plain commas and adds no quoting, so a row "a,b" would be loaded
  // as two rows the next time.
  return std::strchr(text, ',') || std::strchr(text, '"');
}

// Index of the row holding text exactly; -1 when none.
i64 FindRow(const LCategoryEdit& edit, const char* text) {
  for (u64 i = 0; i < edit.subcategories.size; ++i) {
    if (std::strcmp(edit.subcategories[i].text, text) == 0) return static_cast<i64>(i);
  }
  return -1;
}

// index must be a valid row: on an empty list the size would wrap below zero.
void RemoveRow(LCategoryEdit* edit, u64 index) {
  LVector<LCategoryEdit::Subcategory>& rows = edit->subcategories;
  for (u64 i = index + 1; i < rows.size; ++i) rows[i - 1] = rows[i];
  rows.SetSize(rows.size - 1);
}

// Calls visit(item) for every item; the item is saved when visit changed it.
template <class F>
void ForEachItem(const LProfile* pProfile, const F& visit) {
  for (LRecord& item : LRecordRange(pProfile->pItems->Path())) {
    // A visit that returns false ends the walk, which lets the searches stop at their first hit.
    if (!visit(&item)) break;
  }
}

bool ItemUsesSubcategory(const LProfile* pProfile, const char* categoryKey, const char* subcategory) {
  bool bUsed = false;
  ForEachItem(pProfile, [&](LRecord* item) {
    char category[kLTextSize];
    char sub[kLTextSize];
    item->GetString(kItemCategory, "", category);
    item->GetString(kItemSubCategory, "", sub);
    // Overwritten for each item, which is sound because the walk stops as soon as it turns true.
    bUsed = std::strcmp(category, categoryKey) == 0 && std::strcmp(sub, subcategory) == 0;
    return !bUsed;
  });
  return bUsed;
}

}  // namespace

void LCategoryEdit::Open(const LProfile* pProfile, const char* categoryName) {
  SetText(name, categoryName ? categoryName : "");
  key[0] = 0;
  subcategories.SetSize(0);
  renames.SetSize(0);
  if (!name[0]) return;
  LRecord category;
  // A name that is not found leaves key empty, so the edit goes on as a new category with that
  // name and SaveCategory will create a record.
  if (!FindCategoryByName(pProfile->TablePath(kTableCategories), &category, name)) return;
  SetText(key, category.Key());
  LStringLong text;
  category.GetStringLong(kCategorySubcategories, "", &text);
  LCsvLine cursor;
  cursor.Begin(text.c_str());
  while (!cursor.bAtEnd) {
    // The cursor already stands on a field when the loop is entered, so each pass reads first and
    // advances afterwards.
    Subcategory row{};
    SetText(row.text, cursor.field.c_str());
    subcategories.Append(row);
    cursor.NextField();
  }
}

LSubcategoryChange AddSubcategory(LCategoryEdit* edit, const char* text, char heading[kLTextSize],
                                  char message[kLTextSize]) {
  heading[0] = message[0] = 0;
  char entered[kLTextSize];
  Trimmed(text, entered);
  if (!entered[0]) {
    Refuse(heading, kSubcategoryInvalidHeading, message, kSubcategoryMissing);
    return LSubcategoryChange::kRefused;
  }
  if (std::strcmp(entered, kReservedName) == 0) return LSubcategoryChange::kUnchanged;
  if (HasBadCharacter(entered)) {
    Refuse(heading, kSubcategoryInvalidHeading, message, kSubcategoryBadCharacter);
    return LSubcategoryChange::kRefused;
  }
  if (FindRow(*edit, entered) >= 0) {
    Refuse(heading, kSubcategoryInvalidHeading, message, kSubcategoryExists);
    return LSubcategoryChange::kRefused;
  }
  LCategoryEdit::Subcategory row{};
  SetText(row.text, entered);
  edit->subcategories.Append(row);
  return LSubcategoryChange::kChanged;
}

LSubcategoryChange EditSubcategory(LCategoryEdit* edit, u64 index, const char* answer, char heading[kLTextSize],
                                   char message[kLTextSize]) {
  heading[0] = message[0] = 0;
  if (index >= edit->subcategories.size) return LSubcategoryChange::kUnchanged;
  char entered[kLTextSize];
  Trimmed(answer, entered);
  if (!entered[0]) return LSubcategoryChange::kAskAgain;
  if (HasBadCharacter(entered)) {
    Refuse(heading, kSubcategoryInvalidHeading, message, kSubcategoryBadCharacter);
    return LSubcategoryChange::kRefused;
  }
  char* row = edit->subcategories[index].text;
  const i64 other = FindRow(*edit, entered);
  // With rows "Bolts" and "Nuts", renaming row 0 to "Nuts" finds row 1 and changes nothing.
  // Retyping the row's present name also stops here, which keeps empty renames out of the log.
  if ((other >= 0 && static_cast<u64>(other) != index) || std::strcmp(row, entered) == 0) {
    return LSubcategoryChange::kUnchanged;
  }
  // Every rename is recorded, also one whose old name equals the category's
  // own name, so the items always follow their sub-category.
  LCategoryEdit::Rename rename{};
  rename.sequence = ++gRenameSequence;
  // The old name must be copied before the row is overwritten below, as row points at the live
  // text.
  SetText(rename.oldName, row);
  SetText(rename.newName, entered);
  edit->renames.Append(rename);
  SetText(row, entered);
  return LSubcategoryChange::kChanged;
}

LSubcategoryChange DeleteSubcategories(const LProfile* pProfile, LCategoryEdit* edit, const u64* indexes, u64 count,
                                       char heading[kLTextSize], char message[kLTextSize]) {
  heading[0] = message[0] = 0;
  // Remember the rows first: removing one moves the later ones up.
  LVector<LCategoryEdit::Subcategory> chosen;
  for (u64 i = 0; i < count; ++i) {
    // Indexes past the end are skipped without a message.
    if (indexes[i] < edit->subcategories.size) chosen.Append(edit->subcategories[indexes[i]]);
  }
  LSubcategoryChange result = LSubcategoryChange::kUnchanged;
  for (const LCategoryEdit::Subcategory& row : chosen) {
    // Until the category is saved, items still carry the old name. After "Bolts" becomes "Screws",
    // a search of the items for "Screws" would miss those that hold "Bolts", so a renamed row is
    // refused before that search.
    for (const LCategoryEdit::Rename& rename : edit->renames) {
      if (std::strcmp(rename.newName, row.text) == 0) {
        Refuse(heading, kSubcategoryDeleteHeading, message, kSubcategoryRenamedRefused);
        // Rows removed earlier in this loop stay removed, so the caller may get kRefused with a
        // list that is already shorter.
        return LSubcategoryChange::kRefused;
      }
    }
    // A category without a key has not been saved, so no item can refer to it and the scan is
    // skipped.
    if (edit->key[0] && ItemUsesSubcategory(pProfile, edit->key, row.text)) {
      SetText(heading, kSubcategoryDeleteHeading);
      LFormatToBuffer(message, kLTextSize, kSubcategoryInUse, row.text, edit->name);
      return LSubcategoryChange::kRefused;
    }
    // Looked up again by text, because earlier removals may have moved the row; an index passed
    // twice may find nothing the second time.
    const i64 index = FindRow(*edit, row.text);
    if (index >= 0) RemoveRow(edit, static_cast<u64>(index));
    result = LSubcategoryChange::kChanged;
  }
  return result;
}

bool SaveCategory(const LProfile* pProfile, LCategoryEdit* edit, const char* enteredName, char message[kLTextSize]) {
  message[0] = 0;
  LStringLong joined;
  // Rows "Bolts" and "Nuts" are stored as "Bolts,Nuts". An empty row stops the save before
  // anything is written.
  for (u64 i = 0; i < edit->subcategories.size; ++i) {
    char row[kLTextSize];
    Trimmed(edit->subcategories[i].text, row);
    if (!row[0]) return false;
    if (i) joined.AppendChar(',');
    joined.Append(row);
  }
  char entered[kLTextSize];
  Trimmed(enteredName, entered);
  if (!entered[0]) {
    SetText(message, kCategoryNameMissing);
    return false;
  }
  if (std::strcmp(entered, kReservedName) == 0) {
    SetText(message, kCategoryNameInvalid);
    return false;
  }
  const char* table = pProfile->TablePath(kTableCategories);
  LRecord category;
  LRecord other;
  if (edit->key[0]) {
    if (!category.Open(table, edit->key)) return false;
    // Keeping the name skips the look-up. For a changed name, a match counts as taken when it is a
    // record with another key.
    if (std::strcmp(entered, edit->name) != 0 && FindCategoryByName(table, &other, entered) &&
        std::strcmp(other.Key(), edit->key) != 0) {
      SetText(message, kCategoryNameTaken);
      return false;
    }
  } else {
    if (FindCategoryByName(table, &other, entered)) {
      SetText(message, kCategoryNameTaken);
      return false;
    }
    category.BindNew(table);
  }
  category.SetString(kCategoryName, entered);
  category.SetString(kCategorySubcategories, joined.c_str());
  // The record is written before any item is touched: if this fails, the items are unchanged and
  // the rename log is still there for another try.
  if (!category.Save()) return false;
  SetText(edit->name, entered);
  // The key was made by this save, so no item holds it yet and there is nothing to rename.
  if (!edit->key[0]) {
    SetText(edit->key, category.Key());
    return true;
  }
  // One full pass over the items per rename, in the order made. For "A" to "B" and then "B" to
  // "C", an item with "A" holds "B" after the first pass and "C" after the second; the reverse
  // order would leave it at "B".
  for (const LCategoryEdit::Rename& rename : edit->renames) {
    ForEachItem(pProfile, [&](LRecord* item) {
      char categoryKey[kLTextSize];
      char sub[kLTextSize];
      item->GetString(kItemCategory, "", categoryKey);
      item->GetString(kItemSubCategory, "", sub);
      if (std::strcmp(categoryKey, edit->key) == 0 && std::strcmp(sub, rename.oldName) == 0) {
        item->SetString(kItemSubCategory, rename.newName);
      }
      return true;
    });
  }
  // Without this, a later save would replay the log and rename items that have since been given a
  // new sub-category with an old name.
  edit->renames.SetSize(0);
  return true;
}

bool DeleteCategory(const LProfile* pProfile, const char* name, char message[kLTextSize]) {
  message[0] = 0;
  const char* table = pProfile->TablePath(kTableCategories);
  LRecord category;
  if (!FindCategoryByName(table, &category, name)) return false;
  char key[kLTextSize];
  // The key is copied out because the record is released before DeleteCategoryByKey opens and
  // deletes the same one.
  SetText(key, category.Key());
  category.Release();
  return DeleteCategoryByKey(pProfile, key, message);
}

bool DeleteCategoryByKey(const LProfile* pProfile, const char* key, char message[kLTextSize]) {
  message[0] = 0;
  const char* table = pProfile->TablePath(kTableCategories);
  char name[kLTextSize];
  {
    LRecord category;
    if (!category.Open(table, key)) return false;
    LCategoryView(category).Name(name);
  }
  bool bUsed = false;
  ForEachItem(pProfile, [&](LRecord* item) {
    char categoryKey[kLTextSize];
    item->GetString(kItemCategory, "", categoryKey);
    // Belonging is decided by key alone, so an item blocks the deletion whatever its sub-category.
    bUsed = std::strcmp(categoryKey, key) == 0;
    return !bUsed;
  });
  if (bUsed) {
    LFormatToBuffer(message, kLTextSize, kCategoryDeleteRefused, name);
    return false;
  }
  return LRecordTable::Delete(table, key);
}
