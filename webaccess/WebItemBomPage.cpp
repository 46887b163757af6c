/*
 * Shows and saves the bill of materials of one item as an editable table. The constructor opens
 * the item, OnInitDialog loads the possible parts and the stored bill, and AddControls writes both
 * out as table rows and script arrays. In the browser the script adds and removes rows and
 * recalculates the cost; OnSave then reads the rows back and gives them to SaveBillOfMaterials.
 * Server and script agree on a numbering of four ids per row, which has to be changed on both
 * sides together.
 */
#include "webaccess/WebItemBomPage.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUrlDecode.h"
#include "inventory/LBillOfMaterialsSave.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LItemSheetChecks.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebItemEditing.h"
#include "webaccess/WebItemFormHelpers.h"
#include "webaccess/WebListPages.h"
#include "webaccess/WebPages.h"

namespace {

// Row n has the base b = 2000 + 4n: b + 1 is the code select, b + 2 the description select, then
// come "qty" with b + 3 and "cost" with b + 4. The second row thus has 2005, 2006, qty2007 and
// cost2008. The script's choosePart contains the same 2000 and 4 as literals.
constexpr i32 kRowBase = 2000;
constexpr i32 kUseBill = 101;
constexpr i32 kAdd = 103;
// The script looks this box up by the literal '105'.
constexpr i32 kUnitCost = 105;

// partRows recognises a row by an input whose id starts with "qty" and derives the other ids from
// it. doAddRow takes the first item not yet used and does nothing if none is left. doDeleteRow
// leaves rowscount and rowbase alone, so a number is not given out twice. The cost adds quantity
// times amount, scaled to the currency's digits, and rounds at the end: quantity 2 and amount
// 12345 with 4 digits give 246.9 at 2 currency digits, hence 247.
constexpr char kBomScript[] =
    "function partRows() {\n"
    " var out = []; var inputs = findTable().getElementsByTagName('input');\n"
    " for (var i = 0; i < inputs.length; ++i) if (inputs[i].id.indexOf('qty') == 0) {\n"
    "  var b = parseInt(inputs[i].id.substring(3), 10) - 3;\n"
    "  out.push({code: document.getElementById(b + 1), desc: document.getElementById(b + 2), qty: inputs[i],\n"
    "   cost: document.getElementById('cost' + (b + 4))}); }\n"
    " return out;\n"
    "}\n"
    "function setOkEnabled(bEnabled) { var ids = ['54545', '54546'];\n"
    " for (var i = 0; i < ids.length; ++i) { var e = document.getElementById(ids[i]); if (e) e.disabled = !bEnabled; } "
    "}\n"
    "function makeSelect(id, texts, chosen, handler) {\n"
    " var s = document.createElement('select'); s.id = id; s.name = id; s.onchange = function() { handler(this); };\n"
    " for (var i = 0; i < texts.length; ++i) { var o = document.createElement('option'); o.value = i + '$' + "
    "texts[i];\n"
    "  o.text = decodeURIComponent(texts[i]); s.appendChild(o); }\n"
    " s.selectedIndex = chosen; return s;\n"
    "}\n"
    "function makeInput(name, value) {\n"
    " var e = document.createElement('input'); e.id = name; e.name = name; e.size = 10; e.type = 'text'; e.value = "
    "value;\n"
    " e.onchange = function() { doOnChangeQuantity(); }; return e;\n"
    "}\n"
    "function doAddRow() {\n"
    " var table = findTable(); var rows = table.getElementsByTagName('tr');\n"
    " for (var r = rows.length - 1; r >= 0; --r) if (rows[r].textContent.indexOf('There are no items in this list') >= "
    "0) rows[r].parentNode.removeChild(rows[r]);\n"
    " var used = {}; var parts = partRows();\n"
    " for (var p = 0; p < parts.length; ++p) used[parts[p].code.options[parts[p].code.selectedIndex].text] = true;\n"
    " var pick = -1;\n"
    " for (var i = 0; i < aItemCode.length; ++i) if (!used[decodeURIComponent(aItemCode[i])]) { pick = i; break; }\n"
    " if (pick < 0) return;\n"
    " var base = parseInt(document.getElementById('rowbase').value, 10);\n"
    " var tr = document.createElement('tr');\n"
    " var cells = [makeSelect(base + 1, aItemCode, pick, doOnChangeItems),\n"
    "  makeSelect(base + 2, aItemDescription, pick, doOnChangeItemDescription),\n"
    "  makeInput('qty' + (base + 3), '0'), makeInput('cost' + (base + 4), aItemCost[pick])];\n"
    " for (var c = 0; c < cells.length; ++c) { var td = document.createElement('td'); td.appendChild(cells[c]); "
    "tr.appendChild(td); }\n"
    " var tdTrash = document.createElement('td');\n"
    " tdTrash.innerHTML = \"<img height=16 width=16 src='trash.gif' border=0 onclick='doDeleteRow(this);'>\";\n"
    " tr.appendChild(tdTrash);\n"
    " (table.tBodies.length > 0 ? table.tBodies[table.tBodies.length - 1] : table).appendChild(tr);\n"
    " doOnChangeQuantity();\n"
    " document.getElementById('rowscount').value = parseInt(document.getElementById('rowscount').value, 10) + 1;\n"
    " document.getElementById('rowbase').value = base + 4;\n"
    " setOkEnabled(true);\n"
    "}\n"
    "function doDeleteRow(obj) {\n"
    " if (!confirm('Are you sure you want to remove this item from the bill of materials?')) return;\n"
    " var tr = obj; while (tr && tr.tagName != 'TR') tr = tr.parentNode;\n"
    " if (tr) tr.parentNode.removeChild(tr);\n"
    " if (partRows().length == 0) setOkEnabled(false);\n"
    " doOnChangeQuantity();\n"
    "}\n"
    "function choosePart(obj) {\n"
    " var b = parseInt(obj.id, 10); b -= (b - 2000) % 4; var index = obj.selectedIndex;\n"
    " document.getElementById(b + 1).selectedIndex = index; document.getElementById(b + 2).selectedIndex = index;\n"
    " document.getElementById('cost' + (b + 4)).value = aItemCost[index];\n"
    " doOnChangeQuantity();\n"
    "}\n"
    "function doOnChangeItems(obj) { choosePart(obj); }\n"
    "function doOnChangeItemDescription(obj) { choosePart(obj); }\n"
    // The built item's cost from what the rows hold; empty while a row holds
    // no number of the business, so that no cost read otherwise is offered.
    "function doOnChangeQuantity() {\n"
    " var sum = 0; var bRead = true; var parts = partRows();\n"
    " for (var i = 0; i < parts.length; ++i) {\n"
    "  var q = LLocaleReadEnteredQuantity(parts[i].qty.value); var c = LLocaleTidyAmountBox(parts[i].cost, false);\n"
    "  if (q === null || c === null) bRead = false;\n"
    "  else sum += q * c.amount / Math.pow(10, c.digits - iCurrencyDigits); }\n"
    " var total = document.getElementById('105');\n"
    " if (total) total.value = bRead ? LLocaleFormatCurrencyToText(Math.floor(sum + 0.5)) : '';\n"
    "}\n"
    "function doOnLoad() {\n"
    " var inputs = document.getElementsByTagName('input');\n"
    " for (var i = 0; i < inputs.length; ++i) if (inputs[i].value == 'Record') inputs[i].disabled = (iPrivileges == "
    "3);\n"
    " doOnChangeQuantity();\n"
    "}\n"
    "window.onload = doOnLoad;\n";

// The texts of an item that can be chosen as a part, with the cost already formatted for display.
// Its position in candidates_ is also the option index and the index into the script's three
// arrays.
struct Candidate {
  std::string code, description, cost;
};

// A part of the stored bill, kept by code because it need not be among the candidates.
struct BillPart {
  std::string code;
  double quantity;
};

class WebItemBomPage : public WebFormPage {
 public:
  // Prepares everything the later steps rely on; without a usable business or item, bItem_ stays
  // false and each of them checks it first.
  explicit WebItemBomPage(LWebRequest* pRequest) : WebFormPage(pRequest) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"itemlist", "Items List", false},
                                             {"logoff", "Log Off", false},
                                             {"help/billofmaterials.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    LStrCopyN(szId_, pRequest->params.Get("id", ""), sizeof szId_);
    LStrCopyN(szHeading, "Bill of Materials", sizeof szHeading);
    // Sets the title only if the base class left it empty.
    if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
    szOkLabel = "Generate";
    char szOnOk[kLTextSize];
    // By default both OK and Cancel lead back to the item; %U encodes the key for the address.
    LFormatToBuffer(szOnOk, sizeof szOnOk, "itemprop?id=%U", szId_);
    SetDefaultOnOK(szOnOk);
    SetDefaultOnCancel(szOnOk);
    if (bHasBusiness && !business.bDeleted) {
      // Has to come before TablePath, which depends on the folder. An empty id is not looked up at
      // all.
      profile_.SetDataFolder(business.szFolder);
      bItem_ = szId_[0] != 0 && item_.Open(profile_.TablePath(kTableItems), szId_);
    }
  }

