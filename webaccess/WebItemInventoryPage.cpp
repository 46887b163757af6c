/*
 * Shows and saves the inventory tab of one item: its stock per location, warning email and default
 * supplier. OnInitDialog fills rows_ either from the address, when the user comes back from the
 * other tab, or from the stored item, and AddControls then writes them as a table that the script
 * edits in the browser. OnSave does not use rows_; it rebuilds the rows from the posted fields and
 * hands them to SaveItem together with any item tab values found in the address. The stock stamp
 * goes along from showing to saving, so that rows based on outdated stock can be refused.
 */
#include "webaccess/WebItemInventoryPage.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LItemSave.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebItemEditing.h"
#include "webaccess/WebItemFormHelpers.h"
#include "webaccess/WebItemTabPage.h"
#include "webaccess/WebListPages.h"
#include "webaccess/WebPages.h"

namespace {

// Each row owns four control ids above its base b = 2000 + 4 * n: b + 1 location, b + 2 quantity,
// b + 3 warning, b + 4 ideal. Row 0 has 2001 to 2004 and row 1 has 2005 to 2008. AddControls,
// OnSave and the script's doAddRow and stockRows rely on this same layout.
constexpr i32 kRowBase = 2000;
// The script below uses the ids of the totals, the email box and the supplier as literal numbers,
// so changing one of these constants means changing the script as well.
constexpr i32 kTotalQuantity = 302;
constexpr i32 kTotalIdeal = 303;
constexpr i32 kTotalWarning = 304;
constexpr i32 kWarningEmail = 204;
constexpr i32 kSupplier = 109;

// Keeps the table in step with the hidden fields while the user edits. doAddRow takes its ids from
// rowbase and then raises rowbase by 4 and rowscount by 1; doDeleteRow lowers neither, so a
// removed row leaves a gap in the ids and later rows keep theirs. doSaveItemTab closes such gaps:
// rows with selects 2001 and 2009 travel as location1 and location2. It also passes on the item
// tab's values, but only if this page's own address had an itemcode.
constexpr char kInventoryScript[] =
    "function shownLocations(except) {\n"
    " var shown = {}; var sel = findTable().getElementsByTagName('select');\n"
    " for (var i = 0; i < sel.length; ++i) if (sel[i] != except && sel[i].selectedIndex >= 0)\n"
    "  shown[sel[i].options[sel[i].selectedIndex].text] = true;\n"
    " return shown;\n"
    "}\n"
    "function firstFreeLocation(except) {\n"
    " var shown = shownLocations(except);\n"
    " for (var i = 0; i < aLocations.length; ++i) { var t = decodeURIComponent(aLocations[i]); if (!shown[t]) return "
    "i; }\n"
    " return -1;\n"
    "}\n"
    "function makeInput(id, value) {\n"
    " var e = document.createElement('input'); e.id = id; e.name = id; e.size = 10; e.type = 'text'; e.value = value;\n"
    " e.onchange = function() { doOnChangeQuantity(); }; return e;\n"
    "}\n"
    "function doAddRow() {\n"
    " if (aLocations.length == 0) return;\n"
    " var table = findTable();\n"
    " var rows = table.getElementsByTagName('tr');\n"
    " for (var r = rows.length - 1; r >= 0; --r) if (rows[r].textContent.indexOf('There are no items in this list') >= "
    "0) rows[r].parentNode.removeChild(rows[r]);\n"
    " var pick = firstFreeLocation(null);\n"
    " if (pick < 0) { alert('All locations are already listed for this item.'); return; }\n"
    " var base = parseInt(document.getElementById('rowbase').value, 10);\n"
    " var tr = document.createElement('tr');\n"
    " var sel = document.createElement('select'); sel.id = base + 1; sel.name = base + 1;\n"
    " sel.onchange = function() { doOnChangeLocation(this); };\n"
    " for (var i = 0; i < aLocations.length; ++i) { var t = decodeURIComponent(aLocations[i]);\n"
    "  var o = document.createElement('option'); o.value = i + '$' + t; o.text = t; sel.appendChild(o); }\n"
    " sel.selectedIndex = pick;\n"
    " var cells = [sel, makeInput(base + 2, '0'), makeInput(base + 4, '0'), makeInput(base + 3, '0')];\n"
    " for (var c = 0; c < cells.length; ++c) { var td = document.createElement('td'); td.appendChild(cells[c]); "
    "tr.appendChild(td); }\n"
    " var tdTrash = document.createElement('td');\n"
    " tdTrash.innerHTML = \"<img height=16 width=16 src='trash.gif' border=0 onclick='doDeleteRow(this);'>\";\n"
    " tr.appendChild(tdTrash);\n"
    " var body = table.tBodies.length > 0 ? table.tBodies[table.tBodies.length - 1] : table;\n"
    " body.appendChild(tr);\n"
    " document.getElementById('rowscount').value = parseInt(document.getElementById('rowscount').value, 10) + 1;\n"
    " document.getElementById('rowbase').value = base + 4;\n"
    " doOnChangeQuantity();\n"
    "}\n"
    "function doDeleteRow(obj) {\n"
    " if (!confirm('Are you sure you want to remove the selected location(s) from the item?')) return;\n"
    " var tr = obj; while (tr && tr.tagName != 'TR') tr = tr.parentNode;\n"
    " if (tr) tr.parentNode.removeChild(tr);\n"
    " doOnChangeQuantity();\n"
    "}\n"
    "function doOnChangeLocation(obj) {\n"
    " var shown = shownLocations(obj);\n"
    " if (shown[obj.options[obj.selectedIndex].text]) { var pick = firstFreeLocation(obj); if (pick >= 0) "
    "obj.selectedIndex = pick; }\n"
    "}\n"
    "function stockRows() {\n"
    " var out = []; var sel = findTable().getElementsByTagName('select');\n"
    " for (var i = 0; i < sel.length; ++i) { var b = parseInt(sel[i].id, 10) - 1;\n"
    "  out.push({sel: sel[i], q: document.getElementById(b + 2), w: document.getElementById(b + 3), i: "
    "document.getElementById(b + 4)}); }\n"
    " return out;\n"
    "}\n"
    // Each total as the service reads the boxes; empty while a box of its
    // column holds no number of the business.
    "function columnTotal(rows, column) {\n"
    " var sum = 0;\n"
    " for (var i = 0; i < rows.length; ++i) { if (!rows[i].q || rows[i].q.value == 'del') continue;\n"
    "  var v = LLocaleReadEnteredQuantity(rows[i][column].value); if (v === null) return ''; sum += v; }\n"
    " return LLocaleFormatFloatToText(sum);\n"
    "}\n"
    "function doOnChangeQuantity() {\n"
    " if (document.getElementById('302').value == '-') return;\n"
    " var rows = stockRows();\n"
    " document.getElementById('302').value = columnTotal(rows, 'q');\n"
    " document.getElementById('304').value = columnTotal(rows, 'w');\n"
    " document.getElementById('303').value = columnTotal(rows, 'i');\n"
    "}\n"
    "function doOnLoad() {\n"
    " var inputs = document.getElementsByTagName('input');\n"
    " for (var i = 0; i < inputs.length; ++i) if (inputs[i].value == 'Edit Item') inputs[i].disabled = (iPrivileges == "
    "3);\n"
    " doOnChangeQuantity();\n"
    "}\n"
    "function doSaveItemTab(obj, szTab) {\n"
    " var text = 'tabName=webItemInventoryTab';\n"
    " var rows = stockRows(); var n = 0;\n"
    " for (var i = 0; i < rows.length; ++i) { if (!rows[i].q) continue; ++n;\n"
    "  text = addParam(text, 'location' + n, rows[i].sel.value); text = addParam(text, 'quantity' + n, "
    "rows[i].q.value);\n"
    "  text = addParam(text, 'idealquantity' + n, rows[i].i.value); text = addParam(text, 'warnquantity' + n, "
    "rows[i].w.value); }\n"
    " text = addParam(text, 'iCount', n);\n"
    " text = addParam(text, 'email', document.getElementById('204').checked ? 'on' : '');\n"
    " var carried = ['itemcode', 'description', 'category', 'subcat', 'unitcost', 'unitprice', 'tax', 'unitmeasure',\n"
    "  'note', 'website', 'cfld1', 'cfld2'];\n"
    " if (hasURLParam('itemcode'))\n"
    "  for (var c = 0; c < carried.length; ++c) text = addParam(text, carried[c], getURLParam(carried[c]));\n"
    " text = addParam(text, 'defaultSupplier', document.getElementById('109').value);\n"
    " text = addParam(text, 'stockstamp', document.getElementById('stockstamp').value);\n"
    " window.location = szTab + '?id=' + encodeURIComponent(document.getElementById('id').value) + '&bItemSessData=' "
    "+\n"
    "  bItemSessData + '&bInventorySessData=1&' + text;\n"
    "}\n"
    "window.onload = doOnLoad;\n";

// One table row as the texts to be shown, already formatted, or left as typed when a carried
// number could not be read.
struct ShownRow {
  std::string location;
  std::string quantity, warning, ideal;
};

class WebItemInventoryPage : public WebItemTabPage {
 public:
  // The item is opened during construction, so bOpen_ and bItem_ are settled before the other
  // methods test them.
  explicit WebItemInventoryPage(LWebRequest* pRequest) : WebItemTabPage(pRequest, kItemEditorTabsOnInventory) {
    OpenItem("Add New Item");
  }

