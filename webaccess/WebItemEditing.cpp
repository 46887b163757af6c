/*
 * Passes the item editor's values between its two tabs through the page address. CarriesStockRows
 * tells whether the address holds a usable set of rows, and ReadCarriedStockRowTexts then turns
 * the numbered parameters into row texts. The numbers stay unparsed here, so the save can judge
 * them as it judges typed ones. The form rules and the script text are read-only data shared by
 * the pages.
 */
#include "webaccess/WebItemEditing.h"

#include <cstdlib>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LCategories.h"

namespace {

// A location travels as an index and a name, so "3$Main" gives "Main". Only the first "$"
// separates, and a text without one comes back whole. The result points into szText.
const char* AfterDollar(const char* szText) {
  const char* szDollar = std::strchr(szText, '$');
  return szDollar != nullptr ? szDollar + 1 : szText;
}

}  // namespace

// The inventory tab's script spells out the same names in its own list, so the two must change
// together.
const char* const kWebItemTabValueNames[12] = {"itemcode", "description", "category", "subcat",
                                               "unitcost", "unitprice",   "tax",      "unitmeasure",
                                               "note",     "website",     "cfld1",    "cfld2"};

bool CarriesStockRows(const LStringMap& values, bool bStoredItem) {
  const char* szCount = values.Get("iCount", "");
  // An empty count needs its own test, as it would pass the digit test (0 equals 0). "-1" and "2x"
  // fail, while "0" passes: a tab with no rows left is still carried.
  if (szCount[0] == 0 || std::strspn(szCount, "0123456789") != std::strlen(szCount)) return false;
  return !bStoredItem || values.Get("stockstamp", "")[0] != 0;
}

bool CarriesItemTabValues(const LStringMap& values) {
  return values.Contains("itemcode");
}

void ReadCarriedStockRowTexts(const LStringMap& values, std::vector<LItemStockRowText>* pOut) {
  const i32 iCount = std::atoi(values.Get("iCount", "0"));
  // The count comes from the address, so the loop stops at 10000 rows however large it is.
  for (i32 j = 1; j <= iCount && j <= 10000; ++j) {
    char szName[64];
    LItemStockRowText row;
    LFormatToBuffer(szName, sizeof szName, "location%d", j);
    row.location = AfterDollar(values.Get(szName, ""));
    const struct {
      const char* szFormat;
      char* pText;
    } numbers[] = {{"quantity%d", row.numbers.quantity},
                   {"warnquantity%d", row.numbers.warning},
                   {"idealquantity%d", row.numbers.ideal}};
    for (const auto& number : numbers) {
      LFormatToBuffer(szName, sizeof szName, number.szFormat, j);
      LStrCopyN(number.pText, values.Get(szName, ""), kLTextSize);
      LTrimSpaces(number.pText);
      if (number.pText[0] == 0) LStrCopyN(number.pText, "0", kLTextSize);
    }
    pOut->push_back(row);
  }
}

const LItemFormRules& WebItemFormRules() {
  // Built on the first call and kept from then on, so CarryItemTab can store its address in an
  // edit.
  static const LItemFormRules rules = [] {
    LItemFormRules page = kItemPageRules;
    // The category's list of sub-categories could not hold the name as typed.
    page.szSubcategoryComma = kSubcategoryBadCharacter;
    return page;
  }();
  return rules;
}

const char kWebItemTabScript[] =
    "function trimAll(sString) { return String(sString).replace(/^\\s+|\\s+$/g, ''); }\n"
    "function getURLQueryString() { var s = window.location.search; return s.length > 0 ? s.substring(1) : ''; }\n"
    "function getURLParam(name) {\n"
    " var parts = getURLQueryString().split('&');\n"
    " for (var i = 0; i < parts.length; ++i) {\n"
    "  var at = parts[i].indexOf('='); if (at < 0) continue;\n"
    "  if (parts[i].substring(0, at) == name) {\n"
    "   try { return decodeURIComponent(parts[i].substring(at + 1).replace(/\\+/g, ' ')); } catch (e) { return ''; }\n"
    "  }\n"
    " }\n"
    " return '';\n"
    "}\n"
    "function hasURLParam(name) {\n"
    " var parts = getURLQueryString().split('&');\n"
    " for (var i = 0; i < parts.length; ++i) if (parts[i].split('=')[0] == name) return true;\n"
    " return false;\n"
    "}\n"
    "function findTable() { return document.getElementsByClassName('hltbl')[0]; }\n"
    "function addParam(text, name, value) { return text + '&' + name + '=' + encodeURIComponent(value); }\n"
    "function doOpenTab(szTab) { doSaveItemTab(this, szTab); }\n";