  // Fills candidates_ and parts_, which AddControls then only reads.
  void OnInitDialog() override {
    if (!bItem_) return;
    ReadCandidates();
    LStringLong bill;
    item_.GetStringLong(kItemBillOfMaterials, "", &bill);
    BomEntryList list;
    ParseBillOfMaterials(&list, bill.c_str());
    // The box starts ticked exactly when the stored bill has entries.
    SetValue(kUseBill, list.IsEmpty() ? "" : "1");
    for (const BomEntry* p = list.first; p != nullptr; p = p->next) {
      LRecord part;
      if (!LoadItemByCode(&profile_, &part, p->itemCode)) break;
      parts_.push_back({p->itemCode, p->quantity});
    }
  }

  // Builds the script first, then the table as text, and adds the hidden counters between the two
  // outputs.
  void AddControls() override {
    if (!bItem_) return;
    const bool bViewer = GetWebUserPrivileges() == kWebPrivilegeViewer;
    AddNumberScript(this, &profile_, false);
    LStringLong script;
    // Codes, descriptions and costs go out percent-encoded, so that a quote or line break in a
    // record cannot end the script's string literal.
    script.AppendFormat("var iPrivileges = %d;\nvar aItemCode = new Array();\n", GetWebUserPrivileges());
    for (u64 i = 0; i < candidates_.size(); ++i) {
      script.AppendFormat("aItemCode[%d] = \"", static_cast<i32>(i));
      AppendPercentEncoded(&script, candidates_[i].code.c_str());
      script.Append("\";");
    }
    script.Append("\nvar aItemDescription = new Array();\n");
    for (u64 i = 0; i < candidates_.size(); ++i) {
      script.AppendFormat("aItemDescription[%d] = \"", static_cast<i32>(i));
      AppendPercentEncoded(&script, candidates_[i].description.c_str());
      script.Append("\";");
    }
    script.Append("\nvar aItemCost = new Array();\n");
    for (u64 i = 0; i < candidates_.size(); ++i) {
      script.AppendFormat("aItemCost[%d] = \"", static_cast<i32>(i));
      AppendPercentEncoded(&script, candidates_[i].cost.c_str());
      script.Append("\";");
    }
    // Costs are decoded once here because the script puts them into input boxes as they are. Codes
    // and descriptions stay encoded: makeSelect needs that form for the option value and decodes
    // only the visible text.
    script.Append("\nfor (var i = 0; i < aItemCost.length; ++i) aItemCost[i] = decodeURIComponent(aItemCost[i]);\n");
    script.Append(kWebItemTabScript);
    script.Append(kBomScript);
    AppendScriptOnce(script.c_str());

    AddHidden("id", szId_);
    AddHidden("donotpocess", "0");
    AddCheckBoxRow(kUseBill, "Use a Bill of Materials for this item", true);
    AddEnableOnCheckScript(kAdd, kUseBill);
    // Collected as text instead of being sent at once, since the counters depend on the number of
    // rows and are added before the table.
    LStringLong table(
        "<table style='width:100%' class='hltbl'><tr><th width='20%' align=left>Item</th>"
        "<th width='35%' align=left>Description</th><th width='10%' align=right>Quantity</th>"
        "<th width='10%' align=right>Cost</th><th></th></tr>");
    i32 iRows = 0;
    for (const BillPart& part : parts_) {
      // Stays -1 for a part that is not offered, such as one that has since been given a bill of
      // its own. Its cost is then empty.
      i64 index = -1;
      for (u64 i = 0; i < candidates_.size(); ++i) {
        if (candidates_[i].code == part.code) index = static_cast<i64>(i);
      }
      // Also counts the row, before the viewer branch leaves the loop body early.
      const i32 b = kRowBase + 4 * iRows++;
      char szQuantity[kLTextSize];
      LLocaleFormatFloatToText(&profile_, szQuantity, part.quantity);
      const std::string cost = index >= 0 ? candidates_[index].cost : "";
      // Viewers get plain cells without inputs, so the script finds no rows in their table.
      if (bViewer) {
        const std::string description = index >= 0 ? candidates_[index].description : "";
        table.AppendFormat("<tr><td>%H</td><td>%H</td><td align=right>%H</td><td align=right>%H</td><td></td></tr>",
                           part.code.c_str(), description.c_str(), szQuantity, cost.c_str());
        continue;
      }
      table.Append("<tr><td>");
      // Both selects receive the same index, as choosePart keeps them in step in the browser too.
      AppendSelect(&table, b + 1, "doOnChangeItems", index, true);
      table.Append("</td><td>");
      AppendSelect(&table, b + 2, "doOnChangeItemDescription", index, false);
      // The "qty" at the start of the id is what partRows searches for.
      table.AppendFormat(
          "</td><td><input id=qty%d name=qty%d size='10' type='text' value='%H' "
          "onchange='doOnChangeQuantity();'></input></td>"
          "<td><input id=cost%d name=cost%d size='10' type='text' value='%H' "
          "onchange='doOnChangeQuantity();'></input></td>"
          "<td><img height=16 width=16 src='trash.gif' border=0 onclick='doDeleteRow(this);'></td></tr>",
          b + 3, b + 3, szQuantity, b + 4, b + 4, cost.c_str());
    }
    // doAddRow finds this placeholder by its wording and removes it, so the text must match the
    // one in the script.
    if (iRows == 0) table.Append("<tr><td colspan=5>There are no items in this list</td></tr>");
    table.Append("</table>");
    // Counts the row numbers given out, not the rows present: with three rows, deleting one leaves
    // 3 and adding one makes it 4.
    AddHiddenInt("rowscount", iRows);
    // The base of the next new row, for example 2008 after two rows.
    AddHiddenInt("rowbase", kRowBase + 4 * iRows);
    // Applies only to the first display of an empty bill; a request that already carries rowscount
    // keeps its OK buttons. The listener is added separately because the script assigns
    // window.onload itself.
    if (!pRequest->params.Contains("rowscount") && iRows == 0) {
      AppendScriptOnce("LAddEventListener(window, 'onload', function() { setOkEnabled(false); });\n");
    }
    // The table is passed as an argument and not as the format, since it contains percent signs in
    // widths and option values. %s leaves its markup as it is; the record texts in it were escaped
    // or encoded when it was built.
    BeginControlRow(1000, true, 0);
    (void)pRequest->PrintfHtml("%s", table.c_str());
    EndControlRow();
    // Viewers have no total box either, which is why the script tests for it before writing.
    if (!bViewer) {
      AddButton(kAdd, "Add", "onclick=\"doAddRow();\"");
      AddReadOnlyText(kUnitCost, "Calculated Unit Cost:", 24);
    }
  }

