#pragma once

#include "foundation/LTypes.h"

class LListViewSorter;
class LProfile;
class LWindow;
class QWidget;
struct LItemListFilter;

// What the main window (and other windows) call to open the item windows of
// a business. Every window runs modally over parentView's window (null: no
// owner) and works through the business's operations in inventory/.

// The items list window. Managing: add, delete and edit items.
void RunItemListWindow(QWidget* parentView, const LProfile* pProfile);
// The items list window as a picker: true when a row was chosen with
// "Select" (or Return, or a double click); code then holds its item code.
[[nodiscard]] bool ChooseItem(QWidget* parentView, const LProfile* pProfile, char code[kLTextSize]);

// Refills list listId of window with the item rows under filter (one row per
// item and location; warning rows in red), sorts them with sorter (may be
// null) and selects again the row at the index selected before. The list
// must have the items list's nine columns.
void FillItemsList(const LProfile* pProfile, LWindow* window, LListViewSorter* sorter, i32 listId,
                   const LItemListFilter& filter);

// The item sheet for the item of itemKey, or a new item when itemKey is
// empty; bDuplicate opens the item as the template of a new one. True when
// it was saved; itemKey then holds the saved item's key.
[[nodiscard]] bool ShowItemDialog(QWidget* parentView, const LProfile* pProfile, char itemKey[kLTextSize],
                                  bool bDuplicate);

// The locations window; bChoose adds "Select". True when a location was
// chosen; name then holds it.
bool RunLocationListWindow(QWidget* parentView, const LProfile* pProfile, bool bChoose, char name[kLTextSize]);
// The location dialog for the location called name, or a new one when name
// is empty; true when saved, name then holds the saved name.
[[nodiscard]] bool RunLocationDialog(QWidget* parentView, const LProfile* pProfile, char name[kLTextSize]);

// The categories window; bChoose adds "Select". True when a category was
// chosen; name then holds its name.
bool RunCategoryListWindow(QWidget* parentView, const LProfile* pProfile, bool bChoose, char name[kLTextSize]);
// The category dialog for the category called name, or a new one when name
// is empty; true when saved, name then holds the saved name.
[[nodiscard]] bool RunCategoryDialog(QWidget* parentView, const LProfile* pProfile, char name[kLTextSize]);

// The simple list window of a list key (kShipByList, kMeasureList,
// kSalesPersonList of inventory/LSimpleLists.h); bChoose adds "Select". True
// when an entry was chosen; entry then holds it.
bool RunSimpleListWindow(QWidget* parentView, const LProfile* pProfile, const char* listKey, bool bChoose,
                         char entry[kLTextSize]);
// A combo box offering a simple list: filled with the list's entries; its
// list button opens the simple list window in its choosing mode, after which
// the box offers the list as it now is and shows the chosen entry, or keeps
// its text when none was chosen.
void FillSimpleListCombo(LWindow* window, i32 comboId, const LProfile* pProfile, const char* listKey);
void ChooseSimpleListComboEntry(LWindow* window, i32 comboId, const LProfile* pProfile, const char* listKey);

// Windows of other parts of the program that the item sheet opens; the
// application installs them. Without one, the button that would open it does
// nothing.
using ItemHistoryOpener = void (*)(QWidget* parentView, const LProfile* pProfile, const char* itemKey, bool bSales);
void SetItemHistoryOpener(ItemHistoryOpener fnOpen);
// The suppliers window in its choosing mode: true when a supplier was chosen.
using SupplierChooser = bool (*)(QWidget* parentView, const LProfile* pProfile, char name[kLTextSize]);
void SetSupplierChooser(SupplierChooser fnChoose);
// The preferences on their tax page: true when they were confirmed.
using TaxSetupOpener = bool (*)(QWidget* parentView, const LProfile* pProfile);
void SetTaxSetupOpener(TaxSetupOpener fnOpen);
// Whether each of them is installed (the start-up check asks).
bool IsItemHistoryOpenerSet();
bool IsSupplierChooserSet();
bool IsTaxSetupOpenerSet();