  void OnInitDialog() override {
    // Done before the bOpen_ test, so the session is marked even when no item could be opened.
    pRequest->session.Set("bInventorySessData", "1");
    pRequest->session.Remove("LocationAndQuantities");
    if (!bOpen_) return;
    // Rows carried from the item tab are shown only when the address holds
    // them; a reload or Back brings up an address without them, and then the
    // stored rows are shown with the stamp of the stock they are.
    const bool bCarried = bInventorySessData_ &&
                          std::strcmp(szId_, pRequest->session.values.Get("iLastIDInv", "\x01")) == 0 &&
                          CarriesStockRows(pRequest->params, bItem_);
    // Starts with the stamp of the stock as stored now. Carried rows replace it below with the
    // stamp they came with, since they reflect the older stock; keeping the new stamp would hide a
    // change made in between.
    if (bItem_) ItemStockStamp(item_, szStamp_);
    if (bCarried) {
      // The select's value has the form "2$Name" and only the name is wanted. A value without "$",
      // or none, selects the blank supplier.
      const char* szSupplier = std::strchr(pRequest->params.Get("defaultSupplier", ""), '$');
      SetSelectText(kSupplier, szSupplier != nullptr ? szSupplier + 1 : "");
      SetValue(kWarningEmail, std::strcmp(pRequest->params.Get("email", ""), "on") == 0 ? "1" : "");
      LStrCopyN(szStamp_, pRequest->params.Get("stockstamp", ""), sizeof szStamp_);
      std::vector<LItemStockRowText> rows;
      ReadCarriedStockRowTexts(pRequest->params, &rows);
      // Rows are added from the last to the first, so carried rows 1, 2, 3 are shown as 3, 2, 1.
      for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        rows_.push_back(
            {it->location, Shown(it->numbers.quantity), Shown(it->numbers.warning), Shown(it->numbers.ideal)});
      }
      return;
    }
    // Remembers the item whose stored rows were shown, because carried rows are accepted only for
    // that same id. The "\x01" default in the test above keeps an empty id from matching a session
    // that has no id yet.
    pRequest->session.Set("iLastIDInv", szId_);
    // A new item has nothing stored, so its table starts empty.
    if (!bItem_) return;
    SetValue(kWarningEmail, item_.GetBool(kItemCheckWarningEmail, false) ? "1" : "");
    char szSupplier[kLTextSize];
    item_.GetString(kItemSupplier, "", szSupplier);
    SetSelectText(kSupplier, szSupplier);
    LStringLong text;
    item_.GetStringLong(kItemLocationsAndQuantities, "", &text);
    LocationQuantityList list;
    ParseLocationsAndQuantities(&list, text.c_str());
    // Stock is stored by location id, but the selects work by name, so each id is turned into its
    // name here.
    for (const LocationQuantity* p = list.first; p != nullptr; p = p->next) {
      char szName[kLTextSize];
      GetLocationName(&profile_, p->locationId, szName);
      rows_.push_back({szName, Number(p->quantity), Number(p->warnQuantity), Number(p->idealQuantity)});
    }
  }

