#pragma once

#include <string>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "net/LWebHtmlPage.h"
#include "net/LWebPage.h"

class LProfile;
class LWebDialog;

// Pieces shared by the item pages: editable select/text pairs, the business's
// number settings for the browser's number scripts, and the money checks.

// The null-ended option array of texts for the form helper's selects.
void MakeOptionArray(const std::vector<std::string>& texts, std::vector<const char*>* pOut);
// The "Name" of every record of a table in store order.
void ListTableNames(const LProfile* pProfile, const char* szTable, std::vector<std::string>* pOut);
// Adds the business's number settings as page variables, then includes the
// browser's number and money functions.
void AddNumberScript(LWebDialog* pDialog, const LProfile* pProfile, bool bQuantityDigits);
// Letters, digits and ! - . _ ~ kept, every other byte as %XX (for script arrays
// that the page decodes with decodeURIComponent).
void AppendPercentEncoded(LStringLong* pOut, const char* szText);

// The item editor's two tabs share their top links; the tab rows differ only
// in which tab is selected.
extern const LWebLink kItemEditorTopLinks[];
extern const LWebNavigationLink kItemEditorTabsOnItem[];
extern const LWebNavigationLink kItemEditorTabsOnInventory[];
