#pragma once

#include <string>

#include "foundation/LTypes.h"

class LRecord;

// Data the end-to-end tests put on disk before the service starts, written
// through the record store exactly as the desktop would.
namespace ServiceData {

// Names the main business (the Shared folder); returns its folder.
std::string NameMainBusiness(const char* name);
// Adds a business with that name; its number.
i32 AddNamedBusiness(const char* name);
std::string BusinessFolder(i32 number);
// Marks the business of that name deleted.
void DeleteBusiness(const char* name);

struct Account {
  std::string email;
  std::string password = "secret1";
  i32 privileges = 2;
  bool bEnabled = true;
  std::string profileIds = "0,";
  i32 lastUsed = 0;
};
void MakeAccount(const Account& account);
bool AccountExists(const char* email);

// A record with a Name; its key.
std::string AddNamedRecord(const std::string& folder, const char* table, const char* name);
void SetSubcategories(const std::string& folder, const std::string& categoryKey, const char* text);
void DeleteRecord(const std::string& folder, const char* table, const std::string& key);
bool RecordExists(const std::string& folder, const char* table, const std::string& key);
// A recorded order with one line at the location, from the supplier.
void AddOrder(const std::string& folder, const std::string& supplierKey, const std::string& locationKey);
// How the business writes amounts (its Options record): the decimal and
// thousands symbols, and the currency symbol before the amount (order 0) or
// after it (order 1), with two digits after the decimal symbol.
struct NumberFormat {
  const char* decimal;
  const char* thousands;
  const char* currency;
  i32 currencyOrder;
};
inline constexpr NumberFormat kDollarFormat = {".", ",", "$", 0};  // $1,234.56
inline constexpr NumberFormat kEuroFormat = {",", ".", "€", 1};    // 1.234,56€
// False when the record could not be saved.
bool SetNumberFormat(const std::string& folder, const NumberFormat& format);
// One tax, the default one, at the rate (percent), included in prices or added.
void SetOneTax(const std::string& folder, const char* name, double rate, bool bInclusive);
void SetSyncKey(const std::string& folder, const char* key);
// An item with stock at a location (created when missing).
void AddItemWithStock(const std::string& folder, const char* code, const char* location, double quantity);
double ItemQuantity(const std::string& folder, const char* code);

// What the item editor's checks give an item: its category (record key),
// cost and price in cents, default supplier, and stock rows as stored with
// their totals.
struct EditorItem {
  std::string category;
  i64 cost = 0;
  i64 price = 0;
  const char* supplier = "";
  std::string stockRows;
  double quantity = 0;
  double warning = 0;
  double ideal = 0;
};
// Sets those fields of the item (not saved).
void SetEditorItemFields(LRecord* item, const EditorItem& fields);

}  // namespace ServiceData