  void AddControls() override {
    if (!bOpen_) return;
    const bool bViewer = GetWebUserPrivileges() == kWebPrivilegeViewer;
    // A built item has a bill of materials, and its stock is worked out from the parts. Its table
    // is therefore shown without number boxes, trash icons or an Add button.
    const bool bBuilt = bItem_ && RecordHasBillOfMaterials(&item_);
    std::vector<std::string> locations;
    ListTableNames(&profile_, kTableLocations, &locations);
    std::vector<std::string> sorted;
    for (const std::string& name : locations) {
      // Insertion sort that ignores case. Names that compare equal keep their store order, because
      // the position moves left only past a strictly greater name.
      auto at = sorted.end();
      while (at != sorted.begin() && strcasecmp((at - 1)->c_str(), name.c_str()) > 0) --at;
      sorted.insert(at, name);
    }
    AddNumberScript(this, &profile_, false);
    LStringLong script;
    script.AppendFormat("var iPrivileges = %d;\nvar aLocations = new Array();\n", GetWebUserPrivileges());
    // Names go into the script percent-encoded, so a quotation mark arrives as %22 and cannot end
    // the string; the script decodes them when it needs them. The order is that of the sorted
    // selects, so rows added in the browser offer the same list.
    for (u64 i = 0; i < sorted.size(); ++i) {
      script.AppendFormat("aLocations[%d] = \"", static_cast<i32>(i));
      AppendPercentEncoded(&script, sorted[i].c_str());
      script.Append("\";");
    }
    script.AppendFormat("\nvar bItemSessData = %d;\nvar bInventorySessData = %d;\n", bItemSessData_ ? 1 : 0,
                        bInventorySessData_ ? 1 : 0);
    script.Append(kWebItemTabScript);
    script.Append(kInventoryScript);
    // Copies the page's own query string into a hidden field. OnSave parses it to get back the
    // item tab's values, which have no controls on this tab.
    script.Append("document.getElementsByName('inventorytaburl')[0].value = getURLQueryString();\n");
    AppendScriptOnce(script.c_str());

    BeginControlRow(0, true, 0);
    navigation_.Write(pRequest);
    EndControlRow();
    AddHidden("id", szId_);
    AddHidden("donotpocess", "0");
    AddHidden("inventorytaburl", "");
    // Posted back with the rows, so the save can tell which state of the stock they were based on.
    AddHidden("stockstamp", szStamp_);

    i32 iRows = 0;
    LStringLong table(
        "<table style='width:100%' class='hltbl'><tr><th width='15%' align=left>Location</th>"
        "<th width='10%' align=right>Quantity</th><th width='10%' align=right>Ideal Qty</th>"
        "<th width='10%' align=right>Warn Qty</th><th width='1%'></th></tr>");
    if (bBuilt) {
      LStringLong bill;
      item_.GetStringLong(kItemBillOfMaterials, "", &bill);
      for (const std::string& location : locations) {
        // Counts how many units the parts at this one location would make. Locations that can make
        // none are left out, and iRows rises only for rows written, so ids stay consecutive.
        const int iUnits = BomBuildableQuantityAtLocation(&profile_, location.c_str(), bill.c_str(), nullptr);
        if (iUnits <= 0) continue;
        const i32 b = kRowBase + 4 * iRows++;
        AppendSelect(&table, b + 1, locations, location);
        table.AppendFormat("<td align=right>%d</td><td align=right>-</td><td align=right>-</td><td></td></tr>", iUnits);
      }
      // The "-" in the quantity total also makes the script's doOnChangeQuantity return at once,
      // so it does not overwrite these three with sums.
      SetValue(kTotalQuantity, "-");
      SetValue(kTotalIdeal, "-");
      SetValue(kTotalWarning, "-");
    } else {
      for (const ShownRow& row : rows_) {
        const i32 b = kRowBase + 4 * iRows++;
        AppendSelect(&table, b + 1, sorted, row.location);
        // The columns run quantity, ideal, warning, while the ids run quantity, warning, ideal;
        // hence b + 4 comes before b + 3. The script's doAddRow uses the same order.
        AppendInput(&table, b + 2, row.quantity);
        AppendInput(&table, b + 4, row.ideal);
        AppendInput(&table, b + 3, row.warning);
        table.AppendFormat(
            "<td>%s</td></tr>",
            bViewer ? "" : "<img height=16 width=16 src='trash.gif' border=0 onclick='doDeleteRow(this);'>");
      }
    }
    // doAddRow finds this row by its wording and removes it before adding the first location, so
    // the text must match the one in the script.
    if (iRows == 0) table.Append("<tr><td colspan=5>There are no items in this list</td></tr>");
    table.Append("</table>");
    AddHiddenInt("rowscount", iRows);
    // The base of the next row to be added. With two rows it is 2008, so the new row gets 2009 to
    // 2012, which OnSave reads as row n = 2.
    AddHiddenInt("rowbase", kRowBase + 4 * iRows);
    BeginControlRow(1000, true, 0);
    (void)pRequest->PrintfHtml("%s", table.c_str());
    EndControlRow();
    if (!bViewer && !bBuilt) AddButton(1001, "Add", "onclick=\"doAddRow();\"");
    AddSpacer(1);
    // Except for a built item, the totals are left empty here and are filled by the script on load
    // and after each change.
    AddReadOnlyText(kTotalQuantity, "Total Quantity:", 24);
    AddReadOnlyText(kTotalIdeal, "Total Ideal Quantity:", 24);
    AddReadOnlyText(kTotalWarning, "Total Warning Quantity:", 24);
    AddCheckBoxRow(kWarningEmail, "Send an email when quantity goes down to warning.", false);
    // The blank first entry lets the user choose no default supplier.
    std::vector<std::string> suppliers{""};
    ListTableNames(&profile_, kTableSuppliers, &suppliers);
    std::vector<const char*> options;
    MakeOptionArray(suppliers, &options);
    WriteCombo(kSupplier, "Default Supplier:", options.data(), "");
  }