  // Collects all rows before saving, so a refused quantity returns to the form with nothing
  // stored.
  bool OnSave() override {
    if (!bItem_) {
      SetError("The item could not be found.");
      return false;
    }
    // A browser does not send an unticked box. The rows then stay empty, and the save is called
    // with an empty list.
    const bool bUse = GetValue(kUseBill)[0] != 0;
    std::vector<LBillPartInput> rows;
    if (bUse) {
      const i32 iCount = std::atoi(pRequest->params.Get("rowscount", "0"));
      // The fixed limit bounds the loop whatever count the request carries.
      for (i32 n = 0; n < iCount && n < 10000; ++n) {
        const i32 b = kRowBase + 4 * n;
        // The code select sends index and encoded code, such as "3$Oak%20Leg". Only the code
        // counts, because the list of candidates may have changed since the page was written.
        const char* szDollar = std::strchr(GetValue(b + 1), '$');
        // A deleted row leaves a gap in the numbering: its select is not sent, so there is no '$'
        // and the number is passed over.
        if (szDollar == nullptr || szDollar[1] == 0) continue;
        char szCode[kLTextSize] = {};
        // One byte less than the array is offered, which leaves room for the terminator.
        LBoundedAppender out(szCode, sizeof szCode - 1);
        (void)LUrlDecode(&out, szDollar + 1);
        // Limits the position to the array, so the terminator lands inside it whatever length the
        // appender reports.
        szCode[out.length < sizeof szCode ? out.length : sizeof szCode - 1] = 0;
        char szName[32];
        LFormatToBuffer(szName, sizeof szName, "qty%d", b + 3);
        // Read as the desktop's part dialog reads it: "abc" is refused, not
        // stored as 0, and "2.5" is two and a half in every business.
        double quantity = 0;
        LRefusal refusal;
        if (!ReadBillPartQuantity(&profile_, pRequest->params.Get(szName, "0"), &quantity, &refusal)) {
          SetError(refusal.szMessage);
          return false;
        }
        rows.push_back({szCode, quantity});
      }
    }
    LRefusal refusal;
    // Called once with the whole list; its refusal is shown to the user in the same way as one for
    // a quantity.
    if (!SaveBillOfMaterials(&profile_, item_.Key(), rows, &refusal)) {
      SetError(refusal.szMessage);
      return false;
    }
    // The total comes from the box the script filled, and reaches the session only after a
    // successful save.
    if (bUse) {
      char szCost[kLTextSize];
      GetValueTrimmed(kUnitCost, szCost);
      pRequest->session.Set("calculatedunitcost", szCost);
    }
    return true;
  }

