#pragma once

#include <string_view>

#include "inventory/LCategoryRecord.h"
#include "inventory/LCustomerRecord.h"
#include "inventory/LItemRecord.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LSupplierRecord.h"

// Locations, categories and suppliers keep the name a person sees in a field
// of the same name, and an item keeps its code there too, so code that lists
// or finds the names of any of these tables reads that one field.
inline constexpr const char* kNamedRecordName = kLocationName;

static_assert(std::string_view(kCategoryName) == kNamedRecordName);
static_assert(std::string_view(kSupplierName) == kNamedRecordName);
static_assert(std::string_view(kItemName) == kNamedRecordName);

// Suppliers and customers keep their e-mail address in a field of the same
// name, so the lists of either read it through one constant.
inline constexpr const char* kPartnerEmail = kSupplierEmail;

static_assert(std::string_view(kCustomerEmail) == kPartnerEmail);
