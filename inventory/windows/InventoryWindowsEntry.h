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

// The locations window; bChoose adds "Select". True when a location was
// chosen; name then holds it.
bool RunLocationListWindow(QWidget* parentView, const LProfile* pProfile, bool bChoose, char name[kLTextSize]);
// The location dialog for the location called name, or a new one when name
// is empty; true when saved, name then holds the saved name.
[[nodiscard]] bool RunLocationDialog(QWidget* parentView, const LProfile* pProfile, char name[kLTextSize]);
