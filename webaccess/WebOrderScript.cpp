/*
 * Supplies the order page's script with data and answers the requests it makes while the form is
 * being edited. AppendOrderScriptData writes the items and tax names into the page as script
 * arrays, with the tax names in the order set by OrderTaxOptionNames. The live totals and location
 * handlers check access, open the session's business and send plain text through
 * SendOrderScriptReply. The rate-changed handler instead writes a small page whose two links open
 * the order with or without its old tax rates.
 */
#include "webaccess/WebOrderScript.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "net/LSocketIO.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "net/LWebScriptText.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/LOrderTotalsText.h"
#include "purchasing/POrderRecord.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebItemFormHelpers.h"
#include "webaccess/WebOrderPages.h"

// The order of the names is a contract, since their indexes become option values in the rows and
// positions in aItemTax. Without a tax system the list is just "None" at index 0. Otherwise
// "Default" is 0, "None" is 1 and the named taxes start at 2, so a tax system of 2 gives four
// entries.
void OrderTaxOptionNames(const LProfile* pProfile, std::vector<std::string>* pOut) {
  pOut->clear();
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  LTaxSettings settings;
  ReadTaxSettings(tax, &settings);
  if (settings.iTaxSystem < 1) {
    pOut->emplace_back("None");
    return;
  }
  pOut->emplace_back("Default");
  pOut->emplace_back("None");
  // Stops at three names even if the setting is higher.
  for (i32 k = 0; k < 3 && k < settings.iTaxSystem; ++k) pOut->emplace_back(settings.szName[k]);
}

namespace {

// Holds copies, because the record and the text buffer are reused for each item and the sort can
// run only after all of them have been read.
struct ScriptItem {
  std::string code;
  std::string description;
  std::string cost;
  i32 iTax = 0;
  std::string measure;
};

void AppendEncodedString(LStringLong* pOut, const std::string& text) {
  LStringLong encoded;
  AppendPercentEncoded(&encoded, text.c_str());
  pOut->Append(encoded.c_str());
}

}  // namespace

