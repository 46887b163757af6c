#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"

class LProfile;
class LWindow;
struct LRefusal;

// What the stock windows fill their choices with, read from the business's
// tables, and the small pieces every one of them shares.

// The keys of every record of the table, in store order.
std::vector<std::string> TableKeys(const LProfile* pProfile, const char* tableName);
// A field of every record of the table, in store order (empty values left out).
std::vector<std::string> TableFieldValues(const LProfile* pProfile, const char* tableName, const char* field);
// Sorted ignoring case; equal texts keep their order.
void SortIgnoringCase(std::vector<std::string>* texts);
// Every item code, sorted ignoring case.
std::vector<std::string> ItemCodesSorted(const LProfile* pProfile);
// Every location name, sorted ignoring case.
std::vector<std::string> LocationNamesSorted(const LProfile* pProfile);

// The date of a date picker as "%.4d-%.2d-%.2d" (local time).
void PickerDate(const LWindow* window, i32 pickerId, char out[kLTextSize]);

// An engine refusal shown as a bubble tip: at the control the refusal's field
// maps to (pairs of field name and control id, ending with a null name), else
// at fallbackId.
struct LRefusalPlace {
  const char* field;
  i32 control;
};
void ShowRefusalTip(LWindow* window, const LRefusal& refusal, const LRefusalPlace* places, i32 fallbackId);

class LRecord;
// The stock row of the item whose location Name equals location exactly (a
// built item's rows computed from its parts): quantity, warning and ideal
// levels. False when the item has no such row.
struct LStockAtLocation {
  double quantity = 0;
  double warning = 0;
  double ideal = 0;
};
[[nodiscard]] bool FindStockAtLocation(const LProfile* pProfile, const LRecord& item, const char* location,
                                       LStockAtLocation* out);
// The first item, in store order, whose Description is exactly text; its code
// into code. False when there is none.
[[nodiscard]] bool FindItemCodeByDescription(const LProfile* pProfile, const char* text, char code[kLTextSize]);

class LDialog;
class QWidget;
using LStockDialogBuild = void (*)(LWindow* window, i32 x, i32 y, i32 flags);
// Runs the dialog from a template without a close button (size in points);
// true when it ended by OK.
bool RunStockDialog(LDialog* dialog, QWidget* parentView, i32 width, i32 height, const char* title,
                    LStockDialogBuild build);
