#include "webaccess/WebItemEditing.h"

#include <cstdlib>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"

namespace {

const char* AfterDollar(const char* szText) {
  const char* szDollar = std::strchr(szText, '$');
  return szDollar != nullptr ? szDollar + 1 : szText;
}

}  // namespace

void ReadCarriedStockRows(const LProfile* pProfile, const LStringMap& values, std::vector<LItemStockRowInput>* pOut) {
  const i32 iCount = std::atoi(values.Get("iCount", "0"));
  for (i32 j = 1; j <= iCount && j <= 10000; ++j) {
    char szName[64];
    LItemStockRowInput row;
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