  // Collects the posted rows and the item tab's values into one LItemEdit and leaves the checking
  // to SaveItem. Returns true only when the item was saved; on refusal a message is set first, or
  // the current stock is shown.
  bool OnSave() override {
    if (!ItemFound()) return false;
    if (std::strcmp(pRequest->params.Get("donotpocess", "0"), "0") != 0) {
      SetControlError(kTotalQuantity, "You should add quantities.");
      return false;
    }
    const i32 iCount = std::atoi(pRequest->params.Get("rowscount", "0"));
    LItemEdit edit;
    edit.rowRules = &kInventoryPageRowRules;
    // The count is posted by the browser, so it is capped at 10000. A text that is not a number
    // reads as 0 and gives no rows.
    for (i32 n = 0; n < iCount && n < 10000; ++n) {
      const i32 b = kRowBase + 4 * n;
      LItemStockRowText row;
      ReadField(b + 2, row.numbers.quantity);
      // A quantity of "del" marks a row to be left out; the script's columnTotal skips such a row
      // as well.
      if (std::strcmp(row.numbers.quantity, "del") == 0) continue;
      ReadField(b + 3, row.numbers.warning);
      ReadField(b + 4, row.numbers.ideal);
      char szLocation[kLTextSize];
      GetSelectText(b + 1, szLocation);
      row.location = szLocation;
      edit.rowTexts.push_back(row);
    }
    LStringMap itemTab;
    itemTab.ParseUrlEncoded(pRequest->params.Get("inventorytaburl", ""));
    char szCode[kLTextSize];
    LStrCopyN(szCode, itemTab.Get("itemcode", ""), sizeof szCode);
    LTrimSpaces(szCode);
    LItemTabTexts tabTexts;
    tabTexts.code = szCode;
    tabTexts.category = itemTab.Get("category", "");
    tabTexts.cost = itemTab.Get("unitcost", "");
    tabTexts.price = itemTab.Get("unitprice", "");
    // The edit keeps only the address of tabTexts, so that local must live until SaveItem has
    // returned.
    edit.newItemTabTexts = &tabTexts;
    // Item-tab values count when they were carried here (a new item always needs them).
    const bool bItemTab = !bItem_ || (bItemSessData_ && CarriesItemTabValues(itemTab));
    edit.codeExistsMessage = "An item with the same code already exists. Please enter a new name in the item tab.";
    // A stored item opened directly on this tab has no carried values. Its code and other item tab
    // fields are then left unset, so that empty texts are not sent as its new values.
    if (bItemTab) edit.code = szCode;
    edit.bStockRows = true;
    // A built item's stock is computed from its parts: the rows shown for it are not stored.
    edit.bKeepBuiltItemStock = true;
    edit.warningEmail = GetValue(kWarningEmail)[0] != 0 ? 1 : 0;
    char szSupplier[kLTextSize];
    GetSelectText(kSupplier, szSupplier);
    edit.supplier = szSupplier;
    // The rows replace the item's stock only when nobody changed that stock since they were shown.
    if (bItem_) edit.stockStamp = pRequest->params.Get("stockstamp", "");
    if (bItemTab) CarryItemTab(itemTab, &edit);
    char szSaved[kLTextSize];
    LRefusal refusal;
    // An empty id tells SaveItem that the item is new.
    if (!SaveItem(&profile_, bItem_ ? szId_ : "", edit, szSaved, &refusal)) {
      // A refusal about the stock is answered with the stock as it is now. The email and supplier
      // choices are passed along, and so are the item tab's values if they counted for this save.
      if (refusal.IsField(kItemFieldStock)) {
        return ShowCurrentStock(refusal.szMessage, bItemTab ? &itemTab : nullptr, edit.warningEmail == 1,
                                GetValue(kSupplier));
      }
      // The item tab's fields have no controls here, and a refusal about a row does not tell which
      // row it was. These messages are therefore put at the total quantity; other refusals become
      // an error of the whole page.
      for (const char* szField :
           {kItemFieldCode, kItemFieldItemTab, kItemFieldCost, kItemFieldPrice, kItemFieldCategory,
            kItemFieldSubcategory, kRowFieldQuantity, kRowFieldIdeal, kRowFieldWarning}) {
        if (refusal.IsField(szField)) return Refuse(refusal.szMessage);
      }
      SetError(refusal.szMessage);
      return false;
    }
    pRequest->session.Remove("LocationAndQuantities");
    return true;
  }

