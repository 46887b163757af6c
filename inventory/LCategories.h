#pragma once

#include "foundation/LTypes.h"
#include "foundation/LVector.h"

class LProfile;

// The rules of the categories of a business and their sub-categories, for any
// window or page that edits them.
//
// A category's `Subcategory` field holds its sub-category names joined with
// ",". Names are compared exactly (case counts); "All" is never a category or
// sub-category name (the lists use it for "no filter"). Items refer to a
// category by key and to a sub-category by name, so renaming a sub-category
// renames it in the items of that category when the category is saved.

inline constexpr char kCategoryNameMissing[] = "Please enter the Category name.";
inline constexpr char kCategoryNameInvalid[] = "Please enter a valid category name";
inline constexpr char kCategoryNameTaken[] =
    "There is another category with the same name already exists. Please use a different name.";
inline constexpr char kCategoryDeleteRefused[] = "You can not delete category %s because it may be referenced by items";
inline constexpr char kSubcategoryInvalidHeading[] = "Invalid Subcategory";
inline constexpr char kSubcategoryMissing[] = "No subcategory was entered.";
inline constexpr char kSubcategoryExists[] = "The subcategory already exists.";
// A name with a comma or a quotation mark would not read back as it was typed.
inline constexpr char kSubcategoryBadCharacter[] = "A sub-category name cannot contain a comma or a quotation mark.";
inline constexpr char kSubcategoryDeleteHeading[] = "Delete Subcategories";
inline constexpr char kSubcategoryRenamedRefused[] = "You can not delete subcategory whose name has been changed";
inline constexpr char kSubcategoryInUse[] =
    "You can not delete subcategory \"%s\" of category \"%s\" because it may be referenced by items";

// One category being edited: nothing is written before SaveCategory.
class LCategoryEdit {
 public:
  struct Subcategory {
    char text[kLTextSize];
  };
  struct Rename {
    i64 sequence;
    char oldName[kLTextSize];
    char newName[kLTextSize];
  };

  char name[kLTextSize] = {};          // the name it was opened with ("" for a new one); the saved name after saving
  char key[kLTextSize] = {};           // the record's key; "" for a new category
  LVector<Subcategory> subcategories;  // the rows, in list order
  LVector<Rename> renames;             // in the order they were made

  LCategoryEdit() = default;
  LCategoryEdit(const LCategoryEdit&) = delete;
  LCategoryEdit& operator=(const LCategoryEdit&) = delete;

  // Starts editing the category of that name (exact), or a new one for "".
  void Open(const LProfile* pProfile, const char* categoryName);
};

// Result of a sub-category change; on kRefused heading and message hold the
// message box texts.
enum class LSubcategoryChange : u8 { kChanged, kUnchanged, kRefused, kAskAgain };

// Appends a sub-category (trimmed). "All" is ignored without a message.
[[nodiscard]] LSubcategoryChange AddSubcategory(LCategoryEdit* edit, const char* text, char heading[kLTextSize],
                                                char message[kLTextSize]);
// Renames the sub-category of row index to answer (trimmed); an empty answer
// asks again, a name another row has changes nothing.
[[nodiscard]] LSubcategoryChange EditSubcategory(LCategoryEdit* edit, u64 index, const char* answer,
                                                 char heading[kLTextSize], char message[kLTextSize]);
// Removes the rows of the indexes (ascending) in order, stopping at the first
// that is the new name of a rename or that an item of the category uses.
[[nodiscard]] LSubcategoryChange DeleteSubcategories(const LProfile* pProfile, LCategoryEdit* edit, const u64* indexes,
                                                     u64 count, char heading[kLTextSize], char message[kLTextSize]);

// Checks and saves the category as enteredName with its rows, then carries the
// sub-category renames into the items of the category. False when refused
// (message holds the hint; an empty message for an empty row) or not written.
[[nodiscard]] bool SaveCategory(const LProfile* pProfile, LCategoryEdit* edit, const char* enteredName,
                                char message[kLTextSize]);

// Deletes the category with that name (exact) unless an item belongs to it;
// then message holds the refusal. True when the record was deleted.
[[nodiscard]] bool DeleteCategory(const LProfile* pProfile, const char* name, char message[kLTextSize]);
// The same for the category record with that key (the browser's list names
// records by key, and a category's name may be empty): refused, with the
// message naming the category, while an item belongs to it. False with an
// empty message when no such record exists.
[[nodiscard]] bool DeleteCategoryByKey(const LProfile* pProfile, const char* key, char message[kLTextSize]);
