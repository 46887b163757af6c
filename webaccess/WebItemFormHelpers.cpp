/*
 * Builds the parts that the item pages have in common: option lists, table names, number settings
 * for the browser's scripts, percent-encoded texts and the editor's link rows. ListTableNames and
 * MakeOptionArray work in sequence, the first collecting the names and the second lending them to
 * a select as plain pointers. The link tables at the end are constant.
 */
#include "webaccess/WebItemFormHelpers.h"

#include <cctype>
#include <cstring>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNamedRecord.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "net/LWebDialog.h"
#include "net/LWebRequest.h"
#include "net/LWebScriptText.h"

// The pointers are borrowed from texts, which must stay alive and unchanged for as long as pOut is
// used; adding a name to texts afterwards may leave them dangling.
void MakeOptionArray(const std::vector<std::string>& texts, std::vector<const char*>* pOut) {
  pOut->clear();
  for (const std::string& text : texts) pOut->push_back(text.c_str());
  pOut->push_back(nullptr);
}

void ListTableNames(const LProfile* pProfile, const char* szTable, std::vector<std::string>* pOut) {
  LRecord record;
  auto pEnum = LRecordTable::Enumerate(pProfile->TablePath(szTable), &record);
  // The enumerator loads each record into the same LRecord, and the loop ends once that record is
  // no longer bound. Names are added to what pOut already holds, so a caller can put an entry of
  // its own first.
  while (record.IsBound()) {
    char szName[kLTextSize];
    record.GetString(kNamedRecordName, "", szName);
    pOut->emplace_back(szName);
    pEnum->Next(&record);
  }
}

void AddNumberScript(LWebDialog* pDialog, const LProfile* pProfile, bool bQuantityDigits) {
  LStringLong script;
  // Only the first character of the decimal symbol is used, made into a string for the script
  // escaping.
  char szDecimal[2] = {pProfile->DecimalSymbol[0], 0};
  script.Append("var cDecimalCharacter = new String(\"");
  LWebAppendScriptString(&script, szDecimal);
  script.AppendFormat("\");\nvar iCurrencyDigits = %d;\nvar szCurrencySymbol = new String(\"",
                      pProfile->CurrencyDigits);
  LWebAppendScriptString(&script, pProfile->CurrencySymbol);
  script.Append("\");\nvar szThousandsSymbol = new String(\"");
  LWebAppendScriptString(&script, pProfile->ThousandsSymbol);
  script.AppendFormat("\");\nvar iCurrencyOrder = %d;\nvar nCurrencySymbolLength = %d;\n", pProfile->CurrencyOrder,
                      static_cast<i32>(std::strlen(pProfile->CurrencySymbol)));
  if (bQuantityDigits) {
    script.AppendFormat("var iNumberOfDigitsAfterDecimalPoint = %d;\n", pProfile->NumberOfDigitsAfterDecimalPoint);
  }
  pDialog->AppendScriptOnce(script.c_str());
  pDialog->IncludeScript("localenumbers.js");
}

void AppendPercentEncoded(LStringLong* pOut, const char* szText) {
  static const char kHex[] = "0123456789ABCDEF";
  // Bytes are read as unsigned so that those above 127 give an index of 0 to 15 into kHex: byte
  // 0xC3 becomes "%C3". The loop ends before the null, which strchr would otherwise find in its
  // list.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szText); *p != 0; ++p) {
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || std::strchr("!-._~", *p)) {
      const char c[2] = {static_cast<char>(*p), 0};
      pOut->Append(c);
    } else {
      const char c[4] = {'%', kHex[*p >> 4], kHex[*p & 15], 0};
      pOut->Append(c);
    }
  }
}

// The row of null pointers ends each of these tables, so new links go above it.
const LWebLink kItemEditorTopLinks[] = {{"main", "Main", false},
                                        {"itemlist", "Items List", false},
                                        {"logoff", "Log Off", false},
                                        {"help/itemmainweb.html", "Help", true},
                                        {nullptr, nullptr, false}};
const LWebNavigationLink kItemEditorTabsOnItem[] = {
    {"javascript:doOpenTab(\"itemprop\");", "Item", true},
    {"javascript:doOpenTab(\"iteminventoryprop\");", "Inventory", false},
    {nullptr, nullptr, false}};
const LWebNavigationLink kItemEditorTabsOnInventory[] = {
    {"javascript:doOpenTab(\"itemprop\");", "Item", false},
    {"javascript:doOpenTab(\"iteminventoryprop\");", "Inventory", true},
    {nullptr, nullptr, false}};