 private:
  std::string Number(double dValue) const {
    char szText[kLTextSize];
    LLocaleFormatFloatToText(&profile_, szText, dValue);
    return szText;
  }

  // A carried number as the business writes it, rounded as the save rounds
  // it ("1.005" is 1.01 at two decimals), or as typed when it is no number or
  // rounds to nothing (the save then refuses it, as it refuses it typed here,
  // rather than storing the 0 it would show).
  std::string Shown(const char* szTyped) const {
    char szShown[kLTextSize];
    ShowQuantityAsStored(&profile_, szTyped, szShown);
    return szShown;
  }

  // A blank box counts as "0", just as a blank number does in rows carried from the other tab.
  void ReadField(i32 iId, char out[kLTextSize]) const {
    GetValueTrimmed(iId, out);
    if (out[0] == 0) LStrCopyN(out, "0", kLTextSize);
  }

  bool Refuse(const char* szMessage) {
    SetControlError(kTotalQuantity, szMessage);
    return false;
  }

  // Opens the table row, which the caller must close after adding its cells. Each option's value
  // joins index and name, such as "1$Main", the form doAddRow also builds and AfterDollar takes
  // apart.
  void AppendSelect(LStringLong* pTable, i32 iId, const std::vector<std::string>& names, const std::string& selected) {
    pTable->AppendFormat("<tr><td><select id=%d name=%d onchange='doOnChangeLocation(this);'>", iId, iId);
    for (u64 i = 0; i < names.size(); ++i) {
      pTable->AppendFormat("<option value='%d$%H'%s>%H</option>", static_cast<i32>(i), names[i].c_str(),
                           names[i] == selected ? " selected" : "", names[i].c_str());
    }
    pTable->Append("</select></td>");
  }