 private:
  // Reads the whole item table once and keeps the result sorted by code.
  void ReadCandidates() {
    const i32 iCurrency = profile_.CurrencyDigits;
    LRecord record;
    auto pEnum = LRecordTable::Enumerate(profile_.TablePath(kTableItems), &record);
    while (record.IsBound()) {
      // Items with a bill of their own are left out, but the item being edited stays in the list
      // either way.
      if (!RecordHasBillOfMaterials(&record) && std::strcmp(record.Key(), szId_) != 0) {
        Candidate c;
        char szText[kLTextSize];
        record.GetString(kItemName, "", szText);
        c.code = szText;
        record.GetString(kItemDescription, "", szText);
        c.description = szText;
        // A cost is formatted with the digits its record names; the currency's digits apply only
        // if the record names none.
        FormatMoney(&profile_, record.GetInt64(kItemCost, 0), szText, "", record.GetInt(kItemCostDigits, iCurrency),
                    false, true);
        c.cost = szText;
        // Walks back from the end past the codes that are greater, ignoring case. With bolt and
        // Nut present, Cap goes between them. Equal codes keep their table order.
        auto at = candidates_.end();
        while (at != candidates_.begin() && strcasecmp((at - 1)->code.c_str(), c.code.c_str()) > 0) --at;
        candidates_.insert(at, c);
      }
      pEnum->Next(&record);
    }
  }

