#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTypes.h"
#include "inventory/LMiscRecords.h"

class LProfile;

// Everything besides an item's own record that the browser's item list shows
// in the item's rows: the business's number and money formats, its tax
// names, and the names of its categories and locations (with the locations'
// store order, which the rows of a built item follow). Read afresh for each
// page (the tables are small); two readings that hold the same values format
// every row alike.
class WebItemListSettings {
 public:
  explicit WebItemListSettings(const LProfile& profile);

  // True when both format every row alike.
  bool operator==(const WebItemListSettings& other) const { return digest_ == other.digest_; }

  const LProfileNumberFormat& Format() const { return format_; }
  // The name of the location of key; "" for none.
  const char* LocationName(std::string_view key) const;
  const char* CategoryName(std::string_view key) const;
  const std::vector<std::string>& LocationsInStoreOrder() const { return locationOrder_; }
  // The name shown for an item's tax choice.
  void TaxName(i32 iChoice, char out[kLTextSize]) const;

 private:
  LProfileNumberFormat format_;
  LTaxSettings tax_;
  std::map<std::string, std::string, std::less<>> locationNames_;
  std::vector<std::string> locationOrder_;
  std::map<std::string, std::string, std::less<>> categoryNames_;
  // All of the above in one text, for the comparison.
  std::string digest_;
};
