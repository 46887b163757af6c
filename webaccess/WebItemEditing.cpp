#include "webaccess/WebItemEditing.h"

#include <cstdlib>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LMd5.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"

namespace {

struct MergedRow {
  std::string key;
  double quantity, warning, ideal;
};

const char* AfterDollar(const char* szText) {
  const char* szDollar = std::strchr(szText, '$');
  return szDollar != nullptr ? szDollar + 1 : szText;
}

}  // namespace

void ApplyStockRows(const LProfile* pProfile, LRecord* pItem, const std::vector<WebStockRowInput>& rows,
                    bool bWarningEmail) {
  std::vector<MergedRow> merged;
  double dQuantity = 0, dWarning = 0, dIdeal = 0;
  const std::string locations = pProfile->TablePath(kTableLocations);
  for (const WebStockRowInput& row : rows) {
    if (bWarningEmail && row.warning >= row.quantity) pItem->SetString(kItemSendWarningEmail, "1");
    dQuantity += row.quantity;
    dWarning += row.warning;
    dIdeal += row.ideal;
    LRecord location;
    if (!FindLocationByName(locations.c_str(), &location, row.location.c_str())) continue;
    bool bMerged = false;
    for (MergedRow& m : merged) {
      if (m.key != location.Key()) continue;
      m.quantity += row.quantity;
      m.warning += row.warning;
      m.ideal += row.ideal;
      bMerged = true;
      break;
    }
    if (!bMerged) merged.insert(merged.begin(), {location.Key(), row.quantity, row.warning, row.ideal});
  }
  LStringLong text;
  for (const MergedRow& m : merged) {
    AppendLocationEntry(&text, m.key.c_str(), m.quantity, m.warning, m.ideal,
                        pProfile->NumberOfDigitsAfterDecimalPoint);
  }
  pItem->SetString(kItemLocationsAndQuantities, text.c_str());
  pItem->SetDouble(kItemQuantity, dQuantity);
  pItem->SetDouble(kItemWarnQuantity, dWarning);
  pItem->SetDouble(kItemIdealQuantity, dIdeal);
}

void ReadCarriedStockRows(const LProfile* pProfile, const LStringMap& values, std::vector<WebStockRowInput>* pOut) {
  const i32 iCount = std::atoi(values.Get("iCount", "0"));
  for (i32 j = 1; j <= iCount && j <= 10000; ++j) {
    char szName[64];
    WebStockRowInput row;
    LFormatToBuffer(szName, sizeof szName, "location%d", j);
    row.location = AfterDollar(values.Get(szName, ""));
    LFormatToBuffer(szName, sizeof szName, "quantity%d", j);
    row.quantity = ParseQuantity(pProfile, values.Get(szName, "0"));
    LFormatToBuffer(szName, sizeof szName, "warnquantity%d", j);
    row.warning = ParseQuantity(pProfile, values.Get(szName, "0"));
    LFormatToBuffer(szName, sizeof szName, "idealquantity%d", j);
    row.ideal = ParseQuantity(pProfile, values.Get(szName, "0"));
    pOut->push_back(row);
  }
}

bool ApplyItemCategory(const LProfile* pProfile, LRecord* pItem, const char* szName, const char* szSubcategory) {
  LRecord category;
  if (FindCategoryByName(pProfile->TablePath(kTableCategories), &category, szName)) {
    LStringLong list;
    category.GetStringLong(kCategorySubcategories, "", &list);
    bool bFound = false;
    const char* p = list.c_str();
    while (list.length != 0) {
      const char* szEnd = std::strchr(p, ',');
      const u64 iLength = szEnd != nullptr ? static_cast<u64>(szEnd - p) : std::strlen(p);
      if (iLength == std::strlen(szSubcategory) && std::strncmp(p, szSubcategory, iLength) == 0) bFound = true;
      if (szEnd == nullptr) break;
      p = szEnd + 1;
    }
    if (!bFound) {
      if (list.length != 0) list.Append(",");
      list.Append(szSubcategory);
      category.SetString(kCategorySubcategories, list.c_str());
    }
  } else {
    category.BindNew(pProfile->TablePath(kTableCategories));
    category.SetString(kCategorySubcategories, szSubcategory);
  }
  category.SetString(kCategoryName, szName);
  if (!category.Save()) return false;
  pItem->SetString(kItemCategory, category.Key());
  pItem->SetStringOrRemove(kItemSubCategory, szSubcategory, "");
  return true;
}

void ItemStockStamp(const LRecord& item, char out[33]) {
  LStringLong text;
  item.GetStringLong(kItemLocationsAndQuantities, "", &text);
  char szQuantity[kLTextSize];
  item.GetString(kItemQuantity, "", szQuantity);
  text.Append("|");
  text.Append(szQuantity);
  LMd5Context context;
  LMd5Update(&context, reinterpret_cast<const u8*>(text.c_str()), static_cast<u32>(text.length));
  LMd5Final(&context, out);
}

bool ItemStockUnchanged(const LProfile* pProfile, const char* szItemKey, const char* szStamp) {
  if (szStamp[0] == 0 || szItemKey[0] == 0) return true;
  LRecord item;
  if (!item.Open(pProfile->TablePath(kTableItems), szItemKey)) return true;
  char szNow[33];
  ItemStockStamp(item, szNow);
  return std::strcmp(szNow, szStamp) == 0;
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
    "function findTable() { return document.getElementsByClassName('hltbl')[0]; }\n"
    "function keyupHandler(obj) {\n"
    " var s = obj.value, out = '', bDecimal = false;\n"
    " for (var i = 0; i < s.length; ++i) { var c = s.charAt(i);\n"
    "  if (c >= '0' && c <= '9') out += c;\n"
    "  else if (!bDecimal && (c == ',' || c == '.' || c == cDecimalCharacter)) { out += cDecimalCharacter; bDecimal = "
    "true; }\n"
    " }\n"
    " if (out != s) obj.value = out;\n"
    "}\n"
    "function addParam(text, name, value) { return text + '&' + name + '=' + encodeURIComponent(value); }\n"
    "function doOpenTab(szTab) { doSaveItemTab(this, szTab); }\n";