// Collects all items, sorts them, then writes aItems, aItemTax and the user's privilege number.
// Each item is an array of code, description, cost, tax and measure, at positions 0 to 4. Code,
// description and measure are percent-encoded, while the cost and the tax names go through
// LWebAppendScriptString, so a reader of the arrays must treat them differently.
void AppendOrderScriptData(const LProfile* pProfile, i32 iPrivileges, LStringLong* pOut) {
  std::vector<ScriptItem> items;
  LRecord record;
  auto pEnum = LRecordTable::Enumerate(pProfile->TablePath(kTableItems), &record);
  char szText[kLTextSize];
  for (; record.IsBound(); pEnum->Next(&record)) {
    const LItemView item(record);
    ScriptItem entry;
    item.Code(szText);
    entry.code = szText;
    LStringLong description;
    item.Description(&description);
    entry.description = description.c_str();
    FormatAmount(pProfile, item.Cost(), item.CostDigits(pProfile->CurrencyDigits), szText, "",
                 /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
    entry.cost = szText;
    entry.iTax = item.TaxRate();
    item.Measure(szText);
    entry.measure = szText;
    items.push_back(std::move(entry));
  }
  // Sorts by code without regard to case. The sort is stable, so codes such as "abc" and "ABC"
  // keep the order they have in the table.
  std::stable_sort(items.begin(), items.end(), [](const ScriptItem& a, const ScriptItem& b) {
    return strcasecmp(a.code.c_str(), b.code.c_str()) < 0;
  });
  pOut->Append("var aItems = new Array();\nvar aItemTax = new Array();\n");
  for (u64 i = 0; i < items.size(); ++i) {
    const i32 n = static_cast<i32>(i);
    pOut->AppendFormat("aItems[%d] = new Array(5);aItems[%d][0] = \"", n, n);
    AppendEncodedString(pOut, items[i].code);
    pOut->AppendFormat("\";aItems[%d][1] = \"", n);
    AppendEncodedString(pOut, items[i].description);
    pOut->AppendFormat("\";aItems[%d][2] = \"", n);
    LWebAppendScriptString(pOut, items[i].cost.c_str());
    pOut->AppendFormat("\";aItems[%d][3] = \"%d\";aItems[%d][4] = \"", n, items[i].iTax, n);
    AppendEncodedString(pOut, items[i].measure);
    pOut->Append("\";\n");
  }
  std::vector<std::string> taxes;
  OrderTaxOptionNames(pProfile, &taxes);
  for (u64 i = 0; i < taxes.size(); ++i) {
    pOut->AppendFormat("aItemTax[%d] = \"", static_cast<i32>(i));
    LWebAppendScriptString(pOut, taxes[i].c_str());
    pOut->Append("\";\n");
  }
  // The spelling of this variable is the name that scripts in the page see, so it cannot be
  // corrected here alone.
  pOut->AppendFormat("var nPriviligies = %d;\n", iPrivileges);
}

// Sends no Content-Length: the body ends when the connection closes, as the Connection header
// announces. The body starts with one space, which the receiver has to allow for.
void SendOrderScriptReply(LWebRequest* pRequest, const char* szText) {
  LStringLong reply;
  reply.Format(
      "HTTP/1.1 200 OK\r\nConnection: close\r\nCache-Control: no-cache\r\nContent-Type: text/plain; "
      "charset=utf-8\r\n\r\n %s",
      szText);
  (void)LSocketSendText(pRequest->pJob, pRequest->pSocket, reply.c_str(), 9000);
}

void WebOrderLiveTotalsHandler(LWebRequest* pRequest) {
  if (!CheckWebHandlerAccess(pRequest)) return;
  WebSessionBusiness business;
  if (!GetWebSessionBusiness(pRequest, &business) || business.bDeleted) return;
  LProfile profile(business.szFolder);
  std::vector<std::string> texts;
  std::vector<LOrderTotalsLine> lines;
  // Long enough for the largest name built here: "UnitValue9999" takes 13 characters and the
  // terminator.
  char szName[32];
  for (i32 k = 0; k < 10000; ++k) {
    LFormatToBuffer(szName, sizeof szName, "Qty%d", k);
    // The first missing quantity ends the list, so the browser must number its rows from 0 without
    // gaps. With Qty0 and Qty2 alone, just row 0 is counted.
    if (!pRequest->params.Contains(szName)) break;
    LOrderTotalsLine line;
    line.pszQuantity = pRequest->params.Get(szName, "");
    LFormatToBuffer(szName, sizeof szName, "UnitValue%d", k);
    line.pszUnitValue = pRequest->params.Get(szName, "0");
    LFormatToBuffer(szName, sizeof szName, "TaxIndex%d", k);
    line.iTaxIndex = static_cast<i32>(std::strtol(pRequest->params.Get(szName, "0"), nullptr, 10));
    lines.push_back(line);
  }
  LOrderTotalsTexts totals;
  // A "cbtax" of 1 means exempt, matching the position of "Exempt" in the order page's tax list.
  ComputeFormOrderTotals(&profile, lines, std::strtol(pRequest->params.Get("cbtax", "0"), nullptr, 10) == 1, &totals);
  LStringLong body;
  for (i32 k = 0; k < 3; ++k) {
    // Empty tax lines are left out of the reply, while text4 and total are sent each time. The
    // numbers match the text1 to text5 elements that WriteItemTable creates.
    if (totals.szTaxes[k][0] != 0) body.AppendFormat("&text%d=%s", k + 1, totals.szTaxes[k]);
  }
  body.AppendFormat("&text4=%s", totals.szTotal);
  if (totals.szSubtotal[0] != 0) body.AppendFormat("&text5=%s", totals.szSubtotal);
  body.AppendFormat("&total=%s", totals.szTotalAmount);
  // The lines Record would refuse, left out of the totals: the script shows
  // them as not read.
  for (u64 i = 0; i < totals.unreadLines.size(); ++i) {
    // The name is written once and the numbers follow with commas, as in "&unread=1,3". With no
    // such line the field is absent.
    body.Append(i == 0 ? "&unread=" : ",");
    body.AppendFormat("%d", totals.unreadLines[i]);
  }
  SendOrderScriptReply(pRequest, body.c_str());
}

void WebOrderLocationAddressHandler(LWebRequest* pRequest) {
  if (!CheckWebHandlerAccess(pRequest)) return;
  WebSessionBusiness business;
  if (!GetWebSessionBusiness(pRequest, &business) || business.bDeleted) return;
  LProfile profile(business.szFolder);
  LRecord location;
  // For a name that matches no location no address reply is sent.
  if (!FindLocationByName(profile.TablePath(kTableLocations), &location, pRequest->params.Get("location", ""))) return;
  LStringLong address;
  LLocationView(location).Address(&address);
  SendOrderScriptReply(pRequest, address.c_str());
}

void WebOrderRateChangedHandler(LWebRequest* pRequest) {
  if (!CheckWebHandlerAccess(pRequest)) return;
  const char* szClass = pRequest->params.Get("class", "orderprop");
  // Only the order page is opened from here.
  if (std::strcmp(szClass, "orderprop") != 0) szClass = "orderprop";
  const char* szType = pRequest->params.Get("type", "recorded");
  const char* szId = pRequest->params.Get("id", "");
  char szYes[kLTextSize];
  // The two links differ in oldrate alone. WebOrderPage reads it: "true" shows the order with its
  // stored rates and read-only, while "false" opens it in the usual way.
  LFormatToBuffer(szYes, sizeof szYes, "%s?type=%U&id=%U&oldrate=true", szClass, szType, szId);
  char szNo[kLTextSize];
  LFormatToBuffer(szNo, sizeof szNo, "%s?type=%U&id=%U&oldrate=false", szClass, szType, szId);
  WriteWebTopLinksHeader(pRequest);
  (void)pRequest->PrintfHtml(
      "<center><font color=#a00000> %H</font><p><a href=\"%H\">Yes</a><br><a href=\"%H\">No</a><p></center>",
      "Tax rates or tax inclusivity has been changed. Do you want to use old tax rates?", szYes, szNo);
  LWebWritePageFooter(pRequest);
}
