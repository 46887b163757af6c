#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"

class LProfile;

// The lists a person chooses a report's selection from.

// The Name of every record of the table (kTableLocations, kTableCategories),
// sorted ignoring ASCII case, equal names in the order the store reads them.
void ListReportNames(const LProfile* pProfile, const char* tableName, std::vector<std::string>* out);
// The Name of every supplier in the order the store reads them.
void ListReportSuppliers(const LProfile* pProfile, std::vector<std::string>* out);
// The sub-category names of the category whose name equals category exactly,
// sorted as above; false when there is no such category.
[[nodiscard]] bool ListReportSubcategories(const LProfile* pProfile, const char* category,
                                           std::vector<std::string>* out);