  static void AppendInput(LStringLong* pTable, i32 iId, const std::string& value) {
    pTable->AppendFormat(
        "<td align=right><input id=%d name=%d size='10' type='text' value='%H' "
        "onchange='doOnChangeQuantity();'></input></td>",
        iId, iId, value.c_str());
  }

  // The item tab's values carried in the address of this tab, checked by the
  // item tab's own rules.
  static void CarryItemTab(const LStringMap& values, LItemEdit* edit) {
    edit->rules = &WebItemFormRules();
    edit->description = values.Get("description", "");
    edit->bRemoveEmptyDescription = true;
    edit->costText = values.Get("unitcost", "");
    edit->priceText = values.Get("unitprice", "");
    edit->bTaxRate = true;
    edit->taxRate = std::atoi(values.Get("tax", "0"));
    const char* szCategory = values.Get("category", "");
    // Without a category, neither it nor the sub-category is set, so a sub-category is never
    // passed on alone.
    if (szCategory[0] != 0) {
      edit->category = szCategory;
      edit->subcategory = values.Get("subcat", "");
    }
    edit->measure = values.Get("unitmeasure", "");
    edit->notes = values.Get("note", "");
    edit->webSite = values.Get("website", "");
    edit->customField1 = values.Get("cfld1", "");
    edit->customField2 = values.Get("cfld2", "");
  }

  // Room for 32 characters and the ending null; it stays empty for a new item unless a stamp was
  // carried.
  char szStamp_[33] = {};
  std::vector<ShownRow> rows_;
};

}  // namespace

// The page lives on the stack for this one request, so what must outlast it travels in the
// session, the address or the hidden fields.
void WebItemInventoryHandler(LWebRequest* pRequest) {
  WebItemInventoryPage page(pRequest);
  page.Run();
}