  // Gives options the same "index$encoded text" value that makeSelect builds in the browser, so
  // OnSave reads stored and added rows alike. The description select is sent as well, but OnSave
  // reads only the code.
  void AppendSelect(LStringLong* pTable, i32 iId, const char* szHandler, i64 iSelected, bool bCodes) {
    pTable->AppendFormat("<select id=%d name=%d onchange='%s(this);'>", iId, iId, szHandler);
    for (u64 i = 0; i < candidates_.size(); ++i) {
      const std::string& text = bCodes ? candidates_[i].code : candidates_[i].description;
      LStringLong encoded;
      AppendPercentEncoded(&encoded, text.c_str());
      pTable->AppendFormat("<option value=\"%d$%s\" %s>%H</option>", static_cast<i32>(i), encoded.c_str(),
                           static_cast<i64>(i) == iSelected ? "selected" : "", text.c_str());
    }
    pTable->Append("</select>");
  }

  LProfile profile_;
  LRecord item_;
  // True only once item_ has been opened; item_ is not used otherwise.
  bool bItem_ = false;
  char szId_[kLTextSize] = {};
  // Not reordered after ReadCandidates, because options and script arrays refer to its positions.
  std::vector<Candidate> candidates_;
  // In the order of the stored bill, which is also the order of the rows shown.
  std::vector<BillPart> parts_;
};

}  // namespace

void WebItemBomHandler(LWebRequest* pRequest) {
  WebItemBomPage page(pRequest);
  page.Run();
}
