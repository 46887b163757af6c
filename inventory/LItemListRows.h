#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"

class LProfile;

// The rows of an item list: one row per item and location, under the list
// filters. The desktop's items list window and the main window's item list
// both show these rows; what a row says and whether it is drawn in red is
// decided here.
//
// A filter is active when its text is neither empty nor "All" (compared
// exactly, as the names are stored). The search matches the code or the
// description ignoring case. An item without stock rows, or a built item
// that can be built nowhere, still shows one red row without a location and
// quantity "0", unless the level asks for stock above warning or above zero.

inline constexpr char kLevelBelowWarning[] = "Below warning level";
inline constexpr char kLevelAboveWarning[] = "Above warning level";
inline constexpr char kLevelAboveZero[] = "Quantity greater than zero";

struct LItemListFilter {
  const char* category = "All";
  const char* subcategory = "All";
  const char* location = "All";
  const char* level = "All";  // one of the kLevel... texts; anything else lists every row
  const char* search = "";
};

struct LItemListRow {
  std::string itemKey;
  std::string code;         // `Name`
  std::string description;  // each CR LF as one blank
  std::string category;
  std::string tax;
  std::string cost;   // with the currency symbol and a trailing blank
  std::string price;  // likewise
  std::string location;
  std::string quantity;
  std::string measure;
  bool bWarning = false;  // drawn in red
};

// The rows in the items table's order (out is emptied first).
void ListItemRows(const LProfile* pProfile, const LItemListFilter& filter, std::vector<LItemListRow>* out);
